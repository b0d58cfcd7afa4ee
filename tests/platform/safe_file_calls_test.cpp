/*
 * Checks the file calls that must not lose data: moves, exclusive copies, replacement of contents,
 * and the clearing of what cut-off replacements leave. The moves, copies and replacements return 0
 * or an errno value, so the tests compare the exact reason for a failure and then look at the disk
 * to see that nothing else changed. Tests that need a size limit or fewer rights run the call in a
 * child process and read its result from the exit code, which keeps those settings out of the test
 * process.
 */
#include "platform/safe_file_calls.h"

#include "support/child_process.h"
#include "support/no_link_volume.h"
#include "support/temp_dir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace glimra {
namespace {

using test::readFile;

TEST(SafeFileCalls, MovesNeverReplaceWhatIsThere) {
    using Move = int (*)(const QString&, const QString&);
    // The three moves share one signature and one contract, so the same steps run on each of them
    // in a fresh folder.
    const struct {
        const char* name;
        Move move;
    } moves[] = {{"renameNoReplace", &renameNoReplace},
                 {"linkThenUnlink", &linkThenUnlink},
                 {"renameUnlessTaken", &renameUnlessTaken}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        test::TempDir dir;
        const QString from = dir.write(QStringLiteral("new.jpg"), "new");
        const QString taken = dir.write(QStringLiteral("taken.jpg"), "theirs");
        EXPECT_EQ(m.move(from, taken), EEXIST);
        EXPECT_EQ(readFile(taken), "theirs");
        EXPECT_EQ(readFile(from), "new");
        // A dangling link is something too.
        const QString link = dir.file(QStringLiteral("link.jpg"));
        // An existence check that follows links would call this name free, since the link's target
        // is missing. The move has to look at the name itself.
        ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("nowhere")), link));
        EXPECT_EQ(m.move(from, link), EEXIST);

        const QString free = dir.file(QStringLiteral("free.jpg"));
        // The successful move comes last because it uses up the source that the refused moves
        // needed to leave in place.
        EXPECT_EQ(m.move(from, free), 0);
        EXPECT_EQ(readFile(free), "new");
        EXPECT_FALSE(QFileInfo::exists(from));
    }
}

TEST(SafeFileCalls, AFolderMovesOnlyToAFreeName) {
    // linkThenUnlink is not in this list, because a folder cannot be given a second hard link.
    for (const auto move : {&renameNoReplace, &renameUnlessTaken}) {
        test::TempDir dir;
        const QString folder = dir.mkdir(QStringLiteral("folder"));
        // rename(2) alone would put a folder over an empty one.
        const QString taken = dir.mkdir(QStringLiteral("taken"));
        EXPECT_EQ(move(folder, taken), EEXIST);
        EXPECT_EQ(move(folder, dir.file(QStringLiteral("moved"))), 0);
        EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("moved"))).isDir());
    }
}

// The volume of an exFAT stick mounted through FUSE: no hard links, no rename
// flags. Every move still refuses a taken name, and a move that fails gives
// the move's own reason, never the refused link's EPERM (read as "read-only").
TEST(SafeFileCalls, MovesOnANoLinkVolumeRefuseTakenNamesAndGiveTheRealReason) {
    test::TempDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    test::expectNoLinkVolumeWhereAsked(dir.path());
    const QString from = dir.write(QStringLiteral("Holiday/beach.jpg"), "new");
    const QString taken = dir.write(QStringLiteral("Holiday/taken.jpg"), "theirs");
    const QString folder = dir.mkdir(QStringLiteral("Holiday/folder"));
    const QString emptyFolder = dir.mkdir(QStringLiteral("Holiday/empty"));
    const QString dangling = dir.file(QStringLiteral("Holiday/link.jpg"));
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("nowhere")), dangling));

    EXPECT_EQ(renameNoReplace(from, taken), EEXIST);
    EXPECT_EQ(renameNoReplace(from, dangling), EEXIST);
    EXPECT_EQ(renameNoReplace(folder, emptyFolder), EEXIST);
    // A missing source must come back as ENOENT, even though the target name is free.
    EXPECT_EQ(renameNoReplace(dir.file(QStringLiteral("Holiday/missing.jpg")), dir.file(QStringLiteral("Holiday/x.jpg"))),
              ENOENT);
    EXPECT_EQ(readFile(taken), "theirs");
    EXPECT_EQ(readFile(from), "new");

    EXPECT_EQ(renameNoReplace(from, dir.file(QStringLiteral("Holiday/sunset.jpg"))), 0);
    EXPECT_EQ(readFile(dir.file(QStringLiteral("Holiday/sunset.jpg"))), "new");
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_EQ(renameNoReplace(folder, dir.file(QStringLiteral("Holiday/moved"))), 0);
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("Holiday/moved"))).isDir());

    // A folder this user cannot write to: no permission (EACCES), as a rename says.
    const QString holiday = dir.file(QStringLiteral("Holiday"));
    ::chmod(QFile::encodeName(holiday).constData(), 0755);
    // Permission checks mean little for a superuser, so the child gives up its rights first, a
    // step the test process could not take back. Code 100 marks a failure to do so and cannot be
    // mistaken for the expected EACCES.
    const test::ChildOutcome outcome = test::runInChild([&] {
        if (!test::dropToUnprivilegedUser()) return 100;
        return renameNoReplace(dir.file(QStringLiteral("Holiday/sunset.jpg")), dir.file(QStringLiteral("Holiday/b.jpg")));
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, EACCES);
}

