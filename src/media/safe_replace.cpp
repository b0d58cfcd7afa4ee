#include "media/safe_replace.h"

#include "media/temporary_files.h"
#include "platform/file_paths.h"
#include "platform/safe_file_calls.h"
#include "platform/trash.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace glimra {
namespace {

constexpr mode_t kBackupFolderMode = 0700;
constexpr mode_t kPermissionBits = 07777;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString couldNotReplace(const QString& target) {
    return quotedName(fileNameOf(target)) + QStringLiteral(" couldn’t be replaced.");
}

FileError movedMeanwhile(const QString& target) {
    return FileError{ENOENT, couldNotReplace(target),
                     QStringLiteral("It was moved, deleted or changed while the new version was being saved.")};
}

void removeIfIdentical(const QString& path, const std::optional<FileIdentity>& identity) {
    if (identity && FileIdentity::of(path) == identity) {
        diskStep();
        ::unlink(native(path).constData());
    }
}

void removeFolder(const QString& folder) {
    diskStep();
    ::rmdir(native(folder).constData());
}

const QString kNoBinForOriginal =
    QStringLiteral("The original can’t be kept in the Bin on its volume, so nothing was changed. Use Save a Copy "
                   "instead.");

QString keptHidden(const QString& reason, const QString& backupFolder) {
    return reason + QStringLiteral(" The original is kept in the hidden folder ") +
           quotedName(fileNameOf(backupFolder)) + QStringLiteral(" beside it.");
}

// After a replace whose original the Bin refused: the original back at the
// target, in one rename over the new version, while the target is still that
// version (checked under the folder's lock). Killed at any point, the target
// holds one version whole and the other waits in the backup folder for the sweep.
bool putBackOverNewVersion(const QString& backup, const QString& target,
                           const std::optional<FileIdentity>& newVersion) {
    const FolderLock lock(parentPath(target));
    if (lock.error() || !newVersion || FileIdentity::of(target) != newVersion) return false;
    diskStep();
    if (::rename(native(backup).constData(), native(target).constData()) != 0) return false;
    removeFolder(parentPath(backup));
    syncFolder(parentPath(target));
    return true;
}

// The replacement takes on the original's owner (where allowed), permission
// bits and extended attributes. Permissions are required: a private photo must
// not come back readable by everyone.
std::optional<FileError> takeOverAttributes(const QString& target, const struct stat& original,
                                            const QString& replacement) {
    const QByteArray path = native(replacement);
    if (::lchown(path.constData(), original.st_uid, original.st_gid) != 0)
        ::lchown(path.constData(), uid_t(-1), original.st_gid);
    if (::chmod(path.constData(), original.st_mode & kPermissionBits) != 0) {
        const int error = errno;
        return FileError::fromErrno(error, couldNotReplace(target));
    }
    copyExtendedAttributes(target, replacement);
    return std::nullopt;
}

// After a failed replace: true when deleting the backup loses nothing, because
// the target is still the file it was made from, or (a hard link) that file
// lives on under a name of its own, as when another program renamed it.
bool backupIsRedundant(const QString& target, const QString& backup, const QString& replacement,
                       const FileIdentity& original) {
    const auto kept = FileIdentity::of(backup);
    if (!kept || FileIdentity::of(target) == original) return true;
    struct stat st {};
    const bool isSecondName = *kept == original && ::lstat(native(backup).constData(), &st) == 0 && st.st_nlink > 1;
    // Our own hidden name does not count: the sweep would delete it.
    return isSecondName && FileIdentity::of(replacement) != original;
}

}  // namespace

