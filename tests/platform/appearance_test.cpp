/*
 * Follows light or dark, contrast, transparency and motion settings from their sources to the
 * signals of Appearance. Environment overrides, portal values and the application palette are
 * first resolved as plain data, then SystemAppearance is run against a portal served on a private
 * bus, against a bus without one, and against palette changes. A SystemAppearance writes into the
 * Appearance it is given, so the tests watch that object's signals and getters. The application
 * palette is shared by the whole process, so each test that changes it must put the original back
 * before it ends.
 */
#include "platform/appearance.h"
#include "platform/system_appearance.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "support/private_bus.h"

namespace glimra {
namespace {

using SettingsByNamespace = QMap<QString, QVariantMap>;

// Each trait has its own signal carrying the new value, and changed fires once per setTraits call
// that alters something, however many traits differ.
TEST(Appearance, SignalsOnlyTheTraitsThatChanged) {
    Appearance appearance;
    QSignalSpy dark(&appearance, &Appearance::darkChanged);
    QSignalSpy contrast(&appearance, &Appearance::increasedContrastChanged);
    QSignalSpy transparency(&appearance, &Appearance::reduceTransparencyChanged);
    QSignalSpy motion(&appearance, &Appearance::reduceMotionChanged);
    QSignalSpy any(&appearance, &Appearance::changed);

    appearance.setTraits({.dark = true, .reduceMotion = true});
    EXPECT_EQ(dark.count(), 1);
    EXPECT_EQ(motion.count(), 1);
    EXPECT_EQ(contrast.count(), 0);
    EXPECT_EQ(transparency.count(), 0);
    EXPECT_EQ(any.count(), 1);
    EXPECT_TRUE(appearance.property("dark").toBool());
    EXPECT_TRUE(appearance.property("reduceMotion").toBool());

    // Setting the traits already held must stay silent, so the count remains 1.
    appearance.setTraits(appearance.traits());
    EXPECT_EQ(any.count(), 1);

    // Dark and reduced motion were already on, so only transparency differs: its spy goes from 0
    // to 1, the general one from 1 to 2, and dark stays at 1.
    appearance.setTraits({.dark = true, .reduceTransparency = true, .reduceMotion = true});
    EXPECT_EQ(dark.count(), 1);
    EXPECT_EQ(transparency.count(), 1);
    EXPECT_EQ(transparency.last().at(0).toBool(), true);
    EXPECT_EQ(any.count(), 2);
}

TEST(Appearance, EnvironmentOverridesWinOverPortalAndPalette) {
    struct Case {
        const char* name;
        QStringList environment;
        PortalAppearance portal;
        bool paletteDark;
        AppearanceTraits expected;
    };
    // An unset portal value is not the same as false: with a dark palette, an empty portal gives
    // dark, while a portal that says dark = false gives light. The override rows work the same
    // way, where "0" and "off" beat a portal's true, but an unknown word such as "purple" or "2"
    // lets the portal's value through.
    const Case cases[] = {
        {"nothing known: light, everything off", {}, {}, false, {}},
        {"palette decides dark mode without a portal", {}, {}, true, {.dark = true}},
        {"portal beats palette", {}, {.dark = false, .increasedContrast = true, .reduceMotion = true}, true,
         {.dark = false, .increasedContrast = true, .reduceMotion = true}},
        {"environment beats portal",
         {"GLIMRA_APPEARANCE=light", "GLIMRA_INCREASE_CONTRAST=0", "GLIMRA_REDUCE_MOTION=off"},
         {.dark = true, .increasedContrast = true, .reduceMotion = true}, true, {}},
        {"reduce transparency only from the environment", {"GLIMRA_REDUCE_TRANSPARENCY=1"}, {}, false,
         {.reduceTransparency = true}},
        {"words and case", {"GLIMRA_APPEARANCE= Dark ", "GLIMRA_INCREASE_CONTRAST=TRUE", "GLIMRA_REDUCE_MOTION=yes"},
         {}, false, {.dark = true, .increasedContrast = true, .reduceMotion = true}},
        {"nonsense counts as unset", {"GLIMRA_APPEARANCE=purple", "GLIMRA_REDUCE_MOTION=2"},
         {.dark = true, .reduceMotion = true}, false, {.dark = true, .reduceMotion = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env;
        // Splits at the first equals sign and keeps the rest untouched, so " Dark " arrives with
        // its spaces and fromEnvironment has to cope with them.
        for (const QString& entry : c.environment) env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        const AppearanceTraits got = resolveAppearance(AppearanceOverrides::fromEnvironment(env), c.portal, c.paletteDark);
        EXPECT_EQ(got.dark, c.expected.dark);
        EXPECT_EQ(got.increasedContrast, c.expected.increasedContrast);
        EXPECT_EQ(got.reduceTransparency, c.expected.reduceTransparency);
        EXPECT_EQ(got.reduceMotion, c.expected.reduceMotion);
    }
}

TEST(Appearance, PortalValuesAndDesktopFallbacks) {
    struct Setting {
        const char* nameSpace;
        const char* key;
        QVariant value;
    };
    struct Case {
        const char* name;
        std::vector<Setting> settings;
        PortalAppearance expected;
    };
    const char* fd = "org.freedesktop.appearance";
    // Each row starts from a fresh portal. Missing, unusable and "no preference" values must leave
    // the field unset, so that the palette can still decide dark mode, whereas an explicit
    // standard value must come out as a set false. For the KDE factor, 0 means reduced motion and
    // 0.5 does not, and the number may arrive as a string.
    const Case cases[] = {
        {"no settings", {}, {}},
        {"prefers dark", {{fd, "color-scheme", 1u}}, {.dark = true}},
        {"prefers light", {{fd, "color-scheme", 2u}}, {.dark = false}},
        {"no preference leaves dark mode to the palette", {{fd, "color-scheme", 0u}}, {}},
        {"high contrast and reduced motion", {{fd, "contrast", 1u}, {fd, "reduced-motion", 1u}},
         {.increasedContrast = true, .reduceMotion = true}},
        {"explicit standard values", {{fd, "contrast", 0u}, {fd, "reduced-motion", 0u}},
         {.increasedContrast = false, .reduceMotion = false}},
        {"GNOME animations off", {{"org.gnome.desktop.interface", "enable-animations", false}},
         {.reduceMotion = true}},
        {"GNOME high contrast", {{"org.gnome.desktop.a11y.interface", "high-contrast", true}},
         {.increasedContrast = true}},
        {"KDE instant animations", {{"org.kde.kdeglobals.KDE", "AnimationDurationFactor", QStringLiteral("0")}},
         {.reduceMotion = true}},
        {"KDE slow animations", {{"org.kde.kdeglobals.KDE", "AnimationDurationFactor", 0.5}},
         {.reduceMotion = false}},
        {"wrapped twice, as older portals send it",
         {{fd, "color-scheme", QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u))))}},
         {.dark = true}},
        {"wrong types ignored", {{fd, "color-scheme", QStringLiteral("dark")}, {fd, "contrast", QVariant()}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A connection of a name that was never opened is not connected, so there is nothing to
        // wait for: hasAnswered is true at once and the values come from applySetting alone.
        AppearancePortal portal{QDBusConnection(QStringLiteral("not connected"))};
        EXPECT_TRUE(portal.hasAnswered());
        // The result tells whether the setting is one the portal follows, not whether its value
        // was usable: the rows with wrong types return true too.
        for (const Setting& s : c.settings)
            EXPECT_TRUE(portal.applySetting(QString::fromLatin1(s.nameSpace), QString::fromLatin1(s.key), s.value));
        EXPECT_EQ(portal.values(), c.expected);
    }
    AppearancePortal portal{QDBusConnection(QStringLiteral("not connected"))};
    // A followed namespace is not enough; a key without a trait is turned down.
    EXPECT_FALSE(portal.applySetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 1u));
}

// A portal of our own on a private bus, as xdg-desktop-portal would answer.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    SettingsByNamespace settings;
    // Counts the ReadAll calls, to show that the client fetches its start values in one request.
    int reads = 0;

public slots:
    // Qt D-Bus takes the method's name and signature from this slot, so renaming it or changing
    // its types would break the client's call.
    QMap<QString, QVariantMap> ReadAll(const QStringList& namespaces) {
        ++reads;
        SettingsByNamespace result;
        // Namespaces are matched by exact name, and one without settings is left out of the reply
        // instead of being sent as an empty map.
        for (const QString& ns : namespaces)
            if (settings.contains(ns)) result.insert(ns, settings.value(ns));
        return result;
    }

signals:
    // QDBusVariant makes the value travel as a D-Bus variant, whatever type it holds.
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
};

