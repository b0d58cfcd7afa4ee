// The saved window list: what reads back from a stored value (damaged and
// later-version lists included), when it is written, and that it stays one
// entry per window and folder across runs instead of growing at every launch.

#include "app/window_restore_store.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "platform/defaults_store.h"
#include "platform/preferences.h"
#include "settings/stored_data.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

// Runs the store against a defaults file in a temporary folder and a clock that moves only when a
// test advances it, so a delayed write happens at a known moment. Windows report to a store, the
// store writes its encoded list under one preference key, and the tests decode that key again with
// the program's own reader. A new store over the same preferences stands for the next launch, so
// whatever the last run left must be set before the store is made. Only the last test leaves the
// fixture and uses the process-wide store.
const QString kUuidA = QStringLiteral("6f1c1f0e-5d7a-4d7e-9b1a-0a1b2c3d4e5f");
const QString kUuidB = QStringLiteral("0d9b3e35-1f0a-4b62-8f5e-6a7b8c9d0e1f");

QByteArray json(const QJsonArray& array) { return QJsonDocument(array).toJson(QJsonDocument::Compact); }

class WindowRestoreStoreTest : public ::testing::Test {
protected:
    WindowRestoreStoreTest() : defaults(dir.file(QStringLiteral("defaults.json"))) {}

    // A missing value and one that does not decode both read as an empty list here. A test that
    // must tell "nothing stored" from "an empty list stored" has to ask the preferences directly.
    QList<WindowEntry> stored() const { return loadWindowEntries(preferences.stored(prefs::windowRestoreList)); }

    // Counts the writes of the list from now on.
    void countWrites() {
        // The defaults hold every preference, so the key is compared before counting. Call this
        // once per test: a second call adds a second connection, and each write would count twice.
        QObject::connect(&defaults, &DefaultsStore::valueChanged, [this](const QString& key) {
            if (key == prefs::windowRestoreList.key) ++writes;
        });
    }

    // Each call makes a new id, so two entries for one folder count as two windows. The age is
    // taken from the manual clock: 60 gives a lastUsed 60000 ms before now, and leaving it out
    // gives an entry with no date.
    WindowEntry entry(const QString& folder, std::optional<double> secondsAgo = std::nullopt) {
        WindowEntry e{QUuid::createUuid(), folder, std::nullopt, WindowFrame{10, 20, 300, 200}, std::nullopt};
        if (secondsAgo) e.lastUsed = clock.now().addMSecs(-qint64(*secondsAgo * 1000));
        return e;
    }

    // The order of these members matters: the defaults open a file inside the folder and the
    // preferences are built on the defaults, so each must come after what it needs.
    test::TempDir dir;
    DefaultsStore defaults;
    Preferences preferences{defaults};
    test::ManualClock clock;
    int writes = 0;
};