std::optional<FileIdentity> FileIdentity::of(const QString& path) {
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size,
                        qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

QString backupItemURL(const QString& target) {
    return parentPath(target) + QLatin1Char('/') + temporaryName(kBackupPrefix, {}) + QLatin1Char('/') +
           fileNameOf(target);
}

Expected<FileIdentity, FileError> makeBackup(const QString& target, const QString& backup, LinkCall link) {
    const QString folder = parentPath(backup);
    diskStep();
    if (::mkdir(native(folder).constData(), kBackupFolderMode) != 0) {
        const int error = errno;
        return unexpected(FileError::fromErrno(error, couldNotReplace(target)));
    }
    diskStep();
    if (link(native(target).constData(), native(backup).constData()) == 0) {
        syncFolder(folder);
        const auto identity = FileIdentity::of(backup);
        if (!identity) {
            const int error = errno;
            return unexpected(FileError::fromErrno(error, couldNotReplace(target)));
        }
        return *identity;
    }
    // No hard links here (some network and FAT volumes): a copy keeps the photo.
    // It is written under a hidden name and takes the backup's name only when
    // whole and flushed, so the sweep never mistakes a cut-short copy for the photo.
    const auto identity = FileIdentity::of(target);
    const QString partial = folder + QLatin1Char('/') + temporaryName(kCopyPrefix, {});
    int error = identity ? copyFileExclusive(target, partial) : errno;
    if (!error) {
        // The folder is new and private: nothing else can take the name meanwhile.
        diskStep();
        if (::rename(native(partial).constData(), native(backup).constData()) != 0) {
            error = errno;
            ::unlink(native(partial).constData());
        }
    }
    if (error) {
        removeFolder(folder);
        return unexpected(FileError::fromErrno(error, couldNotReplace(target)));
    }
    syncFolder(folder);
    return *identity;
}

std::optional<FileError> replaceOriginal(const QString& target, const QString& replacement,
                                         const FileIdentity& expected) {
    struct stat original {};
    if (::lstat(native(target).constData(), &original) != 0 || FileIdentity::of(target) != expected)
        return movedMeanwhile(target);
    if (auto failure = takeOverAttributes(target, original, replacement)) return failure;

    // One atomic swap, after which the old file sits at the replacement's name
    // and can be checked: if another program put a file there meanwhile, it is
    // swapped back untouched.
    const int error = exchangeNames(replacement, target);
    if (error == 0) {
        if (FileIdentity::of(replacement) != expected) {
            exchangeNames(replacement, target);
            return movedMeanwhile(target);
        }
        diskStep();
        ::unlink(native(replacement).constData());
        syncFolder(parentPath(target));
        return std::nullopt;
    }
    if (error == ENOENT) return movedMeanwhile(target);
    if (!renameFlagUnsupported(error)) return FileError::fromErrno(error, couldNotReplace(target));

    // A volume without the swap: the check and the rename under the folder's
    // lock, which every move of ours into the folder takes there.
    const FolderLock lock(parentPath(target));
    if (lock.error()) return FileError::fromErrno(lock.error(), couldNotReplace(target));
    if (FileIdentity::of(target) != expected) return movedMeanwhile(target);
    diskStep();
    if (::rename(native(replacement).constData(), native(target).constData()) != 0) {
        const int error = errno;
        return FileError::fromErrno(error, couldNotReplace(target));
    }
    syncFolder(parentPath(target));
    return std::nullopt;
}

std::optional<FileError> discardBackup(const QString& backup, const QString& target, Trash& trash) {
    const auto moved = trash.moveToTrash(backup, target);
    if (!moved) return moved.error();
    removeFolder(parentPath(backup));
    return std::nullopt;
}

ReplaceSteps ReplaceSteps::standard(Trash& trash) {
    return ReplaceSteps{
        [&trash](const QString& target, const QString& backup) -> Expected<FileIdentity, FileError> {
            // The question promised the original a place in the Bin: without
            // one, nothing is changed.
            if (trash.prepareFor(target)) return unexpected(FileError{0, couldNotReplace(target), kNoBinForOriginal});
            return glimra::makeBackup(target, backup);
        },
        &glimra::replaceOriginal,
        [&trash](const QString& backup, const QString& target) { return glimra::discardBackup(backup, target, trash); },
    };
}

std::optional<FileError> replaceWithBackup(const QString& target, const QString& replacement, const ReplaceSteps& steps,
                                           const std::optional<FileIdentity>& expected) {
    const QString backup = backupItemURL(target);
    const QString backupFolder = parentPath(backup);
    // Only this very file is ever deleted as "the new version".
    const std::optional<FileIdentity> newVersion = FileIdentity::of(replacement);

    const auto made = steps.makeBackup(target, backup);
    if (!made) {
        removeIfIdentical(replacement, newVersion);
        removeIfIdentical(backup, FileIdentity::of(backup));
        removeFolder(backupFolder);
        return made.error();
    }
    std::optional<FileError> failure;
    if (expected && *made != *expected) failure = movedMeanwhile(target);
    if (!failure) failure = steps.replaceOriginal(target, replacement, *made);
    if (!failure) {
        const auto notBinned = steps.discardBackup(backup, target);
        if (!notBinned) return std::nullopt;
        // Never a replace whose original the user cannot get back from the Bin:
        // it returns to its place, over the new version only this save made.
        // The Bin's error number is not the folder's: the sentence says it all.
        if (putBackOverNewVersion(backup, target, newVersion))
            return FileError{0, couldNotReplace(target),
                             QStringLiteral("The original couldn’t be moved to the Bin, so it is back in its place. ") +
                                 notBinned->reason};
        return FileError{0,
                         quotedName(fileNameOf(target)) +
                             QStringLiteral(" was replaced, but its original couldn’t be moved to the Bin."),
                         keptHidden(notBinned->reason, backupFolder)};
    }

    removeIfIdentical(replacement, newVersion);
    if (backupIsRedundant(target, backup, replacement, *made)) {
        removeIfIdentical(backup, FileIdentity::of(backup));
        removeFolder(backupFolder);
        return failure;
    }
    // The backup may be the last copy of the photo: back to its place, or kept.
    if (renameNoReplace(backup, target) == 0) {
        removeFolder(backupFolder);
        syncFolder(parentPath(target));
        failure->reason += QStringLiteral(" The original is back in its place.");
        return failure;
    }
    failure->reason = keptHidden(failure->reason, backupFolder);
    return failure;
}

}  // namespace glimra
