/*
 * Runs the freedesktop.org trash on real files in temporary folders. moveToTrash() stores an item
 * under files/ and a matching .trashinfo record under info/, and returns both paths, which
 * restore() later takes together with a destination. Files of the home volume go to the Bin in the
 * data folder and others to a Bin at the top of their own volume, with a replaceable volume lookup
 * standing in for a second disk. Throughout, a failed step must leave the file where it was, and
 * no existing name may be overwritten.
 */
#include "platform/freedesktop_trash.h"

#include "support/child_process.h"
#include "support/no_link_volume.h"
#include "support/temp_dir.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glimra {
namespace {

using test::readFile;

// Goes from the item in files/ to its record in the info/ folder beside it, so files/a.jpg gives
// files/../info/a.jpg.trashinfo. The path resolves only while files/ exists.
QString infoFor(const QString& trashed) {
    const QFileInfo item(trashed);
    return item.dir().absolutePath() + QStringLiteral("/../info/") + item.fileName() + QStringLiteral(".trashinfo");
}

// The Path= line of a record, decoded.
QString recordedPath(const QString& trashed) {
    // Skips the five characters of "Path=" and undoes the percent encoding on bytes before
    // decoding the file name, since one character may span several escapes.
    for (const QByteArray& line : readFile(infoFor(trashed)).split('\n'))
        if (line.startsWith("Path=")) return QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(5)));
    // A record without a Path= line gives an empty string, which matches no expected path.
    return {};
}

// lstat reports on a link itself and not on its target. The struct starts zeroed, so a path that
// cannot be read gives mode 0 and fails the permission checks.
mode_t modeOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode;
}

// A temporary home whose data folder does not exist yet, as on a fresh account.
struct HomeBin {
    // The order of the members matters: dataHome is made from dir and trash from dataHome, and
    // they are initialised in the order they are declared. The folder also outlives the trash that
    // works in it.
    test::TempDir dir;
    QString dataHome = dir.file(QStringLiteral("home/.local/share"));
    FreedesktopTrash trash{dataHome};
};

