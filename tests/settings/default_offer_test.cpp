/*
 * Checks when the program may offer to become the default application for an image format, and how
 * it remembers the answers. Most tests start from their own TestPreferences, call the record or
 * session functions, then compare what those functions read back with the raw JSON in the store.
 * The records share one data value while the session count is an integer under its own key, so
 * damage to one is tested apart from the other. The decision tests touch no store: they fill a
 * DefaultOfferFacts and compare the single answer computed from it.
 */
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "platform/defaults_store.h"
#include "platform/run_location.h"
#include "settings/default_offer_facts.h"
#include "settings/default_offer_format.h"
#include "settings/default_offer_record.h"
#include "support/test_preferences.h"

namespace glimra {
namespace {

// One key holds the records of all formats as a single JSON object. Tests write damaged bytes here
// directly, and every recorded answer rewrites the object.
const QString kRecordsKey = QStringLiteral("defaultOfferRecords");
// Adding one to this value would overflow, so it probes both the ignore count and the session
// number.
constexpr qint64 kLargest = std::numeric_limits<qint64>::max();

// Reads the stored JSON without loadOfferRecords, so a test sees what was really written and not
// what the loader makes of it. A missing value or text that does not parse ends as an empty
// object, since a null QJsonDocument has no object to give.
QJsonObject storedRecords(const DefaultsStore& store) {
    return QJsonDocument::fromJson(store.dataValue(kRecordsKey).value_or(QByteArray())).object();
}

// The test creates none of these files, so the answer has to come from the path alone. Case is
// ignored and only the last extension counts: photo.jpg.txt is a txt file, and .jpg is a name
// without an extension.
TEST(DefaultOffer, FormatOfAFileIsTheExactTypeOfItsExtension) {
    struct Case {
        const char* path;
        std::optional<DefaultOfferFormat> format;
    };
    // clang-format off
    const Case cases[] = {
        {"/p/a.jpg", DefaultOfferFormat::jpeg},   {"/p/A.JPEG", DefaultOfferFormat::jpeg},
        {"/p/b.tif", DefaultOfferFormat::tiff},   {"/p/b.TIFF", DefaultOfferFormat::tiff},
        {"/p/c.png", DefaultOfferFormat::png},    {"/p/d.heic", DefaultOfferFormat::heic},
        {"/p/d.HEIF", DefaultOfferFormat::heif},  {"/p/e.webp", DefaultOfferFormat::webp},
        {"/p/f.bmp", DefaultOfferFormat::bmp},    {"/p/g.gif", DefaultOfferFormat::gif},
        // Raw photos are TIFF inside, but only the exact type counts.
        {"/p/raw.dng", std::nullopt},             {"/p/raw.NEF", std::nullopt},
        {"/p/raw.cr2", std::nullopt},             {"/p/v.svg", std::nullopt},
        {"/p/v.psd", std::nullopt},               {"/p/v.mov", std::nullopt},
        {"/p/noextension", std::nullopt},         {"/p/.jpg", std::nullopt},
        {"/p/photo.jpg.txt", std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Names the path in a failure message, as the loop shares one expectation among all cases.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(offerFormatForURL(QString::fromUtf8(c.path)), c.format);
    }
}

// Follows one format through being shown and accepted, and another through being refused for good.
// The braces in the expected records give ignores, last offered session and madeDefault, in that
// order.
TEST(DefaultOffer, RecordsMoveAsTheAnswersCome) {
    test::TestPreferences prefs;
    DefaultsStore& store = prefs.store();
    // A format without an entry reads as a default record and not as an error, so callers need no
    // separate check for the first offer.
    EXPECT_EQ(offerRecord(DefaultOfferFormat::png, prefs), DefaultOfferRecord{});

    // Showing the offer already counts as one ignore and notes the session: ignores go from 0 to 1
    // with session 4, then to 2 with session 9.
    recordOfferShown(DefaultOfferFormat::png, prefs, 4);
    EXPECT_EQ(offerRecord(DefaultOfferFormat::png, prefs), (DefaultOfferRecord{1, 4, false}));
    recordOfferShown(DefaultOfferFormat::png, prefs, 9);
    EXPECT_EQ(offerRecord(DefaultOfferFormat::png, prefs), (DefaultOfferRecord{2, 9, false}));
    // Accepting takes back the ignore that showing had added, so 2 becomes 1. The session stays at
    // 9 and madeDefault turns true.
    recordOfferAccepted(DefaultOfferFormat::png, prefs);
    EXPECT_EQ(offerRecord(DefaultOfferFormat::png, prefs), (DefaultOfferRecord{1, 9, true}));
    // Two more acceptances would bring 1 down to -1 without a floor; the count stops at 0.
    recordOfferAccepted(DefaultOfferFormat::png, prefs);
    recordOfferAccepted(DefaultOfferFormat::png, prefs);
    EXPECT_EQ(offerRecord(DefaultOfferFormat::png, prefs).ignores, 0);

    // Refusing for good sets the count to 2, the value at which the decision below answers
    // declined. No session is noted because the offer was never recorded as shown.
    recordOfferNeverAgain(DefaultOfferFormat::gif, prefs);
    EXPECT_EQ(offerRecord(DefaultOfferFormat::gif, prefs), (DefaultOfferRecord{2, std::nullopt, false}));
    // The count is raised to 2 and not increased by 2, so a repeat leaves it as it is.
    recordOfferNeverAgain(DefaultOfferFormat::gif, prefs);
    EXPECT_EQ(offerRecord(DefaultOfferFormat::gif, prefs).ignores, 2);

    // Stored as JSON text keyed by format word; an absent session is left out.
    const QJsonObject stored = storedRecords(store);
    // QJsonObject keeps its keys sorted, which is why gif comes first although png was written
    // before it.
    EXPECT_EQ(stored.keys(), (QStringList{"gif", "png"}));
    EXPECT_EQ(stored.value("gif").toObject(), (QJsonObject{{"ignores", 2}, {"madeDefault", false}}));
    EXPECT_EQ(stored.value("png").toObject(),
              (QJsonObject{{"ignores", 0}, {"lastOfferedSession", 9}, {"madeDefault", true}}));
}

// Each entry is judged by itself. An entry needs a whole number for ignores and a boolean for
// madeDefault; the session may be absent or null but not text.
TEST(DefaultOffer, OneDamagedEntryLosesOnlyItself) {
    test::TestPreferences prefs;
    DefaultsStore& store = prefs.store();
    // Five entries are unusable: png lacks madeDefault, gif has its count as text, bmp has a
    // fraction, tiff has a text session and webp is a list. The unknown key inside heic and the
    // format word avif, which the loader keeps, do no harm.
    store.setData(kRecordsKey, R"({
        "jpeg": {"ignores": 2, "madeDefault": false},
        "png": {"ignores": 1, "lastOfferedSession": 5},
        "gif": {"ignores": "1", "madeDefault": false},
        "bmp": {"ignores": 1.5, "madeDefault": false},
        "tiff": {"ignores": 0, "lastOfferedSession": "x", "madeDefault": true},
        "webp": [1, 2],
        "heic": {"ignores": 1, "lastOfferedSession": null, "madeDefault": false, "extra": 1},
        "avif": {"ignores": 3, "madeDefault": true}
    })");

    const auto records = loadOfferRecords(prefs);
    EXPECT_EQ(records.keys(), (QStringList{"avif", "heic", "jpeg"}));
    // The user's "Don't Ask Again" for JPEG survives the damaged PNG entry.
    EXPECT_EQ(offerRecord(DefaultOfferFormat::jpeg, prefs).ignores, 2);
    // A damaged entry reads like one that was never written, so this format starts again from
    // zero.
    EXPECT_EQ(offerRecord(DefaultOfferFormat::png, prefs), DefaultOfferRecord{});
    EXPECT_EQ(offerRecord(DefaultOfferFormat::heic, prefs), (DefaultOfferRecord{1, std::nullopt, false}));

    // Writing back keeps every readable entry, unknown keys included.
    recordOfferShown(DefaultOfferFormat::png, prefs, 6);
    // The write stores only what could be read plus the new png record, so the damaged gif, bmp,
    // tiff and webp entries disappear here.
    EXPECT_EQ(storedRecords(store).keys(), (QStringList{"avif", "heic", "jpeg", "png"}));
    EXPECT_EQ(offerRecord(DefaultOfferFormat::jpeg, prefs).ignores, 2);
}

// When the value as a whole cannot be read, the result is an empty set of records, and the next
// recorded offer replaces the bad value.
TEST(DefaultOffer, UnreadableStoredValueCountsAsNoRecords) {
    struct Case {
        const char* name;
        QVariant value;
    };
    // The third case is well-formed JSON but stored as a string, so it fails on its type alone. In
    // the last one the byte 0xFF can never occur in UTF-8.
    const Case cases[] = {
        {"not JSON", QByteArray("{\"jpeg\": ")},
        {"a JSON list", QByteArray("[{\"ignores\": 1, \"madeDefault\": false}]")},
        {"text instead of data", QString::fromUtf8("{\"jpeg\": {\"ignores\": 2, \"madeDefault\": false}}")},
        {"invalid UTF-8", QByteArray("{\"jp\xff\": {\"ignores\": 2, \"madeDefault\": false}}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestPreferences prefs;
        DefaultsStore& store = prefs.store();
        // setValue keeps the variant's own type, which the string case needs; setData would be for
        // bytes only.
        store.setValue(kRecordsKey, c.value);
        EXPECT_TRUE(loadOfferRecords(prefs).isEmpty());
        // Recording must still work on top of the unreadable value, and bmp is then the only key.
        recordOfferShown(DefaultOfferFormat::bmp, prefs, 2);
        EXPECT_EQ(storedRecords(store).keys(), QStringList{"bmp"});
    }
}

// Counts at either end of the 64-bit range must not wrap around when an answer changes them.
TEST(DefaultOffer, StoredCountsAtTheLimitsSaturate) {
    test::TestPreferences prefs;
    DefaultsStore& store = prefs.store();
    // A double cannot hold 9223372036854775807 exactly, so these values also show that the count
    // is not rounded on its way through JSON.
    store.setData(kRecordsKey, R"({"jpeg": {"ignores": 9223372036854775807, "madeDefault": false},
                                   "png": {"ignores": -9223372036854775808, "madeDefault": false}})");
    // One more ignore on top of the largest count leaves it at the largest count.
    recordOfferShown(DefaultOfferFormat::jpeg, prefs, kLargest);
    EXPECT_EQ(offerRecord(DefaultOfferFormat::jpeg, prefs), (DefaultOfferRecord{kLargest, kLargest, false}));
    // Taking one from the smallest count would wrap to a huge positive number. The result is 0,
    // the same floor as for ordinary counts.
    recordOfferAccepted(DefaultOfferFormat::png, prefs);
    EXPECT_EQ(offerRecord(DefaultOfferFormat::png, prefs), (DefaultOfferRecord{0, std::nullopt, true}));

    // The session counter has the same ceiling: counting one more launch at the maximum leaves it
    // there.
    store.setInt(QStringLiteral("defaultOfferSession"), kLargest);
    countDefaultOfferSession(prefs);
    EXPECT_EQ(defaultOfferSession(prefs), kLargest);
}

// Covers reading and advancing the session count when the stored value is absent, negative or of
// the wrong type.
TEST(DefaultOffer, LaunchCountStartsAtOneAndDropsRetiredKeys) {
    test::TestPreferences prefs;
    DefaultsStore& store = prefs.store();
    EXPECT_EQ(defaultOfferSession(prefs), 1);
    // A stored count below 1 reads as 1, just like a missing one.
    store.setInt(QStringLiteral("defaultOfferSession"), -4);
    EXPECT_EQ(defaultOfferSession(prefs), 1);
    store.setString(QStringLiteral("defaultOfferSession"), QStringLiteral("7"));
    store.setBool(QStringLiteral("defaultSetByUs"), true);
    store.setInt(QStringLiteral("defaultBarDismissals"), 3);
    store.setInt(QStringLiteral("defaultBarLaunchesSinceDismissal"), 1);

    // The text "7" is not taken as the number 7, so this call arrives at 1 and the next at 2.
    countDefaultOfferSession(prefs);  // a value of the wrong type counts as none
    countDefaultOfferSession(prefs);
    EXPECT_EQ(store.intValue(QStringLiteral("defaultOfferSession")), 2);
    // Comparing the whole key list shows that the three older keys set above were removed while
    // counting.
    EXPECT_EQ(store.keys(), QStringList{"defaultOfferSession"});
}

// The starting point for the decision cases: as it stands the answer is show. Each case then
// changes only the facts it names, so a changed answer comes from those facts.
DefaultOfferFacts offerable() {
    DefaultOfferFacts facts;
    facts.format = DefaultOfferFormat::jpeg;
    facts.session = 8;
    facts.shownSeconds = 1.0;
    return facts;
}

// Many cases set a second fact that a later rule would answer differently, which pins the order of
// the rules. With slideshow and toastShowing both set, for example, the answer must be userBusy.
// Reordering the rules would break these cases even if each rule stayed correct.
TEST(DefaultOffer, DecisionTakesTheFirstRuleThatHolds) {
    using enum OfferBarDecision;
    struct Case {
        const char* name;
        // Works on a fresh copy of the facts by reference, so no case sees the changes of another.
        std::function<void(DefaultOfferFacts&)> change;
        // After a first showing in session 5, session 7 is too soon (7 - 5 = 2) and session 8 is
        // allowed (8 - 5 = 3). The case at kLargest catches a check that adds to the last session
        // and overflows.
        OfferBarDecision expected;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing stands in the way", [](auto&) {}, show},
        {"running from a volume beats everything",
         [](auto& f) { f.onVolumes = true; f.format.reset(); f.fromOutside = true; }, runsFromVolume},
        {"no offerable format", [](auto& f) { f.format.reset(); f.madeDefault = true; }, noFormat},
        {"accepted before is told before already default",
         [](auto& f) { f.madeDefault = true; f.isDefault = true; }, acceptedBefore},
        {"accepted before, another program default since", [](auto& f) { f.madeDefault = true; }, acceptedBefore},
        {"already the default", [](auto& f) { f.isDefault = true; f.ignores = 5; }, alreadyDefault},
        {"shown twice", [](auto& f) { f.ignores = 2; }, declined},
        {"declined for good", [](auto& f) { f.ignores = 7; f.fromOutside = true; }, declined},
        {"shown once in session 5, now 5", [](auto& f) { f.ignores = 1; f.lastOfferedSession = 5; f.session = 5; },
         offeredRecently},
        {"shown once in session 5, now 7", [](auto& f) { f.ignores = 1; f.lastOfferedSession = 5; f.session = 7; },
         offeredRecently},
        {"shown once in session 5, now 8", [](auto& f) { f.ignores = 1; f.lastOfferedSession = 5; f.session = 8; },
         show},
        {"shown once without a session", [](auto& f) { f.ignores = 1; f.session = 1; }, show},
        {"shown once in the last possible session",
         [](auto& f) { f.ignores = 1; f.lastOfferedSession = kLargest; f.session = kLargest; }, offeredRecently},
        {"another window offered in this run", [](auto& f) { f.offeredThisRun = true; f.slideshow = true; },
         offeredThisRun},
        {"slideshow", [](auto& f) { f.slideshow = true; f.toastShowing = true; }, userBusy},
        {"cropping", [](auto& f) { f.cropping = true; }, userBusy},
        {"markup", [](auto& f) { f.markup = true; }, userBusy},
        {"renaming", [](auto& f) { f.renaming = true; }, userBusy},
        {"full screen", [](auto& f) { f.fullScreen = true; }, userBusy},
        {"a toast shows", [](auto& f) { f.toastShowing = true; f.fromOutside = true; }, toastShowing},
        {"from outside after a short look", [](auto& f) { f.fromOutside = true; f.shownSeconds = 0.4; }, show},
        {"browsed to and shown too briefly", [](auto& f) { f.shownSeconds = 0.99; }, shownTooBriefly},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DefaultOfferFacts facts = offerable();
        // The time limit lies at one second: 0.99 is too brief while the unchanged 1.0 is enough.
        // An image opened from outside skips that wait, so 0.4 still gives show.
        c.change(facts);
        EXPECT_EQ(offerBarDecision(facts), c.expected);
    }
}

// The paths are plain text and need not exist, so the check has to work on their spelling.
TEST(DefaultOffer, MountedVolumesAndAppImagesCountAsVolumes) {
    struct Case {
        const char* executable;
        const char* appImage;
        bool onVolume;
    };
    // Something must lie below the mount folder, so /mnt alone does not count, nor does a folder
    // called mnt inside a home. The path /media/../usr/bin/glimra resolves to /usr/bin/glimra
    // before it is compared. In the last case neither path is under a mount folder, yet it counts
    // as a volume.
    const Case cases[] = {
        {"/usr/bin/glimra", "", false},
        {"/home/ann/.local/bin/glimra", "", false},
        {"/media/ann/STICK/glimra", "", true},
        {"/run/media/ann/disk/bin/glimra", "", true},
        {"/mnt/share/glimra", "", true},
        {"/mnt", "", false},
        {"/home/ann/mnt/glimra", "", false},
        {"/media/../usr/bin/glimra", "", false},
        {"/tmp/.mount_GlimraXYZ/usr/bin/glimra", "/home/ann/Applications/Glimra.AppImage", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(isOnMountedVolume(QString::fromUtf8(c.executable), QString::fromUtf8(c.appImage)), c.onVolume);
    }
}

}  // namespace
}  // namespace glimra
