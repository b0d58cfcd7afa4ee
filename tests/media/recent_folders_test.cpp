// The recent-folder list: what is stored and read back, the cap, the rules that
// turn probe answers into missing dates and expiry, and stored values that are
// damaged or written by a later version.

#include "media/recent_folders.h"

#include "platform/defaults_store.h"
#include "platform/preferences.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

// In seconds, 86,400, the unit in which the clock is advanced below.
constexpr double kDay = 24 * 3600;

// The members depend on each other in this order: the store needs the folder for its file, and the
// preferences need the store. A list from make() holds pointers to the preferences and the clock,
// so it must not outlive its fixture; the tests declare it after the fixture, which destroys it
// first.
struct Fixture {
    test::TempDir dir;
    DefaultsStore store{dir.file(QStringLiteral("defaults.json"))};
    Preferences preferences{store};
    test::ManualClock clock;

    std::unique_ptr<RecentFolders> make() {
        RecentFolders::Services services;
        services.preferences = &preferences;
        services.clock = &clock;
        return std::make_unique<RecentFolders>(services);
    }
    // Puts a value under the list's key without going through RecentFolders, so that shapes it
    // would not write itself can be tested. Call it before make().
    void storeJson(const char* json) {
        store.setValue(prefs::recentFolders.key, QJsonDocument::fromJson(json).toVariant());
    }
};

QStringList pathsOf(const QList<RecentFolder>& entries) {
    QStringList paths;
    for (const auto& e : entries) paths.append(e.path);
    return paths;
}

TEST(RecentFolders, RemembersTheFolderOfWhatWasOpenedAndReadsItBack) {
    Fixture f;
    auto recents = f.make();
    // The flag says whether the path is itself a folder. Here it is false, so the parent,
    // /tmp/shots, is what gets listed.
    recents->remember(QStringLiteral("/tmp/shots/a.jpg"), false);
    recents->remember(QStringLiteral("/tmp/trip"), true);
    recents->remember(QStringLiteral("/tmp/shots"), true);  // already listed: moves to the front
    EXPECT_EQ(pathsOf(recents->entries()), (QStringList{"/tmp/shots", "/tmp/trip"}));

    // Stored as a plain array, without a date for folders that are there.
    const QVariantList stored = f.store.object(prefs::recentFolders.key).toList();
    // An ASSERT, because the elements are accessed by index below.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).toMap(), (QVariantMap{{"path", "/tmp/shots"}}));

    // A date survives the round trip to the millisecond, in seconds since 2001.
    recents->applyAnswers({{QStringLiteral("/tmp/trip"), FolderAnswer::missing}});
    // The clock has not been advanced since the answer was applied, so now() still equals the date
    // that was recorded.
    const QDateTime since = f.clock.now();
    EXPECT_NEAR(f.store.object(prefs::recentFolders.key).toList().at(1).toMap().value("missingSince").toDouble(),
                double(QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).msecsTo(since)) / 1000.0, 1e-3);
    // The second store reads the same file, so the first one has to write its changes out before
    // that store is opened.
    ASSERT_TRUE(f.store.synchronize());
    DefaultsStore again(f.store.filePath());
    Preferences againPreferences(again);
    RecentFolders::Services services;
    services.preferences = &againPreferences;
    services.clock = &f.clock;
    RecentFolders reread(services);
    EXPECT_EQ(reread.entries(), recents->entries());
    EXPECT_EQ(reread.entries().at(1).missingSince, since);
}

