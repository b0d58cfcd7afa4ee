/*
 * Turns errno codes into FileErrors and sentences to show the user. fromErrno stores the number
 * beside the text, so the predicates test the code and never the wording. Nothing here reads errno
 * itself; the caller must save the code before another call overwrites it.
 */
#include "platform/file_error.h"

#include <cerrno>

namespace glimra {

// EROFS satisfies this and isReadOnlyVolume, so code that treats the two cases differently must
// test for the read-only volume first.
bool FileError::isPermissionError() const { return code == EACCES || code == EPERM || code == EROFS; }

bool FileError::isReadOnlyVolume() const { return code == EROFS; }

FileError FileError::fromErrno(int code, QString description) {
    return FileError{code, std::move(description), reasonForErrno(code)};
}

QString reasonForErrno(int code) {
    switch (code) {
    // Zero means no error and gives an empty string, not a sentence.
    case 0:
        return {};
    case EACCES:
    case EPERM:
        return QStringLiteral("You don’t have permission to change it.");
    case EROFS:
        return QStringLiteral("The volume is read-only.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("There isn’t enough space on the disk.");
    case EFBIG:
        return QStringLiteral("The file is too large for the volume.");
    case ENOENT:
        return QStringLiteral("The file no longer exists.");
    case EEXIST:
    case ENOTEMPTY:
        return QStringLiteral("An item with the same name already exists.");
    case ENAMETOOLONG:
        return QStringLiteral("The name is too long.");
    case EXDEV:
        return QStringLiteral("The item is on another volume.");
    case EIO:
        return QStringLiteral("The disk could not be read or written.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("The item is in use.");
    case ENOTDIR:
    case EISDIR:
        return QStringLiteral("The item is not of the expected kind.");
    case ELOOP:
        return QStringLiteral("The path has too many symbolic links.");
    // Other codes keep their number in the text, so 22 reads "The operation failed (error 22)."
    default:
        return QStringLiteral("The operation failed (error %1).").arg(code);
    }
}

QString quotedName(const QString& name) { return QStringLiteral("\u201C") + name + QStringLiteral("\u201D"); }

}  // namespace glimra
