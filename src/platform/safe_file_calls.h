#pragma once
// The system calls of careful writing, shared by the Bin and the temporary
// files: moves that never replace what is there, whole writes, flushes of a
// file and of its folder's entries. Linux rename(2) and a plain copy overwrite
// silently; every "move unless the target exists" goes through here.
//
// Each returns 0 or the errno value of the call that failed.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

#include "platform/cancel_flag.h"

namespace glimra {

// Moves from to to unless something exists at to: renameat2(RENAME_NOREPLACE);
// where the file system does not support that flag, linkThenUnlink; where it
// has no hard links either (exFAT and FAT through FUSE, some network mounts)
// or from is a folder, renameUnlessTaken. EEXIST when to is taken; any other
// failure is the move's own error, never the refused flag's or link's.
int renameNoReplace(const QString& from, const QString& to);
// A hard link at to, then from unlinked; EEXIST when to is taken. Files and
// symbolic links only (folders cannot be linked).
int linkThenUnlink(const QString& from, const QString& to);
// For a volume without any step that refuses a taken name: under the lock of
// to's folder (FolderLock), a look that nothing stands at to, then a plain
// rename. Every move of this program into that folder takes the same lock, so
// none of them can slip in between; another program that makes the name in the
// instant between the look and the move is the one risk left. Killed at any
// point, from or to holds the item: nothing is made in the folder beforehand.
int renameUnlessTaken(const QString& from, const QString& to);
// Swaps the two names in one step: renameat2(RENAME_EXCHANGE). Both must exist.
int exchangeNames(const QString& a, const QString& b);
// The error of a rename whose flag the file system does not support (older
// network and FUSE ones): the caller falls back to plain steps.
bool renameFlagUnsupported(int error);

// The lock a folder's own names are changed under where the volume has no
// atomic "unless taken" step: flock() on the folder itself, held by every
// process of the program that moves a name into it this way, and let go by the
// system when the process ends, however it ends. Best effort: where the folder
// cannot be opened or the volume cannot lock, the move goes on without it. A
// lock held elsewhere for longer than two seconds gives EBUSY.
class FolderLock {
public:
    explicit FolderLock(const QString& folder);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();
    // 0, or EBUSY when another holder kept the lock past the wait.
    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

// Copies a regular file's bytes and permission bits to a new file at to
// (O_EXCL: never over an existing one) and flushes it. A failed copy leaves
// nothing at to.
int copyFileExclusive(const QString& from, const QString& to);
// The same, keeping also what a file manager's copy keeps: the access and
// modification times and the extended attributes (best effort), so that a
// duplicate sorts by date beside its original. A raised flag gives the copy up
// between chunks (ECANCELED).
int copyFileKeepingAttributes(const QString& from, const QString& to, const CancelFlag& cancel = {});
// The extended attributes of from (user data, labels, access lists) set on to;
// best effort: some need privileges, some volumes keep none.
void copyExtendedAttributes(const QString& from, const QString& to);

// Writes every byte, retrying short writes; stops at the first error.
int writeAll(int fd, const char* data, qint64 size);
// fsync of an open file.
int syncFile(int fd);
// fsync of a folder, so that names made, moved or removed in it survive a crash.
int syncFolder(const QString& folder);

// Puts bytes in the place of the file at path in one step: they go to a new
// hidden file beside it (".NAME.saving-UUID", with the permission bits of mode),
// are flushed, and the file then takes path's name (a link at path is followed:
// the file it points at is replaced, the link stays). Killed at any point, path
// holds its old or its new bytes, whole. Gives 0, or the errno of the failed
// step with path as it was and nothing left beside it.
int replaceFileContents(const QString& path, const QByteArray& bytes, unsigned mode);
// Removes what an interrupted replaceFileContents left beside path: its hidden
// files older than an hour at now. Gives the number removed.
int removeStaleReplacements(const QString& path, const QDateTime& now);

// Called before each step that changes the disk (a chunk written, a name made,
// moved or removed), so that a test can stop a process between any two steps.
// The hook runs on the thread doing the step; install it before any such work.
using DiskStepHook = void (*)();
void setDiskStepHook(DiskStepHook hook);
void diskStep();

}  // namespace glimra
