#include "info/jpeg_thumbnail_stripper.h"

#include "platform/byte_source.h"
#include "platform/jpeg_segments.h"

#include <algorithm>
#include <array>
#include <optional>

namespace glimra {
namespace {

constexpr quint8 kMarkerPrefix = 0xFF;
constexpr quint8 kStartOfImage = kJpegStartOfImage;
constexpr quint8 kEndOfImage = kJpegEndOfImage;
constexpr quint8 kStartOfScan = kJpegStartOfScan;
constexpr quint8 kApp1 = 0xE1;
constexpr quint8 kApp2 = 0xE2;
constexpr QByteArrayView kExifSignature("Exif\0\0", 6);
constexpr QByteArrayView kMultiPictureSignature("MPF\0", 4);
// From the segment start: FF E1, the length, "Exif\0\0".
constexpr qint64 kTiffHeaderOffset = 10;
constexpr quint32 kTiffMagic = 42;
constexpr qint64 kEntrySize = 12;
constexpr quint32 kThumbnailOffsetTag = 513;
constexpr quint32 kThumbnailLengthTag = 514;
constexpr quint32 kTypeShort = 3;
constexpr quint32 kTypeLong = 4;
constexpr std::array<quint32, 3> kSubIFDPointerTags{34665, 34853, 40965};
constexpr int kMaxSubIFDDepth = 3;
// Segment lengths count their own two bytes; the shortened Exif segment keeps at
// least its signature and a TIFF header fragment.
constexpr qint64 kMinSegmentLength = 8;
constexpr qint64 kMaxSegmentLength = 65535;

quint8 byteAt(QByteArrayView b, qint64 at) { return quint8(b[qsizetype(at)]); }

// Sizes of the TIFF 6.0 types 1 to 12; 0 for any other type.
qint64 typeSize(quint32 type) {
    static constexpr std::array<qint64, 13> sizes{0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type < sizes.size() ? sizes[type] : 0;
}

// An unsigned number of `width` bytes at `at`, when [at, at + width) lies in
// [0, limit).
std::optional<quint32> readNumber(QByteArrayView b, qint64 at, int width, bool bigEndian, qint64 limit) {
    if (at < 0 || at + width > limit || at + width > b.size()) return std::nullopt;
    quint32 value = 0;
    for (int i = 0; i < width; ++i) value = value << 8 | byteAt(b, at + (bigEndian ? i : width - 1 - i));
    return value;
}

struct Entry {
    quint32 tag = 0;
    quint32 type = 0;
    quint32 count = 0;
};

std::optional<Entry> readEntry(QByteArrayView b, qint64 at, bool bigEndian, qint64 limit) {
    const auto tag = readNumber(b, at, 2, bigEndian, limit);
    const auto type = readNumber(b, at + 2, 2, bigEndian, limit);
    const auto count = readNumber(b, at + 4, 4, bigEndian, limit);
    if (!tag || !type || !count) return std::nullopt;
    return Entry{*tag, *type, *count};
}

// The entry's data size when it lies out of line, else 0.
qint64 outOfLineSize(const Entry& entry) {
    const qint64 size = qint64(entry.count) * typeSize(entry.type);
    return size >= 5 ? size : 0;
}

// A thumbnail offset or length: count 1, LONG or SHORT, readable; else invalid.
std::optional<quint32> singleNumber(QByteArrayView b, qint64 entryAt, const Entry& entry, bool bigEndian,
                                    qint64 limit) {
    if (entry.count != 1) return std::nullopt;
    if (entry.type == kTypeLong) return readNumber(b, entryAt + 8, 4, bigEndian, limit);
    if (entry.type == kTypeShort) return readNumber(b, entryAt + 8, 2, bigEndian, limit);
    return std::nullopt;
}

bool isAcceptedMarker(quint8 marker) {
    return marker == 0xC0 || marker == 0xC2 || marker == 0xC4 || marker == 0xDB || marker == 0xDD ||
           (marker >= 0xE0 && marker <= 0xFE);
}

bool payloadStartsWith(QByteArrayView b, qint64 payload, qint64 end, QByteArrayView signature) {
    return end - payload >= signature.size() && b.sliced(qsizetype(payload), signature.size()) == signature;
}

ThumbnailStripResult strip(QByteArrayView bytes, bool checkingOutput) {
    const qint64 size = bytes.size();
    if (size < 5 || byteAt(bytes, 0) != kMarkerPrefix || byteAt(bytes, 1) != kStartOfImage)
        return ThumbnailStripResult::failed("not a JPEG");
    if (byteAt(bytes, size - 2) != kMarkerPrefix || byteAt(bytes, size - 1) != kEndOfImage)
        return ThumbnailStripResult::failed("no end marker");

    const JpegSegmentWalk walk = scanJPEGSegments(bytes);
    switch (walk.status) {
    case JpegSegmentWalk::Status::noExif: return ThumbnailStripResult::nothing();
    case JpegSegmentWalk::Status::refused: return ThumbnailStripResult::failed("unexpected segments");
    case JpegSegmentWalk::Status::multiPicture: return ThumbnailStripResult::failed("multi-picture data");
    case JpegSegmentWalk::Status::found: break;
    }
    const qint64 S = walk.exifStart, E = walk.exifEnd;

    const ExifThumbnailPlan plan = locateExifThumbnail(bytes, S, E);
    switch (plan.status) {
    case ExifThumbnailPlan::Status::unreadable: return ThumbnailStripResult::failed("unreadable Exif");
    case ExifThumbnailPlan::Status::noThumbnailDirectory: return ThumbnailStripResult::nothing();
    case ExifThumbnailPlan::Status::notAtEnd:
        return ThumbnailStripResult::failed("the thumbnail is not at the end of the Exif data");
    case ExifThumbnailPlan::Status::found: break;
    }
    if (checkingOutput) return ThumbnailStripResult::failed("the rewrite did not check out");
    if (plan.cutEnd > E || plan.linkPos >= plan.cutStart) return ThumbnailStripResult::failed("unexpected offsets");

    // Everything from IFD1 to the end of the segment goes: the directory, its
    // values, the thumbnail and any padding after it.
    QByteArray out;
    out.reserve(qsizetype(plan.cutStart + (size - E)));
    out.append(bytes.first(qsizetype(plan.cutStart)));
    out.append(bytes.sliced(qsizetype(E)));
    std::fill_n(out.begin() + qsizetype(plan.linkPos), 4, '\0');
    const qint64 length = plan.cutStart - S - 2;
    if (length < kMinSegmentLength || length > kMaxSegmentLength) return ThumbnailStripResult::failed("segment length");
    out[qsizetype(S + 2)] = char(length >> 8);
    out[qsizetype(S + 3)] = char(length & 0xFF);

    const ThumbnailStripResult check = strip(out, true);
    if (check.kind != ThumbnailStripResult::Kind::nothingToStrip)
        return ThumbnailStripResult::failed("the rewrite did not check out");
    return ThumbnailStripResult::stripped(std::move(out));
}

}  // namespace

ThumbnailStripResult stripExifThumbnail(QByteArrayView bytes) { return strip(bytes, false); }

JpegSegmentWalk scanJPEGSegments(QByteArrayView bytes) {
    const MemoryByteSource source(bytes);
    JpegWalk pieces(source);
    JpegSegmentWalk walk;
    bool exifFound = false, multiPicture = false;
    while (const auto piece = pieces.next()) {
        if (piece->kind == JpegPiece::Kind::fill) continue;
        if (piece->marker == kEndOfImage || piece->is(JpegPiece::Kind::segment, kStartOfScan)) break;
        if (piece->kind != JpegPiece::Kind::segment || !isAcceptedMarker(piece->marker))
            return {JpegSegmentWalk::Status::refused};
        if (piece->marker == kApp1 && payloadStartsWith(bytes, piece->payload(), piece->end, kExifSignature)) {
            if (exifFound) return {JpegSegmentWalk::Status::refused};
            exifFound = true;
            walk.exifStart = piece->start;
            walk.exifEnd = piece->end;
        } else if (piece->marker == kApp2 &&
                   payloadStartsWith(bytes, piece->payload(), piece->end, kMultiPictureSignature)) {
            multiPicture = true;
        }
    }
    if (pieces.status() == JpegWalk::Status::broken) return {JpegSegmentWalk::Status::refused};
    if (!exifFound) return {JpegSegmentWalk::Status::noExif};
    walk.status = multiPicture ? JpegSegmentWalk::Status::multiPicture : JpegSegmentWalk::Status::found;
    return walk;
}

ExifThumbnailPlan locateExifThumbnail(QByteArrayView bytes, qint64 exifStart, qint64 exifEnd) {
    using Status = ExifThumbnailPlan::Status;
    const qint64 E = exifEnd;
    const qint64 T = exifStart + kTiffHeaderOffset;
    if (T + 8 > E || E > bytes.size()) return {Status::unreadable};
    bool bigEndian;
    if (byteAt(bytes, T) == 'I' && byteAt(bytes, T + 1) == 'I') bigEndian = false;
    else if (byteAt(bytes, T) == 'M' && byteAt(bytes, T + 1) == 'M') bigEndian = true;
    else return {Status::unreadable};
    auto number = [&](qint64 at, int width) { return readNumber(bytes, at, width, bigEndian, E); };
    if (number(T + 2, 2) != kTiffMagic) return {Status::unreadable};

    const auto ifd0Offset = number(T + 4, 4);
    if (!ifd0Offset) return {Status::unreadable};
    const qint64 ifd0 = T + *ifd0Offset;
    const auto count0 = number(ifd0, 2);
    if (!count0) return {Status::unreadable};
    const qint64 linkPos = ifd0 + 2 + kEntrySize * *count0;
    const auto link = number(linkPos, 4);
    if (!link) return {Status::unreadable};
    if (*link == 0) return {Status::noThumbnailDirectory};

    const qint64 ifd1 = T + *link;
    const auto count1 = number(ifd1, 2);
    if (!count1) return {Status::unreadable};
    const qint64 nextPos = ifd1 + 2 + kEntrySize * *count1;
    if (number(nextPos, 4) != 0u) return {Status::unreadable};
    qint64 cutEnd = nextPos + 4;

    std::optional<quint32> thumbOffset, thumbLength;
    for (quint32 k = 0; k < *count1; ++k) {
        const qint64 P = ifd1 + 2 + kEntrySize * k;
        const auto entry = readEntry(bytes, P, bigEndian, E);
        if (!entry) return {Status::unreadable};
        if (const qint64 dataSize = outOfLineSize(*entry)) {
            if (const auto offset = number(P + 8, 4)) {
                const qint64 end = T + *offset + dataSize;
                if (end <= E) cutEnd = std::max(cutEnd, end);
            }
        }
        if (entry->tag == kThumbnailOffsetTag) thumbOffset = singleNumber(bytes, P, *entry, bigEndian, E);
        if (entry->tag == kThumbnailLengthTag) thumbLength = singleNumber(bytes, P, *entry, bigEndian, E);
    }
    if (!thumbOffset || !thumbLength || *thumbLength == 0) return {Status::unreadable};

    const qint64 thumbStart = T + *thumbOffset;
    if (thumbStart + 2 > E || byteAt(bytes, thumbStart) != kMarkerPrefix ||
        byteAt(bytes, thumbStart + 1) != kStartOfImage)
        return {Status::unreadable};
    const qint64 thumbEnd = thumbStart + *thumbLength;
    if (thumbEnd > E) return {Status::unreadable};
    cutEnd = std::max(cutEnd, thumbEnd);

    QList<ByteRange> ranges;
    if (!collectIFDRanges(ifd0, ranges, bytes, bigEndian, E, T, 0)) return {Status::unreadable};
    const qint64 cutStart = ifd1;
    for (const ByteRange& range : ranges)
        if (cutStart < range.end) return {Status::notAtEnd};
    return {Status::found, linkPos, cutStart, cutEnd};
}

bool collectIFDRanges(qint64 directory, QList<ByteRange>& ranges, QByteArrayView bytes, bool bigEndian, qint64 limit,
                      qint64 base, int depth) {
    if (depth > kMaxSubIFDDepth || directory < 0) return false;
    auto number = [&](qint64 at, int width) { return readNumber(bytes, at, width, bigEndian, limit); };
    const auto count = number(directory, 2);
    if (!count) return false;
    ranges.append({directory, directory + 2 + kEntrySize * *count + 4});
    for (quint32 k = 0; k < *count; ++k) {
        const qint64 P = directory + 2 + kEntrySize * k;
        const auto entry = readEntry(bytes, P, bigEndian, limit);
        if (!entry) return false;
        if (const qint64 dataSize = outOfLineSize(*entry)) {
            if (const auto offset = number(P + 8, 4)) {
                const qint64 start = base + *offset;
                if (start >= 0 && start + dataSize <= limit) ranges.append({start, start + dataSize});
            }
        }
        if (std::find(kSubIFDPointerTags.begin(), kSubIFDPointerTags.end(), entry->tag) != kSubIFDPointerTags.end()) {
            const auto offset = number(P + 8, 4);
            if (!offset || (depth == 0 && *offset == 0)) return false;
            if (!collectIFDRanges(base + *offset, ranges, bytes, bigEndian, limit, base, depth + 1)) return false;
        }
    }
    return true;
}

}  // namespace glimra
