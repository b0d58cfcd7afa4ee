/*
 * Builds the form of slideshow options, puts it in a scrolling tab and ties each control to its
 * preference. After construction the class moves no values itself: the bindings join controls and
 * preferences, and restoring defaults writes to the preferences alone.
 */
#include "settings/views/slideshow_settings.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "model/slideshow_transition_kind.h"
#include "platform/preferences.h"
#include "settings/views/restore_defaults.h"
#include "settings/views/settings_bindings.h"
#include "settings/views/settings_form.h"
#include "settings/views/settings_tab.h"

namespace glimra {

const QList<int>& SlideshowSettings::intervalChoices() {
    // Converted once from the model's constant, on first call; the static list keeps the returned
    // reference valid for the whole run.
    static const QList<int> choices(kSlideshowIntervalChoices.begin(), kSlideshowIntervalChoices.end());
    return choices;
}

// The parameter is moved from here, so the body must read m_services and not services.
SlideshowSettings::SlideshowSettings(SettingsServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    Appearance* appearance = m_services.appearance;
    auto* form = new SettingsForm;
    auto* section = new SettingsSection({}, {}, appearance);
    m_interval = new SettingsPicker(QStringLiteral("Time per photo"));
    for (const int seconds : intervalChoices()) {
        // The title is only what the user reads; the choice itself carries the seconds as a 64-bit
        // integer.
        m_interval->addChoice(intervalTitle(seconds), qint64(seconds));
    }
    section->addLabelledRow(QStringLiteral("Time per photo"), m_interval);
    m_transition = new SettingsPicker(QStringLiteral("Transition"));
    for (const SlideshowTransitionKind kind : kAllSlideshowTransitionKinds) {
        // As above, the shown title and the carried value are separate, so rewording a title does
        // not touch the value.
        m_transition->addChoice(displayTitle(kind), rawValue(kind));
    }
    section->addLabelledRow(QStringLiteral("Transition"), m_transition);
    m_loop = new SettingsSwitch(QStringLiteral("Loop"));
    section->addLabelledRow(QStringLiteral("Loop"), m_loop);
    m_shuffle = new SettingsSwitch(QStringLiteral("Shuffle"));
    section->addLabelledRow(QStringLiteral("Shuffle"), m_shuffle);
    form->addSection(section);
    // The row calls back into this object, which must therefore live as long as the button can be
    // pressed.
    auto* restore = new RestoreDefaultsRow([this] { restoreDefaults(); }, appearance);
    m_restore = restore->button();
    form->layout()->addWidget(restore);

    // The form was made without a parent; the tab takes it over.
    m_tab = new SettingsTab(form, appearance);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tab);

    // Binding comes last, once the pickers have their choices. Without preferences the controls
    // are still built but stay unbound.
    if (Preferences* preferences = m_services.preferences) {
        bindPicker(m_interval, *preferences, prefs::slideshowInterval);
        bindPicker(m_transition, *preferences, prefs::slideshowTransition);
        bindSwitch(m_loop, *preferences, prefs::slideshowLoop);
        bindSwitch(m_shuffle, *preferences, prefs::slideshowShuffle);
    }
}

void SlideshowSettings::restoreDefaults() {
    Preferences* preferences = m_services.preferences;
    // Without preferences there is nothing to restore, and the button does nothing.
    if (!preferences) return;
    // Each key's restored value is the one that counts while it is absent.
    for (const auto* preference : {&prefs::slideshowLoop, &prefs::slideshowShuffle}) {
        // The loop goes through pointers, so each key is used in place together with its own
        // fallback.
        preferences->set(*preference, preference->fallback);
    }
    preferences->set(prefs::slideshowInterval, prefs::slideshowInterval.fallback);
    preferences->set(prefs::slideshowTransition, prefs::slideshowTransition.fallback);
}

}  // namespace glimra
