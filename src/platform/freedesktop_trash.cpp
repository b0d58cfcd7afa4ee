#include "platform/freedesktop_trash.h"

#include "platform/file_paths.h"
#include "platform/safe_file_calls.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glimra {
namespace {

// Every folder of a Bin is private to its user.
constexpr mode_t kTrashFolderMode = 0700;
constexpr mode_t kInfoFileMode = 0600;
// A name can hold this many bytes on the file systems we meet.
constexpr qsizetype kMaxNameBytes = 255;
// Far more than any Bin holds of one name; only guards against a loop.
constexpr int kMaxNameAttempts = 100'000;

const QString kInfoSuffix = QStringLiteral(".trashinfo");
// A record without its item is left over from a move cut short once it is this
// old; younger, it may belong to a move under way in another program.
constexpr qint64 kOrphanRecordSeconds = 3600;

QString couldNotTrash(const QString& name) {
    return quotedName(name) + QStringLiteral(" couldn’t be moved to the Bin.");
}

FileError noBinFor(const QString& name) {
    return FileError{0, couldNotTrash(name), QStringLiteral("Its volume has no Bin you can use, so nothing was moved.")};
}

QString couldNotRestore(const QString& name) {
    return quotedName(name) + QStringLiteral(" couldn’t be put back.");
}

std::optional<struct stat> linkStatus(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return st;
}

// A folder that is really a folder (not a link to one) and belongs to us.
bool isOwnFolder(const QString& path) {
    const auto st = linkStatus(path);
    return st && S_ISDIR(st->st_mode) && st->st_uid == ::getuid();
}

// Makes the folder when it is missing; true when a folder of ours stands there.
bool ensureOwnFolder(const QString& path) {
    if (::mkdir(QFile::encodeName(path).constData(), kTrashFolderMode) != 0 && errno != EEXIST) return false;
    return isOwnFolder(path);
}

bool ensureTrashLayout(const QString& trash) {
    return ensureOwnFolder(trash) && ensureOwnFolder(trash + QStringLiteral("/files")) &&
           ensureOwnFolder(trash + QStringLiteral("/info"));
}

// The name the item gets in the Bin: its own, then "stem.2.ext", "stem.3.ext"...
// with the stem shortened so that NAME.trashinfo still fits a file name.
QString candidateName(const QString& name, int attempt) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString number = attempt > 1 ? QStringLiteral(".%1").arg(attempt) : QString();
    auto bytes = [&] { return QFile::encodeName(stem + number + extension + kInfoSuffix).size(); };
    while (bytes() > kMaxNameBytes && !stem.isEmpty()) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
    }
    return stem + number + extension;
}

QByteArray infoContents(const QString& recordedPath) {
    QByteArray text("[Trash Info]\nPath=");
    text += QFile::encodeName(recordedPath).toPercentEncoding("/");
    text += "\nDeletionDate=";
    text += QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
    text += '\n';
    return text;
}

// The item's own path with its folder's links resolved, so that its volume and
// the path the Bin records are the real ones.
QString realItemPath(const QString& path) {
    const QString standard = standardizedPath(path);
    return resolvedPath(parentPath(standard)) + QLatin1Char('/') + fileNameOf(standard);
}

// A record in info/ whose item is missing from files/, old enough at now that
// no move is still under way.
bool isOrphanRecord(const QString& trash, const QString& itemName, const QDateTime& now) {
    const auto record = linkStatus(trash + QStringLiteral("/info/") + itemName + kInfoSuffix);
    if (!record || !S_ISREG(record->st_mode)) return false;
    const qint64 modified = qint64(record->st_mtim.tv_sec);
    return now.toSecsSinceEpoch() - modified >= kOrphanRecordSeconds &&
           !linkStatus(trash + QStringLiteral("/files/") + itemName);
}

bool removeRecord(const QString& trash, const QString& itemName) {
    diskStep();
    return ::unlink(QFile::encodeName(trash + QStringLiteral("/info/") + itemName + kInfoSuffix).constData()) == 0;
}

}  // namespace

