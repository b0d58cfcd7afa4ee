#include "media/safe_replace.h"

#include "media/temporary_files.h"
#include "platform/freedesktop_trash.h"
#include "platform/safe_file_calls.h"
#include "support/child_process.h"
#include "support/fake_trash.h"
#include "support/no_link_volume.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace glimra {
namespace {

using test::readFile;

QStringList hiddenEntries(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".glimra-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// A photo in its folder and its new version, written and flushed beside it.
struct ReplaceFixture {
    test::TempDir dir;
    QString folder = dir.mkdir(QStringLiteral("Holiday"));
    QString photo = dir.write(QStringLiteral("Holiday/beach.jpg"), "old version");
    test::FakeTrash trash{dir.file(QStringLiteral("bin"))};

    QString newVersion(const QByteArray& bytes = "new version") {
        auto file = TemporaryFile::create(folder, kEditPrefix, QStringLiteral("jpg"));
        EXPECT_TRUE(file);
        EXPECT_FALSE(file.value().writeAndSync(bytes));
        const QString path = file->path();
        file.value().release();
        return path;
    }
};

TEST(SafeReplace, TheNewVersionTakesThePlaceAndTheOldOneGoesToTheBin) {
    ReplaceFixture f;
    ::chmod(QFile::encodeName(f.photo).constData(), 0640);
    ASSERT_EQ(::chown(QFile::encodeName(f.photo).constData(), 1234, 2345), 0);
    const bool hasAttributes = ::setxattr(QFile::encodeName(f.photo).constData(), "user.comment", "sunny", 5, 0) == 0;

    EXPECT_FALSE(replaceWithBackup(f.photo, f.newVersion(), ReplaceSteps::standard(f.trash)));

    EXPECT_EQ(readFile(f.photo), "new version");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(f.photo).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 2345u);
    if (hasAttributes) {
        char value[16] = {};
        EXPECT_EQ(::getxattr(QFile::encodeName(f.photo).constData(), "user.comment", value, sizeof value), 5);
        EXPECT_STREQ(value, "sunny");
    }
    ASSERT_EQ(f.trash.items().size(), 1);
    EXPECT_EQ(f.trash.items()[0].original, f.photo);
    EXPECT_EQ(readFile(f.trash.items()[0].trashed), "old version");
    EXPECT_TRUE(hiddenEntries(f.folder).isEmpty());
}

TEST(SafeReplace, WithoutHardLinksTheBackupIsACopy) {
    ReplaceFixture f;
    ReplaceSteps steps = ReplaceSteps::standard(f.trash);
    bool linkRefused = false;
    steps.makeBackup = [&](const QString& target, const QString& backup) {
        return makeBackup(target, backup, [](const char*, const char*) {
            errno = EPERM;
            return -1;
        });
    };
    const auto replaceStep = steps.replaceOriginal;
    steps.replaceOriginal = [&](const QString& target, const QString& replacement, const FileIdentity& expected) {
        // The backup is a file of its own, not a second name of the photo.
        struct stat st {};
        ::stat(QFile::encodeName(target).constData(), &st);
        linkRefused = st.st_nlink == 1;
        return replaceStep(target, replacement, expected);
    };
    EXPECT_FALSE(replaceWithBackup(f.photo, f.newVersion(), steps));
    EXPECT_TRUE(linkRefused);
    EXPECT_EQ(readFile(f.photo), "new version");
    ASSERT_EQ(f.trash.items().size(), 1);
    EXPECT_EQ(readFile(f.trash.items()[0].trashed), "old version");
    EXPECT_TRUE(hiddenEntries(f.folder).isEmpty());
}

TEST(SafeReplace, AFailedStepLeavesThePhotoAsItWasAndNothingHidden) {
    const FileError refused{EIO, QStringLiteral("refused"), QStringLiteral("by the test")};
    struct Case {
        const char* name;
        bool failBackup, failReplace;
    };
    for (const Case& c : {Case{"the backup fails", true, false}, Case{"the replace fails", false, true}}) {
        SCOPED_TRACE(c.name);
        ReplaceFixture f;
        ReplaceSteps steps = ReplaceSteps::standard(f.trash);
        if (c.failBackup) {
            const auto real = steps.makeBackup;
            // The real step by value: it lives in this block only.
            steps.makeBackup = [real, &refused](const QString& target,
                                                const QString& backup) -> Expected<FileIdentity, FileError> {
                real(target, backup);  // leaves a half-made backup behind
                return unexpected(refused);
            };
        }
        if (c.failReplace)
            steps.replaceOriginal = [&](const QString&, const QString&, const FileIdentity&) { return refused; };
        const auto failure = replaceWithBackup(f.photo, f.newVersion(), steps);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code, EIO);
        EXPECT_EQ(readFile(f.photo), "old version");
        EXPECT_TRUE(hiddenEntries(f.folder).isEmpty()) << hiddenEntries(f.folder).join(' ').toStdString();
        EXPECT_TRUE(f.trash.items().isEmpty());
    }
}

