#pragma once
// Turns a photo and an edit (crop, quarter turns, mirror, marks) into a new image
// file in a format it can be written in, with the photo's metadata carried over,
// and publishes it under a free " edited" name, in place of the photo, or at a
// place the user chose. Everything here is free of shared state, blocks on the
// disk and runs off the main thread; the model's save flows call saveCopy and
// replaceOriginal (beside the photo) or writeReplacing (a place chosen in a
// dialog) and show the failure's sentences.

#include "edit/mark.h"
#include "platform/content_type.h"
#include "platform/expected.h"
#include "platform/file_error.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <variant>

namespace glimra {

class Trash;

namespace PhotoEditor {

// JPEG and HEIC are written at this quality; PNG and TIFF are lossless.
inline constexpr double kLossyQuality = 0.92;
// An SVG drawing is rendered at twice its natural size.
inline constexpr double kSvgRenderScale = 2.0;

struct Edit {
    // The kept part, normalised to the photo after rotation and mirror: origin at
    // the top left, y downwards; the whole photo is (0, 0, 1, 1).
    QRectF crop{0, 0, 1, 1};
    // Quarter turns clockwise, modulo 4 (-1 counts as 3); the mirror comes first.
    int rotation = 0;
    // Mirrored left to right.
    bool flipped = false;
    // Drawn in list order over the turned and cropped photo.
    QList<Mark> marks;
};

struct Format {
    // jpeg, png, heic or tiff.
    ContentType type = ContentType::jpeg;
    // Without a dot; may be empty.
    QString fileExtension;
    // The output has the source's own format and extension, so it may take the
    // original's place.
    bool keepsOriginalFormat = false;
    bool operator==(const Format&) const = default;
};

enum class EditError { unreadable, cannotRender, cannotWrite, tooLarge };
// The sentence the model shows ("The edited photo could not be saved.").
QString description(EditError error);

// A failed save: the editor's own reason, or the error of a file step (the
// backup, the replace, the move into place).
using SaveError = std::variant<EditError, FileError>;
QString description(const SaveError& error);
// The second sentence of a file step's error; empty for the editor's own.
QString failureReason(const SaveError& error);
// A file step failed on a read-only volume: the model's read-only sentence.
bool isReadOnlyVolume(const SaveError& error);

// The size of the photo as shown (an SVG's natural size, else the pixel size
// with the orientation applied); none when unreadable. Blocks up to 2 s for SVG.
std::optional<QSizeF> pixelSize(const QString& path);
// Each side 1 to 1,000,000 pixels and at most 100,000,000 pixels in all.
bool isWithinLimit(double width, double height);

// The format an edit of the file is written in, decided by the program's own
// content types (never by MIME): JPEG, PNG, HEIC and TIFF keep their format and
// the extension as written; HEIF becomes HEIC; GIF, BMP, WebP, PSD and SVG become
// PNG; camera raw and anything unknown become JPEG.
Format outputFormat(const QString& source);

// Renders the edit of source and writes it to destination, which must not exist
// (a new hidden name beside the target), flushed to the disk. The source is only
// read; after a failure nothing is left at destination.
std::optional<EditError> renderAndWrite(const Edit& edit, const QString& source, const QString& destination);

// Save a Copy: renders into a hidden copy beside the photo and publishes it
// under the first free " edited" name (publishUnderFreeName); gives that name's
// path.
Expected<QString, SaveError> saveCopy(const Edit& edit, const QString& source);
// Replace Original: renders into a hidden edit beside the photo (the real file
// when source is a link) and puts it in the photo's place, the old version
// going to the Bin. Refused, writing nothing, when the output format is not the
// photo's own (a raw photo is never replaced by a JPEG under its own name).
// Gives source.
Expected<QString, SaveError> replaceOriginal(const Edit& edit, const QString& source, Trash& trash);
// Save As: renders into a hidden copy in the destination's folder and puts it
// at destination, replacing a file the user chose to replace there.
Expected<QString, SaveError> writeReplacing(const Edit& edit, const QString& source, const QString& destination);

// The edit drawn onto a decoded photo (upright, as shown): mirrored, turned,
// cropped, with the marks. Every pixel no mark covers is the source's own: the
// result keeps its depth (16 bits a channel, 16-bit grey), in straight pixels
// with alpha only when alphaAllowed and the source has some (transparent parts
// of an opaque result are black). A grey source (grey: the file stores grey
// pixels) stays grey, its marks too; with alpha its grey pixels come in a
// colour image, as grey with alpha has no image format of its own. Null for a
// crop that is not finite.
QImage drawEdit(const QImage& image, const Edit& edit, bool alphaAllowed, bool grey);

}  // namespace PhotoEditor
}  // namespace glimra
