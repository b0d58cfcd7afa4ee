#include "platform/appearance.h"

#include "platform/session_bus.h"
#include "platform/system_appearance.h"

#include <QCoreApplication>

namespace glimra {

void Appearance::setTraits(const AppearanceTraits& traits) {
    if (traits == m_traits) return;
    const AppearanceTraits old = m_traits;
    m_traits = traits;
    if (old.dark != traits.dark) emit darkChanged(traits.dark);
    if (old.increasedContrast != traits.increasedContrast) emit increasedContrastChanged(traits.increasedContrast);
    if (old.reduceTransparency != traits.reduceTransparency) emit reduceTransparencyChanged(traits.reduceTransparency);
    if (old.reduceMotion != traits.reduceMotion) emit reduceMotionChanged(traits.reduceMotion);
    emit changed();
}

Appearance& sharedAppearance() {
    // Children of the application object: gone with it, before the bus is.
    // The portal is asked once the session bus is connected, which happens
    // off the main thread; until then the palette and the overrides decide.
    static Appearance* appearance = [] {
        auto* a = new Appearance(QCoreApplication::instance());
        auto* system =
            new SystemAppearance(*a, AppearanceOverrides::fromEnvironment(QProcessEnvironment::systemEnvironment()), a,
                                 SystemAppearance::Palette::led);
        whenSessionBusReady(system, [system](QDBusConnection bus) { system->followPortal(std::move(bus)); });
        return a;
    }();
    return *appearance;
}

}  // namespace glimra
