// Every command that changes the user's files, killed (SIGKILL) at many points:
// just before each of its steps that change the disk, and at times spread over
// the stretch from its start to its first step, from each step to the next and
// from the last to its end (inside writes, flushes and calls that take no step
// of their own). After every kill the folders are checked as the next start
// finds them:
// - what the user sees (every name not hidden) is exactly as it was before the
//   command or as a finished command leaves it: nothing half-written, nothing
//   half-moved;
// - every file of the user's is whole under a name, or in the Bin with a whole
//   record of the place it came from (the Bin holds nothing else, no copy of a
//   file still in its place, and no record without its item);
// - the sweep of stale hidden files that the next start runs leaves none, and
//   touches nothing the user sees.
// The tests run twice: as they are, and with hard links and both rename flags
// (the atomic swap, the refusal of a taken name) refused by a preloaded
// library, as on an exFAT stick mounted through FUSE, so that every fallback
// (a copied backup, a plain rename under the folder's lock) is killed too.
// A new write path joins with a row in one of the tables of commands below.

#include "crash_safety/kill_harness.h"

#include "edit/photo_editor.h"
#include "info/clean_copy.h"
#include "media/file_name_rules.h"
#include "media/safe_replace.h"
#include "media/temporary_files.h"
#include "model/viewer_model.h"
#include "platform/defaults_store.h"
#include "platform/file_paths.h"
#include "platform/freedesktop_trash.h"
#include "support/exif_fixture.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace glimra {
namespace {

using test::KillPoint;
using test::KillRun;
using test::readFile;

// Kills in each stretch of a command (from its start to its first step, from
// each step to the next, from the last to its end), spread evenly over the
// stretch as the finished run timed it; the first at the step itself.
constexpr int kKillsPerStretch = 10;
// The next start comes this long after the kill, so every hidden item is stale.
constexpr qint64 kNextStartLaterSeconds = 2 * kStaleTemporarySeconds;
constexpr int kChildDeadlineMs = 30'000;
// The folder below the fixture's root that holds the Bin.
const QString kBinHome = QStringLiteral("data");

// A camera JPEG with Exif (make, serial number, GPS) and pixels that do not
// compress away.
QByteArray makeCameraPhoto(int width, int height) {
    {
        QImage image(width, height, QImage::Format_RGB32);
        QRandomGenerator noise(7);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) line[x] = 0xff000000u | (noise.generate() & 0xffffffu);
        }
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(95);
        writer.write(image);
        return test::withSegments(buffer.data(), test::exifSegment(test::buildTiff(test::cameraLayout(false))));
    }
}

// Large enough that its copies are written in several pieces.
const QByteArray& cameraPhoto() {
    static const QByteArray bytes = makeCameraPhoto(640, 480);
    return bytes;
}

// For the editor, which decodes and renders the photo on every run: one piece.
const QByteArray& smallCameraPhoto() {
    static const QByteArray bytes = makeCameraPhoto(320, 240);
    return bytes;
}