// The lock a move without the no-replace step takes: another holder is kept
// out while it lives, and a move waits for a holder, then gives up (EBUSY)
// without moving anything.
TEST(SafeFileCalls, AFolderLockKeepsOtherHoldersOutAndAMoveWaitsForIt) {
    test::TempDir dir;
    const QString from = dir.write(QStringLiteral("a.jpg"), "a");
    // flock ties a lock to the open file description, not to the process. This separate open
    // therefore competes with FolderLock just as another program would.
    const int other = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    {
        // The lock lives as long as this block. That the other descriptor gets the lock right
        // after it shows that the destructor let go.
        const FolderLock lock(dir.path());
        EXPECT_EQ(lock.error(), 0);
        EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(errno, EWOULDBLOCK);
    }
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(renameUnlessTaken(from, dir.file(QStringLiteral("b.jpg"))), EBUSY);
    EXPECT_EQ(readFile(from), "a");
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("b.jpg"))));
    ::close(other);
    // The same move works once the descriptor is closed, which drops its lock, so the EBUSY came
    // from the lock and from nothing else.
    EXPECT_EQ(renameUnlessTaken(from, dir.file(QStringLiteral("b.jpg"))), 0);
}

TEST(SafeFileCalls, ACopyIsExclusiveAndKeepsThePermissionBits) {
    test::TempDir dir;
    const QString from = dir.write(QStringLiteral("a.jpg"), QByteArray(600'000, 'a'));
    ::chmod(QFile::encodeName(from).constData(), 0640);
    const QString taken = dir.write(QStringLiteral("taken.jpg"), "theirs");
    // The refused copy must leave the existing file as it was, so its contents are read again.
    EXPECT_EQ(copyFileExclusive(from, taken), EEXIST);
    EXPECT_EQ(readFile(taken), "theirs");

    const QString to = dir.file(QStringLiteral("b.jpg"));
    ASSERT_EQ(copyFileExclusive(from, to), 0);
    EXPECT_EQ(readFile(to), readFile(from));
    struct stat st {};
    ::stat(QFile::encodeName(to).constData(), &st);
    // The mask cuts off the file type that st_mode also holds and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SafeFileCalls, ACopyThatRunsOutOfSpaceLeavesNothingBehind) {
    test::TempDir dir;
    const QString from = dir.write(QStringLiteral("a.jpg"), QByteArray(600'000, 'a'));
    const QString to = dir.file(QStringLiteral("b.jpg"));
    // A file size limit makes the disk "full" half way through the copy.
    const test::ChildOutcome outcome = test::runInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit is half of the 600,000 bytes to copy, so the file exists and holds data when a
        // write fails with EFBIG. SIGXFSZ has to be ignored, since its default action would kill
        // the child before the call could clean up and return. The hard limit is lowered as well,
        // and an ordinary process cannot raise that again, so this belongs in a child.
        const rlimit limit{300'000, 300'000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return copyFileExclusive(from, to);
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, EFBIG);
    EXPECT_FALSE(QFileInfo::exists(to));
}

// Lists the temporary files of replacements, named like ".settings.json.saving-1". They start with
// a dot, so the Hidden filter is needed to see them. Only the top folder is searched, not the ones
// below it.
QStringList savingLeftovers(const test::TempDir& dir) {
    return QDir(dir.path()).entryList({QStringLiteral(".*.saving-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

TEST(SafeFileCalls, ReplacingContentsGivesExactlyTheModeAndFollowsALink) {
    test::TempDir dir;
    const QString real = dir.write(QStringLiteral("dotfiles/settings.json"), "old");
    const QString link = dir.file(QStringLiteral("settings.json"));
    ASSERT_TRUE(QFile::link(real, link));
    // With a umask of 0 nothing is masked out, so the 0600 found later must come from the call
    // itself. The umask belongs to the whole process and is put back before the assertion, which
    // could leave the test early.
    const mode_t umask = ::umask(0);
    const int error = replaceFileContents(link, "new", 0600);
    ::umask(umask);
    ASSERT_EQ(error, 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(real), "new");
    struct stat st {};
    ::stat(QFile::encodeName(real).constData(), &st);
    // The wider mask takes in the setuid, setgid and sticky bits, so none of those may be set
    // either.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(savingLeftovers(dir).isEmpty());
    // The real file is in a subfolder that savingLeftovers does not search, so that folder is
    // listed in full: nothing but the settings file may be there.
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("dotfiles")))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) == QStringList{"settings.json"});
}

TEST(SafeFileCalls, AReplacementThatRunsOutOfSpaceKeepsTheOldContents) {
    test::TempDir dir;
    const QString path = dir.write(QStringLiteral("settings.json"), "old");
    const test::ChildOutcome outcome = test::runInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{300'000, 300'000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return replaceFileContents(path, QByteArray(600'000, 'n'), 0600);
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, EFBIG);
    // The failure comes with part of the new contents already written, so the old file can only
    // survive if the new bytes went somewhere else first.
    EXPECT_EQ(readFile(path), "old");
    EXPECT_TRUE(savingLeftovers(dir).isEmpty());
}

TEST(SafeFileCalls, OnlyStaleLeftoversOfAReplacementAreRemoved) {
    test::TempDir dir;
    const QString path = dir.write(QStringLiteral("settings.json"), "old");
    // A save under way in another process, one cut short long ago, and others' files.
    const QString fresh = dir.write(QStringLiteral(".settings.json.saving-1"), "new");
    const QString stale = dir.write(QStringLiteral(".settings.json.saving-2"), "ne");
    const QString otherFile = dir.write(QStringLiteral(".window.json.saving-3"), "ne");
    const QString similar = dir.write(QStringLiteral("settings.json.saving-4"), "ne");
    const QDateTime now = QDateTime::currentDateTime();
    // The two files that do not belong to settings.json are made old as well, so only their names
    // can save them. The fresh one has the right name and is saved by its age alone.
    for (const QString& old : {stale, otherFile, similar}) {
        // Sets access and modification time to two hours, 7200 s, before the time handed to the
        // call.
        const struct timespec times[2] = {{now.toSecsSinceEpoch() - 7200, 0}, {now.toSecsSinceEpoch() - 7200, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(old).constData(), times, 0);
    }
    // Of the five files only ".settings.json.saving-2" has both the right name and the age, hence
    // a count of 1.
    EXPECT_EQ(removeStaleReplacements(path, now), 1);
    EXPECT_FALSE(QFileInfo::exists(stale));
    for (const QString& kept : {path, fresh, otherFile, similar}) EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
}

// Global because the hook below is a lambda without captures and cannot reach a local counter.
int g_steps = 0;

TEST(SafeFileCalls, EveryChangeOfTheDiskIsAStepTheHookSees) {
    test::TempDir dir;
    const QString from = dir.write(QStringLiteral("a.jpg"), QByteArray(1'000'000, 'a'));
    // Set to zero here and not only at its definition, so a repeated run of the test in one
    // process counts afresh.
    g_steps = 0;
    setDiskStepHook([] { ++g_steps; });
    EXPECT_EQ(copyFileExclusive(from, dir.file(QStringLiteral("b.jpg"))), 0);
    const int copySteps = g_steps;
    EXPECT_EQ(renameNoReplace(from, dir.file(QStringLiteral("c.jpg"))), 0);
    setDiskStepHook(nullptr);
    // The file is made, then written in several pieces; the move is one more.
    EXPECT_GT(copySteps, 3);
    // The counter keeps running across both calls, so the difference is what the move added: one
    // step.
    EXPECT_EQ(g_steps, copySteps + 1);
}

}  // namespace
}  // namespace glimra
