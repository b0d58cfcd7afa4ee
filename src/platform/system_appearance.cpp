/*
 * Works out the dark, contrast, transparency and motion traits from environment overrides, the
 * portal and the application palette, and hands them to an Appearance. Everything passes through
 * refresh(), which runs at construction, when a portal is attached or reports a change, and when
 * someone else changes the application palette. Where the palette is led, the resolved dark trait
 * is also written back as an application palette. The desktop's own palette must therefore be read
 * before one is set here, and m_setPalette and m_applying tell the two apart.
 */
#include "platform/system_appearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace glimra {

namespace {

// Below half lightness the palette's window reads as a dark theme.
constexpr int kDarkLightnessLimit = 128;

// Three answers, not two: an unset or unknown value gives nullopt, so the next source decides,
// while "off" is an answer that beats the portal. Case and surrounding blanks do not matter.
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
    // The first source with an answer wins, even when that answer is false: with no override, a
    // portal that says light beats a dark palette.
    t.dark = overrides.dark.value_or(portal.dark.value_or(paletteIsDark));
    t.increasedContrast = overrides.increasedContrast.value_or(portal.increasedContrast.value_or(false));
    t.reduceTransparency = overrides.reduceTransparency.value_or(false);
    t.reduceMotion = overrides.reduceMotion.value_or(portal.reduceMotion.value_or(false));
    return t;
}

bool applicationPaletteIsDark() {
    // Lightness runs from 0 to 255 and is midway between the largest and smallest channel. The
    // window colours of appearancePalette() fall clearly on either side: about 30 for (30, 28,
    // 33), and 239 for the light grey.
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Window).lightness() < kDarkLightnessLimit;
}

QPalette appearancePalette(bool dark, const QColor& highlight) {
    const auto grey = [](int level) { return QColor(level, level, level); };
    // The dark ground is the program's own (30, 28, 33), with lighter steps of
    // it for fields and buttons; the light look is a plain neutral one.
    const QColor window = dark ? QColor(30, 28, 33) : grey(239);
    const QColor base = dark ? QColor(40, 38, 44) : QColor(Qt::white);
    const QColor alternate = dark ? QColor(48, 46, 52) : grey(247);
    const QColor button = dark ? QColor(52, 50, 57) : grey(239);
    const QColor text = dark ? grey(235) : grey(20);
    const QColor disabledText = dark ? grey(120) : grey(160);
    // Roles the loop does not set keep what Qt derives from these two colours.
    QPalette p(button, window);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, off ? disabledText : text);
        // A disabled field takes the window's colour, so it sinks into the ground around it.
        p.setColor(group, QPalette::Base, off ? window : base);
        p.setColor(group, QPalette::AlternateBase, alternate);
        p.setColor(group, QPalette::Text, off ? disabledText : text);
        p.setColor(group, QPalette::PlaceholderText, dark ? grey(140) : grey(128));
        p.setColor(group, QPalette::Button, button);
        p.setColor(group, QPalette::ButtonText, off ? disabledText : text);
        p.setColor(group, QPalette::BrightText, Qt::white);
        // The factors are percentages: lighter(150) multiplies the brightness by 1.5 and
        // darker(140) divides it by 1.4. The dark button's brightness of 57 rises to about 85.
        p.setColor(group, QPalette::Light, button.lighter(dark ? 150 : 120));
        p.setColor(group, QPalette::Midlight, button.lighter(dark ? 125 : 110));
        p.setColor(group, QPalette::Mid, button.darker(dark ? 110 : 130));
        p.setColor(group, QPalette::Dark, button.darker(dark ? 140 : 160));
        p.setColor(group, QPalette::Shadow, Qt::black);
        p.setColor(group, QPalette::ToolTipBase, dark ? QColor(52, 50, 57) : grey(255));
        p.setColor(group, QPalette::ToolTipText, text);
        // The desktop's accent marks active and inactive selections; a disabled one is grey.
        p.setColor(group, QPalette::Highlight, off ? (dark ? grey(70) : grey(200)) : highlight);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::Link, dark ? QColor(110, 170, 255) : QColor(0, 100, 210));
        p.setColor(group, QPalette::LinkVisited, dark ? QColor(190, 140, 255) : QColor(110, 50, 170));
    }
    return p;
}

