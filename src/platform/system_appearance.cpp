#include "platform/system_appearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace glimra {

namespace {

// Below half lightness the palette's window reads as a dark theme.
constexpr int kDarkLightnessLimit = 128;

std::optional<bool> switchValue(const QProcessEnvironment& env, const char* name) {
    const QString v = env.value(QString::fromLatin1(name)).trimmed().toLower();
    if (v == u"1" || v == u"true" || v == u"on" || v == u"yes") return true;
    if (v == u"0" || v == u"false" || v == u"off" || v == u"no") return false;
    return std::nullopt;
}

}  // namespace

AppearanceOverrides AppearanceOverrides::fromEnvironment(const QProcessEnvironment& env) {
    AppearanceOverrides o;
    const QString scheme = env.value(QStringLiteral("GLIMRA_APPEARANCE")).trimmed().toLower();
    if (scheme == u"dark") o.dark = true;
    if (scheme == u"light") o.dark = false;
    o.increasedContrast = switchValue(env, "GLIMRA_INCREASE_CONTRAST");
    o.reduceTransparency = switchValue(env, "GLIMRA_REDUCE_TRANSPARENCY");
    o.reduceMotion = switchValue(env, "GLIMRA_REDUCE_MOTION");
    return o;
}

AppearanceTraits resolveAppearance(const AppearanceOverrides& overrides, const PortalAppearance& portal,
                                   bool paletteIsDark) {
    AppearanceTraits t;
    t.dark = overrides.dark.value_or(portal.dark.value_or(paletteIsDark));
    t.increasedContrast = overrides.increasedContrast.value_or(portal.increasedContrast.value_or(false));
    t.reduceTransparency = overrides.reduceTransparency.value_or(false);
    t.reduceMotion = overrides.reduceMotion.value_or(portal.reduceMotion.value_or(false));
    return t;
}

bool applicationPaletteIsDark() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Window).lightness() < kDarkLightnessLimit;
}

SystemAppearance::SystemAppearance(Appearance& target, QDBusConnection bus, AppearanceOverrides overrides,
                                   QObject* parent)
    : QObject(parent), m_target(target), m_overrides(overrides) {
    if (qGuiApp) qGuiApp->installEventFilter(this);
    followPortal(std::move(bus));
}

SystemAppearance::SystemAppearance(Appearance& target, AppearanceOverrides overrides, QObject* parent)
    : QObject(parent), m_target(target), m_overrides(overrides) {
    if (qGuiApp) qGuiApp->installEventFilter(this);
    refresh();
}

void SystemAppearance::followPortal(QDBusConnection bus) {
    m_portal = std::make_unique<AppearancePortal>(std::move(bus));
    connect(m_portal.get(), &AppearancePortal::changed, this, &SystemAppearance::refresh);
    refresh();
}

bool SystemAppearance::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) refresh();
    return QObject::eventFilter(watched, event);
}

void SystemAppearance::refresh() {
    m_target.setTraits(resolveAppearance(m_overrides, m_portal ? m_portal->values() : PortalAppearance{}, applicationPaletteIsDark()));
}

}  // namespace glimra
