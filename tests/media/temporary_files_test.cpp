/*
 * Checks the life of the hidden files and folders that saving a photo leaves in its folder for a
 * while. Names are built from a prefix and a UUID, and the same pattern lets the sweep tell stale
 * items of our own from everything else. A temporary file is created, written and then published
 * under a visible name, after which release() must be called; otherwise it vanishes with its
 * object. Most tests compare the folder's complete listing afterwards, hidden entries included, so
 * anything left behind shows up. Failures that need process-wide changes are provoked in a child
 * process.
 */
#include "media/temporary_files.h"

#include "media/file_name_rules.h"

#include "support/child_process.h"
#include "support/fake_trash.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace glimra {
namespace {

using test::readFile;

// Exactly 36 characters, the length the name pattern asks for; left(35) below therefore gives a
// name that is one character short.
const QString kUuid = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");

TEST(TemporaryFiles, HiddenNamesAndLeftoversAreRecognisedExactly) {
    struct Case {
        QString name;
        bool copy, edit, backup, leftover;
    };
    // A name is the prefix, 36 UUID characters in either case and at most one extension, which may
    // be empty after its dot. Adding 0 to the 35 characters completes the UUID again, so that case
    // matches. A leftover is a further dot, a copy or edit name, a hyphen and a run of letters and
    // digits: 4 and 6 characters pass, 3 and 11 do not. Backup names have no leftover form.
    const Case cases[] = {
        {kCopyPrefix + kUuid + QStringLiteral(".jpg"), true, false, false, false},
        {kCopyPrefix + kUuid.toLower() + QStringLiteral(".jpg"), true, false, false, false},
        {kCopyPrefix + kUuid, true, false, false, false},
        {kCopyPrefix + kUuid + QStringLiteral("."), true, false, false, false},
        {kCopyPrefix + kUuid.left(35), false, false, false, false},
        {kCopyPrefix + kUuid.left(35) + QStringLiteral("0.jpg"), true, false, false, false},
        {kCopyPrefix + kUuid + QStringLiteral(".tar.gz"), false, false, false, false},
        {kCopyPrefix + kUuid + QStringLiteral("x.jpg"), false, false, false, false},
        {kEditPrefix + kUuid + QStringLiteral(".HEIC"), false, true, false, false},
        {kBackupPrefix + kUuid, false, false, true, false},
        {QStringLiteral(".glimra-notes.txt"), false, false, false, false},
        {QStringLiteral(".") + kCopyPrefix + kUuid + QStringLiteral(".jpg-Ab12Cd"), false, false, false, true},
        {QStringLiteral(".") + kEditPrefix + kUuid + QStringLiteral("-Ab12"), false, false, false, true},
        {QStringLiteral(".") + kCopyPrefix + kUuid + QStringLiteral(".jpg-Ab1"), false, false, false, false},
        {QStringLiteral(".") + kCopyPrefix + kUuid + QStringLiteral(".jpg-Ab12Cd78901"), false, false, false, false},
        {QStringLiteral(".") + kCopyPrefix + kUuid + QStringLiteral(".jpg-Ab.2Cd"), false, false, false, false},
        {QStringLiteral(".") + kBackupPrefix + kUuid + QStringLiteral("-Ab12Cd"), false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(matchesTempName(c.name, kCopyPrefix), c.copy);
        EXPECT_EQ(matchesTempName(c.name, kEditPrefix), c.edit);
        EXPECT_EQ(matchesTempName(c.name, kBackupPrefix), c.backup);
        EXPECT_EQ(matchesTempLeftover(c.name), c.leftover);
    }

    // New names must match the pattern the sweep looks for, or files left by a crash would stay
    // for good. The UUID is written in capitals, and an empty extension adds no dot, which leaves
    // just the prefix and 36 characters.
    const QString made = temporaryName(kEditPrefix, QStringLiteral("jpg"));
    EXPECT_TRUE(matchesTempName(made, kEditPrefix));
    const QString uuid = made.mid(kEditPrefix.size(), 36);
    EXPECT_EQ(uuid, uuid.toUpper());
    EXPECT_TRUE(made.endsWith(QStringLiteral(".jpg")));
    EXPECT_NE(made, temporaryName(kEditPrefix, QStringLiteral("jpg")));
    EXPECT_EQ(temporaryName(kCopyPrefix, {}).size(), kCopyPrefix.size() + 36);
}

// Sets both times of an item to the given number of seconds before now. AT_SYMLINK_NOFOLLOW dates
// a link itself and not its target. A failed ASSERT leaves only this helper, and the calling test
// goes on.
void setAge(const QString& path, const QDateTime& now, qint64 seconds) {
    const qint64 at = now.toSecsSinceEpoch() - seconds;
    const timespec times[2] = {{time_t(at), 0}, {time_t(at), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(TemporaryFiles, TheSweepRemovesOnlyStaleItemsOfOurOwnNaming) {
    test::TempDir dir;
    const QString folder = dir.mkdir(QStringLiteral("Holiday"));
    test::FakeTrash trash(dir.file(QStringLiteral("bin")));
    // A fixed moment, with ages counted back from it, makes the one-hour limit exact and
    // independent of the clock.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    constexpr qint64 kHour = 3600;
    auto at = [&](const QString& name) { return folder + QLatin1Char('/') + name; };

    struct Entry {
        QString name;
        qint64 age;
        bool gone;
    };
    const QString copyName = kCopyPrefix + kUuid + QStringLiteral(".jpg");
    // The first entry is a minute short of an hour and stays, while the second is exactly an hour
    // old and goes, so the limit itself counts as stale. The later entries that stay are old
    // enough but fail the name pattern.
    const Entry files[] = {
        {kCopyPrefix + QStringLiteral("11111111-2222-3333-4444-555555555555.jpg"), kHour - 60, false},
        {copyName, kHour, true},
        {kEditPrefix + kUuid.toLower() + QStringLiteral(".png"), 5 * kHour, true},
        {QStringLiteral(".") + copyName + QStringLiteral("-Ab12Cd"), 2 * kHour, true},
        {QStringLiteral(".") + copyName + QStringLiteral("-Ab1"), 2 * kHour, false},
        {kCopyPrefix + kUuid.left(35) + QStringLiteral(".jpg"), 2 * kHour, false},
        {kCopyPrefix + kUuid + QStringLiteral(".tar.gz"), 2 * kHour, false},
        {QStringLiteral(".glimra-settings"), 100 * kHour, false},
        {QStringLiteral("beach.jpg"), 100 * kHour, false},
    };
    for (const Entry& e : files) {
        // The age is set after writing, because writing would move the modification time to the
        // present.
        dir.write(QStringLiteral("Holiday/") + e.name, "bytes");
        setAge(at(e.name), now, e.age);
    }
    // A backup folder: its photo goes to the Bin, recorded at the photo's place.
    const QString backup = kBackupPrefix + kUuid;
    dir.write(QStringLiteral("Holiday/") + backup + QStringLiteral("/sunset.jpg"), "old sunset");
    // Creating the photo inside changed the folder's own modification time, so the folder is dated
    // last. The same order is kept for the other folders below.
    setAge(at(backup), now, 2 * kHour);
    // A backup left before the swap is a second name of the photo still in
    // place: removed, the photo kept, nothing in the Bin.
    const QString earlyBackup = kBackupPrefix + QStringLiteral("55555555-2222-3333-4444-555555555555");
    const QString shore = dir.write(QStringLiteral("Holiday/shore.jpg"), "shore");
    ASSERT_TRUE(QDir(folder).mkdir(earlyBackup));
    ASSERT_EQ(::link(QFile::encodeName(shore).constData(),
                     QFile::encodeName(at(earlyBackup) + QStringLiteral("/shore.jpg")).constData()),
              0);
    setAge(at(earlyBackup), now, 2 * kHour);
    // A plain file with a backup name goes to the Bin as well, never deleted.
    const QString backupFile = kBackupPrefix + QStringLiteral("11111111-2222-3333-4444-555555555555");
    dir.write(QStringLiteral("Holiday/") + backupFile, "kept");
    setAge(at(backupFile), now, 2 * kHour);
    // Planted links with our names: removed themselves, never followed.
    const QString precious = dir.write(QStringLiteral("Precious/family.jpg"), "family");
    const QString linkedBackup = kBackupPrefix + QStringLiteral("22222222-2222-3333-4444-555555555555");
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("Precious")), at(linkedBackup)));
    setAge(at(linkedBackup), now, 2 * kHour);
    const QString linkedCopy = kCopyPrefix + QStringLiteral("33333333-2222-3333-4444-555555555555.jpg");
    ASSERT_TRUE(QFile::link(precious, at(linkedCopy)));
    setAge(at(linkedCopy), now, 2 * kHour);
    // A folder named like a copy is not ours: it and its contents stay.
    const QString folderLikeCopy = kCopyPrefix + QStringLiteral("44444444-2222-3333-4444-555555555555.jpg");
    dir.write(QStringLiteral("Holiday/") + folderLikeCopy + QStringLiteral("/inside.jpg"), "inside");
    setAge(at(folderLikeCopy), now, 2 * kHour);

    // Three plain files from the table, the two backup folders, the file with a backup name and
    // the two links make 8.
    EXPECT_EQ(sweepStaleTempFiles(folder, now, trash), 8);

    for (const Entry& e : files) {
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_EQ(QFileInfo::exists(at(e.name)), !e.gone);
    }
    EXPECT_FALSE(QFileInfo::exists(at(backup)));
    EXPECT_FALSE(QFileInfo::exists(at(backupFile)));
    EXPECT_FALSE(QFileInfo::exists(at(earlyBackup)));
    EXPECT_EQ(readFile(shore), "shore");
    // Asks about the link itself, since exists() would look through it at the target. The target's
    // contents are checked separately below.
    EXPECT_FALSE(QFileInfo(at(linkedBackup)).isSymLink());
    EXPECT_FALSE(QFileInfo(at(linkedCopy)).isSymLink());
    EXPECT_EQ(readFile(precious), "family");
    EXPECT_EQ(readFile(at(folderLikeCopy) + QStringLiteral("/inside.jpg")), "inside");

    // In the Bin, in listing order: the backup's photo recorded at the photo's place.
    ASSERT_EQ(trash.items().size(), 2);
    // Keyed by contents, so the checks do not depend on which of the two items reached the Bin
    // first.
    QMap<QByteArray, QString> binned;
    for (const TrashedItem& item : trash.items()) binned.insert(readFile(item.trashed), item.original);
    EXPECT_EQ(binned.value("old sunset"), at(QStringLiteral("sunset.jpg")));
    EXPECT_EQ(binned.value("kept"), at(backupFile));
}

TEST(TemporaryFiles, ABackupTheBinRefusesStaysForTheNextSweep) {
    test::TempDir dir;
    test::FakeTrash trash(dir.file(QStringLiteral("bin")));
    // The Bin now refuses every move. The sweep must then leave the backup where it is and not
    // count it, because that may be the last copy of the old photo.
    trash.failMoves(FileError{0, QStringLiteral("no Bin"), {}});
    // Moving now a day ahead makes freshly written items stale without changing their times.
    const QDateTime now = QDateTime::currentDateTime().addDays(1);
    const QString backup = dir.write(kBackupPrefix + kUuid + QStringLiteral("/beach.jpg"), "old");
    EXPECT_EQ(sweepStaleTempFiles(dir.path(), now, trash), 0);
    EXPECT_EQ(readFile(backup), "old");
    trash.failMoves(std::nullopt);
    EXPECT_EQ(sweepStaleTempFiles(dir.path(), now, trash), 1);
    // value(0) gives an empty item if the Bin is empty, so a failure is reported here and does not
    // end in an access out of range.
    EXPECT_EQ(readFile(trash.items().value(0).trashed), "old");
    // A folder that cannot be listed gives nothing to do.
    EXPECT_EQ(sweepStaleTempFiles(dir.file(QStringLiteral("missing")), now, trash), 0);
}

// Backups left by a replace cut short on a volume without hard links, where the
// backup is a copy: only a photo that was really replaced goes to the Bin.
TEST(TemporaryFiles, TheSweepBinsOnlyTheBackupsOfReplacedPhotos) {
    struct Case {
        const char* name;
        QByteArray photo;       // at the photo's place; empty: none
        QByteArray backup;      // the backup's bytes
        bool partial;           // still under the copy's hidden name
        bool binned;
    };
    // A backup still under a copy's name was not finished, so the photo had not been touched yet
    // and the backup can go. A finished one is compared with the photo: the same bytes mean that
    // nothing was replaced, while different bytes or a missing photo make the backup the only copy
    // of the old version, which must go to the Bin.
    const std::vector<Case> cases{
        {"copy cut short", "the photo, whole", "the pho", true, false},
        {"whole copy, not yet published", "the photo, whole", "the photo, whole", true, false},
        {"whole copy of a photo never replaced", "the photo, whole", "the photo, whole", false, false},
        {"backup of a replaced photo", "the new version", "the photo, whole", false, true},
        {"backup of a photo gone since", {}, "the photo, whole", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::FakeTrash trash(dir.file(QStringLiteral("bin")));
        const QString photo = c.photo.isEmpty() ? dir.file(QStringLiteral("beach.jpg"))
                                                : dir.write(QStringLiteral("beach.jpg"), c.photo);
        const QString name = c.partial ? kCopyPrefix + kUuid : QStringLiteral("beach.jpg");
        dir.write(kBackupPrefix + kUuid + QLatin1Char('/') + name, c.backup);
        // Every case counts as 1, whether the backup was deleted or moved to the Bin; the size of
        // the Bin below tells the two apart.
        EXPECT_EQ(sweepStaleTempFiles(dir.path(), QDateTime::currentDateTime().addDays(1), trash), 1);
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral(".glimra-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
        // The sweep must leave the photo alone. In the last case there is none, and reading the
        // missing file is expected to give empty bytes.
        EXPECT_EQ(readFile(photo), c.photo);
        ASSERT_EQ(trash.items().size(), c.binned ? 1 : 0);
        if (c.binned) {
            EXPECT_EQ(readFile(trash.items()[0].trashed), c.backup);
            EXPECT_EQ(trash.items()[0].original, photo);
        }
    }
}

TEST(TemporaryFiles, ATemporaryFileIsHiddenExclusiveAndGoneUnlessHandedOn) {
    test::TempDir dir;
    QString kept;
    {
        auto file = TemporaryFile::create(dir.path(), kCopyPrefix, QStringLiteral("jpg"));
        ASSERT_TRUE(file);
        const QString path = file->path();
        EXPECT_EQ(QFileInfo(path).dir().absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        EXPECT_TRUE(matchesTempName(QFileInfo(path).fileName(), kCopyPrefix));
        // writeAndSync() and publishWithoutReplacing() return an error, or nothing when they
        // succeed, so ASSERT_FALSE means that the step worked.
        ASSERT_FALSE(file.value().writeAndSync("new bytes"));
        EXPECT_EQ(readFile(path), "new bytes");

        const QString taken = dir.write(QStringLiteral("beach edited.jpg"), "theirs");
        // The refusal must leave both files as they were: the other file keeps its bytes, and the
        // hidden one remains so that the caller can try another name.
        const auto refused = publishWithoutReplacing(path, taken);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code, EEXIST);
        EXPECT_EQ(readFile(taken), "theirs");
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    // The object went out of scope without release(), so its file is gone and only the other file
    // is listed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("beach edited.jpg")});
    {
        auto file = TemporaryFile::create(dir.path(), kCopyPrefix, QStringLiteral("jpg"));
        ASSERT_TRUE(file);
        ASSERT_FALSE(file.value().writeAndSync("copy"));
        kept = dir.file(QStringLiteral("beach edited 2.jpg"));
        ASSERT_FALSE(publishWithoutReplacing(file->path(), kept));
        // Called only once publishing has succeeded, to end the object's claim on the file. The
        // published file is read after the block to show that it outlives the object.
        file.value().release();
    }
    EXPECT_EQ(readFile(kept), "copy");
}

TEST(TemporaryFiles, AFinishedFileTakesTheFirstFreeNumberedNameAndNeverAnotherFile) {
    // With " edited" and ".jpg" this makes 250 + 7 + 4 = 261 characters, more than the 255 bytes
    // that common Linux file systems allow for a name.
    const QString longStem(250, QLatin1Char('x'));
    struct Case {
        const char* name;
        QStringList taken;  // "-> target" makes a link to target
        QString stem, suffix, extension;
        QString expected;  // empty: refused
        int code = 0;
    };
    // The number starts at 2, after the plain name, and the lowest free one wins: with "copy" and
    // "copy 3" taken, the result is "copy 2". Another error than a taken name, such as
    // ENAMETOOLONG, is returned as it is, since a higher number would not help.
    const Case cases[] = {
        {"first name free", {}, "beach", " edited", "jpg", "beach edited.jpg"},
        {"first two taken", {"beach copy.JPG", "beach copy 2.JPG"}, "beach", " copy", "JPG", "beach copy 3.JPG"},
        {"a gap is filled", {"beach copy.jpg", "beach copy 3.jpg"}, "beach", " copy", "jpg", "beach copy 2.jpg"},
        {"a dangling link is a taken name", {"beach copy.jpg -> gone"}, "beach", " copy", "jpg", "beach copy 2.jpg"},
        {"no extension", {"notes copy"}, "notes", " copy", "", "notes copy 2"},
        {"a name too long for the volume", {}, longStem, " edited", "jpg", "", ENAMETOOLONG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        for (const QString& entry : c.taken) {
            // An entry such as "beach copy.jpg -> gone" splits into the link's name and its
            // target. The target is not created, so a check that follows links would wrongly find
            // the name free.
            const QStringList link = entry.split(QStringLiteral(" -> "));
            if (link.size() == 2)
                ASSERT_EQ(
                    ::symlink(QFile::encodeName(link[1]).constData(), QFile::encodeName(dir.file(link[0])).constData()),
                    0);
            else
                dir.write(entry, "theirs");
        }
        auto file = TemporaryFile::create(dir.path(), kCopyPrefix, c.extension);
        ASSERT_TRUE(file);
        ASSERT_FALSE(file.value().writeAndSync("mine"));
        const auto published = publishUnderFreeName(file->path(), c.stem, c.suffix, c.extension);
        // Called even after a refusal, so the object no longer answers for the file. If the hidden
        // file is missing from the listing below, publishUnderFreeName() must have removed it,
        // unlike publishWithoutReplacing(), which leaves it in place.
        file.value().release();
        QStringList expectedEntries;
        for (const QString& entry : c.taken) expectedEntries << entry.split(QStringLiteral(" -> "))[0];
        if (c.expected.isEmpty()) {
            ASSERT_FALSE(published);
            EXPECT_EQ(published.error().code, c.code);
        } else {
            ASSERT_TRUE(published);
            EXPECT_EQ(*published, dir.file(c.expected));
            EXPECT_EQ(readFile(*published), "mine");
            expectedEntries << c.expected;
        }
        for (const QString& entry : c.taken) {
            if (!entry.contains(QStringLiteral(" -> "))) EXPECT_EQ(readFile(dir.file(entry)), "theirs");
        }
        // The hidden file is gone either way.
        auto listed = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
        // QDir sorts by its own rules, so both lists are put into the same plain order before they
        // are compared.
        std::sort(listed.begin(), listed.end());
        std::sort(expectedEntries.begin(), expectedEntries.end());
        EXPECT_EQ(listed, expectedEntries);
    }
}

TEST(TemporaryFiles, WithEveryNumberedNameTakenNothingIsPublishedOrLeftBehind) {
    test::TempDir dir;
    // Number 1 stands for the name without a number, so the loop fills every name that
    // publishUnderFreeName() may try, up to and including the last.
    for (int n = 1; n <= kMaxCopyNumber; ++n)
        dir.write(numberedName(QStringLiteral("beach"), QStringLiteral(" copy"), n, QStringLiteral("jpg")), "theirs");
    auto file = TemporaryFile::create(dir.path(), kCopyPrefix, QStringLiteral("jpg"));
    ASSERT_TRUE(file);
    ASSERT_FALSE(file.value().writeAndSync("mine"));
    const auto refused =
        publishUnderFreeName(file->path(), QStringLiteral("beach"), QStringLiteral(" copy"), QStringLiteral("jpg"));
    file.value().release();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, EEXIST);
    // The message names the last candidate tried, which also fixes the highest number at 999.
    EXPECT_EQ(refused.error().description, QStringLiteral("“beach copy 999.jpg” couldn’t be saved."));
    EXPECT_EQ(readFile(dir.file(QStringLiteral("beach copy 999.jpg"))), "theirs");
    // Exactly the files made by the loop remain, so the hidden file was removed although nothing
    // was published.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              kMaxCopyNumber);
}

TEST(TemporaryFiles, AFullDiskLeavesNoTemporaryFileBehind) {
    test::TempDir dir;
    // The size limit and the ignored signal hold for a whole process, so they are set in a child
    // and cannot disturb other tests. By default SIGXFSZ would kill the child at the limit;
    // ignored, it lets the write fail with EFBIG instead.
    const test::ChildOutcome outcome = test::runInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // The write of 1,000,000 bytes passes this limit of 100,000 after a part is already on
        // disk, much as on a volume that fills up.
        const rlimit limit{100'000, 100'000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        auto file = TemporaryFile::create(dir.path(), kEditPrefix, QStringLiteral("png"));
        if (!file) return 100;
        const auto failure = file.value().writeAndSync(QByteArray(1'000'000, 'x'));
        // The error number becomes the child's exit code: 0 would mean that the write succeeded,
        // and 100 that no file could be created. The file object ends with this function, so its
        // cleanup runs before the child exits.
        return failure ? failure->code : 0;
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, EFBIG);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(TemporaryFiles, AFolderWithoutWriteAccessGivesAPermissionError) {
    test::TempDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // Mode 0755 lets only the owner write, and root is not held back by mode bits, so the attempt
    // is made as another user. The child does the switch, which leaves the test process with its
    // own rights.
    const test::ChildOutcome outcome = test::runInChild([&] {
        if (!test::dropToUnprivilegedUser()) return 100;
        const auto file = TemporaryFile::create(dir.path(), kCopyPrefix, QStringLiteral("jpg"));
        // 101 stands for both a file that could be created and an error of another kind; 100 above
        // means that the switch of user failed.
        return !file && file.error().isPermissionError() ? 0 : 101;
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, 0);
}

TEST(TemporaryFiles, ADuplicateKeepsWhatAFileManagersCopyKeeps) {
    test::TempDir dir;
    const QString photo = dir.write(QStringLiteral("photo.jpg"), "pixels");
    const QByteArray native = QFile::encodeName(photo);
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    // utimensat() takes the access time first and the modification time second. The two differ in
    // seconds and nanoseconds, so a copy that mixed them up would be noticed.
    const struct timespec times[2] = {{1'000'000'000, 123'456'789}, {1'234'567'890, 987'654'321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    const QByteArray tag("holiday");
    // Some volumes refuse user attributes. That is remembered here so that the other checks still
    // run on them.
    const bool withAttributes = ::setxattr(native.constData(), "user.glimra.tag", tag.constData(), size_t(tag.size()), 0) == 0;

    const auto copy = duplicateBeside(photo, QStringLiteral("copy"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy.value(), dir.file(QStringLiteral("photo copy.jpg")));
    const QByteArray copied = QFile::encodeName(copy.value());
    struct stat st {};
    // Taken before the copy is read further down, because reading can move its access time.
    ASSERT_EQ(::stat(copied.constData(), &st), 0);
    struct Field {
        const char* name;
        qint64 got;
        qint64 expected;
    };
    // The expected values are the constants set above and are not read again from the photo, whose
    // access time the copying may have changed. The mask 07777 removes the file type bits from the
    // mode.
    const Field fields[] = {
        {"permissions", st.st_mode & 07777, 0640},
        {"modification seconds", st.st_mtim.tv_sec, times[1].tv_sec},
        {"modification nanoseconds", st.st_mtim.tv_nsec, times[1].tv_nsec},
        {"access seconds", st.st_atim.tv_sec, times[0].tv_sec},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.got, f.expected);
    }
    EXPECT_EQ(readFile(copy.value()), QByteArray("pixels"));
    // GTEST_SKIP() returns from the test, so the attribute check has to come last, after
    // everything that holds on any volume.
    if (!withAttributes) GTEST_SKIP() << "this volume keeps no user attributes";
    char value[32] = {};
    const ssize_t size = ::getxattr(copied.constData(), "user.glimra.tag", value, sizeof value);
    // getxattr() gives -1 on failure. Raised to 0 this becomes an empty array, which differs from
    // the tag, whereas a negative length would make QByteArray look for a terminating zero.
    EXPECT_EQ(QByteArray(value, int(std::max<ssize_t>(size, 0))), tag);
}

}  // namespace
}  // namespace glimra
