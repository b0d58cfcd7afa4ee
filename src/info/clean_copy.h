#pragma once
// A copy of a photo without its location, without private data or without any
// Exif, that never changes the original. JPEG and HEIC copies keep their
// compressed image data byte for byte and only their metadata is written again;
// PNG and TIFF copies keep every chunk or tag that describes the picture and
// its image data byte for byte, with no metadata but the orientation, and are
// checked to decode to the same pixels at full precision; every other format is
// refused with a sentence saying why. Each
// copy is written under a hidden name beside its target, read back and checked
// for what the mode removes, and only then moved into place; a copy that still
// holds any of it is deleted and reported, never called clean.
//
// Everything here blocks on the disk; the model runs it as a job on the file
// pool and shows the failure's description.

#include "info/photo_info.h"
#include "info/private_metadata_filter.h"
#include "platform/content_type.h"
#include "platform/expected.h"
#include "platform/file_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace glimra::CleanCopy {

using Mode = CleanCopyMode;

// The words after the original's name: " - no GPS location" and so on.
QString nameSuffix(Mode mode);
// Files larger than this are not copied (the whole file is held in memory).
inline constexpr qint64 kMaxFileBytes = qint64(1) << 30;

struct Support {
    std::optional<ContentType> copyableAs;  // the type the copy is written as
    QString reason;                         // when unsupported
    bool isCopyable() const { return copyableAs.has_value(); }
};

struct Availability {
    bool available = false;
    QString reason;  // when unavailable
};

struct Saved {
    QString path;
    bool previewKept = false;  // an embedded preview image may still be in the copy
};

struct SaveError {
    enum class Kind { unsupported, nothingToRemove, cannotWrite, unreadable };
    Kind kind = Kind::cannotWrite;
    QString text;  // the sentence of unsupported and nothingToRemove; cannotWrite's, when it has one
    int code = 0;  // the errno of a failed file step; 0 when none failed

    QString description() const;
    // A read-only volume: callers give their read-only sentence.
    bool isReadOnlyVolume() const { return FileError{code}.isReadOnlyVolume(); }
    static SaveError unsupported(QString text) { return {Kind::unsupported, std::move(text)}; }
    static SaveError nothingToRemove(QString text) { return {Kind::nothingToRemove, std::move(text)}; }
    static SaveError cannotWrite(QString text = {}) { return {Kind::cannotWrite, std::move(text)}; }
    // A failed file step: what failed and why, with its errno.
    static SaveError cannotWrite(const FileError& error);
    static SaveError unreadable() { return {Kind::unreadable, {}}; }
};

using Result = Expected<Saved, SaveError>;

// What the file's copy is written as, decided by the program's own content
// types (a raw file is refused, never rewritten as TIFF). Opens the file.
Support support(const QString& path);
// The refusals its name alone decides (videos, PSD, SVG); none when the
// file's bytes decide. Touches no disk.
std::optional<Support> supportByName(const QString& path);
// Whether the command can run: info is the PhotoInfo of that same file, or none
// when it is not known. Opens the file for its support test.
Availability availability(const std::optional<QString>& path, Mode mode, const std::optional<PhotoInfo>& info);
// The same from a support test made earlier; touches no disk, so the menus
// may ask it on the main thread.
Availability availability(Mode mode, const Support& support, const std::optional<PhotoInfo>& info);
// The answer while the file's facts are still being read: unavailable, as
// without information.
Availability notKnownYet();

// Writes the copy beside the original, under the first free name with the
// mode's suffix.
Result saveCopy(const QString& original, Mode mode);
// Writes the copy to a chosen place, replacing a file there; refused when that
// place is the original itself (by any name) or has another extension.
Result saveCopyTo(const QString& original, Mode mode, const QString& destination);

// The steps, each on its own for tests.

// Writes the clean copy to temporary (a new hidden file); gives previewKept.
Expected<bool, SaveError> writeCleanCopy(const QString& original, Mode mode, const QString& temporary);
// What a written copy still holds that the mode removes (a copy written as
// PNG or TIFF must hold no metadata but its structure); empty when clean.
QStringList privateFindings(const QString& copy, ContentType type, Mode mode);
// Whether a PNG or TIFF copy holds the original's picture exactly: the same
// chunks or tags describing it with the same image data, read back from the
// disk, and the same pixels decoded at full precision (depth, alpha, palette,
// profile).
bool samePicture(const QString& original, const QString& copy, ContentType type);
// Strips the Exif preview when the pixels stay the same; gives the bytes to
// write and whether a preview may remain.
std::pair<QByteArray, bool> finishJPEGCopy(const QByteArray& written);
// The pixels of an encoded image as sRGB RGBA with premultiplied alpha; none
// when it cannot be decoded or is larger than the photo limit.
std::optional<QByteArray> renderRGBA(const QByteArray& data);
// A HEIC or HEIF file whose bytes hold "thmb" (a thumbnail reference).
bool heicHasThumbnail(const QString& path);
// The copy gets the original's modification date; errors are ignored.
void copyFileDates(const QString& original, const QString& copy);

}  // namespace glimra::CleanCopy
