#pragma once
// The Settings window: one utility window for the run, made on first use and
// kept when closed, 480 pt wide and 80 % of the screen high (at most 520 pt).
// Its frame is remembered ("settingsWindowFrame").
//
// The menus call showSettingsWindow: "Settings…" with no tab (the window shows
// the tab it was left on), "Make Glimra the Default Photo App…" with general.
// The app hands in the active viewer window as the reference for placement, and
// the stored-data holders (the saved window list) through the services.

#include <QRectF>

#include <optional>

#include "settings/views/settings_services.h"
#include "settings/views/settings_view.h"

class QWidget;

namespace glimra {

class UtilityWindow;

class SettingsWindow {
public:
    static constexpr int kWidth = SettingsView::kWidth;
    static constexpr int kMaximumHeight = 520;
    static constexpr double kScreenShare = 0.8;

    // The content height for a screen's visible area (none: no screen).
    static int contentHeight(const std::optional<QRectF>& screenArea);

    // Makes the window the first time (with these services, placed on the
    // screen of `reference`), switches to the tab when one is given, and brings
    // the window to the front.
    static UtilityWindow* show(std::optional<SettingsView::Tab> tab, QWidget* reference = nullptr,
                               const SettingsServices& services = SettingsServices::standard());
    // The window once made.
    static UtilityWindow* window();
    static SettingsView* view();
};

inline void showSettingsWindow(std::optional<SettingsView::Tab> tab, QWidget* reference = nullptr) {
    SettingsWindow::show(tab, reference);
}

}  // namespace glimra
