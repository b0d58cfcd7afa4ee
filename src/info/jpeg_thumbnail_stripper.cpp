/*
 * Cuts the second image directory (IFD1) and all that follows it off the end of a JPEG's Exif
 * segment. scanJPEGSegments() finds the segment, locateExifThumbnail() reads its directories and
 * plans the cut, and strip() copies the bytes on both sides of the cut and then patches the link
 * and the length. strip() finally runs on its own output, where only "nothing to strip" is
 * accepted. The stages pass each other positions counted from the start of the file, while the
 * offsets stored in the Exif data count from its TIFF header.
 */
#include "info/jpeg_thumbnail_stripper.h"

#include "platform/byte_source.h"
#include "platform/jpeg_segments.h"
#include "platform/tiff_directory.h"

#include <algorithm>
#include <array>
#include <optional>

namespace glimra {
namespace {

constexpr quint8 kMarkerPrefix = 0xFF;
constexpr quint8 kStartOfImage = kJpegStartOfImage;
constexpr quint8 kEndOfImage = kJpegEndOfImage;
constexpr quint8 kStartOfScan = kJpegStartOfScan;
// From the segment start: FF E1, the length, "Exif\0\0".
constexpr qint64 kTiffHeaderOffset = 10;
constexpr quint32 kThumbnailOffsetTag = 513;
constexpr quint32 kThumbnailLengthTag = 514;
// The value of each of these entries is the offset of a further directory.
constexpr std::array<quint32, 3> kSubIFDPointerTags{34665, 34853, 40965};
// IFD0 and the Exif, GPS and interoperability directories below it.
constexpr int kMaxDirectoryLevels = 4;
// Segment lengths count their own two bytes; the shortened Exif segment keeps at
// least its signature and a TIFF header fragment.
constexpr qint64 kMinSegmentLength = 8;
constexpr qint64 kMaxSegmentLength = 65535;

quint8 byteAt(QByteArrayView b, qint64 at) { return quint8(b[qsizetype(at)]); }

struct ByteRange {
    qint64 start = 0;
    qint64 end = 0;
};

// The entry's data size when it lies out of line, else 0.
qint64 outOfLineSize(const TiffEntry& entry) { return entry.valueInline() ? 0 : entry.valueSize(); }

// A thumbnail offset or length: count 1, LONG or SHORT; else invalid.
std::optional<quint32> singleNumber(const TiffStructure& tiff, const TiffEntry& entry) {
    // An entry is 12 bytes: tag, type and count take the first 8, so a single small number sits in
    // the entry itself at +8.
    if (entry.count != 1) return std::nullopt;
    if (entry.type == kTiffTypeLong) return tiff.number(entry.position + 8, 4);
    if (entry.type == kTiffTypeShort) return tiff.number(entry.position + 8, 2);
    return std::nullopt;
}

// Adds the directory at `offset`, its out-of-line values and (through the
// Exif, GPS and interoperability pointers) its sub-directories to `ranges`;
// false when any of it cannot be read or the pointers loop.
bool collectDirectoryRanges(const TiffStructure& tiff, qint64 offset, QList<ByteRange>& ranges,
                            TiffDirectoryPath& path) {
    // A sub-directory needs whole entries; its link to a next one is not read.
    const auto dir = tiff.directory(offset);
    // enter() here and leave() at the end bracket the directory, so path holds only the chain
    // leading to it. The failing returns below skip leave(), which does no harm because the caller
    // then gives up the whole collection.
    if (!dir || qint64(dir->entries.size()) != qint64(dir->declared) || !path.enter(dir->start)) return false;
    const bool top = path.depth() == 1;
    // The 4 bytes added are the link to the next directory, which belongs to the range too.
    ranges.append({dir->start, dir->nextPosition() + 4});
    const qint64 limit = tiff.source().size();
    for (const TiffEntry& entry : dir->entries) {
        if (const qint64 dataSize = outOfLineSize(entry)) {
            const qint64 start = tiff.valuePosition(entry);
            // A value that reaches past the end of the segment is left out of the ranges and is no
            // failure.
            if (start + dataSize <= limit) ranges.append({start, start + dataSize});
        }
        if (std::find(kSubIFDPointerTags.begin(), kSubIFDPointerTags.end(), entry.tag) != kSubIFDPointerTags.end()) {
            // In IFD0 a zero pointer is refused at once; deeper down it is tried like any other
            // offset.
            if (top && entry.field == 0) return false;
            if (!collectDirectoryRanges(tiff, entry.field, ranges, path)) return false;
        }
    }
    path.leave();
    return true;
}

// Baseline and progressive frames, Huffman and quantisation tables, the restart interval, and E0
// to FE, which takes in application segments and comments. Other frame types make the scan refuse
// the file.
bool isAcceptedMarker(quint8 marker) {
    return marker == 0xC0 || marker == 0xC2 || marker == 0xC4 || marker == 0xDB || marker == 0xDD ||
           (marker >= 0xE0 && marker <= 0xFE);
}

bool payloadStartsWith(QByteArrayView b, qint64 payload, qint64 end, QByteArrayView signature) {
    // The length is compared first, which keeps the slice inside the segment when the payload is
    // shorter than the signature.
    return end - payload >= signature.size() && b.sliced(qsizetype(payload), signature.size()) == signature;
}

ThumbnailStripResult strip(QByteArrayView bytes, bool checkingOutput) {
    const qint64 size = bytes.size();
    if (size < 5 || byteAt(bytes, 0) != kMarkerPrefix || byteAt(bytes, 1) != kStartOfImage)
        return ThumbnailStripResult::failed("not a JPEG");
    // The end marker must be the very last two bytes; a file with anything behind it is refused.
    if (byteAt(bytes, size - 2) != kMarkerPrefix || byteAt(bytes, size - 1) != kEndOfImage)
        return ThumbnailStripResult::failed("no end marker");

    const JpegSegmentWalk walk = scanJPEGSegments(bytes);
    switch (walk.status) {
    // No Exif segment means that there is nothing to do, which is a different answer from a
    // failure.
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
    // Reached on the second pass only when the output still has a linked IFD1. Returning here also
    // keeps the recursion to one level.
    if (checkingOutput) return ThumbnailStripResult::failed("the rewrite did not check out");
    // The link is patched in the copied front part, so it must lie before the cut.
    if (plan.cutEnd > E || plan.linkPos >= plan.cutStart) return ThumbnailStripResult::failed("unexpected offsets");

    // Everything from IFD1 to the end of the segment goes: the directory, its
    // values, the thumbnail and any padding after it.
    QByteArray out;
    // With the segment at S = 2 and E = 8002, IFD1 at 3002 and a file of 100000 bytes, the output
    // has 3002 + 91998 = 95000 bytes.
    out.reserve(qsizetype(plan.cutStart + (size - E)));
    out.append(bytes.first(qsizetype(plan.cutStart)));
    out.append(bytes.sliced(qsizetype(E)));
    // Zero is the same in either byte order, so the TIFF byte order does not matter here.
    std::fill_n(out.begin() + qsizetype(plan.linkPos), 4, '\0');
    // The length leaves out the two marker bytes: in the example above 3002 - 2 - 2 = 2998,
    // written as 0B B6.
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
        // This must come before the test for accepted markers, which does not list the start of a
        // scan and would refuse every ordinary file. What follows the first scan header is not
        // looked at.
        if (piece->marker == kEndOfImage || piece->is(JpegPiece::Kind::segment, kStartOfScan)) break;
        if (piece->kind != JpegPiece::Kind::segment || !isAcceptedMarker(piece->marker))
            return {JpegSegmentWalk::Status::refused};
        if (piece->marker == kJpegApp1 && payloadStartsWith(bytes, piece->payload(), piece->end, kJpegExifSignature)) {
            // The result has room for one segment, so a second Exif segment refuses the file.
            if (exifFound) return {JpegSegmentWalk::Status::refused};
            exifFound = true;
            walk.exifStart = piece->start;
            walk.exifEnd = piece->end;
        } else if (piece->marker == kJpegApp2 &&
                   payloadStartsWith(bytes, piece->payload(), piece->end, kJpegMultiPictureSignature)) {
            multiPicture = true;
        }
    }
    if (pieces.status() == JpegWalk::Status::broken) return {JpegSegmentWalk::Status::refused};
    // Tested before the multi-picture flag: without Exif nothing would be cut, so multi-picture
    // data is no obstacle then.
    if (!exifFound) return {JpegSegmentWalk::Status::noExif};
    walk.status = multiPicture ? JpegSegmentWalk::Status::multiPicture : JpegSegmentWalk::Status::found;
    return walk;
}

ExifThumbnailPlan locateExifThumbnail(QByteArrayView bytes, qint64 exifStart, qint64 exifEnd) {
    using Status = ExifThumbnailPlan::Status;
    const qint64 E = exifEnd;
    const qint64 T = exifStart + kTiffHeaderOffset;
    // The 8 bytes are the TIFF header: byte order, magic number and the offset of the first
    // directory.
    if (T + 8 > E || E > bytes.size()) return {Status::unreadable};
    // Nothing past the segment belongs to its TIFF structure.
    const MemoryByteSource segment(bytes.first(qsizetype(E)));
    // The view starts at the first byte of the file and T is given as the base, so the positions
    // tiff returns can be used on the file directly.
    const auto tiff = TiffStructure::open(segment, T);
    if (!tiff || tiff->magic() != kTiffMagic) return {Status::unreadable};

    const auto ifd0 = tiff->directory(tiff->firstDirectory());
    if (!ifd0 || !ifd0->whole()) return {Status::unreadable};
    const qint64 linkPos = ifd0->nextPosition();
    if (*ifd0->next == 0) return {Status::noThumbnailDirectory};

    const auto ifd1 = tiff->directory(*ifd0->next);
    // IFD1 must be the last directory: one linked after it would be cut off with it, so such a
    // file is refused.
    if (!ifd1 || !ifd1->whole() || *ifd1->next != 0) return {Status::unreadable};
    qint64 cutEnd = ifd1->nextPosition() + 4;

    std::optional<quint32> thumbOffset, thumbLength;
    for (const TiffEntry& entry : ifd1->entries) {
        if (const qint64 dataSize = outOfLineSize(entry)) {
            const qint64 end = tiff->valuePosition(entry) + dataSize;
            // cutEnd grows to the furthest value that still ends inside the segment; one that runs
            // past it is ignored.
            if (end <= E) cutEnd = std::max(cutEnd, end);
        }
        if (entry.tag == kThumbnailOffsetTag) thumbOffset = singleNumber(*tiff, entry);
        if (entry.tag == kThumbnailLengthTag) thumbLength = singleNumber(*tiff, entry);
    }
    if (!thumbOffset || !thumbLength || *thumbLength == 0) return {Status::unreadable};

    const qint64 thumbStart = T + *thumbOffset;
    // The bounds test stands first so that both bytes can be read. An offset that does not lead to
    // a JPEG start marker is not believed.
    if (thumbStart + 2 > E || byteAt(bytes, thumbStart) != kMarkerPrefix ||
        byteAt(bytes, thumbStart + 1) != kStartOfImage)
        return {Status::unreadable};
    const qint64 thumbEnd = thumbStart + *thumbLength;
    if (thumbEnd > E) return {Status::unreadable};
    cutEnd = std::max(cutEnd, thumbEnd);

    QList<ByteRange> ranges;
    TiffDirectoryPath path(kMaxDirectoryLevels);
    // Collects what has to survive: IFD0, the directories below it and their values.
    if (!collectDirectoryRanges(*tiff, tiff->firstDirectory(), ranges, path)) return {Status::unreadable};
    const qint64 cutStart = ifd1->start;
    // Every kept range must end at or before the cut. With IFD1 at 3002 and a kept value ending at
    // 3100, the cut would take 98 bytes of that value, so the plan is refused.
    for (const ByteRange& range : ranges)
        if (cutStart < range.end) return {Status::notAtEnd};
    return {Status::found, linkPos, cutStart, cutEnd};
}

}  // namespace glimra