using test::PrivateBus;

TEST(Appearance, FollowsThePortalOverDBus) {
    PrivateBus bus;
    if (!bus.isUp()) GTEST_SKIP() << "dbus-daemon is not available";
    // Server and client use connections of different names, so calls and signals really pass
    // through the bus.
    QDBusConnection server = bus.connect(QStringLiteral("portal-server"));
    ASSERT_TRUE(server.isConnected());
    // A map of maps is not a type Qt D-Bus knows by itself; without this registration ReadAll
    // could not be exported and answered.
    qDBusRegisterMetaType<SettingsByNamespace>();

    FakePortal fake;
    fake.settings[QStringLiteral("org.freedesktop.appearance")] = {{QStringLiteral("color-scheme"), 1u},
                                                                   {QStringLiteral("contrast"), 0u}};
    fake.settings[QStringLiteral("org.gnome.desktop.interface")] = {{QStringLiteral("enable-animations"), true}};
    // The service and its object must both be in place before SystemAppearance is created below,
    // or its first read would find nobody to answer.
    ASSERT_TRUE(server.registerService(QString::fromLatin1(AppearancePortal::kService)));
    ASSERT_TRUE(server.registerObject(QString::fromLatin1(AppearancePortal::kPath), &fake,
                                      QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));

    Appearance appearance;
    SystemAppearance system(appearance, bus.connect(QStringLiteral("portal-client")), AppearanceOverrides{});
    QSignalSpy dark(&appearance, &Appearance::darkChanged);
    // The fake portal lives in this same thread, so it can answer only while the event loop runs,
    // which wait does. Dark mode starts off and the portal says 1, so the signal also marks the
    // moment the first answer has been applied.
    ASSERT_TRUE(dark.wait(5000));
    EXPECT_EQ(fake.reads, 1);
    EXPECT_TRUE(appearance.dark());
    EXPECT_FALSE(appearance.increasedContrast());
    EXPECT_FALSE(appearance.reduceMotion());

    QSignalSpy motion(&appearance, &Appearance::reduceMotionChanged);
    // The object was registered with ExportAllSignals, so this emit is sent out on the bus, and
    // the wait below lets it arrive.
    emit fake.SettingChanged(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
                             QDBusVariant(false));
    ASSERT_TRUE(motion.wait(5000));
    EXPECT_TRUE(appearance.reduceMotion());

    QSignalSpy contrast(&appearance, &Appearance::increasedContrastChanged);
    emit fake.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("contrast"),
                             QDBusVariant(1u));
    ASSERT_TRUE(contrast.wait(5000));
    EXPECT_TRUE(appearance.increasedContrast());

    emit fake.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                             QDBusVariant(2u));
    // The spy from the start is used again: wait returns on the next signal, not on the one
    // already recorded.
    ASSERT_TRUE(dark.wait(5000));
    EXPECT_FALSE(appearance.dark());
}

