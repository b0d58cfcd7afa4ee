/*
 * Creates files under hidden names, renames them to their final names and clears old hidden items
 * from a folder. A new file is opened exclusively, written, synced and closed, then moved by one
 * of the publish functions; release() ends the object's claim on the path, which its destructor
 * would otherwise delete. The name matchers mirror temporaryName(): the sweep acts only on names
 * they accept, so the naming and the matching must change together. Backups take a separate path
 * through trashBackup(), which decides for each item whether it is deleted or goes to the Bin.
 */
#include "media/temporary_files.h"

#include "media/file_name_rules.h"
#include "platform/background_work.h"
#include "platform/file_paths.h"
#include "platform/safe_file_calls.h"
#include "platform/trash.h"

#include <QFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace glimra {
namespace {

// 32 digits and 4 hyphens, without braces.
constexpr qsizetype kUuidLength = 36;
constexpr qsizetype kMinLeftoverSuffix = 4;
constexpr qsizetype kMaxLeftoverSuffix = 10;
constexpr mode_t kNewFileMode = 0666;

bool isHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Hexadecimal digits of either case in groups of 8, 4, 4, 4 and 12, joined by hyphens.
bool isUuidText(QStringView text) {
    // Indexes of the hyphens: the first follows 8 digits, and each group of 4 digits plus its
    // hyphen moves the next one 5 further.
    static constexpr std::array<qsizetype, 4> kHyphens{8, 13, 18, 23};
    if (text.size() != kUuidLength) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool hyphenPlace = std::find(kHyphens.begin(), kHyphens.end(), i) != kHyphens.end();
        if (hyphenPlace ? text[i] != QLatin1Char('-') : !isHexDigit(text[i])) return false;
    }
    return true;
}

bool isAsciiAlphanumeric(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// lstat() describes a link itself, not its target. trashBackup() reads errno right after this
// fails, so nothing that may change errno belongs in between.
std::optional<struct stat> linkStatus(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return st;
}

bool removeEntry(const QString& path) {
    diskStep();
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

// The entries of a folder by name, without following anything; with hiddenOnly
// only those whose name starts with a dot (every name of ours does).
QStringList entryNames(const QString& folder, bool hiddenOnly = false) {
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    // A folder that can't be opened gives the same empty list as an empty one; callers can't tell
    // them apart here.
    if (!dir) return names;
    // The names are collected in full before a caller removes anything, so no entry is deleted
    // while the folder is still being read.
    while (const dirent* entry = ::readdir(dir)) {
        if (hiddenOnly && entry->d_name[0] != '.') continue;
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") continue;
        names.append(QFile::decodeName(name));
    }
    ::closedir(dir);
    return names;
}

}  // namespace

QString temporaryName(const QString& prefix, const QString& extension) {
    QString name = prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!extension.isEmpty()) name += QLatin1Char('.') + extension;
    return name;
}

bool matchesTempName(const QString& name, const QString& prefix) {
    if (!name.startsWith(prefix)) return false;
    const QStringView rest = QStringView(name).mid(prefix.size());
    // A rest shorter than 36 characters comes back whole and fails the length check in
    // isUuidText().
    if (!isUuidText(rest.left(kUuidLength))) return false;
    const QStringView tail = rest.mid(kUuidLength);
    if (tail.isEmpty()) return true;
    // The tail may hold one dot, at its front: ".jpg" passes, ".tar.gz" doesn't.
    return tail.front() == QLatin1Char('.') && !tail.mid(1).contains(QLatin1Char('.'));
}

bool matchesTempLeftover(const QString& name) {
    if (!name.startsWith(QLatin1Char('.') + kCopyPrefix) && !name.startsWith(QLatin1Char('.') + kEditPrefix))
        return false;
    // The UUID has hyphens too, so the last one is taken. In "..glimra-copy-UUID.jpg-a1B2c3" the
    // suffix is "a1B2c3" and the inner name ".glimra-copy-UUID.jpg". Without an added suffix the
    // last hyphen lies inside the UUID, and the 12 digits after it exceed the limit of 10.
    const qsizetype hyphen = name.lastIndexOf(QLatin1Char('-'));
    const QStringView suffix = QStringView(name).mid(hyphen + 1);
    if (suffix.size() < kMinLeftoverSuffix || suffix.size() > kMaxLeftoverSuffix) return false;
    if (!std::all_of(suffix.begin(), suffix.end(), isAsciiAlphanumeric)) return false;
    const QString inner = name.mid(1, hyphen - 1);
    return matchesTempName(inner, kCopyPrefix) || matchesTempName(inner, kEditPrefix);
}

QString temporaryDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Glimra/Temp");
}

Expected<TemporaryFile, FileError> TemporaryFile::create(const QString& folder, const QString& prefix,
                                                         const QString& extension) {
    return createAt(standardizedPath(folder) + QLatin1Char('/') + temporaryName(prefix, extension));
}

