#pragma once
// The content of the Settings window: the "General" / "Slideshow" switch at
// the top and the chosen tab below, on the frosted ground of the utility
// windows (tinted, following "translucentWindow").

#include <QObject>
#include <QWidget>

#include <optional>

#include "settings/views/settings_services.h"
#include "ui/shared/appearance_follower.h"

class QAbstractButton;
class QButtonGroup;
class QStackedWidget;

namespace glimra {

class FrostedWindowBackground;
class GeneralSettings;
class SettingsTabSelection;
class SlideshowSettings;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    enum class Tab { general, slideshow };

    static constexpr int kWidth = 480;
    static constexpr int kSwitchWidth = 280;
    static constexpr int kSwitchTopPadding = 12;
    static constexpr int kSwitchBottomPadding = 8;
    static constexpr double kTintOpacity = 0.85;

    // "General", "Slideshow": the segment titles.
    static QString title(Tab tab);

    SettingsView(SettingsTabSelection* selection, SettingsServices services, int height, QWidget* parent = nullptr);

    Tab shownTab() const;
    QAbstractButton* segment(Tab tab) const;
    QWidget* tabSwitch() const { return m_switch; }
    GeneralSettings* general() const { return m_general; }
    SlideshowSettings* slideshow() const { return m_slideshow; }
    FrostedWindowBackground* background() const { return m_background; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showTab(Tab tab);
    void applyAppearance();

    SettingsTabSelection* m_selection;
    AppearanceFollower m_appearance{this};
    FrostedWindowBackground* m_background;
    QWidget* m_switch;
    QButtonGroup* m_segments;
    QStackedWidget* m_pages;
    GeneralSettings* m_general;
    SlideshowSettings* m_slideshow;
    bool m_applying = false;
    bool m_shownOnce = false;
};

// Which tab the Settings window shows; one for the run, so the window reopens
// on the tab last shown. Not stored.
class SettingsTabSelection : public QObject {
    Q_OBJECT
public:
    static SettingsTabSelection& shared();

    explicit SettingsTabSelection(QObject* parent = nullptr) : QObject(parent) {}
    SettingsView::Tab tab() const { return m_tab; }
    void setTab(SettingsView::Tab tab);

signals:
    void tabChanged();

private:
    SettingsView::Tab m_tab = SettingsView::Tab::general;
};

}  // namespace glimra
