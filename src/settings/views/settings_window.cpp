/*
 * Makes the Settings window on the first request and brings the same one back on later ones. The
 * requested tab goes into the shared selection before anything else: a new view reads it while
 * being built, and an existing view follows its signal. The services and the reference window
 * count only when the window is made.
 */
#include "settings/views/settings_window.h"

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "platform/preferences.h"
#include "ui/shared/utility_window.h"
#include "ui/shared/window_placement.h"

namespace glimra {

namespace {

// These turn null if the window is destroyed, and the next show() then makes a new one.
QPointer<UtilityWindow> g_window;
QPointer<SettingsView> g_view;

}  // namespace

int SettingsWindow::contentHeight(const std::optional<QRectF>& screenArea) {
    if (!screenArea) return kMaximumHeight;
    // Rounded down, then capped: a screen area 601 high gives 480, one 1000 high gives 520 instead
    // of 800.
    return std::min(int(std::floor(screenArea->height() * kScreenShare)), kMaximumHeight);
}

UtilityWindow* SettingsWindow::window() { return g_window; }

SettingsView* SettingsWindow::view() { return g_view; }

UtilityWindow* SettingsWindow::show(std::optional<SettingsView::Tab> tab, QWidget* reference,
                                    const SettingsServices& services) {
    if (tab) SettingsTabSelection::shared().setTab(*tab);
    if (!g_window) {
        const int height = contentHeight(screenForWindow(reference));
        auto* window = new UtilityWindow;
        g_window = window;
        window->setWindowTitle(QStringLiteral("Settings"));
        // Open or not, the Settings window never keeps the program running.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        g_view = new SettingsView(&SettingsTabSelection::shared(), services, height);
        layout->addWidget(g_view);
        const QSize size(kWidth, height);
        window->setFixedSize(size);

        Preferences* preferences = services.preferences;
        restoreWindowFrame(window, preferences ? preferences->stored(prefs::settingsWindowFrame) : std::nullopt,
                           reference, size);
        // The callback keeps the plain pointer, so the preferences must outlive the window.
        // Without preferences no frame is saved.
        if (preferences) {
            rememberWindowFrame(
                window, [preferences](const QString& frame) { preferences->set(prefs::settingsWindowFrame, frame); });
        }
    }
    // Showing a minimized window would leave it minimized, so it is restored first.
    if (g_window->isMinimized()) g_window->showNormal();
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    configureUtilityWindowButtons(g_window);
    return g_window;
}

}  // namespace glimra
