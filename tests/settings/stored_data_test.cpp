/*
 * Checks that clearing stored data removes the recent folders, window list, default offers and
 * folder sort orders together with their salt, and leaves other settings alone. The result is
 * checked in the store, in its file on disk and in a live RecentFolders object. The last test
 * covers objects that save with a delay: they register with StoredDataHolders, and clearing asks
 * them to drop what is waiting, as a late save would bring the cleared data back.
 */
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "media/file_secret_store.h"
#include "media/folder_sort_memory.h"
#include "media/recent_folders.h"
#include "platform/defaults_store.h"
#include "platform/preferences.h"
#include "settings/stored_data.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"
#include "support/test_preferences.h"

namespace glimra {
namespace {

TEST(StoredData, ClearsFoldersWindowsAndOffersAndKeepsTheRest) {
    test::TempDir dir;
    const QString storeFile = dir.file(QStringLiteral("settings.json"));
    const QString folder = dir.mkdir(QStringLiteral("photos"));
    // The real salt file, in the test's own data folder.
    const QString saltFile = saltFileURL();
    QVariantMap kept;
    QString oldSalt;
    {
        DefaultsStore store(storeFile);
        Preferences prefs(store);
        store.setData(QStringLiteral("recentFolders"), "[{\"path\": \"/home/ann/Trip\"}]");
        store.setData(QStringLiteral("windowRestoreList"), "[]");
        store.setData(QStringLiteral("defaultOfferRecords"), "{\"jpeg\": {\"ignores\": 2, \"madeDefault\": false}}");
        store.setInt(QStringLiteral("defaultOfferSession"), 12);
        store.setString(QStringLiteral("folderSort:/home/ann/Old"), QStringLiteral("name:asc"));
        // Stores a hashed key and creates the salt file, so clearing has both to remove. The next
        // check makes sure the file was there at all.
        rememberSortOrder(folder, SortOrder{SortKey::size, false}, store);
        ASSERT_TRUE(QFile::exists(saltFile));
        oldSalt = folderSortSalt();

        // Several of these names come close to cleared ones. recentFoldersX begins with a cleared
        // key and must stay, so keys cannot be matched by that prefix alone.
        kept = {{"slideshowInterval", 10},
                {"settingsWindowFrame", QStringLiteral("10 10 480 520 0 0 1600 1000")},
                {"aboutWindowFrame", QStringLiteral("1 2 3 4")},
                {"termsAcceptedVersion", QStringLiteral("3")},
                {"UpdateBarSkippedVersion", QStringLiteral("2.0")},
                {"migrated.folderSortsHashed", true},
                {"migrated.from.com.example.glimra", true},
                {"rememberRecentFolders", false},
                {"recentFoldersX", 1}};
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) store.setValue(it.key(), it.value());

        clearStoredData(prefs, saltFile);
        // Comparing the whole contents catches both a key left behind and a setting removed by
        // mistake.
        EXPECT_EQ(store.dictionaryRepresentation(), kept);
        EXPECT_FALSE(QFile::exists(saltFile));
    }
    // Cleared on disk too, at once.
    DefaultsStore reread(storeFile);
    EXPECT_EQ(reread.dictionaryRepresentation(), kept);
    // The next remembered order is kept under a fresh salt.
    rememberSortOrder(folder, SortOrder{SortKey::name, true}, reread);
    // Fails if the old salt were still remembered in memory after its file was deleted.
    EXPECT_NE(folderSortSalt(), oldSalt);
}

TEST(StoredData, TheRecentFoldersShowTheClearedListAtOnce) {
    test::TempDir dir;
    test::TestPreferences prefs;
    test::ManualClock clock;
    RecentFolders recents({&prefs.preferences(), &clock});
    recents.remember(dir.mkdir(QStringLiteral("Trip")), true);
    ASSERT_EQ(recents.entries().size(), 1);
    // Created after the folder was remembered, so the single signal counted below comes from
    // clearing.
    QSignalSpy changes(&recents, &RecentFolders::entriesChanged);

    clearAllStoredData(prefs, dir.file(QStringLiteral(".salt")), recents);
    EXPECT_TRUE(recents.entries().isEmpty());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(prefs.store().contains(QStringLiteral("recentFolders")));
}

// With nothing to clear there must be no change signals, and a salt file that does not exist, in a
// folder that does not exist, is no error.
TEST(StoredData, ClearingNothingChangesNothing) {
    test::TempDir dir;
    test::TestPreferences prefs;
    DefaultsStore& store = prefs.store();
    store.setInt(QStringLiteral("slideshowInterval"), 3);
    QSignalSpy changes(&store, &DefaultsStore::valueChanged);
    clearStoredData(prefs, dir.file(QStringLiteral("no-such/.salt")));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(store.keys(), QStringList{"slideshowInterval"});
}

// A store that saves its list a moment after each change, as the window list does.
class DelayedListStore : public QObject {
public:
    // Both references are kept, so the clock and the store must outlive this object.
    DelayedListStore(test::ManualClock& clock, DefaultsStore& store) : m_clock(clock), m_store(store) {}
    void changed(QByteArray list) {
        m_list = std::move(list);
        // The list is read when the timer fires and not when it is set, so the save writes
        // whatever the list holds by then.
        m_save = m_clock.schedule(0.5, this, [this] { m_store.setData(QStringLiteral("windowRestoreList"), m_list); });
    }
    void forget() {
        // Cancelling is the step that counts: with only the list emptied, the timer would still
        // write an empty value under the key.
        m_save.cancel();
        m_list.clear();
    }

private:
    test::ManualClock& m_clock;
    DefaultsStore& m_store;
    QByteArray m_list;
    TimerHandle m_save;
};

TEST(StoredData, AWriteWaitingWhenClearedNeverLands) {
    test::TempDir dir;
    test::TestPreferences prefs;
    DefaultsStore& store = prefs.store();
    test::ManualClock clock;
    DelayedListStore windows(clock, store);
    StoredDataHolders holders;
    // Passing the object along with its callback ties the entry to the object's lifetime.
    holders.add(&windows, [&windows] { windows.forget(); });
    {
        // A holder that is gone by the time of clearing is passed over.
        QObject gone;
        holders.add(&gone, [] { FAIL() << "a holder that went was asked"; });
    }

    // The first change is allowed to land, as 0.6 is past the delay of 0.5. This proves that the
    // delayed save works before the test relies on stopping one.
    windows.changed("[{\"id\": 1}]");
    clock.advance(0.6);
    ASSERT_TRUE(store.contains(QStringLiteral("windowRestoreList")));
    // This second save is still waiting when the data is cleared.
    windows.changed("[{\"id\": 1}, {\"id\": 2}]");
    ASSERT_EQ(clock.pendingCount(), 1);

    clearStoredData(prefs, dir.file(QStringLiteral(".salt")), &holders);
    EXPECT_FALSE(store.contains(QStringLiteral("windowRestoreList")));
    // Moves well past the 0.5 delay, so a save that had survived would have written its list by
    // the final check.
    clock.advance(1.0);
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_FALSE(store.contains(QStringLiteral("windowRestoreList")));
}

}  // namespace
}  // namespace glimra