TEST_F(WindowRestoreStoreTest, ReadsWhatItWrote) {
    // One entry has every optional member and the other has none, so the round trip covers both
    // forms. The fraction in x and the negative y must survive as they are.
    WindowEntry full{QUuid::fromString(kUuidA), QStringLiteral("/photos/trip"), QStringLiteral("beach.jpg"),
                     WindowFrame{120.5, -340, 480, 520}, clock.now()};
    WindowEntry bare{QUuid::fromString(kUuidB), QStringLiteral("/photos/home"), std::nullopt, std::nullopt,
                     std::nullopt};
    const QList<WindowEntry> entries{full, bare};
    EXPECT_EQ(loadWindowEntries(encodeWindowEntries(entries)), entries);

    // Optional members are left out when absent; dates count from 2001.
    const QJsonArray written = QJsonDocument::fromJson(encodeWindowEntries(entries)).array();
    EXPECT_FALSE(written[1].toObject().contains(QStringLiteral("fileName")));
    EXPECT_FALSE(written[1].toObject().contains(QStringLiteral("frame")));
    // The reference is in UTC so that the expected number does not shift with the machine's time
    // zone. The stored value is in seconds with the milliseconds as a fraction: 1500 ms after the
    // start is 1.5.
    const QDateTime start2001(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_DOUBLE_EQ(written[0].toObject().value(QStringLiteral("lastUsed")).toDouble(),
                     start2001.msecsTo(clock.now()) / 1000.0);
}

// The list is read whole: one entry that does not decode (a bad id, a member
// of the wrong type, an element that is no entry) empties it all. Only an
// empty folder drops just its entry, and unknown members are ignored.
TEST_F(WindowRestoreStoreTest, OneEntryThatDoesNotDecodeEmptiesTheWholeList) {
    // This entry carries every member and stays valid in all cases. An empty result therefore
    // shows that the spoiled neighbour took it along, not that it failed by itself.
    const QJsonObject good{{"id", kUuidA}, {"folderPath", "/photos/trip"}, {"fileName", "beach.jpg"},
                           {"frame", QJsonObject{{"x", 1}, {"y", 2}, {"width", 300}, {"height", 200}}},
                           {"lastUsed", 700000000.0}};
    // The object is taken by value, so spoiling a member leaves the original intact for the next
    // case. A key that is already there is replaced, any other is added.
    const auto with = [](QJsonObject object, const char* key, QJsonValue value) {
        object.insert(QString::fromLatin1(key), value);
        return object;
    };
    // Only the two required members: an id and a folder are enough for an entry to be read.
    const QJsonObject other{{"id", kUuidB}, {"folderPath", "/photos/home"}};
    const QList<QString> both{QStringLiteral("/photos/trip"), QStringLiteral("/photos/home")};
    struct Case {
        const char* name;
        QByteArray stored;
        QList<QString> folders;  // of the entries read, in order
    };
    // Most spoiled entries come second, but the one with a bad id comes first, so a reader that
    // stops at the damage and keeps what it had would fail too. The id in braces has its own case
    // because QUuid::fromString accepts that form, and a reader relying on it alone would let the
    // entry through.
    const Case cases[] = {
        {"two good entries", json({good, other}), both},
        {"not JSON", QByteArrayLiteral("{{{"), {}},
        {"a later version's object", QByteArrayLiteral("{\"version\":3,\"windows\":[]}"), {}},
        {"empty", QByteArray(), {}},
        {"an id that is not a UUID", json({with(other, "id", "window-1"), good}), {}},
        {"an id in braces", json({good, with(other, "id", QStringLiteral("{") + kUuidB + QStringLiteral("}"))}), {}},
        {"an id missing", json({good, QJsonObject{{"folderPath", "/b"}}}), {}},
        {"a folder missing", json({good, QJsonObject{{"id", kUuidB}}}), {}},
        {"a folder that is a number", json({good, with(other, "folderPath", 7)}), {}},
        {"an element that is not an object", json({good, 42}), {}},
        {"a null element", json({good, QJsonValue()}), {}},
        {"a file name that is a number", json({good, with(other, "fileName", 7)}), {}},
        {"a frame that is text", json({good, with(other, "frame", "wide")}), {}},
        {"a frame without its height", json({good, with(other, "frame", QJsonObject{{"x", 0}, {"y", 0}, {"width", 9}})}),
         {}},
        {"a frame side that is text",
         json({good, with(other, "frame", QJsonObject{{"x", "left"}, {"y", 0}, {"width", 9}, {"height", 9}})}), {}},
        {"a date that is text", json({good, with(other, "lastUsed", "yesterday")}), {}},
        {"an empty folder drops only its entry", json({with(other, "folderPath", ""), good}),
         {QStringLiteral("/photos/trip")}},
        {"unknown members are ignored", json({good, with(other, "tabs", QJsonArray{1, 2})}), both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QString> folders;
        for (const WindowEntry& e : loadWindowEntries(c.stored)) folders.append(e.folderPath);
        EXPECT_EQ(folders, c.folders);
    }
    // No stored value at all is a different input from the empty bytes in the table, and gives the
    // same empty list.
    EXPECT_TRUE(loadWindowEntries(std::nullopt).isEmpty());

    // The store starts from that reading: the spoiled list is not carried on.
    preferences.set(prefs::windowRestoreList, json({good, with(other, "id", "window-1")}));
    WindowRestoreStore store(preferences, clock);
    store.saveNow();
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(WindowRestoreStoreTest, NullMembersAreAbsentAndUnusableFramesAreDropped) {
    // Only the width varies; the height stays usable, so the width alone decides whether the frame
    // is kept.
    const auto frame = [](QJsonValue width) { return QJsonObject{{"x", 0}, {"y", 0}, {"width", width}, {"height", 100}}; };
    // The flags say which optional members survive. The entry itself is expected in every case,
    // unlike with a member of the wrong type, which empties the list.
    struct Case {
        const char* name;
        QJsonObject extra;
        bool frameKept;
        bool dateKept;
    };
    // 1e300 is a proper JSON number, so it does not spoil the list, but as milliseconds it is far
    // beyond a 64-bit count and only the date is dropped. The frame beside it must stay.
    const Case cases[] = {
        {"width 0", {{"frame", frame(0)}}, false, false},
        {"negative width", {{"frame", frame(-5)}}, false, false},
        {"null frame, date and name", {{"frame", QJsonValue()}, {"lastUsed", QJsonValue()}, {"fileName", QJsonValue()}},
         false, false},
        {"a date beyond any real one", {{"frame", frame(10)}, {"lastUsed", 1e300}}, true, false},
        {"a usable frame and date", {{"frame", frame(10)}, {"lastUsed", 700000000.0}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The id and folder are added to a copy of the case's members, so each object is a
        // complete entry and differs only in what the case is about.
        QJsonObject object = c.extra;
        object.insert("id", kUuidA);
        object.insert("folderPath", "/photos");
        const QList<WindowEntry> read = loadWindowEntries(json({object}));
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read[0].folderPath, QStringLiteral("/photos"));
        EXPECT_EQ(read[0].frame.has_value(), c.frameKept);
        EXPECT_EQ(read[0].lastUsed.has_value(), c.dateKept);
        EXPECT_FALSE(read[0].fileName.has_value());
    }
}

TEST_F(WindowRestoreStoreTest, ChangesAreWrittenHalfASecondAfterTheLast) {
    WindowRestoreStore store(preferences, clock);
    countWrites();
    const QUuid id = QUuid::createUuid();
    store.registerWindow(id, QStringLiteral("/photos"), QStringLiteral("a.jpg"), std::nullopt);
    // Every change starts the half second anew. The frames arrive at 0.2, 0.4 and 0.6 s, so the
    // write is due at 1.1 s: nothing at 1.09, one write at 1.1. If the delay ran from the
    // registration, a write would already come at 0.5 s, inside this loop.
    for (int i = 1; i <= 3; ++i) {
        clock.advance(0.2);
        store.updateFrame(id, QRectF(10 * i, 10, 400, 300));
    }
    EXPECT_EQ(writes, 0);
    clock.advance(0.49);
    EXPECT_EQ(writes, 0);
    clock.advance(0.01);
    EXPECT_EQ(writes, 1);
    // The last frame wins, with x = 10 * 3. value(0) gives a default entry when the list is empty,
    // so a missing write fails the comparison instead of reading past the end.
    EXPECT_EQ(stored().value(0).frame, (WindowFrame{30, 10, 400, 300}));

    // The same frame again is no change: nothing is scheduled.
    store.updateFrame(id, QRectF(30, 10, 400, 300));
    EXPECT_FALSE(store.saveScheduled());
    // Nor is a frame of a window that never registered.
    store.updateFrame(QUuid::createUuid(), QRectF(0, 0, 10, 10));
    EXPECT_FALSE(store.saveScheduled());
    // Twice the delay, so a write scheduled by either ignored call would have happened by now.
    clock.advance(1.0);
    EXPECT_EQ(writes, 1);
}

TEST_F(WindowRestoreStoreTest, ClosingWritesAtOnceExceptWhileQuitting) {
    WindowRestoreStore store(preferences, clock);
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    store.registerWindow(first, QStringLiteral("/one"), std::nullopt, std::nullopt);
    store.registerWindow(second, QStringLiteral("/two"), std::nullopt, std::nullopt);
    countWrites();

    // The clock stands still here, so the one write comes from the removal itself and not from the
    // save that the registrations scheduled.
    store.remove(first);
    EXPECT_EQ(writes, 1);
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0].id, second);

    // At quit the windows still open stay in the list written last.
    store.setQuitting(true);
    store.remove(second);
    store.cancelScheduledSave();
    // Saving still writes while quitting, so this would store a list without the second window if
    // its removal had been carried out.
    store.saveNow();
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0].id, second);
}