const QByteArray kOtherPhoto = QByteArray("another photo of the user's ") + QByteArray(40'000, 'd');
const QByteArray kChosenFile = QByteArray("a file the user chose to write over ") + QByteArray(30'000, 'c');

// Where fixtures go: a memory file system when there is one. A killed process's
// writes outlive it in the page cache, flushed or not, so the folders look the
// same as on a disk, and the thousand runs take far less time.
QString fixtureBase() {
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    return memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
}

// The user's folders, the Bin and the settings folder, all in a fresh folder.
struct Fixture {
    QTemporaryDir dir{fixtureBase() + QStringLiteral("/glimra-crash-XXXXXX")};
    QString root = QFileInfo(dir.path()).canonicalFilePath();
    QString folder = root + QStringLiteral("/Holiday");
    // A folder picked in a save dialog.
    QString chosen = root + QStringLiteral("/Chosen");
    QString dataHome = root + QLatin1Char('/') + kBinHome;
    QString config = root + QStringLiteral("/config/Glimra");
    FreedesktopTrash trash{dataHome};
    // What a command's preparation made for it to work on.
    std::optional<TrashedItem> binned;
    QString replacement;
    std::optional<FileIdentity> identity;

    Fixture() {
        QDir().mkpath(folder);
        QDir().mkpath(chosen);
        QDir().mkpath(config);
    }
    QString photo() const { return folder + QStringLiteral("/beach.jpg"); }
    QString at(const QString& relative) const { return root + QLatin1Char('/') + relative; }
    QString write(const QString& relative, const QByteArray& bytes) const {
        const QString path = at(relative);
        QDir().mkpath(parentPath(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
        return path;
    }
    QString settingsFile() const { return config + QStringLiteral("/settings.json"); }
};

// ---- What the folders hold ----

bool isHiddenName(const QString& name) { return name.startsWith(QLatin1Char('.')); }

struct FolderState {
    // Every entry not hidden, by path below the root: a file's bytes, or what
    // else stands there.
    QMap<QString, QByteArray> visible;
    // Hidden entries (not looked into).
    QStringList hidden;
};

void collect(const QString& root, const QString& relative, FolderState& state) {
    const QDir dir(relative.isEmpty() ? root : root + QLatin1Char('/') + relative);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = relative.isEmpty() ? entry.fileName() : relative + QLatin1Char('/') + entry.fileName();
        if (path == kBinHome) continue;
        if (isHiddenName(entry.fileName())) {
            state.hidden.append(path);
        } else if (entry.isSymLink()) {
            state.visible.insert(path, "<link to " + QFile::encodeName(entry.symLinkTarget()) + '>');
        } else if (entry.isDir()) {
            state.visible.insert(path, "<folder>");
            collect(root, path, state);
        } else {
            state.visible.insert(path, readFile(entry.filePath()));
        }
    }
}

// The folders the user and the program see; the Bin is looked at on its own.
FolderState stateOf(const Fixture& f) {
    FolderState state;
    collect(f.root, {}, state);
    return state;
}

struct BinItem {
    QString name;
    QByteArray bytes;
    std::optional<QString> recordedPath;  // none: no whole record
};

// A record as the Bin writes it, whole: its header, the place and the date.
std::optional<QString> recordedPathOf(const QByteArray& record) {
    const QByteArray header("[Trash Info]\nPath=");
    if (!record.startsWith(header) || !record.endsWith('\n') || !record.contains("\nDeletionDate=")) return std::nullopt;
    const QByteArray encoded = record.mid(header.size(), record.indexOf('\n', header.size()) - header.size());
    return QFile::decodeName(QByteArray::fromPercentEncoding(encoded));
}

QString binInfo(const Fixture& f) { return f.dataHome + QStringLiteral("/Trash/info/"); }

// The Bin's records without their item: a move or put-back cut short.
QStringList orphanRecordsOf(const Fixture& f) {
    const QString files = f.dataHome + QStringLiteral("/Trash/files/");
    QStringList orphans;
    for (const QString& record : QDir(binInfo(f)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!QFileInfo::exists(files + record.chopped(QStringLiteral(".trashinfo").size())) &&
            !QFileInfo(files + record.chopped(QStringLiteral(".trashinfo").size())).isSymLink())
            orphans.append(record);
    return orphans;
}

QList<BinItem> binOf(const Fixture& f) {
    const QString files = f.dataHome + QStringLiteral("/Trash/files/");
    const QString info = f.dataHome + QStringLiteral("/Trash/info/");
    QList<BinItem> items;
    for (const QString& name : QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        BinItem item{name, readFile(files + name), std::nullopt};
        if (QFileInfo(files + name).isDir()) item.bytes = "<folder>";
        if (QFile::exists(info + name + QStringLiteral(".trashinfo")))
            item.recordedPath = recordedPathOf(readFile(info + name + QStringLiteral(".trashinfo")));
        items.append(item);
    }
    return items;
}

// A file of the user's that must survive: where it belongs and its bytes.
struct Original {
    QString path;
    QByteArray bytes;
};

// The user's files before the command: the folders' files (not the program's
// settings, not what the user chose to write over), what the Bin held, and the
// photos kept in hidden backup folders, which belong at their photo's place.
QList<Original> originalsOf(const Fixture& f, const FolderState& before, const QStringList& replacedOnPurpose) {
    QList<Original> originals;
    for (auto it = before.visible.begin(); it != before.visible.end(); ++it) {
        if (it.value() == "<folder>" || it.key().startsWith(QStringLiteral("config/")) ||
            replacedOnPurpose.contains(it.key()))
            continue;
        originals.append({f.at(it.key()), it.value()});
    }
    for (const BinItem& item : binOf(f))
        if (item.recordedPath) originals.append({*item.recordedPath, item.bytes});
    for (const QString& hidden : before.hidden) {
        if (!matchesTempName(fileNameOf(hidden), kBackupPrefix)) continue;
        const QString backup = f.at(hidden);
        for (const QString& name : QDir(backup).entryList(QDir::Files | QDir::Hidden))
            originals.append({parentPath(backup) + QLatin1Char('/') + name, readFile(backup + QLatin1Char('/') + name)});
    }
    return originals;
}

QString describe(const QMap<QString, QByteArray>& visible) {
    QString text;
    for (auto it = visible.begin(); it != visible.end(); ++it)
        text += QStringLiteral("  %1 (%2 bytes)\n").arg(it.key()).arg(it.value().size());
    return text.isEmpty() ? QStringLiteral("  (nothing)\n") : text;
}

// ---- The commands ----

struct CrashCommand {
    QString name;
    // Makes what the command starts from.
    std::function<void(Fixture&)> prepare;
    // The command as the program runs it; in the child; 0 when it succeeded.
    std::function<int(Fixture&)> run;
    // Paths below the root that the user chose to write over: they may be lost.
    QStringList replacedOnPurpose;
    // What the next start does about what a kill left: the sweep of each folder
    // it opens (here the photo's and the chosen one).
    std::function<void(Fixture&)> nextStart = [](Fixture& f) {
        for (const QString& folder : {f.folder, f.chosen})
            sweepStaleTempFiles(folder, QDateTime::currentDateTime(), f.trash);
    };
    // What the user may also see after a kill, from the state before: a command
    // that takes back its own change (a replace whose original the Bin refused)
    // stopped before that ends as the change itself.
    std::function<QMap<QString, QByteArray>(const QMap<QString, QByteArray>& before)> alsoFinished;
};

void writePhotos(Fixture& f) {
    f.write(QStringLiteral("Holiday/beach.jpg"), cameraPhoto());
    f.write(QStringLiteral("Holiday/dune.jpg"), kOtherPhoto);
}

void writeSmallPhotos(Fixture& f) {
    f.write(QStringLiteral("Holiday/beach.jpg"), smallCameraPhoto());
    f.write(QStringLiteral("Holiday/dune.jpg"), kOtherPhoto);
}

// Sets an entry's dates back by that many seconds (a link's own).
void dateBack(const QString& path, qint64 seconds) {
    const qint64 then = QDateTime::currentSecsSinceEpoch() - seconds;
    const struct timespec times[2] = {{then, 0}, {then, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// A hidden leftover of an earlier run.
void makeStale(const QString& path) { dateBack(path, 3 * kStaleTemporarySeconds); }

// Time passes until the next start: every hidden entry and what it holds, and
// the Bin's records, get older.
void ageHiddenEntries(const Fixture& f, const QStringList& hidden) {
    for (const QString& record : QDir(binInfo(f)).entryList(QDir::Files | QDir::Hidden))
        dateBack(binInfo(f) + record, kNextStartLaterSeconds);
    for (const QString& relative : hidden) {
        const QString path = f.at(relative);
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            for (const QString& name : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                dateBack(path + QLatin1Char('/') + name, kNextStartLaterSeconds);
        dateBack(path, kNextStartLaterSeconds);
    }
}

// A file in the chosen folder that a save there writes over.
const QString kChosenPath = QStringLiteral("Chosen/poster.jpg");
void writeChosenFile(Fixture& f) { f.write(kChosenPath, kChosenFile); }

const PhotoEditor::Edit kTurnedEdit{QRectF(0, 0, 1, 1), 1, false, {}};

int failed(bool failure) { return failure ? 1 : 0; }

QList<CrashCommand> fileCommands() {
    return {
        {QStringLiteral("rename"), writePhotos,
         [](Fixture& f) { return renameInPlace(f.photo(), f.folder + QStringLiteral("/sunset at the beach.jpg")); }},
        {QStringLiteral("rename undo"),
         [](Fixture& f) {
             writePhotos(f);
             ::rename(QFile::encodeName(f.photo()).constData(),
                      QFile::encodeName(f.folder + QStringLiteral("/sunset.jpg")).constData());
         },
         [](Fixture& f) { return renameInPlace(f.folder + QStringLiteral("/sunset.jpg"), f.photo()); }},
        {QStringLiteral("duplicate"),
         [](Fixture& f) {
             writePhotos(f);
             f.write(QStringLiteral("Holiday/beach copy.jpg"), kOtherPhoto);
         },
         [](Fixture& f) { return failed(!duplicateBeside(f.photo(), QStringLiteral("copy"))); }},
        {QStringLiteral("move to the Bin"), writePhotos,
         [](Fixture& f) { return failed(!f.trash.moveToTrash(f.photo())); }},
        {QStringLiteral("undo of move to the Bin"),
         [](Fixture& f) {
             writePhotos(f);
             // An earlier item of the same name waits in the Bin too.
             f.write(QStringLiteral("Elsewhere/beach.jpg"), kOtherPhoto);
             ASSERT_TRUE(f.trash.moveToTrash(f.at(QStringLiteral("Elsewhere/beach.jpg"))));
             const auto moved = f.trash.moveToTrash(f.photo());
             ASSERT_TRUE(moved);
             f.binned = *moved;
         },
         [](Fixture& f) { return failed(!f.trash.restore(*f.binned, f.binned->original)); }},
    };
}

const QByteArray kNewVersion(600'000, 'n');

// The photos and a new version of beach.jpg, finished under its hidden name as
// the editor leaves it.
void writePhotosAndNewVersion(Fixture& f) {
    writePhotos(f);
    f.identity = FileIdentity::of(f.photo());
    f.replacement = f.folder + QLatin1Char('/') + temporaryName(kEditPrefix, QStringLiteral("jpg"));
    f.write(f.replacement.mid(f.root.size() + 1), kNewVersion);
}

// A Bin that is there but takes nothing more (full, or gone since it was
// looked at): the replace takes itself back.
class RefusingBin final : public Trash {
public:
    explicit RefusingBin(Trash& bin) : m_bin(bin) {}
    Expected<TrashedItem, FileError> moveToTrash(const QString& path, const QString&) override {
        return unexpected(FileError::fromErrno(ENOSPC, quotedName(fileNameOf(path)) +
                                                           QStringLiteral(" couldn’t be moved to the Bin.")));
    }
    std::optional<FileError> prepareFor(const QString& path) override { return m_bin.prepareFor(path); }
    Expected<QString, FileError> restore(const TrashedItem& item, const QString& destination) override {
        return m_bin.restore(item, destination);
    }
    int removeOrphanRecords(const QString& folder, const QDateTime& now) override {
        return m_bin.removeOrphanRecords(folder, now);
    }

private:
    Trash& m_bin;
};

QList<CrashCommand> replaceCommands() {
    CrashCommand refused{QStringLiteral("replace whose original the Bin refuses"), writePhotosAndNewVersion,
                         [](Fixture& f) {
                             RefusingBin bin(f.trash);
                             // Succeeds by failing, with the original back in its place.
                             return failed(!replaceWithBackup(f.photo(), f.replacement, ReplaceSteps::standard(bin),
                                                              f.identity)
                                                .has_value());
                         }};
    refused.alsoFinished = [](const QMap<QString, QByteArray>& before) {
        QMap<QString, QByteArray> replaced = before;
        replaced.insert(QStringLiteral("Holiday/beach.jpg"), kNewVersion);
        return replaced;
    };
    return {
        {QStringLiteral("replace through a backup"), writePhotosAndNewVersion,
         [](Fixture& f) {
             return failed(replaceWithBackup(f.photo(), f.replacement, ReplaceSteps::standard(f.trash), f.identity)
                               .has_value());
         }},
        refused,
        {QStringLiteral("sweep of an interrupted replace"),
         [](Fixture& f) {
             f.write(QStringLiteral("Holiday/beach.jpg"), QByteArray(300'000, 'n'));
             const QString backup = temporaryName(kBackupPrefix, {});
             f.write(QStringLiteral("Holiday/") + backup + QStringLiteral("/beach.jpg"), cameraPhoto());
             const QString copy = temporaryName(kCopyPrefix, QStringLiteral("jpg"));
             f.write(QStringLiteral("Holiday/") + copy, QByteArray(100'000, 'h'));
             makeStale(f.folder + QLatin1Char('/') + backup + QStringLiteral("/beach.jpg"));
             makeStale(f.folder + QLatin1Char('/') + backup);
             makeStale(f.folder + QLatin1Char('/') + copy);
         },
         [](Fixture& f) {
             sweepStaleTempFiles(f.folder, QDateTime::currentDateTime(), f.trash);
             return 0;
         }},
    };
}

// The editor renders the photo on every run: its commands are two entries.
QList<CrashCommand> editorReplaceCommands() {
    return {
        // The window's save step, as Replace Original runs it in the background.
        {QStringLiteral("edit: replace the original"), writeSmallPhotos,
         [](Fixture& f) { return failed(!ViewerModel::writeEditedPhoto(kTurnedEdit, f.photo(), true, f.trash)); }},
    };
}

QList<CrashCommand> editorCopyCommands() {
    return {
        // The window's save step, as Save a Copy (and the unsaved-edits question's Save) runs it.
        {QStringLiteral("edit: save a copy"), writeSmallPhotos,
         [](Fixture& f) { return failed(!ViewerModel::writeEditedPhoto(kTurnedEdit, f.photo(), false, f.trash)); }},
        {QStringLiteral("edit: save as, over a chosen file"),
         [](Fixture& f) {
             writeSmallPhotos(f);
             writeChosenFile(f);
         },
         [](Fixture& f) {
             return failed(!PhotoEditor::writeReplacing(kTurnedEdit, f.photo(), f.at(kChosenPath)));
         },
         {kChosenPath}},
    };
}

QList<CrashCommand> cleanCopyCommands() {
    return {
        {QStringLiteral("clean copy beside the photo"), writePhotos,
         [](Fixture& f) { return failed(!CleanCopy::saveCopy(f.photo(), CleanCopy::Mode::noLocation)); }},
        {QStringLiteral("clean copy over a chosen file"),
         [](Fixture& f) {
             writePhotos(f);
             writeChosenFile(f);
         },
         [](Fixture& f) {
             return failed(!CleanCopy::saveCopyTo(f.photo(), CleanCopy::Mode::noEXIF, f.at(kChosenPath)));
         },
         {kChosenPath}},
    };
}

QList<CrashCommand> settingsCommands() {
    return {
        {QStringLiteral("settings save"),
         [](Fixture& f) {
             DefaultsStore store(f.settingsFile());
             store.setString(QStringLiteral("sortOrder"), QStringLiteral("name"));
             store.setData(QStringLiteral("windowFrames"), QByteArray(30'000, 'o'));
             ASSERT_TRUE(store.synchronize());
         },
         [](Fixture& f) {
             DefaultsStore store(f.settingsFile());
             store.setString(QStringLiteral("sortOrder"), QStringLiteral("date"));
             store.setData(QStringLiteral("windowFrames"), QByteArray(60'000, 'n'));
             store.setBool(QStringLiteral("loopVideos"), true);
             return failed(!store.synchronize());
         },
         {},
         // The store's load clears what a save cut short left.
         [](Fixture& f) { DefaultsStore store(f.settingsFile()); }},
    };
}

// ---- The runs and the checks ----

// Whether the folders after a run (killed or not) are what a kill may leave,
// before and after the next start's sweep.
::testing::AssertionResult leftSafely(Fixture& f, const CrashCommand& command, const FolderState& before,
                                      const QList<Original>& originals, const QMap<QString, QByteArray>& finished) {
    const FolderState killed = stateOf(f);
    const bool otherEnd = command.alsoFinished && killed.visible == command.alsoFinished(before.visible);
    if (killed.visible != before.visible && killed.visible != finished && !otherEnd)
        return ::testing::AssertionFailure() << "what the user sees is neither the state before nor after:\n"
                                             << describe(killed.visible).toStdString() << "before:\n"
                                             << describe(before.visible).toStdString() << "after:\n"
                                             << describe(finished).toStdString();

    ageHiddenEntries(f, killed.hidden);
    command.nextStart(f);
    const FolderState swept = stateOf(f);
    if (!swept.hidden.isEmpty())
        return ::testing::AssertionFailure() << "the sweep left " << swept.hidden.join(QLatin1Char(' ')).toStdString();
    if (swept.visible != killed.visible)
        return ::testing::AssertionFailure() << "the sweep changed what the user sees:\n"
                                             << describe(swept.visible).toStdString();

    if (const QStringList orphans = orphanRecordsOf(f); !orphans.isEmpty())
        return ::testing::AssertionFailure() << "the Bin keeps records of items it does not hold: "
                                             << orphans.join(QLatin1Char(' ')).toStdString();
    const QList<BinItem> bin = binOf(f);
    for (const BinItem& item : bin) {
        if (!item.recordedPath)
            return ::testing::AssertionFailure() << "the Bin holds " << item.name.toStdString()
                                                 << " without a whole record of its place";
        // Putting back such an item would replace a file by the same bytes.
        const QString place = item.recordedPath->mid(f.root.size() + 1);
        if (item.recordedPath->startsWith(f.root + QLatin1Char('/')) && swept.visible.value(place) == item.bytes)
            return ::testing::AssertionFailure() << "the Bin holds a copy of " << place.toStdString()
                                                 << ", which is still in its place";
        const bool isOriginal = std::any_of(originals.begin(), originals.end(),
                                            [&](const Original& o) { return o.bytes == item.bytes; });
        if (!isOriginal)
            return ::testing::AssertionFailure() << "the Bin holds " << item.name.toStdString() << " ("
                                                 << item.bytes.size() << " bytes), none of the user's files";
    }
    for (const Original& original : originals) {
        const bool seen = std::any_of(swept.visible.begin(), swept.visible.end(),
                                      [&](const QByteArray& bytes) { return bytes == original.bytes; });
        const bool binned = std::any_of(bin.begin(), bin.end(), [&](const BinItem& item) {
            return item.bytes == original.bytes && item.recordedPath == original.path;
        });
        if (!seen && !binned)
            return ::testing::AssertionFailure() << original.path.toStdString() << " (" << original.bytes.size()
                                                 << " bytes) is lost: neither whole under a name nor in the Bin";
    }
    return ::testing::AssertionSuccess();
}

struct Tally {
    int kills = 0;
    int runs = 0;
};

// Runs the command once to its end, then once for every kill point: at each
// step and at each delay after it, and at each delay from the start.
Tally killThroughout(const CrashCommand& command) {
    SCOPED_TRACE(command.name.toStdString());
    Tally tally;
    QMap<QString, QByteArray> finished;
    int steps = 0;
    QList<qint64> times;
    {
        Fixture f;
        command.prepare(f);
        const FolderState before = stateOf(f);
        const QList<Original> originals = originalsOf(f, before, command.replacedOnPurpose);
        const KillRun run = test::runKilledAt([&] { return command.run(f); }, std::nullopt, kChildDeadlineMs);
        EXPECT_TRUE(run.finished && run.exitCode == 0) << "the command failed without a kill";
        EXPECT_EQ(run.stepTimesNs.size(), run.stepsReached + 2);
        if (!run.finished || run.exitCode != 0) return tally;
        finished = stateOf(f).visible;
        steps = run.stepsReached;
        times = run.stepTimesNs;
        EXPECT_TRUE(leftSafely(f, command, before, originals, finished));
    }

    QList<KillPoint> points;
    for (int step = 0; step + 1 < times.size(); ++step) {
        const qint64 stretchNs = times[step + 1] - times[step];
        for (int i = 0; i < kKillsPerStretch; ++i) {
            const KillPoint point{step, int(stretchNs * i / kKillsPerStretch / 1000)};
            if (points.isEmpty() || points.last().step != step || points.last().delayMicroseconds != point.delayMicroseconds)
                points.append(point);
        }
    }

    for (const KillPoint& point : points) {
        SCOPED_TRACE(::testing::Message() << "killed " << point.delayMicroseconds << " µs after step " << point.step);
        Fixture f;
        command.prepare(f);
        const FolderState before = stateOf(f);
        const QList<Original> originals = originalsOf(f, before, command.replacedOnPurpose);
        const KillRun run = test::runKilledAt([&] { return command.run(f); }, point, kChildDeadlineMs);
        ++tally.runs;
        if (run.killed) {
            ++tally.kills;
        } else {
            // The timer came after the end: the command must have finished well.
            EXPECT_TRUE(run.finished && run.exitCode == 0) << "exit " << run.exitCode;
        }
        const auto result = leftSafely(f, command, before, originals, finished);
        EXPECT_TRUE(result);
        if (!result) break;
    }
    // Every step was a kill point at least once (at the step itself).
    EXPECT_GE(tally.kills, steps);
    std::cout << "crash safety: " << command.name.toStdString() << ": " << tally.kills << " kills in " << tally.runs
              << " runs, " << steps << " disk steps" << std::endl;
    return tally;
}

void killEach(const QList<CrashCommand>& commands) {
    Tally all;
    for (const CrashCommand& command : commands) {
        const Tally tally = killThroughout(command);
        all.kills += tally.kills;
        all.runs += tally.runs;
    }
    std::cout << "crash safety: " << all.kills << " kills in all" << std::endl;
}

// The run under the preloaded stand-in for a volume without hard links or an
// atomic swap says so: its kills must reach the fallback paths.
TEST(CrashSafety, TheVolumeHasHardLinksAndRenameFlagsOnlyWhereTheRunExpectsThem) {
    const bool expectNone = qEnvironmentVariableIsSet("GLIMRA_EXPECT_NO_LINKS");
    Fixture f;
    const QString a = f.write(QStringLiteral("Holiday/a.jpg"), kOtherPhoto);
    const QString b = f.folder + QStringLiteral("/b.jpg");
    EXPECT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()) == 0, !expectNone);
    // Nor the rename that refuses a taken name.
    const QString c = f.folder + QStringLiteral("/c.jpg");
    EXPECT_EQ(::syscall(SYS_renameat2, AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD,
                        QFile::encodeName(c).constData(), RENAME_NOREPLACE) == 0,
              !expectNone);
}

TEST(CrashSafety, FileCommandsKilledAnywhereLeaveEveryFileWholeOrInTheBin) { killEach(fileCommands()); }

TEST(CrashSafety, ReplacingKilledAnywhereKeepsTheOldVersionOrPutsItInTheBin) { killEach(replaceCommands()); }

TEST(CrashSafety, TheEditorsReplaceKilledAnywhereKeepsTheOldVersionOrPutsItInTheBin) {
    killEach(editorReplaceCommands());
}

TEST(CrashSafety, TheEditorsCopiesKilledAnywhereAppearWholeOrNotAtAll) { killEach(editorCopyCommands()); }

TEST(CrashSafety, CleanCopiesKilledAnywhereAppearWholeOrNotAtAll) { killEach(cleanCopyCommands()); }

TEST(CrashSafety, TheSettingsFileKilledAnywhereHoldsTheOldOrTheNewValues) { killEach(settingsCommands()); }

}  // namespace
}  // namespace glimra