TEST(RecentFolders, KeepsTenNewestAndForgetsFindingsOfARememberedFolder) {
    Fixture f;
    auto recents = f.make();
    // Eleven folders for ten places: /f/0, the oldest, drops out, which leaves /f/10 at the front
    // and /f/1 at the end.
    for (int i = 0; i < 11; ++i) recents->remember(QStringLiteral("/f/%1").arg(i), true);
    ASSERT_EQ(recents->entries().size(), 10);
    EXPECT_EQ(recents->entries().first().path, QStringLiteral("/f/10"));
    EXPECT_EQ(recents->entries().last().path, QStringLiteral("/f/1"));

    // Each answer leaves a different trace: a missing date, a place among the paths without
    // photos, or one among the unanswered. Remembering the folder again must wipe whichever it
    // has, so the loop checks all three for every path.
    recents->applyAnswers({{QStringLiteral("/f/5"), FolderAnswer::missing},
                           {QStringLiteral("/f/6"), FolderAnswer::noPhotos},
                           {QStringLiteral("/f/7"), FolderAnswer::unanswered}});
    for (const QString& p : {QStringLiteral("/f/5"), QStringLiteral("/f/6"), QStringLiteral("/f/7")}) {
        SCOPED_TRACE(p.toStdString());
        recents->remember(p, true);
        EXPECT_EQ(recents->entries().first(), (RecentFolder{p, std::nullopt}));
        EXPECT_FALSE(recents->pathsWithoutPhotos().contains(p));
        EXPECT_FALSE(recents->unanswered().contains(p));
    }
}

TEST(RecentFolders, RememberingSwitchedOffLeavesTheListAlone) {
    Fixture f;
    auto recents = f.make();
    recents->remember(QStringLiteral("/kept"), true);
    f.store.setString(prefs::rememberRecentFolders.key, QStringLiteral("no"));  // not a Bool: still on
    recents->remember(QStringLiteral("/second"), true);
    f.store.setBool(prefs::rememberRecentFolders.key, false);
    recents->remember(QStringLiteral("/third"), true);
    EXPECT_EQ(pathsOf(recents->entries()), (QStringList{"/second", "/kept"}));
}

TEST(RecentFolders, StoredValuesThatAreDamagedOrFromALaterVersion) {
    struct Case {
        const char* name;
        const char* json;
        QStringList paths;
    };
    // An element counts only if it is an object whose path is a non-empty, absolute string; the
    // others are skipped and their neighbours keep their order. An unreadable date costs only the
    // date: both the text "2030-01-01" and the number 1e300 leave the folder listed without one.
    const Case cases[] = {
        {"not an array", R"({"path": "/a"})", {}},
        {"a string", R"("recent")", {}},
        {"bad elements spoil only themselves",
         R"([{"path": "/a"}, 7, {"path": 3}, {"nopath": "/x"}, {"path": "relative/b"}, {"path": ""}, {"path": "/c"}])",
         {"/a", "/c"}},
        {"unknown keys and a later date form are read past",
         R"([{"path": "/a", "pinned": true, "missingSince": "2030-01-01"}, {"path": "/b", "missingSince": 1e300}])",
         {"/a", "/b"}},
        {"twelve elements load as the first ten",
         R"([{"path":"/1"},{"path":"/2"},{"path":"/3"},{"path":"/4"},{"path":"/5"},{"path":"/6"},
             {"path":"/7"},{"path":"/8"},{"path":"/9"},{"path":"/10"},{"path":"/11"},{"path":"/12"}])",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"}},
        {"duplicates stay as stored", R"([{"path": "/a"}, {"path": "/a"}])", {"/a", "/a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.storeJson(c.json);
        auto recents = f.make();
        EXPECT_EQ(pathsOf(recents->entries()), c.paths);
        for (const auto& e : recents->entries()) EXPECT_FALSE(e.missingSince.has_value());
    }

    // A value of the wrong type in the store reads as an empty list, and the
    // next change simply writes a good one over it.
    Fixture f;
    f.store.setString(prefs::recentFolders.key, QStringLiteral("garbage"));
    auto recents = f.make();
    EXPECT_TRUE(recents->entries().isEmpty());
    recents->remember(QStringLiteral("/new"), true);
    // Decodes the stored value itself rather than asking the list, which shows that the garbage
    // was really overwritten.
    EXPECT_EQ(pathsOf(decodeRecentFolders(f.store.object(prefs::recentFolders.key))), QStringList{"/new"});
}

