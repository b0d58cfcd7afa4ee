#include "platform/appearance.h"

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
    static Appearance* appearance = [] {
        auto* a = new Appearance(QCoreApplication::instance());
        new SystemAppearance(*a, QDBusConnection::sessionBus(),
                             AppearanceOverrides::fromEnvironment(QProcessEnvironment::systemEnvironment()), a,
                             SystemAppearance::Palette::led);
        return a;
    }();
    return *appearance;
}

}  // namespace glimra
