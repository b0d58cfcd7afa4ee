#pragma once
// Ties a Settings control to its stored preference: the control shows the
// stored value (also after changes made elsewhere, a viewer command say) and a
// change by the user writes it.

#include <QString>

#include <functional>

#include "platform/preferences.h"
#include "settings/views/settings_form.h"

namespace glimra {

// A picker over a text or number preference; `shown` turns the stored value
// into the choice to show (the fallback when none is acceptable).
template <typename T>
void bindPicker(SettingsPicker* picker, Preferences& preferences, const Preference<T>& preference,
                std::function<T(const T&)> shown = {}) {
    const auto load = [picker, &preferences, preference, shown] {
        const T value = preferences.value(preference);
        const QSignalBlocker quiet(picker);
        picker->selectStored(QVariant::fromValue(shown ? shown(value) : value));
    };
    load();
    preferences.onChange(preference, picker, load);
    QObject::connect(picker, &QComboBox::activated, picker, [picker, &preferences, preference](int index) {
        const QVariant stored = picker->itemData(index);
        if (stored.isValid()) preferences.set(preference, stored.value<T>());
    });
}

// A switch showing isOn(stored value) and writing write(checked).
template <typename T>
void bindSwitch(SettingsSwitch* toggle, Preferences& preferences, const Preference<T>& preference,
                std::function<bool(const T&)> isOn, std::function<T(bool)> write) {
    const auto load = [toggle, &preferences, preference, isOn] {
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(isOn(preferences.value(preference)));
    };
    load();
    preferences.onChange(preference, toggle, load);
    QObject::connect(toggle, &QAbstractButton::toggled, toggle,
                     [&preferences, preference, write](bool on) { preferences.set(preference, write(on)); });
}

inline void bindSwitch(SettingsSwitch* toggle, Preferences& preferences, const Preference<bool>& preference) {
    bindSwitch<bool>(toggle, preferences, preference, [](const bool& on) { return on; }, [](bool on) { return on; });
}

}  // namespace glimra
