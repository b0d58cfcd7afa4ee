#pragma once
// Removes the preview image (thumbnail) that a JPEG keeps in its Exif data, at
// the byte level: the second image directory (IFD1) and the thumbnail are cut
// from the end of the Exif APP1 segment, the first directory's link to IFD1 is
// zeroed and the segment length corrected. Every other byte stays as it was, so
// the compressed image data is untouched. Any layout other than that one is
// refused, and the output is parsed again before it is given back.
//
// Pure functions over bytes: no input or output, no shared state, any thread.
// Positions are 64-bit, so no offset read from the file can overflow them.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace glimra {

struct ThumbnailStripResult {
    enum class Kind { stripped, failed, nothingToStrip };
    Kind kind = Kind::nothingToStrip;
    QByteArray bytes;  // stripped: the rewritten file
    QString reason;    // failed: a short English text, never shown to people

    static ThumbnailStripResult stripped(QByteArray bytes) { return {Kind::stripped, std::move(bytes), {}}; }
    static ThumbnailStripResult failed(const char* reason) { return {Kind::failed, {}, QString::fromLatin1(reason)}; }
    static ThumbnailStripResult nothing() { return {Kind::nothingToStrip, {}, {}}; }
};

ThumbnailStripResult stripExifThumbnail(QByteArrayView bytes);

// The steps, each on its own so that tests and fuzzing can reach them.

struct JpegSegmentWalk {
    enum class Status { found, noExif, refused, multiPicture };
    Status status = Status::noExif;
    qint64 exifStart = 0;  // S: the FF of the Exif APP1 segment
    qint64 exifEnd = 0;    // E: the first byte after it
};
JpegSegmentWalk scanJPEGSegments(QByteArrayView bytes);

struct ExifThumbnailPlan {
    enum class Status { found, unreadable, noThumbnailDirectory, notAtEnd };
    Status status = Status::unreadable;
    qint64 linkPos = 0;   // IFD0's next-directory offset
    qint64 cutStart = 0;  // IFD1
    qint64 cutEnd = 0;    // past IFD1, its values and the thumbnail
};
ExifThumbnailPlan locateExifThumbnail(QByteArrayView bytes, qint64 exifStart, qint64 exifEnd);

}  // namespace glimra
