/*
 * Stores a folder's sort order under a key hashed from its path and a salt, and keeps that salt in
 * a small private file. An order goes in through rememberSortOrder as text such as "size:asc" and
 * comes back through storedSortOrder, which builds the same key and parses the text. Since the
 * salt is part of the key, entries made with one salt are not found with another. The pruning and
 * rehashing tests use a DefaultsStore of their own, while others work on the shared store and the
 * shared salt file.
 */
#include "media/folder_sort_memory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QRegularExpression>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "media/file_secret_store.h"
#include "platform/defaults_store.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

// The mask drops the file type and keeps the permission bits. The struct starts zeroed, so a path
// that cannot be read gives 0, which matches none of the modes expected below.
mode_t modeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

TEST(FolderSortMemory, KeyIsSaltedHashOfTheStandardizedPath) {
    test::TempDir dir;
    const QString b = dir.mkdir(QStringLiteral("a/b"));
    QFile::link(b, dir.file(QStringLiteral("link")));
    const QString salt = folderSortSalt();
    const QString key = hashedFolderSortKey(b, salt);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^folderSortH:[0-9a-f]{64}$")).match(key).hasMatch());

    rememberSortOrder(b, {SortKey::size, false});
    // The order was remembered under b alone; the other spellings find it because they are cleaned
    // to the same path before hashing.
    for (const QString& same : {b, dir.path() + QStringLiteral("/a/./b"), b + QStringLiteral("/"),
                                dir.path() + QStringLiteral("/a/b/../b")}) {
        SCOPED_TRACE(same.toStdString());
        EXPECT_EQ(storedSortOrder(same), (SortOrder{SortKey::size, false}));
    }
    // Through a symbolic link the folder is another one.
    EXPECT_FALSE(storedSortOrder(dir.file(QStringLiteral("link"))));
    // No part of the path is in the key, and another salt gives another key.
    EXPECT_FALSE(key.contains(QStringLiteral("/a/b")));
    EXPECT_NE(hashedFolderSortKey(b, QStringLiteral("OTHER-SALT")), key);
    // Known digest: SHA-256 of "S\0/p".
    EXPECT_EQ(hashedFolderSortKey(QStringLiteral("/p"), QStringLiteral("S")),
              QStringLiteral("folderSortH:") +
                  QString::fromLatin1(QCryptographicHash::hash(QByteArray("S\0/p", 4), QCryptographicHash::Sha256)
                                          .toHex()));
}

