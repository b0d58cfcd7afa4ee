/*
 * Checks two conversions of stored settings that run once: copying listed keys from an old
 * settings domain, and replacing folder paths in sort-order keys with salted hashes. Both work on
 * a DefaultsStore in a temporary folder and set a flag in it when done, which makes later calls do
 * nothing. The second also needs a salt file, and that has to be saved before any plain key may
 * go. The tests therefore look at the flag, the keys and the salt together.
 */
#include "settings/defaults_migration.h"

#include <QFile>

#include <gtest/gtest.h>

#include "media/file_secret_store.h"
#include "media/folder_sort_memory.h"
#include "platform/defaults_store.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

// Only keys on the migration's list are copied, and a value the new store already has wins over
// the old one.
TEST(DefaultsMigration, CopiesListedKeysOnceWithoutOverwriting) {
    test::TempDir dir;
    DefaultsStore store(dir.file(QStringLiteral("new.json")));
    DefaultsStore old(dir.file(QStringLiteral("old.json")));
    // This key exists in both stores with different values, so the check after the migration shows
    // which one survived.
    old.setString(QStringLiteral("termsAcceptedVersion"), QStringLiteral("old-terms"));
    old.setValue(QStringLiteral("recentFolders"), QByteArray("[]"));
    old.setInt(QStringLiteral("defaultOfferSession"), 7);
    old.setString(QStringLiteral("notListed"), QStringLiteral("stays behind"));
    store.setString(QStringLiteral("termsAcceptedVersion"), QStringLiteral("current"));

    migrateDefaultsFromOldDomain(store, &old, kOldDefaultsDomain, kCurrentDefaultsDomain);
    EXPECT_EQ(store.stringValue(QStringLiteral("termsAcceptedVersion")), QStringLiteral("current"));
    EXPECT_EQ(store.dataValue(QStringLiteral("recentFolders")), QByteArray("[]"));
    EXPECT_EQ(store.intValue(QStringLiteral("defaultOfferSession")), 7);
    EXPECT_FALSE(store.contains(QStringLiteral("notListed")));
    EXPECT_EQ(store.boolValue(QStringLiteral("migrated.from.com.example.glimra")), true);

    // Once only: a later value in the old domain is never looked at.
    store.remove(QStringLiteral("defaultOfferSession"));
    migrateDefaultsFromOldDomain(store, &old, kOldDefaultsDomain, kCurrentDefaultsDomain);
    EXPECT_FALSE(store.contains(QStringLiteral("defaultOfferSession")));
    // The old domain is never written.
    EXPECT_EQ(old.keys().size(), 4);
}

// The flag is set only when there was a separate old domain to look at, even if it held nothing.
TEST(DefaultsMigration, FlagRulesForEmptyMissingAndSameDomains) {
    test::TempDir dir;
    DefaultsStore store(dir.file(QStringLiteral("new.json")));
    DefaultsStore emptyOld(dir.file(QStringLiteral("old.json")));
    // Without an old store no flag is written, so a later launch that does find one can still
    // migrate.
    migrateDefaultsFromOldDomain(store, nullptr, kOldDefaultsDomain, kCurrentDefaultsDomain);
    EXPECT_FALSE(store.contains(QStringLiteral("migrated.from.com.example.glimra")));
    // Migrating a domain into itself, or from an unnamed one, does nothing and leaves no flag.
    migrateDefaultsFromOldDomain(store, &emptyOld, kCurrentDefaultsDomain, kCurrentDefaultsDomain);
    migrateDefaultsFromOldDomain(store, &emptyOld, QString(), kCurrentDefaultsDomain);
    EXPECT_TRUE(store.keys().isEmpty());
    // An old domain holding none of the keys still gets its flag.
    migrateDefaultsFromOldDomain(store, &emptyOld, kOldDefaultsDomain, kCurrentDefaultsDomain);
    // The whole key list is compared, so the flag must be the only thing written.
    EXPECT_EQ(store.keys(), QStringList{QStringLiteral("migrated.from.com.example.glimra")});
}

// A converted sort order can be found again only with the salt that hashed it, so the salt has to
// reach the file and then never change.
TEST(DefaultsMigration, HashesPlainSortKeysOnceKeepingOtherSaltFileEntries) {
    test::TempDir dir;
    DefaultsStore store(dir.file(QStringLiteral("s.json")));
    const QString folder = dir.mkdir(QStringLiteral("photos"));
    const QString saltFile = dir.file(QStringLiteral("data/.salt"));
    // The salt file may already hold other entries. Writing the salt has to add to them, not
    // replace the file.
    ASSERT_TRUE(FileSecretStore(saltFile).save({{QStringLiteral("other"), QStringLiteral("kept")}}));
    store.setString(QStringLiteral("folderSort:") + folder, QStringLiteral("size:desc"));

    ASSERT_TRUE(hashFolderSortKeysOnce(store, saltFile));
    const auto map = FileSecretStore(saltFile).readMap();
    EXPECT_EQ(map.value(QStringLiteral("other")), QStringLiteral("kept"));
    const QString salt = map.value(QStringLiteral("salt"));
    ASSERT_FALSE(salt.isEmpty());
    // Looks the order up as later code would, by hashing the same folder with the saved salt. It
    // matches only if the conversion used exactly that salt.
    EXPECT_EQ(store.stringValue(hashedFolderSortKey(folder, salt)), QStringLiteral("size:desc"));
    EXPECT_EQ(store.boolValue(QStringLiteral("migrated.folderSortsHashed")), true);

    // Flag set: later plain keys stay as they are, and the salt is not rewritten.
    store.setString(QStringLiteral("folderSort:") + folder, QStringLiteral("name:asc"));
    ASSERT_TRUE(hashFolderSortKeysOnce(store, saltFile));
    EXPECT_TRUE(store.contains(QStringLiteral("folderSort:") + folder));
    // A new salt would give each folder a different key and leave the orders hashed before out of
    // reach.
    EXPECT_EQ(FileSecretStore(saltFile).readMap().value(QStringLiteral("salt")), salt);
}

// If the salt cannot be saved, the conversion must report failure and leave everything as it was.
TEST(DefaultsMigration, UnsavableSaltKeepsOldKeysAndRetriesLater) {
    test::TempDir dir;
    DefaultsStore store(dir.file(QStringLiteral("s.json")));
    const QString folder = dir.mkdir(QStringLiteral("photos"));
    // A plain file takes the name of the folder the salt needs, so blocker/.salt cannot be
    // created.
    dir.write(QStringLiteral("blocker"), "a file where the folder should be");
    store.setString(QStringLiteral("folderSort:") + folder, QStringLiteral("kind:asc"));

    EXPECT_FALSE(hashFolderSortKeysOnce(store, dir.file(QStringLiteral("blocker/.salt"))));
    // Hashing under a salt that was never saved would lose this order for good, so the plain key
    // stays.
    EXPECT_EQ(store.stringValue(QStringLiteral("folderSort:") + folder), QStringLiteral("kind:asc"));
    // Setting the flag here would stop the retry below.
    EXPECT_FALSE(store.contains(QStringLiteral("migrated.folderSortsHashed")));

    // The next launch can write the salt and converts the order.
    QFile::remove(dir.file(QStringLiteral("blocker")));
    EXPECT_TRUE(hashFolderSortKeysOnce(store, dir.file(QStringLiteral("blocker/.salt"))));
    EXPECT_FALSE(store.contains(QStringLiteral("folderSort:") + folder));
}

}  // namespace
}  // namespace glimra