TEST_F(WindowRestoreStoreTest, RegisteringAgainKeepsThePlaceAndTheFrame) {
    WindowRestoreStore store(preferences, clock);
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    store.registerWindow(a, QStringLiteral("/a"), std::nullopt, WindowFrame{1, 2, 300, 400});
    store.registerWindow(b, QStringLiteral("/b"), std::nullopt, std::nullopt);
    // Moves time on so that the lastUsed of the second registration differs from that of the
    // first.
    clock.advance(5);
    store.registerWindow(a, QStringLiteral("/a2"), QStringLiteral("x.png"), std::nullopt);
    store.registerWindow(b, QString(), std::nullopt, std::nullopt);  // no folder: ignored

    const QList<WindowEntry> list = store.snapshot();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, a);
    EXPECT_EQ(list[0].folderPath, QStringLiteral("/a2"));
    // The second registration brought no frame, which means "not known" and not "none": the frame
    // already held stays. The folder, the file name and the date are taken from the new call.
    EXPECT_EQ(list[0].frame, (WindowFrame{1, 2, 300, 400}));
    EXPECT_EQ(list[0].lastUsed, clock.now());
    EXPECT_EQ(list[1].folderPath, QStringLiteral("/b"));
}

TEST_F(WindowRestoreStoreTest, EarlierRunsAreKeptOncePerWindowAndFolderWithinTheCap) {
    // Two runs' windows read back, then this run's window stays open at quit.
    const WindowEntry older = entry(QStringLiteral("/older"), 3600);
    const WindowEntry newer = entry(QStringLiteral("/newer"), 60);
    preferences.set(prefs::windowRestoreList, encodeWindowEntries({older, newer}));
    {
        WindowRestoreStore store(preferences, clock);
        store.registerWindow(QUuid::createUuid(), QStringLiteral("/now"), std::nullopt, std::nullopt);
        store.setQuitting(true);
        store.saveNow();
    }
    QList<QString> folders;
    for (const WindowEntry& e : stored()) folders.append(e.folderPath);
    // The list runs from the least to the most recently used, with this run's window last.
    EXPECT_EQ(folders, (QList<QString>{"/older", "/newer", "/now"}));

    // A window of this run replaces the saved entry of the same window, and of
    // the same folder; the same window saved twice is kept once, the newer copy.
    WindowEntry sameWindow = newer;
    sameWindow.lastUsed = clock.now().addSecs(-7200);
    preferences.set(prefs::windowRestoreList, encodeWindowEntries({older, newer, sameWindow}));
    {
        WindowRestoreStore store(preferences, clock);
        store.registerWindow(QUuid::createUuid(), QStringLiteral("/older"), QStringLiteral("b.jpg"), std::nullopt);
        const QList<WindowEntry> list = store.snapshot();
        // Four entries come down to two: the duplicate window is merged, and the saved "/older"
        // gives way to this run's window in that folder although their ids differ.
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list[0], newer);
        EXPECT_EQ(list[1].fileName, QStringLiteral("b.jpg"));
    }

    // Launch after launch the list stops at the cap, the most recent kept.
    preferences.remove(prefs::windowRestoreList);
    // Each run has a new id and its own folder, so nothing merges and only the cap can shorten the
    // list. The runs are numbered from 0 to the cap + 4; the first five, 0 to 4, fall out and
    // "/run5" becomes the oldest one kept. The ten seconds between runs keep the dates distinct.
    for (int run = 0; run < WindowRestoreStore::kMaxEntries + 5; ++run) {
        WindowRestoreStore store(preferences, clock);
        store.registerWindow(QUuid::createUuid(), QStringLiteral("/run%1").arg(run), std::nullopt, std::nullopt);
        store.setQuitting(true);
        store.saveNow();
        clock.advance(10);
    }
    const QList<WindowEntry> list = stored();
    ASSERT_EQ(list.size(), WindowRestoreStore::kMaxEntries);
    EXPECT_EQ(list.first().folderPath, QStringLiteral("/run5"));
    EXPECT_EQ(list.last().folderPath, QStringLiteral("/run%1").arg(WindowRestoreStore::kMaxEntries + 4));
}