TEST(FreedesktopTrash, MovesAFileIntoTheHomeBinWithItsRecord) {
    HomeBin home;
    const QString photo = home.dir.write(QStringLiteral("Holiday/beach 100% ü.jpg"), "pixels");
    // Taken before the move, because canonicalFilePath() returns an empty string once the file is
    // gone.
    const QString realPath = QFileInfo(photo).canonicalFilePath();
    // The record keeps whole seconds. A move at 12:00:00.9 is written as 12:00:00, which would
    // look earlier than the start of the test without this second of slack.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    const auto moved = home.trash.moveToTrash(photo);
    ASSERT_TRUE(moved) << moved.error().description.toStdString();
    EXPECT_EQ(moved->original, photo);
    EXPECT_EQ(moved->trashed, home.dataHome + QStringLiteral("/Trash/files/beach 100% ü.jpg"));
    EXPECT_FALSE(QFileInfo::exists(photo));
    EXPECT_EQ(readFile(moved->trashed), "pixels");

    // The Bin's folders are made private to the user.
    for (const char* folder : {"/Trash", "/Trash/files", "/Trash/info"}) {
        SCOPED_TRACE(folder);
        // The mask drops the file type bits, leaving the permissions alone.
        EXPECT_EQ(modeOf(home.dataHome + QLatin1String(folder)) & 0777, 0700u);
    }
    const QByteArray record = readFile(infoFor(moved->trashed));
    EXPECT_TRUE(record.startsWith("[Trash Info]\nPath=")) << record.toStdString();
    // The space becomes %20, the percent sign itself %25, and ü its two UTF-8 bytes C3 BC. Left as
    // it is, the percent sign could be taken for the start of an escape.
    EXPECT_TRUE(record.contains("beach%20100%25%20%C3%BC.jpg")) << record.toStdString();
    EXPECT_EQ(recordedPath(moved->trashed), realPath);
    const qsizetype at = record.indexOf("DeletionDate=");
    ASSERT_GE(at, 0);
    // 13 is the length of "DeletionDate=" and 19 that of a date such as 2020-01-01T00:00:00.
    const QDateTime deleted =
        QDateTime::fromString(QString::fromLatin1(record.mid(at + 13, 19)), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    ASSERT_TRUE(deleted.isValid()) << record.toStdString();
    EXPECT_GE(deleted, before);
}

TEST(FreedesktopTrash, NamesAlreadyInTheBinAreNeverReplaced) {
    HomeBin home;
    const QString first = home.dir.write(QStringLiteral("a/beach.jpg"), "first");
    const QString second = home.dir.write(QStringLiteral("b/beach.jpg"), "second");
    const QString third = home.dir.write(QStringLiteral("c/beach.jpg"), "third");
    ASSERT_TRUE(home.trash.moveToTrash(first));
    // A file left in files/ without its record still holds its name.
    home.dir.write(QStringLiteral("home/.local/share/Trash/files/beach.2.jpg"), "orphan");

    const auto movedSecond = home.trash.moveToTrash(second);
    const auto movedThird = home.trash.moveToTrash(third);
    ASSERT_TRUE(movedSecond && movedThird);
    // beach.jpg belongs to the first move and beach.2.jpg to the orphan, so the second move gets 3
    // and the third gets 4. Checking records alone would have missed the orphan and replaced it.
    EXPECT_EQ(QFileInfo(movedSecond->trashed).fileName(), QStringLiteral("beach.3.jpg"));
    EXPECT_EQ(QFileInfo(movedThird->trashed).fileName(), QStringLiteral("beach.4.jpg"));
    const QString files = home.dataHome + QStringLiteral("/Trash/files/");
    EXPECT_EQ(readFile(files + QStringLiteral("beach.jpg")), "first");
    EXPECT_EQ(readFile(files + QStringLiteral("beach.2.jpg")), "orphan");
    EXPECT_EQ(readFile(movedSecond->trashed), "second");
    // The folder is resolved rather than the file, which has already left it.
    EXPECT_EQ(recordedPath(movedThird->trashed), QFileInfo(home.dir.file(QStringLiteral("c"))).canonicalFilePath() +
                                                     QStringLiteral("/beach.jpg"));
    // Trying a name and passing over it must not leave a record behind, or the orphan would appear
    // to have come from b/beach.jpg.
    EXPECT_FALSE(QFileInfo::exists(infoFor(files + QStringLiteral("beach.2.jpg"))));
}

// Sets a file's dates back by that many seconds.
void dateBack(const QString& path, qint64 seconds) {
    // Access and modification time both get this value, in whole seconds.
    const qint64 then = QDateTime::currentSecsSinceEpoch() - seconds;
    const struct timespec times[2] = {{then, 0}, {then, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// A move or a put-back killed between its two steps leaves a record without its
// item: cleaned once it is old, and never a reason to store the next item of
// that name under another.
TEST(FreedesktopTrash, RecordsLeftWithoutTheirItemAreCleanedOnceStale) {
    // Four records are set up: two stale ones without items, a fresh one without an item, and a
    // stale one whose item is present. Only the first two may go.
    HomeBin home;
    const auto kept = home.trash.moveToTrash(home.dir.write(QStringLiteral("Holiday/kept.jpg"), "kept"));
    ASSERT_TRUE(kept);
    const QString info = home.dataHome + QStringLiteral("/Trash/info/");
    const QString orphan = home.dir.write(QStringLiteral("home/.local/share/Trash/info/beach.jpg.trashinfo"),
                                          "[Trash Info]\nPath=/x/beach.jpg\nDeletionDate=2020-01-01T00:00:00\n");
    const QString empty = home.dir.write(QStringLiteral("home/.local/share/Trash/info/dune.jpg.trashinfo"));
    const QString fresh = home.dir.write(QStringLiteral("home/.local/share/Trash/info/new.jpg.trashinfo"));
    // The record of the kept file is aged as well, so that it survives because its item exists and
    // not because it is young.
    for (const QString& record : {orphan, empty, infoFor(kept->trashed)}) dateBack(record, 2 * 3600);
    const QString folder = home.dir.file(QStringLiteral("Holiday"));
    // The time is passed in and held fixed, which lets the later call move the clock forward
    // without waiting.
    const QDateTime now = QDateTime::currentDateTime();

    EXPECT_EQ(home.trash.removeOrphanRecords(folder, now), 2);
    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_FALSE(QFileInfo::exists(empty));
    // A young record may belong to a move another program has under way.
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_EQ(readFile(kept->trashed), "kept");
    EXPECT_TRUE(QFileInfo::exists(infoFor(kept->trashed)));
    // Seen from two hours later the fresh record is stale too, and it is the only one left without
    // an item.
    EXPECT_EQ(home.trash.removeOrphanRecords(folder, now.addSecs(2 * 3600)), 1);

    // A stale record left alone takes no name away from the next move.
    const QString stale = home.dir.write(QStringLiteral("home/.local/share/Trash/info/sea.jpg.trashinfo"));
    dateBack(stale, 2 * 3600);
    const auto moved = home.trash.moveToTrash(home.dir.write(QStringLiteral("Holiday/sea.jpg"), "sea"));
    ASSERT_TRUE(moved);
    // The name counts as free because files/ has no sea.jpg, so the item is not pushed to
    // sea.2.jpg. The empty record is replaced by one with the real path, as the next check shows.
    EXPECT_EQ(QFileInfo(moved->trashed).fileName(), QStringLiteral("sea.jpg"));
    EXPECT_EQ(recordedPath(moved->trashed), QFileInfo(folder).canonicalFilePath() + QStringLiteral("/sea.jpg"));

    // A Bin that was never made is not made by cleaning it.
    HomeBin untouched;
    EXPECT_EQ(untouched.trash.removeOrphanRecords(untouched.dir.path(), now), 0);
    EXPECT_FALSE(QFileInfo::exists(untouched.dataHome));
}

TEST(FreedesktopTrash, ALongNameStillGetsItsRecord) {
    HomeBin home;
    // The name has 254 characters, just under the usual limit of 255 bytes. Adding the ten of
    // ".trashinfo" makes 264, so the name in the Bin has to be shortened, while the record still
    // holds the full one.
    const QString name = QString(250, QLatin1Char('n')) + QStringLiteral(".jpg");
    const QString photo = home.dir.write(name, "long");
    const auto moved = home.trash.moveToTrash(photo);
    ASSERT_TRUE(moved) << moved.error().reason.toStdString();
    EXPECT_TRUE(moved->trashed.endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(recordedPath(moved->trashed), QFileInfo(home.dir.path()).canonicalFilePath() + QLatin1Char('/') + name);
}

TEST(FreedesktopTrash, ALinkGoesToTheBinItselfAndItsTargetStays) {
    HomeBin home;
    const QString target = home.dir.write(QStringLiteral("real.jpg"), "real");
    const QString link = home.dir.file(QStringLiteral("link.jpg"));
    ASSERT_TRUE(QFile::link(target, link));
    const auto moved = home.trash.moveToTrash(link);
    ASSERT_TRUE(moved);
    // The link must be moved as a link. Following it would put the contents of real.jpg in the Bin
    // and leave the link or its target in the wrong place.
    EXPECT_TRUE(QFileInfo(moved->trashed).isSymLink());
    EXPECT_EQ(readFile(target), "real");
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

TEST(FreedesktopTrash, RestorePutsTheFileBackAndForgetsItsRecord) {
    HomeBin home;
    const QString photo = home.dir.write(QStringLiteral("beach.jpg"), "pixels");
    const auto moved = home.trash.moveToTrash(photo);
    ASSERT_TRUE(moved);

    // A name that appeared meanwhile is reported, not replaced.
    home.dir.write(QStringLiteral("beach.jpg"), "newcomer");
    // The destination is passed separately from the item, so a caller can retry with another name
    // after a clash, as is done further down.
    const auto refused = home.trash.restore(*moved, photo);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, EEXIST);
    EXPECT_EQ(refused.error().description, QStringLiteral("“beach.jpg” couldn’t be put back."));
    EXPECT_EQ(readFile(photo), "newcomer");
    EXPECT_EQ(readFile(moved->trashed), "pixels");
    // A refused restore keeps both the item and its record; without the record the Bin would no
    // longer know where the item came from.
    EXPECT_TRUE(QFileInfo::exists(infoFor(moved->trashed)));

    const QString other = home.dir.file(QStringLiteral("beach restored.jpg"));
    const auto restored = home.trash.restore(*moved, other);
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, other);
    EXPECT_EQ(readFile(other), "pixels");
    EXPECT_FALSE(QFileInfo::exists(moved->trashed));
    EXPECT_FALSE(QFileInfo::exists(infoFor(moved->trashed)));

    // Emptied from the Bin meanwhile: a clear error.
    const auto gone = home.trash.restore(*moved, home.dir.file(QStringLiteral("again.jpg")));
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().reason, QStringLiteral("It is no longer in the Bin."));
}

// Stands in for a second mounted volume: everything under `top` is device 2.
FreedesktopTrash::VolumeLookup secondVolumeAt(const QString& top) {
    // Resolved once, so that a temporary folder reached through a link still matches the real
    // paths the lookup is compared with.
    const QString realTop = QFileInfo(top).canonicalFilePath();
    return [realTop](const QString& path) -> std::optional<FreedesktopTrash::Volume> {
        // A path the real lookup cannot place stays unplaced, even below the pretended volume.
        const auto real = FreedesktopTrash::mountedVolumeOf(path);
        if (!real) return std::nullopt;
        // The slash is part of the test so that a sibling such as "usb2" does not count as being
        // inside "usb".
        if (path == realTop || path.startsWith(realTop + QLatin1Char('/'))) return FreedesktopTrash::Volume{2, realTop};
        return real;
    };
}

TEST(FreedesktopTrash, FilesOfAnotherVolumeGoToThatVolumesBin) {
    const QString uid = QString::number(::getuid());
    struct Case {
        const char* name;
        // Runs after the photo has been written, so the usb folder already exists and can take the
        // Bin, link or file that the case needs.
        std::function<void(const test::TempDir&)> prepare;
        QString expectedBin;  // relative to the volume's top; empty: no usable Bin
    };
    // A shared .Trash is used only if it is a real folder with the sticky bit, which stops users
    // from removing each other's entries; otherwise the user's own .Trash-UID is used. That one
    // may be created, but a link or a plain file in its place means there is no Bin. The folders
    // get their modes from chmod because the mode given at creation is cut down by the umask.
    const Case cases[] = {
        {"no shared Bin: the user's own is made", [](const test::TempDir&) {}, QStringLiteral(".Trash-") + uid},
        {"a sticky shared Bin",
         [](const test::TempDir& dir) { ::chmod(QFile::encodeName(dir.mkdir(QStringLiteral("usb/.Trash"))), 01777); },
         QStringLiteral(".Trash/") + uid},
        {"a shared Bin without the sticky bit is not trusted",
         [](const test::TempDir& dir) { ::chmod(QFile::encodeName(dir.mkdir(QStringLiteral("usb/.Trash"))), 0777); },
         QStringLiteral(".Trash-") + uid},
        {"a shared Bin that is a link is not trusted",
         [](const test::TempDir& dir) {
             ::chmod(QFile::encodeName(dir.mkdir(QStringLiteral("elsewhere"))), 01777);
             QFile::link(dir.file(QStringLiteral("elsewhere")), dir.file(QStringLiteral("usb/.Trash")));
         },
         QStringLiteral(".Trash-") + uid},
        {"the user's Bin is a link to elsewhere: no usable Bin",
         [uid](const test::TempDir& dir) {
             QFile::link(dir.mkdir(QStringLiteral("elsewhere")), dir.file(QStringLiteral("usb/.Trash-") + uid));
         },
         QString()},
        {"the user's Bin is a file: no usable Bin",
         [uid](const test::TempDir& dir) { dir.write(QStringLiteral("usb/.Trash-") + uid, "not a folder"); }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const QString photo = dir.write(QStringLiteral("usb/DCIM/beach.jpg"), "pixels");
        c.prepare(dir);
        FreedesktopTrash trash(dir.file(QStringLiteral("home/data")), secondVolumeAt(dir.file(QStringLiteral("usb"))));

        // Asked first, as Replace Original asks before it changes anything.
        const auto unavailable = trash.prepareFor(photo);
        // prepareFor() returns an error or nothing, so a value here means that no Bin can be used.
        EXPECT_EQ(unavailable.has_value(), c.expectedBin.isEmpty());
        const auto moved = trash.moveToTrash(photo);
        if (c.expectedBin.isEmpty()) {
            // The answer given in advance must have the same reason as the move itself. The
            // fallbacks on both sides avoid reading an error that is not there, so a mismatch
            // shows up as a failed check.
            EXPECT_EQ(unavailable.value_or(FileError{}).reason, moved ? QString() : moved.error().reason);
            ASSERT_FALSE(moved);
            EXPECT_EQ(moved.error().description, QStringLiteral("“beach.jpg” couldn’t be moved to the Bin."));
            EXPECT_EQ(moved.error().reason, QStringLiteral("Its volume has no Bin you can use, so nothing was moved."));
            // The interface can tell this apart from missing rights on the file: the volume lacks
            // a usable Bin, which is a different error.
            EXPECT_FALSE(moved.error().isPermissionError());
            EXPECT_EQ(readFile(photo), "pixels");
            // There is no fallback to the home Bin, which is on another volume; the file simply
            // stays in place.
            EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("home/data/Trash"))));
            continue;
        }
        ASSERT_TRUE(moved) << moved.error().reason.toStdString();
        const QString bin = QFileInfo(dir.file(QStringLiteral("usb"))).canonicalFilePath() + QLatin1Char('/') + c.expectedBin;
        EXPECT_EQ(moved->trashed, bin + QStringLiteral("/files/beach.jpg"));
        EXPECT_EQ(modeOf(bin) & 0777, 0700u);
        // Within its volume the record holds the path from the volume's top.
        EXPECT_EQ(recordedPath(moved->trashed), QStringLiteral("DCIM/beach.jpg"));
        EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("home/data/Trash"))));
        // The record holds only a path relative to the volume, yet the file returns to its full
        // path because the caller names the destination.
        ASSERT_TRUE(trash.restore(*moved, photo));
        EXPECT_EQ(readFile(photo), "pixels");
    }
}

