#pragma once
// Replacing a user's photo by a new version without ever losing either: the
// photo is first kept in a hidden backup folder beside it (a second name of the
// same file, or a copy where the volume has no hard links), the new version then
// takes the photo's name in one atomic step, and only after that does the kept
// photo go to the Bin, where the user can still find it. Killed at any moment,
// the photo's name holds the old or the new version, whole; the sweep of stale
// temporary files clears what is left beside it.

#include "platform/expected.h"
#include "platform/file_error.h"

#include <QString>

#include <sys/types.h>

#include <functional>
#include <optional>

namespace glimra {

class Trash;

// A file as the volume knows it, with its size and modification time: equal
// identities are the same file, unchanged.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;

    // Of the entry itself (a link is not followed); none when nothing is there.
    static std::optional<FileIdentity> of(const QString& path);
};

// Where the backup of a file goes: folder/.glimra-backup-UUID/NAME.
QString backupItemURL(const QString& target);

using LinkCall = int (*)(const char* from, const char* to);

// Makes the backup's folder (a new one) and keeps the target there: a hard link,
// or a flushed copy when linking is refused. Gives the identity of the file the
// backup was made from.
Expected<FileIdentity, FileError> makeBackup(const QString& target, const QString& backup, LinkCall link = &::link);
// Gives replacement the target's permissions, owner (where allowed) and extended
// attributes, then swaps it into the target's place, but only while the target
// is still the expected file; a target moved, deleted or changed meanwhile fails
// the step and is left as it is. Where the volume has no swap, the check and a
// plain rename are made under the folder's lock.
std::optional<FileError> replaceOriginal(const QString& target, const QString& replacement,
                                         const FileIdentity& expected);
// Moves the backup to the Bin, recorded at the target's place, and removes its
// hidden folder. On failure the folder stays.
std::optional<FileError> discardBackup(const QString& backup, const QString& target, Trash& trash);

// The three steps, exchangeable so that tests can make any of them fail.
struct ReplaceSteps {
    std::function<Expected<FileIdentity, FileError>(const QString& target, const QString& backup)> makeBackup;
    std::function<std::optional<FileError>(const QString& target, const QString& replacement,
                                           const FileIdentity& expected)>
        replaceOriginal;
    std::function<std::optional<FileError>(const QString& backup, const QString& target)> discardBackup;

    // The steps above; the backup is made only once the Bin for the target's
    // volume is ready (Trash::prepareFor).
    static ReplaceSteps standard(Trash& trash);
};

// Replaces the file at target by the finished, flushed file at replacement (in
// the same folder). When expected is given, the target must still be that file
// (the one the new version was made from). Passes on the failure of the backup
// or the replace step, after which replacement is gone and the target is as it
// was; a backup is deleted only when the target is still the file it was made
// from, else it is put back in the target's place, or kept and the failure says
// where. Succeeds only with the old version in the Bin: the standard steps
// refuse, changing nothing, where the target's volume has no Bin, and when the
// Bin refuses the old version after the replace, it goes back in its place
// (or, should the target have changed meanwhile, stays hidden and the failure
// says where).
std::optional<FileError> replaceWithBackup(const QString& target, const QString& replacement, const ReplaceSteps& steps,
                                           const std::optional<FileIdentity>& expected = std::nullopt);

}  // namespace glimra