TEST_F(WindowRestoreStoreTest, EntriesToRestoreAreExistingFoldersNewestFirst) {
    const QString a = dir.mkdir(QStringLiteral("a"));
    const QString b = dir.mkdir(QStringLiteral("b"));
    const QString c = dir.mkdir(QStringLiteral("c"));
    const QString file = dir.write(QStringLiteral("file.txt"), "x");
    const WindowEntry undated = entry(a);
    const WindowEntry old = entry(b, 100);
    const WindowEntry recent = entry(c, 1);
    // The file and the missing folder are as recent as the newest real folder, so only the check
    // on disk keeps them out.
    const WindowEntry isFile = entry(file, 1);
    const WindowEntry gone = entry(dir.file(QStringLiteral("gone")), 1);
    const QList<WindowEntry> entries{undated, isFile, old, gone, recent};

    RestoreChoice choice = entriesToRestore(entries, 10);
    EXPECT_EQ(choice.restore, (QList<WindowEntry>{recent, old, undated}));
    EXPECT_EQ(choice.skipped, (QList<WindowEntry>{isFile, gone}));

    // Entries that cannot be restored use up no places: with a limit of 2 both places go to real
    // folders, though two unusable entries are just as recent. An entry without a date comes last
    // and is the one cut.
    EXPECT_EQ(entriesToRestore(entries, 2).restore, (QList<WindowEntry>{recent, old}));
    // With no places left the unusable entries are still reported as skipped. The three real
    // folders are not among them: being over the limit is not being skipped.
    for (int limit : {0, -3}) {
        choice = entriesToRestore(entries, limit);
        EXPECT_TRUE(choice.restore.isEmpty());
        EXPECT_EQ(choice.skipped.size(), 2);
    }
}

