#pragma once
// The metadata blocks a photo file carries and the facts its headers state
// about its pixels, found by walking the file's own container: JPEG segments,
// PNG chunks, RIFF chunks of WebP, TIFF directories (and the raw formats built
// on them), Photoshop image resources, ISO media items (HEIC, HEIF, CR3) and
// the JPEG inside a Fuji RAF. Every walk is bounded in steps and bytes; a block
// that cannot be found or read is simply absent, and the others still count.

#include "platform/byte_source.h"
#include "platform/content_type.h"
#include "platform/exif_block.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace glimra {

// Colour profiles beyond this size are not read.
inline constexpr qint64 kMaxIccProfileBytes = 4 * 1024 * 1024;

struct ImageFormatFacts {
    QString colorModel;   // "RGB", "Gray", "CMYK" or "Lab"; empty when the header does not say
    int depth = 0;        // bits per component; 0 when unknown
    QByteArray iccProfile;
    QString profileName;  // when the file names its colour space without a profile (PNG's sRGB chunk)
    // The stored size, where the container states it apart from the coded
    // image (ISO media's "ispe"); 0 when it does not.
    int width = 0;
    int height = 0;
};

struct PhotoMetadataBlocks {
    std::optional<ExifBlock> exif;
    QByteArray xmp;   // the XMP packet
    QByteArray iptc;  // IPTC IIM records
    ImageFormatFacts format;
    // ISO media: an item is referenced as another's thumbnail.
    bool hasThumbnailReference = false;
};

PhotoMetadataBlocks readPhotoMetadataBlocks(const ByteSource& source, ContentType type);

// The IPTC records inside Photoshop image resources ("8BIM" blocks), if any.
QByteArray iptcFromImageResources(QByteArrayView resources);
// What each Photoshop image resource opens with.
inline constexpr QByteArrayView kImageResourceSignature("8BIM");
// Walks Photoshop image resources ("8BIM", an id, a padded Pascal name, a size,
// the data padded to even length), at most ten thousand of them; true when
// they fill the data exactly.
bool walkImageResources(QByteArrayView data, const std::function<void(quint16 id, QByteArrayView data)>& visit);

}  // namespace glimra
