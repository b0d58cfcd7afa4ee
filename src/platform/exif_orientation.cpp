/*
 * Finds the Exif orientation by walking the container the content type names. The JPEG, PNG and
 * WebP walkers each return the raw Exif block, or an empty array when there is none, and
 * fileOrientation passes that block to exifOrientation. A TIFF needs no walk, because its first
 * directory is read directly.
 */
#include "platform/exif_orientation.h"

#include "platform/byte_source.h"
#include "platform/jpeg_segments.h"
#include "platform/regular_file.h"
#include "platform/tiff_structure.h"

namespace glimra {
namespace {

constexpr quint16 kOrientationTag = 0x0112;
// Walks stop after this many chunks: a hostile file cannot make the search
// long, and real files keep their Exif near the start.
constexpr int kMaxBlocks = 10000;
// An Exif block is at most 64 KiB in a JPEG; other containers are capped alike.
constexpr qint64 kMaxExifBytes = 1 << 20;

quint32 bigEndian32(const QByteArray& b, qsizetype at) {
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 |
           quint8(b[at + 3]);
}

// PNG and WebP blocks may begin with the JPEG signature; a block from jpegExif has already lost it
// and normally passes through unchanged.
QByteArrayView withoutExifPrefix(QByteArrayView block) {
    if (block.startsWith(kJpegExifSignature)) return block.sliced(kJpegExifSignature.size());
    return block;
}

QByteArray jpegExif(const RegularFile& file) {
    const FileByteSource source(file);
    JpegWalk walk(source);
    while (const auto piece = walk.next()) {
        // Image data or the end: no Exif before it.
        if (piece->is(JpegPiece::Kind::segment, kJpegStartOfScan) || piece->marker == kJpegEndOfImage) return {};
        if (piece->is(JpegPiece::Kind::segment, kJpegApp1)) {
            // APP1 also carries XMP, so a segment without the Exif signature does not end the
            // walk.
            const QByteArray data = walk.payloadOf(*piece);
            if (data.startsWith(kJpegExifSignature)) return data.mid(kJpegExifSignature.size());
        }
    }
    return {};
}

QByteArray pngExif(const RegularFile& file) {
    // The first chunk follows the 8-byte PNG signature.
    qint64 at = 8;
    for (int i = 0; i < kMaxBlocks; ++i) {
        const QByteArray head = file.read(at, 8);
        if (head.size() < 8) return {};
        const quint32 length = bigEndian32(head, 0);
        const QByteArray type = head.mid(4, 4);
        if (type == "eXIf") return length <= kMaxExifBytes ? file.read(at + 8, length) : QByteArray();
        if (type == "IEND") return {};
        // The length counts only the data; 12 adds the length field, type and CRC. A 13-byte IHDR
        // at 8 leads to 33. Widening first keeps a huge length from wrapping.
        at += 12 + qint64(length);
    }
    return {};
}

QByteArray webpExif(const RegularFile& file) {
    // Chunks start after "RIFF", the 4-byte size and "WEBP".
    qint64 at = 12;
    for (int i = 0; i < kMaxBlocks; ++i) {
        const QByteArray head = file.read(at, 8);
        if (head.size() < 8) return {};
        const quint32 length = quint8(head[4]) | quint8(head[5]) << 8 | quint8(head[6]) << 16 |
                               quint32(quint8(head[7])) << 24;
        if (head.startsWith("EXIF"))
            return length <= kMaxExifBytes ? file.read(at + 8, length) : QByteArray();
        // RIFF pads odd chunks to an even size, so a length of 5 advances 14 bytes; without the
        // padding every later header would be misread.
        at += 8 + qint64(length) + (length & 1);
    }
    return {};
}

}  // namespace

std::optional<int> fileOrientation(const RegularFile& file, ContentType type) {
    QByteArray block;
    switch (type) {
    case ContentType::jpeg: block = jpegExif(file); break;
    case ContentType::png: block = pngExif(file); break;
    case ContentType::webp: block = webpExif(file); break;
    case ContentType::tiff: {
        const auto value = tiffIfd0Value(FileByteSource(file), kOrientationTag);
        // Values outside 1 to 8, such as 0 or 9, count as no orientation.
        if (value && *value >= 1 && *value <= 8) return int(*value);
        return std::nullopt;
    }
    default: return std::nullopt;
    }
    if (block.isEmpty()) return std::nullopt;
    return exifOrientation(withoutExifPrefix(block));
}

}  // namespace glimra
