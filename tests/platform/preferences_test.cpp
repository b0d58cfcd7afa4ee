/*
 * Checks how preferences move between typed keys and the store beneath them. One test puts raw
 * values straight into the store and reads them back through the keys, so it covers the checks
 * made on reading. The other writes through the keys and looks at the store and at who is told, so
 * it covers the way down. Both build their own TestPreferences, which gives the Preferences
 * through the arrow and the raw store through store().
 */
#include "platform/preferences.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/test_preferences.h"

namespace glimra {
namespace {

// What a reader gets for what is stored: the value itself when it is of the
// key's type and accepted, else the key's default.
TEST(Preferences, StoredValuesCountOnlyWhenOfTheirTypeAndAccepted) {
    test::TestPreferences preferences;
    // The raw store takes a value of whatever type it is handed, so the cases below can plant what
    // a typed set() would not let through.
    DefaultsStore& store = preferences.store();

    // Nothing stored: every key reads as the value the program assumes.
    EXPECT_EQ(preferences->value(prefs::mouseWheelMode), QStringLiteral("browse"));
    EXPECT_EQ(preferences->value(prefs::photoTransition), QStringLiteral("fadeSlide"));
    EXPECT_EQ(preferences->value(prefs::cropSaveMode), QStringLiteral("copy"));
    EXPECT_TRUE(preferences->value(prefs::videoAutoplay));
    EXPECT_TRUE(preferences->value(prefs::videoStartMuted));
    EXPECT_FALSE(preferences->value(prefs::videoMuted));
    EXPECT_EQ(preferences->value(prefs::videoVolume), 1.0);
    EXPECT_TRUE(preferences->value(prefs::translucentWindow));
    EXPECT_EQ(preferences->value(prefs::transparentBackdrop), QStringLiteral("checker"));
    EXPECT_EQ(preferences->value(prefs::slideshowInterval), 4);
    EXPECT_EQ(preferences->value(prefs::slideshowTransition), QStringLiteral("fade"));
    EXPECT_TRUE(preferences->value(prefs::slideshowLoop));
    EXPECT_FALSE(preferences->value(prefs::slideshowShuffle));
    EXPECT_FALSE(preferences->value(prefs::infoPanelShown));
    EXPECT_TRUE(preferences->value(prefs::rememberRecentFolders));
    EXPECT_EQ(preferences->value(prefs::termsAcceptedVersion), 0);

    // One row plants a raw value under a key and says what the typed read must then give. The keys
    // have different value types, so each read wraps its result in a QVariant and one loop can
    // compare them all.
    const struct Case {
        const char* name;
        QString key;
        QVariant stored;
        std::function<QVariant()> read;
        // A volume out of range is pulled to the nearer end and not swapped for the default: -1.0
        // reads as 0.0 although the default is 1.0. For 7.0 both rules would give 1.0, so only the
        // negative case tells them apart. An interval out of range does fall back: 0 and -3 both
        // read as 4.
        QVariant expected;
    } cases[] = {
        {"a Bool stored as text", prefs::videoAutoplay.key, QStringLiteral("false"),
         [&] { return QVariant(preferences->value(prefs::videoAutoplay)); }, true},
        {"a Bool", prefs::videoAutoplay.key, false, [&] { return QVariant(preferences->value(prefs::videoAutoplay)); },
         false},
        {"an unknown transition", prefs::slideshowTransition.key, QStringLiteral("spin"),
         [&] { return QVariant(preferences->value(prefs::slideshowTransition)); }, QStringLiteral("fade")},
        {"a known transition", prefs::slideshowTransition.key, QStringLiteral("wipe"),
         [&] { return QVariant(preferences->value(prefs::slideshowTransition)); }, QStringLiteral("wipe")},
        {"the wheel in capitals", prefs::mouseWheelMode.key, QStringLiteral("Zoom"),
         [&] { return QVariant(preferences->value(prefs::mouseWheelMode)); }, QStringLiteral("browse")},
        {"the wheel zooms", prefs::mouseWheelMode.key, QStringLiteral("zoom"),
         [&] { return QVariant(preferences->value(prefs::mouseWheelMode)); }, QStringLiteral("zoom")},
        {"a backdrop word of another key", prefs::transparentBackdrop.key, QStringLiteral("off"),
         [&] { return QVariant(preferences->value(prefs::transparentBackdrop)); }, QStringLiteral("checker")},
        {"no backdrop", prefs::transparentBackdrop.key, QStringLiteral("none"),
         [&] { return QVariant(preferences->value(prefs::transparentBackdrop)); }, QStringLiteral("none")},
        {"an interval of 0", prefs::slideshowInterval.key, 0,
         [&] { return QVariant(preferences->value(prefs::slideshowInterval)); }, 4},
        {"a negative interval", prefs::slideshowInterval.key, -3,
         [&] { return QVariant(preferences->value(prefs::slideshowInterval)); }, 4},
        {"an interval stored as a whole double", prefs::slideshowInterval.key, 10.0,
         [&] { return QVariant(preferences->value(prefs::slideshowInterval)); }, 10},
        {"a volume above 1", prefs::videoVolume.key, 7.0,
         [&] { return QVariant(preferences->value(prefs::videoVolume)); }, 1.0},
        {"a volume below 0", prefs::videoVolume.key, -1.0,
         [&] { return QVariant(preferences->value(prefs::videoVolume)); }, 0.0},
        {"a volume that is text", prefs::videoVolume.key, QStringLiteral("loud"),
         [&] { return QVariant(preferences->value(prefs::videoVolume)); }, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.setValue(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected);
        // Several rows share a key, so each one clears up and the next starts with nothing stored.
        store.remove(c.key);
    }
}

// Follows two keys through set and remove. The counts are checked right after each call with no
// event loop in between, so followers must be told before set() or remove() returns.
TEST(Preferences, WritesReachTheStoreAndEachKeysFollowers) {
    test::TestPreferences preferences;
    QObject context;
    int backdropChanges = 0;
    preferences->onChange(prefs::transparentBackdrop, &context, [&] { backdropChanges += 1; });
    // The spy hears a change of whichever key, while the counter above belongs to the backdrop
    // alone.
    QSignalSpy changed(&preferences.preferences(), &Preferences::changed);

    preferences->set(prefs::transparentBackdrop, QStringLiteral("none"));
    // The key is spelled out here on purpose: it is the name under which the value is stored, so
    // renaming it would lose touch with values already saved.
    EXPECT_EQ(preferences.store().stringValue(QStringLiteral("transparentBackdrop")), QStringLiteral("none"));
    EXPECT_EQ(backdropChanges, 1);
    preferences->set(prefs::slideshowLoop, false);
    EXPECT_EQ(preferences.store().boolValue(QStringLiteral("slideshowLoop")), false);
    EXPECT_EQ(backdropChanges, 1);  // another key
    EXPECT_EQ(changed.count(), 2);

    preferences->remove(prefs::transparentBackdrop);
    EXPECT_FALSE(preferences.store().contains(QStringLiteral("transparentBackdrop")));
    // stored() tells an absent value from a default one: it gives nothing here, where value()
    // would give "checker".
    EXPECT_EQ(preferences->stored(prefs::transparentBackdrop), std::nullopt);
    // Removing a stored value is a change too, so the count goes from 1 to 2.
    EXPECT_EQ(backdropChanges, 2);
}

}  // namespace
}  // namespace glimra
