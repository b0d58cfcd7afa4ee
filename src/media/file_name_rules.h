#pragma once
// The name rules of the file commands: whether a name typed for rename may be
// used (tested in a fixed order), the extension of a name, whether a
// destination is another file or the same one, and the one sentence a failed
// operation in a read-only folder gives. Rename, duplicate and the Bin share them.

#include <QString>

#include <functional>
#include <optional>

#include "platform/file_error.h"

namespace glimra {

// The outcome of checking a proposed name.
struct RenameCheck {
    enum class Kind { ok, unchanged, invalid, tooLong, extensionChange, nameTaken };
    Kind kind = Kind::ok;
    // For extensionChange: the old and the new extension as typed (new may be "").
    QString oldExtension;
    QString newExtension;

    bool operator==(const RenameCheck&) const = default;
};

// The operation a read-only message is about.
enum class FileAction { duplicate, rename, moveToBin, replace, saveCopy };

// A name takes fewer than this many bytes in UTF-8.
inline constexpr qsizetype kMaxFileNameBytes = 256;

// The text after the last "."; "" when there is none, when it is the first
// character (".hidden") or the last.
QString nameExtension(const QString& name);
// The name without that extension and its dot.
QString nameStem(const QString& name);
// Not empty, not "." or "..", without "/" or NUL.
bool isValidFileName(const QString& name);
// The first test that applies decides: unchanged (blank or equal after
// trimming), invalid ("/", ":", not a valid name), tooLong, extensionChange
// (case-insensitive), nameTaken (isTaken of the trimmed name), ok.
RenameCheck checkNewFileName(const QString& proposed, const QString& current,
                             const std::function<bool(const QString&)>& isTaken);
// True when something exists at destination that is not the source's own name:
// only the same file under the same name in another letter case (on a volume
// that ignores case) is not another file; a hard link of it is.
bool isOtherExistingFile(const QString& destination, const QString& source);
// The proposed name with the current name's extension: an extension of the
// program's own content types is replaced, any other kept as part of the name
// ("trip.2024" -> "trip.2024.jpg", "file.bak" -> "file.bak.jpg").
QString keepingOriginalExtension(const QString& current, const QString& proposed);
// A file exists at from and nothing at to but from's own name in another case.
bool canMoveItem(const QString& from, const QString& to);
// Rename in place: moves from to to, never over another file (EEXIST), while
// the same file under another letter case (on a volume that ignores case) is
// renamed in place; then flushes the folder. Gives 0 only when the old name is
// gone, else the errno of the move (EEXIST when the move did nothing).
int renameInPlace(const QString& from, const QString& to);

// New files beside a photo are numbered up to this: "beach edited 999.jpg" is
// the last name a copy takes before the save gives up.
inline constexpr int kMaxCopyNumber = 999;
// The n-th name of a new file beside a photo: "stem SUFFIX.ext" for 1, then
// "stem SUFFIX 2.ext", "stem SUFFIX 3.ext"...; the suffix brings its own
// leading separator (" copy", " - no GPS location"); no extension, no dot.
QString numberedName(const QString& stem, const QString& suffix, int n, const QString& extension);
// The first free path beside the file named by numberedName with " " + suffix,
// without a limit; a name without extension takes the suffix at its end.
QString freeSiblingPath(const QString& path, const QString& suffix);
// A symbolic link stands at the path (dangling ones included).
bool isSymbolicLink(const QString& path);

// "Couldn’t move “beach.jpg” to the Bin: the folder “Holiday” is read-only."
QString readOnlyFolderMessage(FileAction action, const QString& path);
// The read-only sentence when the folder of path is not writable (by the
// given test) or its volume is read-only; none otherwise, a permission error in
// a writable folder included: its own reason is the true one.
std::optional<QString> readOnlyMessageIfNeeded(const FileError& error, FileAction action, const QString& path,
                                               const std::function<bool(const QString& folder)>& isWritableFolder);
// "Move to Bin isn’t available: this folder is read-only."
const QString& moveToBinUnavailableMessage();

// Whether this user may make and remove names in the folder (access W_OK).
// Root passes everywhere but on read-only volumes; tests inject their own.
bool isWritableFolder(const QString& folder);

}  // namespace glimra
