#pragma once
// The hidden files the program writes beside the user's photos, and the sweep
// that clears what an interrupted run left of them. Every new file is written
// under a hidden name in the folder of its target and only then moved into
// place, so a half-written file never carries a user's name:
//   ".glimra-copy-UUID.ext"  a new copy being written (a duplicate, an edited or clean copy)
//   ".glimra-edit-UUID.ext"  the edited version that is about to replace a photo
//   ".glimra-backup-UUID"    a folder holding the replaced photo until the Bin has it

#include "platform/cancel_flag.h"
#include "platform/expected.h"
#include "platform/file_error.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace glimra {

class Trash;

inline const QString kCopyPrefix = QStringLiteral(".glimra-copy-");
inline const QString kEditPrefix = QStringLiteral(".glimra-edit-");
inline const QString kBackupPrefix = QStringLiteral(".glimra-backup-");
// Hidden items this much older than a sweep are leftovers of an interrupted run.
inline constexpr qint64 kStaleTemporarySeconds = 3600;

// prefix + a new UUID in upper case, then "." and the extension when there is one.
QString temporaryName(const QString& prefix, const QString& extension);
// Whether a name is prefix + UUID (either case) with at most one extension.
bool matchesTempName(const QString& name, const QString& prefix);
// Whether a name is ".", a copy or edit name, "-" and 4 to 10 ASCII letters or
// digits: what other writers leave beside a file of ours.
bool matchesTempLeftover(const QString& name);

// The program's own temporary folder, $XDG_CACHE_HOME/Glimra/Temp (not made here).
QString temporaryDirectory();

// A new file being written under a hidden name. Made exclusively (never over
// anything); removed again when the object goes unless it was handed on with
// release(), so a failed write leaves nothing behind.
class TemporaryFile {
public:
    // folder/prefix+UUID[.extension], mode 0666 less the umask.
    static Expected<TemporaryFile, FileError> create(const QString& folder, const QString& prefix,
                                                     const QString& extension);
    // The same at a path the caller named (a hidden name of the same form).
    static Expected<TemporaryFile, FileError> createAt(const QString& path);
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&& other) noexcept;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    const QString& path() const { return m_path; }
    // Writes the bytes and flushes the file to the disk; the file is closed after.
    std::optional<FileError> writeAndSync(const QByteArray& bytes);
    // The file has been moved into place (or is kept on purpose): not removed.
    void release();

private:
    TemporaryFile(QString path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    void discard();

    QString m_path;
    int m_fd = -1;
};

// Moves a finished hidden file to a free name and makes the move durable; fails
// with EEXIST, moving nothing, when the name is taken.
std::optional<FileError> publishWithoutReplacing(const QString& temporary, const QString& destination);
// A finished hidden file takes the name the user chose in a save panel, in one
// step; a file there is replaced, since the panel asked about it. Gives 0, or
// the errno with the hidden file removed.
int publishReplacing(const QString& temporary, const QString& destination);

// A finished hidden file takes the first free numbered name beside it
// (numberedName, 1 to kMaxCopyNumber), never over another file: a name that
// appears between the look and the move is passed over. Gives the new path, or
// the failed move's error with the hidden file removed; EEXIST only when every
// name is taken.
Expected<QString, FileError> publishUnderFreeName(const QString& temporary, const QString& stem, const QString& suffix,
                                                  const QString& extension);

// Duplicate: a copy of source beside it under the first free "STEM SUFFIX.ext"
// name (publishUnderFreeName), with the original's permissions, times and extended
// attributes, as a file manager copies. The bytes go to a hidden copy first, which then takes
// that name in one step, never over another file: a copy cut short never
// carries a user's name, and the sweep clears it. Gives the copy's path, or the
// errno of the failed step with nothing left behind; a raised flag stops the
// copy (ECANCELED).
Expected<QString, int> duplicateBeside(const QString& source, const QString& suffix, const CancelFlag& cancel = {});

// Removes the stale hidden items of one folder (not below it): copies, edits and
// their leftovers are deleted, backups of replaced photos go to the Bin. Acts
// only on regular files and real folders of our own naming; a link with such a
// name is removed itself, never followed. Then the Bin that takes the folder's
// items drops its stale records of items it no longer holds. Gives the number
// of hidden items removed; failures are passed over.
int sweepStaleTempFiles(const QString& folder, const QDateTime& now, Trash& trash);
// The same on a background thread; nothing is waited for or reported. What the
// launch and every open ask for.
void sweepStaleTempFilesInBackground(const QString& folder, const QDateTime& now);

// Moves what a backup folder holds to the Bin, each item recorded at the place of
// the photo it kept, then removes the folder; a plain file is moved itself. A
// backup of a photo still in its place (a second name or a copy with the same
// bytes) and a copy cut short (still under its hidden name) are deleted: only a
// photo that was really replaced goes to the Bin. The first failure stops and is
// the result.
std::optional<FileError> trashBackup(const QString& path, Trash& trash);

}  // namespace glimra