// An exFAT stick through FUSE: no permission bits, so no sticky shared Bin; the
// user's own ".Trash-UID" at its top; no hard links and no rename flags. Files
// and folders go in and come back, and no name in the Bin or at the place
// put back to is ever replaced.
TEST(FreedesktopTrash, TheBinOfANoLinkVolumeTakesAndGivesBackWithoutReplacing) {
    test::TempDir dir;
    const QString top = dir.mkdir(QStringLiteral("stick"));
    test::expectNoLinkVolumeWhereAsked(top);
    FreedesktopTrash trash(dir.file(QStringLiteral("home/data")), secondVolumeAt(top));
    const QString photo = dir.write(QStringLiteral("stick/DCIM/beach.jpg"), "pixels");
    const QString other = dir.write(QStringLiteral("stick/Other/beach.jpg"), "other");
    const QString folder = dir.mkdir(QStringLiteral("stick/DCIM/Old"));
    dir.write(QStringLiteral("stick/DCIM/Old/a.jpg"), "a");

    // The file from Other goes first and takes the plain name, which forces the photo moved next
    // to become beach.2.jpg.
    const auto first = trash.moveToTrash(other);
    const auto moved = trash.moveToTrash(photo);
    const auto movedFolder = trash.moveToTrash(folder);
    ASSERT_TRUE(first && moved && movedFolder) << (moved ? QString() : moved.error().reason).toStdString();
    const QString bin = QFileInfo(top).canonicalFilePath() + QStringLiteral("/.Trash-") + QString::number(::getuid());
    EXPECT_EQ(first->trashed, bin + QStringLiteral("/files/beach.jpg"));
    EXPECT_EQ(moved->trashed, bin + QStringLiteral("/files/beach.2.jpg"));
    EXPECT_EQ(readFile(first->trashed), "other");
    EXPECT_EQ(readFile(moved->trashed), "pixels");
    // A folder moves as one item with its contents, under a single record.
    EXPECT_EQ(readFile(movedFolder->trashed + QStringLiteral("/a.jpg")), "a");
    EXPECT_EQ(recordedPath(moved->trashed), QStringLiteral("DCIM/beach.jpg"));
    EXPECT_FALSE(QFileInfo::exists(photo));

    dir.write(QStringLiteral("stick/DCIM/beach.jpg"), "newcomer");
    const auto refused = trash.restore(*moved, photo);
    ASSERT_FALSE(refused);
    // Without hard links or rename flags the usual ways to refuse an existing name are
    // unavailable, but the caller must still see EEXIST and the newcomer must stay intact.
    EXPECT_EQ(refused.error().code, EEXIST);
    EXPECT_EQ(readFile(photo), "newcomer");
    const QString beside = dir.file(QStringLiteral("stick/DCIM/beach restored.jpg"));
    ASSERT_TRUE(trash.restore(*moved, beside));
    EXPECT_EQ(readFile(beside), "pixels");
    EXPECT_FALSE(QFileInfo::exists(infoFor(moved->trashed)));
    // Folders take the same way back as files, to a path that is free again since the move.
    ASSERT_TRUE(trash.restore(*movedFolder, folder));
    EXPECT_EQ(readFile(folder + QStringLiteral("/a.jpg")), "a");
}