TEST(FolderSortMemory, StoredValueParsing) {
    const struct Case {
        // Exactly "asc" means ascending, and another word such as "up" gives descending. Empty
        // parts are skipped, so "name::asc" still has two parts, while "size" has one and
        // "name:asc:more" three, and both are refused.
        const char* value;
        std::optional<SortOrder> expected;
    } cases[] = {
        {"size:asc", SortOrder{SortKey::size, true}},
        {"size:desc", SortOrder{SortKey::size, false}},
        {"size:up", SortOrder{SortKey::size, false}},
        {"dateModified:desc", SortOrder{SortKey::dateModified, false}},
        {"name::asc", SortOrder{SortKey::name, true}},
        {"size", std::nullopt},
        {"bogus:asc", std::nullopt},
        {"name:asc:more", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(parseStoredSortOrder(QString::fromUtf8(c.value)), c.expected);
    }
    // Writer and parser must agree on every key in both directions, or a remembered order would be
    // lost when read back.
    for (SortKey key : kAllSortKeys) {
        for (bool asc : {true, false}) {
            EXPECT_EQ(parseStoredSortOrder(storedSortOrderValue({key, asc})), (SortOrder{key, asc}));
        }
    }
    // A value stored with another type is no order at all.
    test::TempDir dir;
    sharedDefaults().setInt(hashedFolderSortKey(dir.path(), folderSortSalt()), 3);
    EXPECT_FALSE(storedSortOrder(dir.path()));
}

TEST(FolderSortMemory, PruneKeepsTheTwoHundredLowestKeys) {
    test::TempDir dir;
    DefaultsStore store(dir.file(QStringLiteral("s.json")));
    // The numbers are padded to 64 hex digits to look like real hashes, and their leading zeros
    // put them ahead of practically any real one. They fill the limit of 200 exactly.
    for (int i = 0; i < 200; ++i)
        store.setString(QStringLiteral("folderSortH:%1").arg(i, 64, 16, QLatin1Char('0')), QStringLiteral("name:asc"));
    store.setString(QStringLiteral("unrelated"), QStringLiteral("kept"));
    const QString newFolder = dir.mkdir(QStringLiteral("new"));
    // This is the 201st hashed key, so remembering it sets off the pruning. What goes is decided
    // by key order, not by age, so even the newest entry can be the one dropped.
    rememberSortOrder(newFolder, {SortKey::kind, true}, store);
    QStringList hashed;
    for (const QString& k : store.keys())
        if (k.startsWith(QStringLiteral("folderSortH:"))) hashed.append(k);
    EXPECT_EQ(hashed.size(), 200);
    // The new key's digits sort after every "000…" key, so it is the one removed.
    EXPECT_FALSE(storedSortOrder(newFolder, store));
    // Keys without the prefix are neither counted nor removed.
    EXPECT_TRUE(store.contains(QStringLiteral("unrelated")));
}

TEST(FolderSortMemory, RehashAndRemoveAll) {
    test::TempDir dir;
    DefaultsStore store(dir.file(QStringLiteral("s.json")));
    const QString kept = dir.mkdir(QStringLiteral("kept"));
    // The older form holds the plain path in the key. Of the three such entries, only this one has
    // both an existing folder and a text value, hence the result of 1 below.
    store.setString(QStringLiteral("folderSort:") + kept, QStringLiteral("dateAdded:desc"));
    store.setString(QStringLiteral("folderSort:") + dir.file(QStringLiteral("gone")), QStringLiteral("size:asc"));
    store.setInt(QStringLiteral("folderSort:") + dir.path(), 5);  // not a string: dropped
    store.setString(QStringLiteral("other"), QStringLiteral("x"));

    EXPECT_EQ(rehashFolderSortKeys(store, QStringLiteral("SALT")), 1);
    // Hashed keys do not match this prefix, because an H stands before their colon.
    for (const QString& k : store.keys()) EXPECT_FALSE(k.startsWith(QStringLiteral("folderSort:")));
    EXPECT_EQ(store.stringValue(hashedFolderSortKey(kept, QStringLiteral("SALT"))), QStringLiteral("dateAdded:desc"));

    // At this point the store holds a hashed key, this plain one and "other", so removing has to
    // cover both forms.
    store.setString(QStringLiteral("folderSort:/x"), QStringLiteral("name:asc"));
    removeAllFolderSortKeys(store);
    EXPECT_EQ(store.keys(), QStringList{QStringLiteral("other")});
}

TEST(FolderSortMemory, SaltIsMadeOnceAndAgainAfterDeletion) {
    const QString first = folderSortSalt();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(first)
                    .hasMatch());
    // A second call must return the same salt, or orders remembered earlier could no longer be
    // found.
    EXPECT_EQ(folderSortSalt(), first);
    EXPECT_EQ(modeOf(saltFileURL()), mode_t(0600));
    EXPECT_EQ(modeOf(QFileInfo(saltFileURL()).absolutePath()), mode_t(0700));

    // The deletion has to be noticed within the same process, so the salt may not be served from
    // memory without regard to the file.
    QFile::remove(saltFileURL());
    const QString second = folderSortSalt();
    EXPECT_NE(second, first);

    // Undecodable content is replaced by a file holding only the new salt.
    QFile f(saltFileURL());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not json");
    // Closing writes out the buffered text, so the next call really meets the broken content.
    f.close();
    const QString third = folderSortSalt();
    EXPECT_EQ(FileSecretStore(saltFileURL()).readMap(), (QMap<QString, QString>{{QStringLiteral("salt"), third}}));
}

TEST(FileSecretStore, ReadWriteDeleteAndPermissions) {
    test::TempDir dir;
    // Neither folder exists yet; the first write has to create them, and the inner one must be
    // closed to other users.
    FileSecretStore store(dir.file(QStringLiteral("deep/er/.secret")));
    EXPECT_FALSE(store.read(QStringLiteral("k")));
    ASSERT_TRUE(store.write(QStringLiteral("k"), QStringLiteral("v")));
    ASSERT_TRUE(store.write(QStringLiteral("other"), QStringLiteral("w")));
    EXPECT_EQ(modeOf(store.url()), mode_t(0600));
    EXPECT_EQ(modeOf(dir.file(QStringLiteral("deep/er"))), mode_t(0700));
    EXPECT_EQ(store.read(QStringLiteral("k")), QStringLiteral("v"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.file(QStringLiteral("deep/er"))).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // The file stays as long as another key is in it and goes with the last one.
    store.remove(QStringLiteral("k"));
    EXPECT_TRUE(QFile::exists(store.url()));
    store.remove(QStringLiteral("other"));
    EXPECT_FALSE(QFile::exists(store.url()));

    // Non-string members make the whole file read as empty.
    dir.write(QStringLiteral("bad"), R"({"salt": 5})");
    // One number among the values is enough to reject the whole map, so a caller sees no half-read
    // content.
    EXPECT_TRUE(FileSecretStore(dir.file(QStringLiteral("bad"))).readMap().isEmpty());
}

TEST(FileSecretStore, FailedSaveReportsFalse) {
    test::TempDir dir;
    dir.write(QStringLiteral("blocker"), "a file where a folder should be");
    // The parent is a plain file, so no folder can be made there. This fails for root too, which a
    // test based on permission bits would not.
    FileSecretStore store(dir.file(QStringLiteral("blocker/.salt")));
    EXPECT_FALSE(store.write(QStringLiteral("salt"), QStringLiteral("x")));
}

}  // namespace
}  // namespace glimra