TEST(Appearance, WithoutAPortalThePaletteDecidesDarkMode) {
    PrivateBus bus;
    if (!bus.isUp()) GTEST_SKIP() << "dbus-daemon is not available";
    const QPalette original = QApplication::palette();

    Appearance appearance;
    SystemAppearance system(appearance, bus.connect(QStringLiteral("lonely-client")), AppearanceOverrides{});
    // With no service on the bus the question still has to end, and hasAnswered then turns true
    // with every value left unset. The palette changes start after that, so a late answer cannot
    // disturb the counts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return system.portal().hasAnswered(); }, 10000));
    EXPECT_EQ(system.portal().values(), PortalAppearance{});

    QSignalSpy dark(&appearance, &Appearance::darkChanged);
    QPalette night = original;
    // This colour has a lightness of 42 out of 255 and the day colour below has 236, far to either
    // side of the middle.
    night.setColor(QPalette::Window, QColor(40, 40, 44));
    QApplication::setPalette(night);
    // No event loop runs between setPalette and this check, so the change has to reach Appearance
    // within the call.
    EXPECT_TRUE(appearance.dark());
    QPalette day = original;
    day.setColor(QPalette::Window, QColor(236, 236, 236));
    QApplication::setPalette(day);
    EXPECT_FALSE(appearance.dark());
    // One signal for going dark and one for going light again; this holds because dark mode was
    // off before the first change.
    EXPECT_EQ(dark.count(), 2);

    // An override holds whatever the palette does.
    Appearance pinned;
    SystemAppearance forced(pinned, QDBusConnection(QStringLiteral("not connected")), {.dark = true});
    EXPECT_TRUE(pinned.dark());
    QApplication::setPalette(night);
    QApplication::setPalette(day);
    EXPECT_TRUE(pinned.dark());
    // Later tests in the same process read this palette as the desktop's.
    QApplication::setPalette(original);
}