FreedesktopTrash::FreedesktopTrash(QString dataHome, VolumeLookup volumeOf)
    : m_dataHome(std::move(dataHome)), m_volumeOf(std::move(volumeOf)) {}

QString FreedesktopTrash::homeTrashPath() const { return m_dataHome + QStringLiteral("/Trash"); }

std::optional<FreedesktopTrash::Volume> FreedesktopTrash::mountedVolumeOf(const QString& path) {
    const auto item = linkStatus(path);
    if (!item) return std::nullopt;
    QString top = standardizedPath(path);
    for (;;) {
        const QString parent = parentPath(top);
        if (parent == top) break;
        struct stat st {};
        if (::stat(QFile::encodeName(parent).constData(), &st) != 0 || st.st_dev != item->st_dev) break;
        top = parent;
    }
    return Volume{item->st_dev, top};
}

std::optional<QString> FreedesktopTrash::homeTrash() const {
    if (!QDir().mkpath(m_dataHome) || !ensureTrashLayout(homeTrashPath())) return std::nullopt;
    return homeTrashPath();
}

bool FreedesktopTrash::isOnHomeVolume(dev_t device) const {
    // The home Bin may not exist yet: its nearest existing folder tells the volume.
    for (QString folder = homeTrashPath();; folder = parentPath(folder)) {
        if (const auto home = m_volumeOf(folder)) return home->device == device;
        if (folder == parentPath(folder)) return false;
    }
}

std::optional<QString> FreedesktopTrash::volumeTrash(const QString& top) const {
    const QString uid = QString::number(::getuid());
    // An administrator's shared ".Trash" counts only when it is a real, sticky folder.
    const QString shared = top + QStringLiteral("/.Trash");
    const auto st = linkStatus(shared);
    if (st && S_ISDIR(st->st_mode) && (st->st_mode & S_ISVTX)) {
        const QString own = shared + QLatin1Char('/') + uid;
        if (ensureTrashLayout(own)) return own;
    }
    const QString own = top + QStringLiteral("/.Trash-") + uid;
    if (ensureTrashLayout(own)) return own;
    return std::nullopt;
}

int FreedesktopTrash::moveInto(const QString& trashFolder, const QString& path, const QString& recordedPath,
                               QString* trashed) const {
    const QString files = trashFolder + QStringLiteral("/files");
    const QString info = trashFolder + QStringLiteral("/info");
    const QString name = fileNameOf(path);
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const QString candidate = candidateName(name, attempt);
        const QByteArray infoPath = QFile::encodeName(info + QLatin1Char('/') + candidate + kInfoSuffix);
        // The record is made first and exclusively: it claims the name.
        diskStep();
        int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kInfoFileMode);
        // A record left by a move cut short does not take the name away.
        if (fd < 0 && errno == EEXIST && isOrphanRecord(trashFolder, candidate, QDateTime::currentDateTime()) &&
            removeRecord(trashFolder, candidate))
            fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kInfoFileMode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        const QByteArray contents = infoContents(recordedPath);
        int error = writeAll(fd, contents.constData(), contents.size());
        if (!error) error = syncFile(fd);
        if (::close(fd) != 0 && !error) error = errno;
        if (!error) {
            const QString target = files + QLatin1Char('/') + candidate;
            error = renameNoReplace(path, target);
            if (!error) {
                syncFolder(files);
                syncFolder(info);
                syncFolder(parentPath(path));
                *trashed = target;
                return 0;
            }
        }
        ::unlink(infoPath.constData());
        // A file without its record holds that name: take the next one.
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

std::optional<FileError> FreedesktopTrash::prepareFor(const QString& path) {
    const QString item = realItemPath(path);
    const auto volume = m_volumeOf(item);
    if (!volume) {
        const int error = errno;
        return FileError::fromErrno(error ? error : ENOENT, couldNotTrash(fileNameOf(item)));
    }
    // The home Bin, or the volume's own where a rename cannot reach home.
    const bool ready = isOnHomeVolume(volume->device) ? homeTrash().has_value() : volumeTrash(volume->top).has_value();
    if (!ready) return noBinFor(fileNameOf(item));
    return std::nullopt;
}