// The question promised the original a place in the Bin: a replace whose
// original cannot go there fails, with the photo as it was and nothing hidden,
// whether the volume has no Bin at all (asked before anything changes) or the
// Bin refuses the original after the swap (put back over the new version).
TEST(SafeReplace, AReplaceWhoseOriginalCannotGoToTheBinFailsAndChangesNothing) {
    const FileError noBin{0, QStringLiteral("“beach.jpg” couldn’t be moved to the Bin."),
                          QStringLiteral("Its volume has no Bin you can use, so nothing was moved.")};
    const struct Case {
        const char* name;
        void (*bin)(test::FakeTrash&, const FileError&);
        const char* reasonStart;
    } cases[] = {
        {"the volume has no Bin", [](test::FakeTrash& t, const FileError& e) { t.makeUnavailable(e); },
         "The original can’t be kept in the Bin on its volume, so nothing was changed."},
        {"the Bin refuses the original", [](test::FakeTrash& t, const FileError& e) { t.failMoves(e); },
         "The original couldn’t be moved to the Bin, so it is back in its place."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplaceFixture f;
        c.bin(f.trash, noBin);
        const auto failure = replaceWithBackup(f.photo, f.newVersion(), ReplaceSteps::standard(f.trash));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->description, QStringLiteral("“beach.jpg” couldn’t be replaced."));
        EXPECT_TRUE(failure->reason.startsWith(QString::fromUtf8(c.reasonStart))) << failure->reason.toStdString();
        EXPECT_FALSE(failure->isPermissionError());
        EXPECT_EQ(readFile(f.photo), "old version");
        EXPECT_TRUE(hiddenEntries(f.folder).isEmpty()) << hiddenEntries(f.folder).join(' ').toStdString();
        EXPECT_EQ(QDir(f.folder).entryList(QDir::Files | QDir::Hidden), QStringList{"beach.jpg"});
        EXPECT_TRUE(f.trash.items().isEmpty());
    }
}

// On an exFAT stick through FUSE the backup is a copy, the swap a rename under
// the folder's lock and the move to the Bin a rename too: the replace ends with
// the original in the Bin, as anywhere.
TEST(SafeReplace, OnANoLinkVolumeTheOriginalEndsInTheBin) {
    ReplaceFixture f;
    test::expectNoLinkVolumeWhereAsked(f.folder);
    FreedesktopTrash trash(f.dir.file(QStringLiteral("data")));
    EXPECT_FALSE(replaceWithBackup(f.photo, f.newVersion(), ReplaceSteps::standard(trash)));
    EXPECT_EQ(readFile(f.photo), "new version");
    EXPECT_TRUE(hiddenEntries(f.folder).isEmpty()) << hiddenEntries(f.folder).join(' ').toStdString();
    const QString files = f.dir.file(QStringLiteral("data/Trash/files/"));
    EXPECT_EQ(QDir(files).entryList(QDir::Files), QStringList{"beach.jpg"});
    EXPECT_EQ(readFile(files + QStringLiteral("beach.jpg")), "old version");
}

TEST(SafeReplace, APhotoMovedDeletedOrChangedDuringTheSaveIsNeverLost) {
    struct Case {
        const char* name;
        std::function<void(ReplaceFixture&)> meddle;  // what another program does before the swap
        QByteArray expectedAtPhoto;                    // empty: nothing there
        QString otherName;                             // where the old version lives on, if elsewhere
        QByteArray atOtherName;
        bool backupKept;
    };
    const Case cases[] = {
        {"deleted: the old version comes back",
         [](ReplaceFixture& f) { QFile::remove(f.photo); }, "old version", {}, {}, false},
        {"renamed: it lives on under its new name",
         [](ReplaceFixture& f) { QFile::rename(f.photo, f.folder + QStringLiteral("/renamed.jpg")); }, {},
         QStringLiteral("renamed.jpg"), "old version", false},
        {"replaced by another file: that file stays, the old version is kept hidden",
         [](ReplaceFixture& f) {
             const QString other = f.dir.write(QStringLiteral("Holiday/other.tmp"), "their version");
             ::rename(QFile::encodeName(other).constData(), QFile::encodeName(f.photo).constData());
         },
         "their version", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplaceFixture f;
        ReplaceSteps steps = ReplaceSteps::standard(f.trash);
        steps.replaceOriginal = [&](const QString& target, const QString& replacement, const FileIdentity& expected) {
            c.meddle(f);
            return replaceOriginal(target, replacement, expected);
        };
        const auto failure = replaceWithBackup(f.photo, f.newVersion(), steps);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->description, QStringLiteral("“beach.jpg” couldn’t be replaced."));
        EXPECT_TRUE(failure->reason.startsWith(
            QStringLiteral("It was moved, deleted or changed while the new version was being saved.")));
        EXPECT_EQ(readFile(f.photo), c.expectedAtPhoto);
        if (!c.otherName.isEmpty()) {
            EXPECT_EQ(readFile(f.folder + QLatin1Char('/') + c.otherName), c.atOtherName);
        }
        EXPECT_TRUE(f.trash.items().isEmpty());
        const QStringList hidden = hiddenEntries(f.folder);
        if (c.backupKept) {
            ASSERT_EQ(hidden.size(), 1);
            EXPECT_TRUE(failure->reason.contains(hidden[0])) << failure->reason.toStdString();
            EXPECT_EQ(readFile(f.folder + QLatin1Char('/') + hidden[0] + QStringLiteral("/beach.jpg")), "old version");
        } else {
            EXPECT_TRUE(hidden.isEmpty()) << hidden.join(' ').toStdString();
        }
    }
}

