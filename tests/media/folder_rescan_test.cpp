/*
 * Compares an earlier list of a folder's files with what is on disk now, and checks how a list
 * sheds files that can no longer be opened. The rescan tests take a snapshot of paths, mostly
 * alter the real folder, then call compute and look at added, removed, files and the two flags.
 * The check for rewritten files is passed in as a callback, except where the shared image cache
 * does that work and an image must be loaded first. The remaining tests run dropUnavailableFiles
 * and fileAvailability against real paths, because missing files and permission bits are what they
 * react to.
 */
#include "media/folder_rescan.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "media/folder_scan.h"
#include "media/image_cache.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

QStringList names(const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths) out.append(QFileInfo(p).fileName());
    return out;
}

const SortOrder kByName{SortKey::name, true};

// The snapshot is taken once and not refreshed, so it goes on naming a file after a test deletes
// it. Positions 0, 1 and 2 are a.jpg, c.jpg and e.jpg; the gap at b leaves room for an insertion
// in the middle.
struct RescanFixture {
    test::TempDir dir;
    QStringList snapshot;
    RescanFixture() {
        for (const char* n : {"a.jpg", "c.jpg", "e.jpg"}) snapshot.append(dir.write(QString::fromUtf8(n)));
    }
    // The callback gives the same answer whatever path it is asked about; the empty default means
    // nothing was rewritten.
    FolderRescan run(const std::optional<QString>& shown = std::nullopt, QStringList changed = {}) const {
        return FolderRescan::compute(dir.path(), snapshot, shown, kByName,
                                     [changed](const QString&) { return changed; });
    }
};

TEST(FolderRescan, AddedAndRemovedFilesReorderTheList) {
    RescanFixture f;
    f.dir.write(QStringLiteral("b.jpg"));
    f.dir.write(QStringLiteral("d.txt"));  // not a photo: never added
    QFile::remove(f.snapshot.at(1));      // c.jpg deleted
    const FolderRescan r = f.run();
    EXPECT_FALSE(r.folderUnavailable);
    EXPECT_EQ(names(r.added), QStringList{QStringLiteral("b.jpg")});
    EXPECT_EQ(names(r.removed), QStringList{QStringLiteral("c.jpg")});
    // b.jpg has to land between a.jpg and e.jpg, which shows that the new list is sorted and not
    // just appended to.
    EXPECT_EQ(names(r.files), (QStringList{"a.jpg", "b.jpg", "e.jpg"}));
    EXPECT_FALSE(r.changedOnDisk);
}

TEST(FolderRescan, RenamedFileIsRemovedOnceAndAddedOnce) {
    RescanFixture f;
    // A rescan compares paths, so a rename shows up as one loss and one gain. The new name also
    // moves the entry from first to last place.
    QFile::rename(f.snapshot.at(0), f.dir.file(QStringLiteral("z.jpg")));
    const FolderRescan r = f.run();
    EXPECT_EQ(names(r.removed), QStringList{QStringLiteral("a.jpg")});
    EXPECT_EQ(names(r.added), QStringList{QStringLiteral("z.jpg")});
    EXPECT_EQ(names(r.files), (QStringList{"c.jpg", "e.jpg", "z.jpg"}));
}

TEST(FolderRescan, ShownFileExtrasAndUnlistedFilesAreNeverRemoved) {
    RescanFixture f;
    test::TempDir other;
    QStringList snapshot = f.snapshot;
    const QString extra = other.write(QStringLiteral("extra.jpg"));
    const QString hidden = f.dir.write(QStringLiteral(".hidden.jpg"));  // opened directly, not listed
    snapshot << extra << hidden;
    QFile::remove(f.snapshot.at(2));  // e.jpg, the shown one
    QFile::remove(extra);             // gone, but lives in another folder
    // Each entry is kept for its own reason: e.jpg is deleted but shown, extra.jpg belongs to
    // another folder, and .hidden.jpg still exists although a listing leaves it out.
    const FolderRescan r =
        FolderRescan::compute(f.dir.path(), snapshot, f.snapshot.at(2), kByName, [](const QString&) { return QStringList(); });
    EXPECT_TRUE(r.removed.isEmpty());
    EXPECT_TRUE(r.added.isEmpty());
    // Nothing came or went: the snapshot comes back unchanged and unsorted.
    EXPECT_EQ(r.files, snapshot);
}

TEST(FolderRescan, UnchangedListIsNotResorted) {
    RescanFixture f;
    QStringList reversed = f.snapshot;
    // The order e, c, a contradicts kByName, so a needless sort would be visible in the result.
    std::reverse(reversed.begin(), reversed.end());
    const FolderRescan r = FolderRescan::compute(f.dir.path(), reversed, std::nullopt, kByName,
                                                 [](const QString&) { return QStringList{QStringLiteral("/x")}; });
    EXPECT_EQ(r.files, reversed);
    EXPECT_TRUE(r.changedOnDisk);
}

TEST(FolderRescan, AShownImageRewrittenOnDiskIsNoticedThroughTheSharedCache) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("p.png"));
    QImage(40, 30, QImage::Format_RGB32).save(path);
    // No callback is passed below, so the comparison rests on the cache. This load gives it an
    // entry to compare the file with.
    ASSERT_FALSE(ImageCache::shared().loadBlocking(path, 1024).isNull());
    const FolderRescan unchanged = FolderRescan::compute(dir.path(), {path}, path, kByName);
    EXPECT_FALSE(unchanged.changedOnDisk);

    QImage(80, 20, QImage::Format_RGB32).save(path);  // another size: another stamp
    const FolderRescan rewritten = FolderRescan::compute(dir.path(), {path}, path, kByName);
    EXPECT_TRUE(rewritten.changedOnDisk);
    // The outdated entry has to be gone after the rescan. The size asked for must match the 1024
    // used for the load, or a miss here would prove nothing.
    EXPECT_FALSE(ImageCache::shared().holds(path, 1024));
    EXPECT_EQ(rewritten.files, QStringList{path});
}