Expected<TemporaryFile, FileError> TemporaryFile::createAt(const QString& path) {
    diskStep();
    // O_EXCL makes the open fail with EEXIST when the name exists, even as a dangling link.
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd < 0) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        return unexpected(FileError::fromErrno(error, QStringLiteral("A new file couldn’t be made in ") +
                                                          quotedName(fileNameOf(parentPath(path))) + QLatin1Char('.')));
    }
    return TemporaryFile(path, fd);
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : m_path(std::exchange(other.m_path, QString())), m_fd(std::exchange(other.m_fd, -1)) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
    // Without this test a self-move would delete the object's own file. Otherwise the file held so
    // far is discarded before the other's is taken over.
    if (this != &other) {
        discard();
        m_path = std::exchange(other.m_path, QString());
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

TemporaryFile::~TemporaryFile() { discard(); }

// Each field is reset as it is used, so a second call, or one on a moved-from or released object,
// does nothing.
void TemporaryFile::discard() {
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
    if (!m_path.isEmpty()) removeEntry(std::exchange(m_path, QString()));
}

std::optional<FileError> TemporaryFile::writeAndSync(const QByteArray& bytes) {
    auto failure = [&](int code) {
        return FileError::fromErrno(code, quotedName(fileNameOf(m_path)) + QStringLiteral(" couldn’t be written."));
    };
    // The descriptor is closed by the first call whatever its outcome, so a second write on the
    // same object ends here with EBADF.
    if (m_fd < 0) return failure(EBADF);
    int error = writeAll(m_fd, bytes.constData(), bytes.size());
    if (!error) error = syncFile(m_fd);
    // close() reports late write-back failures of some file systems.
    if (::close(std::exchange(m_fd, -1)) != 0 && !error) error = errno;
    // The path stays set on success and on failure: until release(), the destructor still removes
    // the file.
    if (error) return failure(error);
    return std::nullopt;
}

void TemporaryFile::release() {
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
    m_path.clear();
}

// A failure leaves the hidden file in place, unlike in the other two publish functions, because
// publishUnderFreeName() tries the same file again under the next name.
std::optional<FileError> publishWithoutReplacing(const QString& temporary, const QString& destination) {
    if (const int error = renameNoReplace(temporary, destination))
        return FileError::fromErrno(error, quotedName(fileNameOf(destination)) + QStringLiteral(" couldn’t be saved."));
    syncFolder(parentPath(destination));
    return std::nullopt;
}

int publishReplacing(const QString& temporary, const QString& destination) {
    int error = renameNoReplace(temporary, destination);
    // Only a taken name leads to the replacing rename, which swaps the entry in one step so the
    // destination never goes missing. Other errors go straight to the cleanup.
    if (error == EEXIST) {
        diskStep();
        error = ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(destination).constData()) == 0
                    ? 0
                    : errno;
    }
    if (error) {
        removeEntry(temporary);
        return error;
    }
    syncFolder(parentPath(destination));
    return 0;
}

Expected<QString, FileError> publishUnderFreeName(const QString& temporary, const QString& stem, const QString& suffix,
                                                  const QString& extension) {
    // The folder comes from the hidden file's own path, so the rename stays within one folder.
    const QString folder = parentPath(temporary) + QLatin1Char('/');
    for (int n = 1; n <= kMaxCopyNumber; ++n) {
        const QString candidate = folder + numberedName(stem, suffix, n, extension);
        // The move itself is the test for a free name; looking first would leave a gap in which
        // another program could take it. EEXIST moves on to the next number, and any other error
        // ends the search.
        auto error = publishWithoutReplacing(temporary, candidate);
        if (!error) return candidate;
        if (error->code != EEXIST) {
            removeEntry(temporary);
            return unexpected(std::move(*error));
        }
    }
    removeEntry(temporary);
    return unexpected(FileError::fromErrno(EEXIST, quotedName(numberedName(stem, suffix, kMaxCopyNumber, extension)) +
                                                       QStringLiteral(" couldn’t be saved.")));
}

Expected<QString, int> duplicateBeside(const QString& source, const QString& suffix, const CancelFlag& cancel) {
    const QString name = fileNameOf(source);
    const QString hidden = parentPath(source) + QLatin1Char('/') + temporaryName(kCopyPrefix, nameExtension(name));
    if (const int error = copyFileKeepingAttributes(source, hidden, cancel)) return unexpected(error);
    // On failure publishUnderFreeName() has already removed the hidden copy, so only the error
    // code is passed on.
    const auto copy = publishUnderFreeName(hidden, nameStem(name), QLatin1Char(' ') + suffix, nameExtension(name));
    if (!copy) return unexpected(copy.error().code);
    return *copy;
}