// The program's instance leads the application palette: a dark setting that
// the desktop's palette does not carry darkens what Qt draws itself (menus,
// fields, tooltips), keeps the desktop's accent, and never feeds back into dark
// mode; the desktop's palette comes back when the setting matches it again.
TEST(Appearance, TheLeadingInstanceGivesThePaletteTheLookTheDesktopPaletteLacks) {
    const QPalette original = QApplication::palette();
    // The test needs a light desktop palette: over a dark one, the dark setting would already
    // match and there would be nothing to lead.
    ASSERT_FALSE(applicationPaletteIsDark());
    // Reads the application palette afresh at each call, so it sees later changes. Lightness runs
    // from 0 to 255, and 128 divides dark from light in the checks.
    const auto lightness = [](QPalette::ColorRole role) { return QApplication::palette().color(role).lightness(); };
    {
        // The inner scope destroys the leading instance before the palette is compared with the
        // original below.
        Appearance appearance;
        SystemAppearance system(appearance, QDBusConnection(QStringLiteral("not connected")), {.dark = true}, nullptr,
                                SystemAppearance::Palette::led);
        EXPECT_TRUE(appearance.dark());
        EXPECT_TRUE(system.setsPalette());
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::ToolTipBase}) {
            EXPECT_LT(lightness(role), 128) << int(role);
        }
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            EXPECT_GT(lightness(role), 128) << int(role);
        }
        EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), original.color(QPalette::Highlight));
        // Widget classes can have palettes of their own in Qt, so a field and a menu are asked
        // directly.
        QLineEdit field;
        QMenu menu;
        EXPECT_LT(field.palette().color(QPalette::Base).lightness(), 128);
        EXPECT_LT(menu.palette().color(QPalette::Window).lightness(), 128);

        // The desktop turning dark itself takes over; its palette stays.
        QPalette night = original;
        night.setColor(QPalette::Window, QColor(40, 40, 44));
        // Stands for the desktop changing its palette. The instance must tell this from a palette
        // it set itself: night is already dark, so it steps back and leaves the colours exactly as
        // given.
        QApplication::setPalette(night);
        EXPECT_FALSE(system.setsPalette());
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(40, 40, 44));
        EXPECT_TRUE(appearance.dark());
        // The light palette no longer matches the dark setting, so the instance leads again and
        // replaces it within this call.
        QApplication::setPalette(original);
        EXPECT_TRUE(system.setsPalette());
        EXPECT_TRUE(applicationPaletteIsDark());
    }
    // Gone, it hands the desktop's palette back.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), original.color(QPalette::Window));

    // A light setting over a dark desktop palette gives the light look.
    QPalette night = original;
    night.setColor(QPalette::Window, QColor(40, 40, 44));
    QApplication::setPalette(night);
    {
        Appearance appearance;
        SystemAppearance system(appearance, QDBusConnection(QStringLiteral("not connected")), {.dark = false}, nullptr,
                                SystemAppearance::Palette::led);
        EXPECT_FALSE(appearance.dark());
        EXPECT_FALSE(applicationPaletteIsDark());
        EXPECT_GT(lightness(QPalette::Base), 128);
        EXPECT_LT(lightness(QPalette::Text), 128);

        // An instance that does not lead leaves the palette alone.
        Appearance other;
        // Created without the led argument, so although its own setting is dark, the light palette
        // of the instance above stays.
        SystemAppearance follower(other, QDBusConnection(QStringLiteral("not connected")), {.dark = true});
        EXPECT_FALSE(follower.setsPalette());
        EXPECT_FALSE(applicationPaletteIsDark());
    }
    // Both instances are gone, and the palette handed back is night, the one in force when the
    // leading instance started, not the test's original.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(40, 40, 44));
    QApplication::setPalette(original);
}

}  // namespace
}  // namespace glimra

#include "appearance_test.moc"