SystemAppearance::SystemAppearance(Appearance& target, QDBusConnection bus, AppearanceOverrides overrides,
                                   QObject* parent, Palette palette)
    : SystemAppearance(target, overrides, parent, palette) {
    // The other constructor has already read the desktop's palette and set the traits without a
    // portal; this refreshes them with the portal's values.
    followPortal(std::move(bus));
}

SystemAppearance::SystemAppearance(Appearance& target, AppearanceOverrides overrides, QObject* parent,
                                   Palette palette)
    : QObject(parent), m_target(target), m_overrides(overrides), m_palette(palette) {
    // Needs the application object to exist already: without it, later palette changes go
    // unnoticed.
    if (qGuiApp) qGuiApp->installEventFilter(this);
    // Has to precede refresh(), which relies on m_desktopDark and may replace the palette being
    // read.
    readDesktopPalette();
    refresh();
}

void SystemAppearance::followPortal(QDBusConnection bus) {
    // A second call replaces the earlier portal, and its connection goes with it.
    m_portal = std::make_unique<AppearancePortal>(std::move(bus));
    connect(m_portal.get(), &AppearancePortal::changed, this, &SystemAppearance::refresh);
    refresh();
}

// The desktop's palette comes back with this object.
SystemAppearance::~SystemAppearance() {
    // The application may be gone before this object, and then there is no palette left to
    // restore.
    if (m_setPalette && qGuiApp) restoreDesktopPalette();
}

void SystemAppearance::readDesktopPalette() {
    // Call only while the palette in force is not one set here, or that one would be remembered as
    // the desktop's.
    m_desktopPalette = QGuiApplication::palette();
    m_desktopDark = applicationPaletteIsDark();
}

// The theme's palette comes back as the theme's (an empty palette), so that it
// follows the theme again; one set explicitly comes back as it was.
void SystemAppearance::restoreDesktopPalette() {
    setApplicationPalette(m_desktopPalette.resolveMask() != 0 ? m_desktopPalette : QPalette());
    m_setPalette.reset();
}

bool SystemAppearance::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange && !m_applying) {
        // A palette someone else set (the desktop's theme changing) replaces
        // the one set here; the one set here, told again, changes nothing.
        if (!m_setPalette || QGuiApplication::palette() != *m_setPalette) {
            // Forgotten before refresh(), so that leadPalette() decides afresh against the new
            // desktop palette and does not restore the old one.
            m_setPalette.reset();
            readDesktopPalette();
            refresh();
        }
    }
    // The event is only watched, not consumed: the application still handles it.
    return QObject::eventFilter(watched, event);
}

// Dark mode from the palette means the desktop's palette, never the one set
// here for an appearance the palette did not carry.
void SystemAppearance::refresh() {
    const AppearanceTraits traits = resolveAppearance(m_overrides, m_portal ? m_portal->values() : PortalAppearance{}, m_desktopDark);
    m_target.setTraits(traits);
    if (m_palette == Palette::led) leadPalette(traits.dark);
}

void SystemAppearance::leadPalette(bool dark) {
    if (!qGuiApp) return;
    // When the desktop already has the wanted look, its own palette serves. On a light desktop, a
    // portal turning dark sets a palette here, and turning light again brings the desktop's back.
    if (dark == m_desktopDark) {
        if (m_setPalette) restoreDesktopPalette();
        return;
    }
    const QPalette wanted =
        appearancePalette(dark, m_desktopPalette.color(QPalette::Active, QPalette::Highlight));
    // refresh() also runs for changes in contrast or motion; an unchanged palette is not set
    // again, which would tell the whole program of a palette change.
    if (m_setPalette && *m_setPalette == wanted) return;
    setApplicationPalette(wanted);
    // Read back because Qt may complete the palette from the theme, and eventFilter() compares
    // with what QGuiApplication::palette() returns.
    m_setPalette = QGuiApplication::palette();
}

void SystemAppearance::setApplicationPalette(const QPalette& palette) {
    // The change event can arrive before setPalette() returns, while m_setPalette still holds the
    // earlier state. Without the flag, eventFilter() would take the new palette for someone else's
    // and refresh in the middle of this change.
    m_applying = true;
    QGuiApplication::setPalette(palette);
    m_applying = false;
}

}  // namespace glimra
