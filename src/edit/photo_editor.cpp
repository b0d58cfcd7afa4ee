// The editor's formats, errors and the three saves around renderAndWrite.

#include "edit/photo_editor.h"

#include "media/photo_limits.h"
#include "media/safe_replace.h"
#include "media/temporary_files.h"
#include "platform/file_paths.h"
#include "platform/heif_encoder.h"
#include "platform/safe_file_calls.h"
#include "platform/trash.h"

#include <QFile>
#include <QImageWriter>

#include <array>
#include <cerrno>
#include <cstdio>

namespace glimra::PhotoEditor {
namespace {

const QString kEditedSuffix = QStringLiteral(" edited");

// The text after the last dot of a name, when that dot is not the first
// character and something follows it.
QString ownExtension(const QString& path) {
    const QString name = fileNameOf(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // lastIndexOf gives -1 without a dot, so one test covers no dot and a leading dot. "photo."
    // and ".jpg" give nothing; "a.b.JPG" gives "JPG" in its own case.
    return dot > 0 && dot + 1 < name.size() ? name.mid(dot + 1) : QString();
}

// The extra 1 takes off the dot: "IMG.1.JPG" has 9 characters, and 9 - 3 - 1 leaves "IMG.1". A
// name without an extension comes back whole.
QString stemOf(const QString& path) {
    const QString name = fileNameOf(path);
    const QString extension = ownExtension(path);
    return extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
}

// The answer depends on the image plugins Qt finds at run time. Qt lists the names in lower case,
// so format must be lower case too.
bool qtCanWrite(const char* format) { return QImageWriter::supportedImageFormats().contains(format); }

// heif is false here although it can be saved, because outputFormat turns it into heic before
// asking.
bool canWrite(ContentType type) {
    switch (type) {
    case ContentType::jpeg: return qtCanWrite("jpeg");
    case ContentType::png: return qtCanWrite("png");
    case ContentType::tiff: return qtCanWrite("tiff");
    case ContentType::heic: return canEncodeHeic();
    default: return false;
    }
}

// Used only when the source's name has no extension to keep.
QString preferredExtension(ContentType type) {
    switch (type) {
    case ContentType::jpeg: return QStringLiteral("jpeg");
    case ContentType::png: return QStringLiteral("png");
    case ContentType::heic: return QStringLiteral("heic");
    case ContentType::tiff: return QStringLiteral("tiff");
    default: return {};
    }
}

// The false marks a copy in another format, which replaceOriginal refuses to put in the photo's
// place.
const Format kPngCopy{ContentType::png, QStringLiteral("png"), false};
const Format kJpegCopy{ContentType::jpeg, QStringLiteral("jpg"), false};

}  // namespace

QString description(EditError error) {
    switch (error) {
    case EditError::unreadable: return QStringLiteral("The photo could not be read.");
    case EditError::cannotRender: return QStringLiteral("The edited photo could not be created.");
    case EditError::cannotWrite: return QStringLiteral("The edited photo could not be saved.");
    case EditError::tooLarge:
        return QStringLiteral(
            "This photo is too large to edit or copy here (more than 100 megapixels). The original is unchanged.");
    }
    return {};
}

QString description(const SaveError& error) {
    if (const auto* edit = std::get_if<EditError>(&error)) return description(*edit);
    // The variant has two alternatives and EditError is ruled out above, so get finds a FileError.
    return std::get<FileError>(error).description;
}

QString failureReason(const SaveError& error) {
    const auto* file = std::get_if<FileError>(&error);
    return file ? file->reason : QString();
}

bool isReadOnlyVolume(const SaveError& error) {
    const auto* file = std::get_if<FileError>(&error);
    return file && file->isReadOnlyVolume();
}

std::optional<QSizeF> pixelSize(const QString& path) { return photoPixelSize(path); }

// The glimra:: is needed: without it the name would find this function first and call it forever.
bool isWithinLimit(double width, double height) { return glimra::isWithinLimit(width, height); }

Format outputFormat(const QString& source) {
    const QString extension = lowercasedExtensionOf(source);
    // Decided by the name alone, before any content is looked at, so these two never reach the
    // type checks below.
    if (extension == QLatin1String("psd") || extension == QLatin1String("svg")) return kPngCopy;
    // What the bytes are, by our own table: Debian's MIME data calls several raw
    // formats TIFF, which would let a raw photo be replaced by a TIFF.
    const ContentType type = contentTypeOfFile(source);
    if (type == ContentType::unknown) return kJpegCopy;
    // The type follows the bytes and the extension follows the name: JPEG bytes in "IMG.JPG" give
    // jpeg with "JPG".
    auto keeping = [&](ContentType output) {
        const QString own = ownExtension(source);
        return Format{output, own.isEmpty() ? preferredExtension(output) : own, true};
    };
    // A type that matches but has no encoder falls through: a TIFF without Qt's TIFF plugin ends
    // at the last return as a JPEG copy.
    for (const ContentType candidate : {ContentType::jpeg, ContentType::png, ContentType::heic, ContentType::tiff})
        if (type == candidate && canWrite(candidate)) return keeping(candidate);
    // Written as HEIC, yet it counts as keeping its format, so it may replace the original and
    // "a.heif" stays "a.heif".
    if (type == ContentType::heif && canWrite(ContentType::heic)) return keeping(ContentType::heic);
    if (type == ContentType::gif || type == ContentType::bmp || type == ContentType::webp) return kPngCopy;
    return kJpegCopy;
}

Expected<QString, SaveError> saveCopy(const Edit& edit, const QString& source) {
    const Format format = outputFormat(source);
    const QString folder = parentPath(source);
    const QString temporary = folder + QLatin1Char('/') + temporaryName(kCopyPrefix, format.fileExtension);
    if (const auto error = renderAndWrite(edit, source, temporary)) return unexpected(SaveError(*error));
    // "cat.gif" passes the stem "cat", the suffix " edited" and the extension "png" of the output,
    // not of the source. A failure here has no file error to pass on, so it becomes cannotWrite.
    if (const auto published = publishUnderFreeName(temporary, stemOf(source), kEditedSuffix, format.fileExtension))
        return *published;
    return unexpected(SaveError(EditError::cannotWrite));
}

Expected<QString, SaveError> replaceOriginal(const Edit& edit, const QString& source, Trash& trash) {
    // A link is followed: the photo it shows is the one replaced, the link stays.
    const QString photo = resolvedPath(source);
    // Judged on the file behind the link, since a link's own name may have another extension or
    // none.
    const Format format = outputFormat(photo);
    // Checked before anything is rendered or written. The code is 0 because no system call failed,
    // and the sentence names the link the user knows, not its target.
    if (!format.keepsOriginalFormat)
        return unexpected(SaveError(FileError{
            0, quotedName(fileNameOf(source)) + QStringLiteral(" couldn’t be replaced."),
            QStringLiteral("Its format can’t be written, so the edit can only be saved as a copy.")}));
    // The edit is made from this very file; a different one at its name later is
    // not replaced.
    const auto original = FileIdentity::of(photo);
    // The identity is taken before the render. Taken afterwards, a file swapped in during the
    // render would pass for the one that was edited.
    if (!original) return unexpected(SaveError(EditError::unreadable));
    const QString temporary = parentPath(photo) + QLatin1Char('/') + temporaryName(kEditPrefix, format.fileExtension);
    if (const auto error = renderAndWrite(edit, photo, temporary)) return unexpected(SaveError(*error));
    if (auto failure = replaceWithBackup(photo, temporary, ReplaceSteps::standard(trash), original))
        return unexpected(SaveError(std::move(*failure)));
    // Gives the path that was asked for, so a caller that passed a link gets the link's path back,
    // not the target's.
    return standardizedPath(source);
}

// renderAndWrite chooses the encoding from source alone, and destination's extension only names
// the file. The caller therefore has to offer a destination whose extension suits
// outputFormat(source).
Expected<QString, SaveError> writeReplacing(const Edit& edit, const QString& source, const QString& destination) {
    const QString folder = parentPath(destination);
    const QString temporary = folder + QLatin1Char('/') + temporaryName(kCopyPrefix, ownExtension(destination));
    if (const auto error = renderAndWrite(edit, source, temporary)) return unexpected(SaveError(*error));
    // The user chose to replace the file there.
    if (const int error = publishReplacing(temporary, destination))
        return unexpected(SaveError(
            FileError::fromErrno(error, quotedName(fileNameOf(destination)) + QStringLiteral(" couldn’t be saved."))));
    return standardizedPath(destination);
}

}  // namespace glimra::PhotoEditor