TEST(SafeReplace, ATargetThatIsNoLongerTheFileTheEditWasMadeFromIsNotReplaced) {
    ReplaceFixture f;
    const auto before = FileIdentity::of(f.photo);
    ASSERT_TRUE(before);
    // Another program saves over the photo (same name, new file) after the edit was read.
    const QString other = f.dir.write(QStringLiteral("Holiday/other.tmp"), "their version");
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(f.photo).constData()), 0);

    const auto failure = replaceWithBackup(f.photo, f.newVersion(), ReplaceSteps::standard(f.trash), before);
    ASSERT_TRUE(failure);
    EXPECT_EQ(readFile(f.photo), "their version");
    EXPECT_TRUE(hiddenEntries(f.folder).isEmpty());
    EXPECT_TRUE(f.trash.items().isEmpty());
}

// The kill test: a child replaces the photo and is killed (SIGKILL, so nothing
// of it runs after) just before its n-th change of the disk, for every n until
// it finishes. After each kill the photo's name holds the old or the new version
// whole, and a later sweep leaves no hidden entry; the old version is never lost.
int g_stepsLeft = 0;

TEST(SafeReplace, KilledAtAnyPointThePhotoIsWholeAndTheSweepCleansUp) {
    const QByteArray oldVersion(700'000, 'o');
    const QByteArray newVersion(700'000, 'n');
    constexpr int kMaxSteps = 200;
    int killedRuns = 0;
    bool finished = false;
    for (int killAt = 1; killAt <= kMaxSteps && !finished; ++killAt) {
        SCOPED_TRACE(killAt);
        test::TempDir dir;
        const QString folder = dir.mkdir(QStringLiteral("Holiday"));
        const QString photo = dir.write(QStringLiteral("Holiday/beach.jpg"), oldVersion);
        const QString dataHome = dir.file(QStringLiteral("data"));

        const test::ChildOutcome outcome = test::runInChild([&] {
            g_stepsLeft = killAt;
            setDiskStepHook([] {
                if (--g_stepsLeft == 0) ::raise(SIGKILL);
            });
            FreedesktopTrash trash(dataHome);
            auto file = TemporaryFile::create(folder, kEditPrefix, QStringLiteral("jpg"));
            if (!file || file.value().writeAndSync(newVersion)) return 100;
            const QString replacement = file->path();
            file.value().release();
            return replaceWithBackup(photo, replacement, ReplaceSteps::standard(trash)) ? 101 : 0;
        });
        ASSERT_FALSE(outcome.timedOut);
        if (outcome.exited) {
            ASSERT_EQ(outcome.code, 0);
            finished = true;
        } else {
            ASSERT_EQ(outcome.signal, SIGKILL);
            ++killedRuns;
        }

        const QByteArray atPhoto = readFile(photo);
        ASSERT_TRUE(atPhoto == oldVersion || atPhoto == newVersion) << "size " << atPhoto.size();

        FreedesktopTrash trash(dataHome);
        sweepStaleTempFiles(folder, QDateTime::currentDateTime().addSecs(2 * 3600), trash);
        EXPECT_TRUE(hiddenEntries(folder).isEmpty()) << hiddenEntries(folder).join(' ').toStdString();
        if (atPhoto == newVersion) {
            // The old version is in the Bin (under a second name when a kill left
            // the first one's record behind).
            const QString files = dataHome + QStringLiteral("/Trash/files/");
            const QStringList binned = QDir(files).entryList(QDir::Files);
            EXPECT_TRUE(std::any_of(binned.begin(), binned.end(),
                                    [&](const QString& name) { return readFile(files + name) == oldVersion; }))
                << binned.join(' ').toStdString();
        }
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(killedRuns, 8);
}

}  // namespace
}  // namespace glimra