namespace {

// Both are regular files and the same file of the volume.
bool isSecondNameOf(const QString& item, const QString& photo) {
    const auto kept = linkStatus(item);
    const auto shown = linkStatus(photo);
    // Inode numbers are unique only within one device, so both numbers must match.
    return kept && shown && S_ISREG(kept->st_mode) && S_ISREG(shown->st_mode) && kept->st_dev == shown->st_dev &&
           kept->st_ino == shown->st_ino;
}

// Both are regular files with the same bytes: a copied backup of a photo that
// was never replaced.
bool isCopyOf(const QString& item, const QString& photo) {
    const auto kept = linkStatus(item);
    const auto shown = linkStatus(photo);
    // Different sizes settle the answer without reading either file.
    if (!kept || !shown || !S_ISREG(kept->st_mode) || !S_ISREG(shown->st_mode) || kept->st_size != shown->st_size)
        return false;
    QFile a(item);
    QFile b(photo);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) return false;
    constexpr qint64 kChunk = 256 * 1024;
    while (!a.atEnd()) {
        const QByteArray left = a.read(kChunk);
        // An empty read before the end counts as a difference. A file that can't be read is thus
        // never taken for a copy, and trashBackup() doesn't delete it on that ground.
        if (left.isEmpty() || left != b.read(kChunk)) return false;
    }
    // The photo may have grown since the sizes were compared, so it must end here too.
    return b.atEnd();
}

}  // namespace

std::optional<FileError> trashBackup(const QString& path, Trash& trash) {
    const auto st = linkStatus(path);
    if (!st) {
        const int error = errno;
        return FileError::fromErrno(error, quotedName(fileNameOf(path)) + QStringLiteral(" couldn’t be read."));
    }
    // A plain file goes to the Bin under its own path, with no separate photo place given.
    if (!S_ISDIR(st->st_mode)) {
        const auto moved = trash.moveToTrash(path);
        return moved ? std::nullopt : std::optional(moved.error());
    }
    // Each kept photo is recorded at the place it was replaced from.
    const QString photoFolder = parentPath(path);
    for (const QString& name : entryNames(path)) {
        const QString item = path + QLatin1Char('/') + name;
        const QString photo = photoFolder + QLatin1Char('/') + name;
        // A run stopped before the swap kept a second name or a copy of the
        // photo that is still in its place: nothing was replaced, nothing goes
        // to the Bin. A copy under a hidden name was cut short: never the photo.
        if (isSecondNameOf(item, photo) || isCopyOf(item, photo) || matchesTempName(name, kCopyPrefix)) {
            // Stopping at the first failure keeps the folder and the items not yet handled, so a
            // later sweep can take them up once the folder's modification time is old enough
            // again.
            if (!removeEntry(item)) {
                const int error = errno;
                return FileError::fromErrno(error, quotedName(name) + QStringLiteral(" couldn’t be removed."));
            }
            continue;
        }
        const auto moved = trash.moveToTrash(item, photo);
        if (!moved) return moved.error();
    }
    diskStep();
    // rmdir() removes only an empty folder. An item added since the listing, or a folder whose
    // listing failed while it still held something, therefore gives an error here and nothing is
    // lost.
    if (::rmdir(QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        return FileError::fromErrno(error, quotedName(fileNameOf(path)) + QStringLiteral(" couldn’t be removed."));
    }
    syncFolder(photoFolder);
    return std::nullopt;
}

int sweepStaleTempFiles(const QString& folder, const QDateTime& now, Trash& trash) {
    int removed = 0;
    const QString base = standardizedPath(folder) + QLatin1Char('/');
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // Every open sweeps its folder: names are checked first, so a folder of
    // 20,000 photos costs a listing, not 20,000 file statuses and dates.
    for (const QString& name : entryNames(folder, true)) {
        const bool isCopy =
            matchesTempName(name, kCopyPrefix) || matchesTempName(name, kEditPrefix) || matchesTempLeftover(name);
        const bool isBackup = !isCopy && matchesTempName(name, kBackupPrefix);
        if (!isCopy && !isBackup) continue;
        const QString path = base + name;
        // Decided by the entry itself: a link is never followed, a folder named
        // like a copy is not ours and stays.
        const auto st = linkStatus(path);
        if (!st) continue;
        const qint64 modifiedMs = qint64(st->st_mtim.tv_sec) * 1000 + st->st_mtim.tv_nsec / 1'000'000;
        // Whole seconds: an age of 3,599,999 ms counts as 3599 and stays, 3,600,000 ms goes. A
        // modification time in the future gives a negative age and stays as well.
        if ((nowMs - modifiedMs) / 1000 < kStaleTemporarySeconds) continue;
        if (S_ISLNK(st->st_mode)) {
            removed += removeEntry(path) ? 1 : 0;
        } else if (isCopy && S_ISREG(st->st_mode)) {
            removed += removeEntry(path) ? 1 : 0;
        } else if (isBackup && (S_ISDIR(st->st_mode) || S_ISREG(st->st_mode))) {
            // trashBackup() gives an error or nothing, so an empty result is the one that counts
            // as removed.
            removed += trashBackup(path, trash) ? 0 : 1;
        }
    }
    if (removed > 0) syncFolder(folder);
    // Runs even when the sweep removed nothing.
    trash.removeOrphanRecords(folder, now);
    return removed;
}

void sweepStaleTempFilesInBackground(const QString& folder, const QDateTime& now) {
    // Both values are captured by copy because the task can outlive the call. The time is the
    // caller's, so a wait in the pool doesn't make more items stale.
    QThreadPool::globalInstance()->start([folder, now] { sweepStaleTempFiles(folder, now, systemTrash()); },
                                         int(WorkPriority::utility));
}

}  // namespace glimra
