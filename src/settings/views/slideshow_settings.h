#pragma once
// The Slideshow tab of the Settings window: time per photo, transition, loop
// and shuffle, and "Restore Defaults" for these four.

#include <QWidget>

#include "settings/views/settings_services.h"

class QPushButton;

namespace glimra {

class SettingsPicker;
class SettingsSwitch;
class SettingsTab;

class SlideshowSettings : public QWidget {
    Q_OBJECT
public:
    // The choices of "Time per photo", in seconds.
    static const QList<int>& intervalChoices();

    explicit SlideshowSettings(SettingsServices services, QWidget* parent = nullptr);

    void restoreDefaults();

    SettingsTab* tab() const { return m_tab; }
    SettingsPicker* intervalPicker() const { return m_interval; }
    SettingsPicker* transitionPicker() const { return m_transition; }
    SettingsSwitch* loopSwitch() const { return m_loop; }
    SettingsSwitch* shuffleSwitch() const { return m_shuffle; }
    QPushButton* restoreDefaultsButton() const { return m_restore; }

private:
    SettingsServices m_services;
    SettingsTab* m_tab;
    SettingsPicker* m_interval;
    SettingsPicker* m_transition;
    SettingsSwitch* m_loop;
    SettingsSwitch* m_shuffle;
    QPushButton* m_restore;
};

}  // namespace glimra