TEST_F(WindowRestoreStoreTest, TheMarkerTellsOfAStuckRestoreOnceAndClearsIt) {
    preferences.set(prefs::restoringWindow, true);
    RestoreMarker marker(preferences);
    EXPECT_TRUE(marker.stuckFromLastLaunch());
    // The flag is stored as false, not removed: an absent value would not compare equal to false.
    // The first marker has its answer, and one made afterwards finds nothing stuck.
    EXPECT_EQ(preferences.stored(prefs::restoringWindow), false);
    EXPECT_FALSE(RestoreMarker(preferences).stuckFromLastLaunch());
}

}  // namespace
}  // namespace glimra

namespace glimra {
namespace {

// "Clear stored data" while a change waits to be written: neither the list of
// the last run nor this run's entries come back; what the windows report after
// the clear is written.
TEST_F(WindowRestoreStoreTest, ClearingForgetsTheListAndTheWriteThatWaits) {
    preferences.set(prefs::windowRestoreList, encodeWindowEntries({entry(QStringLiteral("/last/run"), 60)}));
    WindowRestoreStore store(preferences, clock);
    StoredDataHolders holders;
    // The callback refers to the store, so the holders must not outlive it. Declared after the
    // store, they are destroyed before it.
    holders.add(&store, [&store] { store.forgetStoredData(); });
    const QUuid id = QUuid::createUuid();
    store.registerWindow(id, QStringLiteral("/photos"), QStringLiteral("a.jpg"), std::nullopt);
    // Without a write waiting, the rest of the test would show nothing about cancelling it.
    ASSERT_TRUE(store.saveScheduled());

    clearStoredData(preferences, dir.file(QStringLiteral("salt")), &holders);
    // Asks for the raw value, because an empty list written back would look the same as no list
    // through stored().
    EXPECT_FALSE(preferences.stored(prefs::windowRestoreList));
    clock.advance(WindowRestoreStore::kSaveDelay * 2);
    EXPECT_FALSE(preferences.stored(prefs::windowRestoreList));

    // The same id as before the clear: the store has forgotten it and takes it as a new window.
    // Only this entry may be written, neither "/last/run" nor "a.jpg".
    store.registerWindow(id, QStringLiteral("/photos"), QStringLiteral("b.jpg"), std::nullopt);
    clock.advance(WindowRestoreStore::kSaveDelay);
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0].fileName, QStringLiteral("b.jpg"));
}

// The test adds no holder itself, so the shared store can only be emptied if the program's own
// holders include it. The window registered first makes the list non-empty, or the final check
// would hold without any clearing. Afterwards the shared store has no entry and no pending save
// left for other tests.
TEST(ProgramStoredDataHolders, HoldTheProgramsWindowList) {
    WindowRestoreStore::shared().registerWindow(QUuid::createUuid(), QStringLiteral("/photos"), std::nullopt,
                                                std::nullopt);
    ASSERT_FALSE(WindowRestoreStore::shared().snapshot().isEmpty());
    programStoredDataHolders().forgetAll();
    EXPECT_TRUE(WindowRestoreStore::shared().snapshot().isEmpty());
    EXPECT_FALSE(WindowRestoreStore::shared().saveScheduled());
}

}  // namespace
}  // namespace glimra