Expected<TrashedItem, FileError> FreedesktopTrash::moveToTrash(const QString& path, const QString& original) {
    const QString item = realItemPath(path);
    const QString name = fileNameOf(item);
    const QString recorded = original.isEmpty() ? item : realItemPath(original);
    const QString reportedOriginal = standardizedPath(original.isEmpty() ? path : original);
    if (!linkStatus(item)) {
        const int error = errno;
        return unexpected(FileError::fromErrno(error, couldNotTrash(name)));
    }
    const auto volume = m_volumeOf(item);
    if (!volume) {
        const int error = errno;
        return unexpected(FileError::fromErrno(error ? error : ENOENT, couldNotTrash(name)));
    }

    const FileError noBin = noBinFor(name);
    QString trashed;
    int error = EXDEV;
    if (isOnHomeVolume(volume->device)) {
        const auto trash = homeTrash();
        if (!trash) return unexpected(noBin);
        error = moveInto(*trash, item, recorded, &trashed);
    }
    // Another volume, or one the home Bin cannot reach by a rename (a bind mount).
    if (error == EXDEV) {
        const auto trash = volumeTrash(volume->top);
        if (!trash) return unexpected(noBin);
        // Inside its volume the Bin records paths relative to the volume's top.
        QString relative = recorded;
        if (volume->top != QLatin1String("/") && recorded.startsWith(volume->top + QLatin1Char('/')))
            relative = recorded.mid(volume->top.size() + 1);
        error = moveInto(*trash, item, relative, &trashed);
    }
    if (error) return unexpected(FileError::fromErrno(error, couldNotTrash(name)));
    return TrashedItem{reportedOriginal, trashed};
}

Expected<QString, FileError> FreedesktopTrash::restore(const TrashedItem& item, const QString& destination) {
    const QString name = fileNameOf(destination);
    if (!linkStatus(item.trashed))
        return unexpected(FileError{ENOENT, couldNotRestore(name), QStringLiteral("It is no longer in the Bin.")});
    if (const int error = renameNoReplace(item.trashed, destination))
        return unexpected(FileError::fromErrno(error, couldNotRestore(name)));
    syncFolder(parentPath(destination));
    const QString files = parentPath(item.trashed);
    if (fileNameOf(files) == QLatin1String("files")) {
        const QString info = parentPath(files) + QStringLiteral("/info");
        diskStep();
        ::unlink(QFile::encodeName(info + QLatin1Char('/') + fileNameOf(item.trashed) + kInfoSuffix).constData());
        syncFolder(info);
    }
    return standardizedPath(destination);
}

QStringList FreedesktopTrash::existingTrashesFor(const QString& path) const {
    const auto volume = m_volumeOf(realItemPath(path));
    if (!volume) return {};
    QStringList candidates;
    if (isOnHomeVolume(volume->device)) candidates.append(homeTrashPath());
    const QString uid = QString::number(::getuid());
    candidates.append(volume->top + QStringLiteral("/.Trash/") + uid);
    candidates.append(volume->top + QStringLiteral("/.Trash-") + uid);
    QStringList trashes;
    for (const QString& trash : candidates)
        if (isOwnFolder(trash + QStringLiteral("/info")) && !trashes.contains(trash)) trashes.append(trash);
    return trashes;
}

int FreedesktopTrash::removeOrphanRecords(const QString& folder, const QDateTime& now) {
    int removed = 0;
    for (const QString& trash : existingTrashesFor(folder)) {
        const QString info = trash + QStringLiteral("/info");
        int removedHere = 0;
        for (const QString& record : QDir(info).entryList({QLatin1Char('*') + kInfoSuffix}, QDir::Files | QDir::Hidden)) {
            const QString itemName = record.chopped(kInfoSuffix.size());
            if (isOrphanRecord(trash, itemName, now) && removeRecord(trash, itemName)) ++removedHere;
        }
        if (removedHere > 0) syncFolder(info);
        removed += removedHere;
    }
    return removed;
}

Trash& systemTrash() {
    static FreedesktopTrash trash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return trash;
}

}  // namespace glimra