TEST(FolderRescan, DeletedFolderIsUnavailableWithTheSnapshotKept) {
    RescanFixture f;
    QDir(f.dir.path()).removeRecursively();
    bool asked = false;
    const FolderRescan r = FolderRescan::compute(f.dir.path(), f.snapshot, std::nullopt, kByName,
                                                 [&](const QString&) {
                                                     asked = true;
                                                     return QStringList();
                                                 });
    // Without this flag, three missing files would look like three removals and the list would be
    // emptied. The callback must not run either, as there is nothing left to compare.
    EXPECT_TRUE(r.folderUnavailable);
    EXPECT_EQ(r.files, f.snapshot);
    EXPECT_TRUE(r.added.isEmpty());
    EXPECT_TRUE(r.removed.isEmpty());
    EXPECT_FALSE(asked);
}

TEST(DropUnavailableFiles, WalksInTheDirectionOfTravel) {
    test::TempDir dir;
    const QString a = dir.write(QStringLiteral("a.jpg")), b = dir.write(QStringLiteral("b.jpg")),
                  c = dir.write(QStringLiteral("c.jpg"));
    const QString gone1 = dir.file(QStringLiteral("gone1.jpg")), gone2 = dir.file(QStringLiteral("gone2.jpg"));
    // The index is the shown file's place before the drop, expectedIndex its successor's place in
    // the shortened list. With {a, b, gone1} at 2 going forwards, dropping gone1 leaves 2 past the
    // end, so it wraps to 0. Going backwards from 0 in {gone1, b, c} wraps to c, now at 1. An
    // index past the end changes nothing, even with a missing file in the list.
    const struct Case {
        const char* name;
        QStringList files;
        int index;
        int direction;
        QStringList expected;
        int expectedIndex;
        int dropped;
    } cases[] = {
        {"forwards past the end wraps", {a, b, gone1}, 2, 1, {a, b}, 0, 1},
        {"backwards before the start wraps", {gone1, b, c}, 0, -1, {b, c}, 1, 1},
        {"forwards over two", {a, gone1, gone2, c}, 1, 1, {a, c}, 1, 2},
        {"available stays", {a, b, c}, 1, 1, {a, b, c}, 1, 0},
        {"index past the end", {a, gone1}, 5, 1, {a, gone1}, 5, 0},
        {"empty", {}, 3, 1, {}, 0, 0},
        {"all gone", {gone1, gone2}, 1, 1, {}, 0, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const DropResult r = dropUnavailableFiles(k.files, k.index, k.direction);
        EXPECT_EQ(r.files, k.expected);
        EXPECT_EQ(r.index, k.expectedIndex);
        EXPECT_EQ(int(r.dropped.size()), k.dropped);
    }
    const DropResult allGone = dropUnavailableFiles({gone1, gone2}, 0, 1);
    EXPECT_EQ(unavailableFileMessage(allGone.dropped), QStringLiteral("This photo is no longer available"));
    // With nothing dropped there is no message at all, not an empty one. In the mixed list below,
    // the unreadable wording is used although a missing file is there too.
    EXPECT_FALSE(unavailableFileMessage({}));
    EXPECT_EQ(unavailableFileMessage({{gone1, FileAvailability::gone}, {a, FileAvailability::unreadable}}),
              QStringLiteral("This photo can't be read"));
}

// Root reads everything, so the unreadable case is checked in a child that has
// given up its privileges.
TEST(FileAvailability, GoneUnreadableAvailable) {
    // The folder is opened to other users because the child below runs as one; without search
    // permission on it, even ok.jpg would be out of its reach.
    test::TempDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString readable = dir.write(QStringLiteral("ok.jpg"));
    const QString locked = dir.write(QStringLiteral("locked.jpg"));
    ::chmod(QFile::encodeName(readable).constData(), 0644);
    ::chmod(QFile::encodeName(locked).constData(), 0000);
    EXPECT_EQ(fileAvailability(readable), FileAvailability::available);
    EXPECT_EQ(fileAvailability(dir.file(QStringLiteral("missing.jpg"))), FileAvailability::gone);
    // A missing parent folder counts as gone too, not as unreadable.
    EXPECT_EQ(fileAvailability(dir.file(QStringLiteral("no/such/folder"))), FileAvailability::gone);

    // Mode 0000 shuts out even the owner, so an ordinary user can test this without a child
    // process.
    if (::geteuid() != 0) {
        EXPECT_EQ(fileAvailability(locked), FileAvailability::unreadable);
        return;
    }
    const QByteArray lockedPath = QFile::encodeName(locked), readablePath = QFile::encodeName(readable);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group goes first, since setgid would be refused once the root user is given up. Exit
        // code 10 tells a failed switch from a wrong answer, which gives 1. The child leaves by
        // _exit so that it neither runs the remaining tests nor removes the parent's temporary
        // folder.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(10);
        const bool ok = fileAvailability(QFile::decodeName(lockedPath)) == FileAvailability::unreadable &&
                        fileAvailability(QFile::decodeName(readablePath)) == FileAvailability::available;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit code has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace glimra