TEST(RecentFolders, VisibleEntriesSkipMissingFoldersAndWithoutPhotosNeedsAPresentFolder) {
    Fixture f;
    auto recents = f.make();
    // Counts down because each remembered folder goes to the front, so the list reads /1 to /6.
    for (int i = 6; i >= 1; --i) recents->remember(QStringLiteral("/%1").arg(i), true);
    recents->applyAnswers({{QStringLiteral("/2"), FolderAnswer::missing}, {QStringLiteral("/3"), FolderAnswer::noPhotos}});
    // The limit applies after missing folders are skipped: without /2, the four places go to /1,
    // /3, /4 and /5. The full list still contains /2, which is why /3 is at index 2 below.
    EXPECT_EQ(pathsOf(recents->visibleEntries(4)), (QStringList{"/1", "/3", "/4", "/5"}));
    EXPECT_TRUE(recents->isWithoutPhotos(recents->entries().at(2)));
    // A missing entry is never "without photos", even when its path is listed so.
    RecentFolder missing{QStringLiteral("/3"), f.clock.now()};
    EXPECT_FALSE(recents->isWithoutPhotos(missing));
}

TEST(RecentFolders, NamesAndShortParentPathsForLists) {
    const QString home = QStringLiteral("/home/me");
    struct Case {
        const char* path;
        const char* name;
        const char* parent;
    };
    // The home is shortened only as a whole path component, so /home/meg keeps its full parent
    // although it begins with /home/me. The home folder itself lies in /home, not in "~". The root
    // serves as its own name and parent, and a trailing slash changes nothing.
    const Case cases[] = {
        {"/home/me/Photos", "Photos", "~"},
        {"/home/me/Pictures/Trips", "Trips", "~/Pictures"},
        {"/home/meg/Trips", "Trips", "/home/meg"},
        {"/media/card/DCIM", "DCIM", "/media/card"},
        {"/home/me", "me", "/home"},
        {"/", "/", "/"},
        {"/home/me/Pictures/Trips/", "Trips", "~/Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(recentFolderName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name));
        EXPECT_EQ(abbreviatedParentPath(QString::fromUtf8(c.path), home), QString::fromUtf8(c.parent));
    }
    // A home of "/" shortens nothing.
    EXPECT_EQ(abbreviatedParentPath(QStringLiteral("/srv/a/b"), QStringLiteral("/")), QStringLiteral("/srv/a"));
}

TEST(RecentFolders, AnswersSetAndClearMissingDatesAndExpireAfterThirtyDays) {
    Fixture f;
    auto recents = f.make();
    // The last one remembered is first in the list, so the order starts as /quiet, /new, /back,
    // /m29, /m30, /u30.
    for (const char* p : {"/u30", "/m30", "/m29", "/back", "/new", "/quiet"}) recents->remember(QString::fromLatin1(p), true);
    const QDateTime start = f.clock.now();
    recents->applyAnswers({{"/u30", FolderAnswer::missing}, {"/m30", FolderAnswer::missing}, {"/back", FolderAnswer::missing}});
    f.clock.advance(kDay);
    recents->applyAnswers({{"/m29", FolderAnswer::missing}});
    f.clock.advance(29 * kDay);  // 30 days after the first three, 29 after /m29

    // An entry goes once it has been missing for 30 days, even if the latest probe got no answer:
    // /u30 and /m30 both drop out. At 29 days /m29 stays, and a repeated missing answer does not
    // restart its count. The last path was never remembered, so its answer must leave no trace.
    recents->applyAnswers({{"/u30", FolderAnswer::unanswered},
                           {"/m30", FolderAnswer::missing},
                           {"/m29", FolderAnswer::missing},
                           {"/back", FolderAnswer::ready},
                           {"/new", FolderAnswer::missing},
                           {"/gone-from-list", FolderAnswer::noPhotos}});
    const QList<RecentFolder> expected{
        {"/quiet", std::nullopt},           // no answer: unchanged
        {"/new", f.clock.now()},            // first missing answer dates it
        {"/back", std::nullopt},            // came back
        {"/m29", start.addSecs(qint64(kDay))},  // keeps its first date
    };
    EXPECT_EQ(recents->entries(), expected);
    EXPECT_TRUE(recents->unanswered().isEmpty());          // /u30 was dropped with its entry
    EXPECT_TRUE(recents->pathsWithoutPhotos().isEmpty());  // only listed paths are kept
    // The stored copy must match as well, or expired entries would come back the next time the
    // list is loaded.
    EXPECT_EQ(decodeRecentFolders(f.store.object(prefs::recentFolders.key)), expected);
}

}  // namespace
}  // namespace glimra