TEST(FreedesktopTrash, AHomeBinThatCannotBeMadeIsReportedAndNothingMoves) {
    test::TempDir dir;
    const QString photo = dir.write(QStringLiteral("beach.jpg"), "pixels");
    // The data folder is a file: the Bin cannot be made inside it.
    const QString dataHome = dir.write(QStringLiteral("data"), "in the way");
    FreedesktopTrash trash(dataHome);
    // The problem is found before any move is attempted, and asking does not change the photo.
    EXPECT_TRUE(trash.prepareFor(photo).has_value());
    const auto moved = trash.moveToTrash(photo);
    ASSERT_FALSE(moved);
    // The message is the same one a foreign volume without a usable Bin gives, so callers need no
    // separate case for the home Bin.
    EXPECT_EQ(moved.error().reason, QStringLiteral("Its volume has no Bin you can use, so nothing was moved."));
    EXPECT_EQ(readFile(photo), "pixels");
}

TEST(FreedesktopTrash, AFolderTheUserCannotWriteToGivesAPermissionError) {
    // The temporary folder is opened to other users so the child can reach the photo, and the data
    // folder is made writable for everyone so its Bin can be created. What remains is the Holiday
    // folder, which the child may not change, so the error has to come from there.
    test::TempDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString photo = dir.write(QStringLiteral("Holiday/beach.jpg"), "pixels");
    const QString dataHome = dir.mkdir(QStringLiteral("data"));
    ::chmod(QFile::encodeName(dataHome).constData(), 0777);

    // Privileges are dropped in a child process because the tests that follow still need them. The
    // returned number tells what happened: 100 if the user could not be changed, 101 if the file
    // was moved after all, 102 for an error of another kind, and 0 for the expected one.
    const test::ChildOutcome outcome = test::runInChild([&] {
        if (!test::dropToUnprivilegedUser()) return 100;
        FreedesktopTrash trash(dataHome);
        const auto moved = trash.moveToTrash(photo);
        if (moved) return 101;
        return moved.error().isPermissionError() ? 0 : 102;
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, 0);
    // Read by the parent, which kept its rights: the refused move left the photo whole and in
    // place.
    EXPECT_EQ(readFile(photo), "pixels");
}

}  // namespace
}  // namespace glimra
