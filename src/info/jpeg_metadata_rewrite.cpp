/*
 * Copies a JPEG piece by piece while filtering its metadata, looks through a finished copy for
 * what should be gone, and extracts the bytes that must not change. All three jobs run through
 * walkPieces(), which hands the pieces to a lambda. Cleaning appends to its output during the
 * walk, so kept pieces stay in the order they are visited. The check gathers the Exif, XMP and
 * IPTC data first and judges them once the walk has ended. It has to be given the same filter as
 * the cleaning, or its findings describe another mode.
 */
#include "info/jpeg_metadata_rewrite.h"

#include "info/photo_metadata_blocks.h"
#include "platform/jpeg_segments.h"
#include "platform/metadata_items.h"
#include "platform/tiff_directory.h"

#include <functional>

namespace glimra {
namespace {

// The most a two-byte length field can hold. The field counts itself, so a payload has at most
// 65533 bytes.
constexpr qint64 kMaxSegmentLength = 0xFFFF;

constexpr quint8 kCom = 0xFE;
constexpr quint16 kIptcResource = 0x0404;

// The length is spelled out so that the closing NUL counts as part of the signature.
constexpr QByteArrayView kExtendedXmpSignature("http://ns.adobe.com/xmp/extension/\0", 35);

// Appends the lowest bytes of value, the most significant first: 300 in two bytes becomes 01 2C.
void putBigEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.append(char(value >> (8 * i) & 0xFF));
}

using Piece = JpegPiece;

// Every piece from the start-of-image marker to the end of the file; false when
// the structure cannot be followed.
bool walkPieces(QByteArrayView b, const std::function<void(const Piece&)>& visit) {
    if (b.size() < 4) return false;
    return walkJpeg(MemoryByteSource(b), visit);
}

// The result is a view into b and is valid only as long as b's memory is.
QByteArrayView payloadOf(QByteArrayView b, const Piece& p) {
    return b.sliced(qsizetype(p.payload()), qsizetype(p.payloadSize()));
}

// A whole segment with this marker and payload; none when it is too long.
std::optional<QByteArray> segment(quint8 marker, const QByteArray& payload) {
    // The 2 is the length field itself: a payload of 65533 bytes passes, one of 65534 does not.
    if (payload.size() + 2 > kMaxSegmentLength) return std::nullopt;
    QByteArray out;
    out.append(char(0xFF)).append(char(marker));
    putBigEndian(out, quint32(payload.size() + 2), 2);
    return out + payload;
}

bool isApplicationMarker(quint8 marker) { return marker >= kJpegApp0 && marker <= kJpegApp15; }

bool isExif(QByteArrayView payload) { return payload.startsWith(kJpegExifSignature); }

// Whether a rebuilt Exif block holds any entry at all.
bool hasEntries(const QByteArray& tiff) {
    // A block that cannot be opened again counts as having no entries. Only the count that IFD0
    // declares is looked at.
    const MemoryByteSource source(tiff);
    const auto structure = TiffStructure::open(source, 0);
    const auto ifd0 = structure ? structure->directory(structure->firstDirectory()) : std::nullopt;
    return ifd0 && ifd0->declared > 0;
}

}  // namespace

JpegCleaning cleanJpegMetadata(QByteArrayView b, const PrivateMetadataFilter& filter) {
    JpegCleaning result;
    QByteArray out("\xFF\xD8", 2);
    bool sawExif = false;
    // The lambda returns nothing and so cannot report a failure itself. It notes here that a
    // rewritten block was too long for one segment, and the whole result is refused after the
    // walk.
    bool failed = false;
    const bool walked = walkPieces(b, [&](const Piece& p) {
        const QByteArrayView whole = b.sliced(qsizetype(p.start), qsizetype(p.end - p.start));
        // Dropped without adding to removed, so a count of 0 does not mean that the output equals
        // the input.
        if (p.kind == Piece::Kind::trailer) return;  // multi-picture images, vendor trailers
        if (p.kind != Piece::Kind::segment) {
            out += whole;
            return;
        }
        const QByteArrayView payload = payloadOf(b, p);
        if (p.marker == kJpegApp1 && isExif(payload)) {
            if (sawExif) {  // readers see only the first; the copy keeps none of the others
                ++result.removed;
                return;
            }
            // Set before the rebuild, so when the first block turns out to be unreadable a later
            // one still counts as a surplus block and does not take its place.
            sawExif = true;
            const MemoryByteSource tiff(payload.sliced(kJpegExifSignature.size()));
            const auto block = rebuildExifBlock(tiff, 0, filter.exifFilter());
            // A block that cannot be rebuilt cannot be filtered either, so it is dropped whole and
            // counted as one item instead of being copied.
            if (!block) {
                ++result.removed;
                return;
            }
            result.removed += block->filteredOut;
            // With no entries left the segment is omitted altogether; the entries filtered out are
            // already counted.
            if (!hasEntries(block->tiff)) return;
            if (const auto seg = segment(kJpegApp1, kJpegExifSignature.toByteArray() + block->tiff)) out += *seg;
            else failed = true;
            return;
        }
        if (p.marker == kJpegApp1 && payload.startsWith(kJpegXmpSignature)) {
            // The packet is filtered without its signature, which is put back in front when the
            // segment is built.
            const FilteredMetadata xmp = filterXmpPacket(payload.sliced(kJpegXmpSignature.size()), filter.itemFilter());
            result.removed += xmp.removed;
            if (xmp.bytes.isEmpty()) return;
            if (const auto seg = segment(kJpegApp1, kJpegXmpSignature.toByteArray() + xmp.bytes)) out += *seg;
            else failed = true;
            return;
        }
        // Extended XMP is not filtered item by item: each such segment goes whole and counts as
        // one.
        if (p.marker == kJpegApp1 && payload.startsWith(kExtendedXmpSignature)) {
            ++result.removed;
            return;
        }
        if (p.marker == kJpegApp13 && payload.startsWith(kJpegPhotoshopSignature)) {
            // Only the IPTC data is taken out of the resources. The segment is then built anew
            // around it, which is how the other resources disappear; they do not add to removed.
            const QByteArray iptc = iptcFromImageResources(payload.sliced(kJpegPhotoshopSignature.size()));
            const FilteredMetadata kept = filterIptcRecords(iptc, filter.itemFilter());
            result.removed += kept.removed;
            if (kept.bytes.isEmpty()) return;
            QByteArray resources = kJpegPhotoshopSignature.toByteArray() + kImageResourceSignature.toByteArray();
            putBigEndian(resources, kIptcResource, 2);
            resources.append(2, '\0');  // an empty, padded name
            putBigEndian(resources, quint32(kept.bytes.size()), 4);
            resources += kept.bytes;
            // Resource data is padded to an even length, but the size written above leaves the
            // padding out: 5 bytes of data are stored with size 5 and take up 6 bytes.
            if (kept.bytes.size() & 1) resources.append('\0');
            if (const auto seg = segment(kJpegApp13, resources)) out += *seg;
            else failed = true;
            return;
        }
        if (p.marker == kCom) {
            if (filter.keepsFreeText()) out += whole;
            else ++result.removed;
            return;
        }
        // APP2 is shared by several formats, so the marker alone does not decide: the segment is
        // kept only when its payload starts with the ICC signature.
        const bool keptApp = p.marker == kJpegApp0 || p.marker == kJpegApp14 ||
                             (p.marker == kJpegApp2 && payload.startsWith(kJpegIccSignature));
        // These go in every mode and are not counted in removed.
        if (isApplicationMarker(p.marker) && !keptApp) return;  // vendor data, MPF
        out += whole;  // frame, tables, scan headers
    });
    result.ok = walked && !failed;
    // The bytes stay empty on failure, so a half-written file cannot be taken for a result. The
    // count in removed may be above 0 even then.
    if (result.ok) result.bytes = out;
    return result;
}

QStringList jpegPrivateFindings(QByteArrayView b, const PrivateMetadataFilter& filter) {
    QStringList findings;
    int exifBlocks = 0;
    QByteArray exif, xmp, iptc;
    const bool walked = walkPieces(b, [&](const Piece& p) {
        if (p.kind == Piece::Kind::trailer) findings << QStringLiteral("data after the end of the image");
        if (p.kind != Piece::Kind::segment) return;
        const QByteArrayView payload = payloadOf(b, p);
        if (p.marker == kJpegApp1 && isExif(payload)) {
            // Only the first block is judged entry by entry below; any further one is a finding by
            // its mere presence.
            if (++exifBlocks > 1) findings << QStringLiteral("a second Exif block");
            else exif = payload.sliced(kJpegExifSignature.size()).toByteArray();
        } else if (p.marker == kJpegApp1 && payload.startsWith(kJpegXmpSignature)) {
            if (!xmp.isEmpty()) findings << QStringLiteral("a second XMP packet");
            // A later packet replaces the earlier one, so the last is the one judged; the surplus
            // has been reported by then.
            xmp = payload.sliced(kJpegXmpSignature.size()).toByteArray();
        } else if (p.marker == kJpegApp13 && payload.startsWith(kJpegPhotoshopSignature)) {
            const bool whole = walkImageResources(payload.sliced(kJpegPhotoshopSignature.size()),
                                                  [&](quint16 id, QByteArrayView data) {
                                                      // IPTC data from several resources or segments is
                                                      // joined and judged once, after the walk.
                                                      if (id == kIptcResource) iptc += data;
                                                      else findings << QStringLiteral("Photoshop resource %1").arg(id);
                                                  });
            if (!whole) findings << QStringLiteral("damaged Photoshop resources");
        } else if (p.marker == kCom) {
            if (!filter.keepsFreeText()) findings << QStringLiteral("a comment");
        } else if (p.marker == kJpegApp2 && payload.startsWith(kJpegMultiPictureSignature)) {
            findings << QStringLiteral("multi-picture data");
        } else if (isApplicationMarker(p.marker) && p.marker != kJpegApp0 && p.marker != kJpegApp14 &&
                   !(p.marker == kJpegApp2 && payload.startsWith(kJpegIccSignature))) {
            findings << QStringLiteral("application segment %1").arg(p.marker, 2, 16);
        }
    });
    // Replaces whatever was found so far, since an incomplete walk says nothing about the rest of
    // the file.
    if (!walked) return {QStringLiteral("the copy cannot be read back")};

    const auto keep = filter.itemFilter();
    auto judge = [&](const QList<MetadataItem>& items) {
        for (const MetadataItem& item : items)
            if (!keep(item.key, item.xmpNamespace)) findings << item.key;
    };
    if (!exif.isEmpty()) {
        const MemoryByteSource source(exif);
        // Called without the mode's filter, unlike in the cleaning: filtering here would hide the
        // very entries that judge() has to see.
        const auto block = rebuildExifBlock(source);
        if (!block) findings << QStringLiteral("unreadable Exif");
        else {
            judge(decodeExifItems(*block));
            // The maker note is tested by the block's own flag and by its entry number, apart from
            // the decoded items.
            if (block->hasMakerNote && !filter.keepsExifEntry(ExifGroup::photo, 0x927C))
                findings << QStringLiteral("Exif.Photo.MakerNote");
        }
    }
    if (!xmp.isEmpty()) {
        QByteArrayView packet(xmp);
        while (!packet.isEmpty() && packet.back() == '\0') packet.chop(1);
        if (!isAcceptableXmpPacket(packet)) findings << QStringLiteral("unreadable XMP");
        else judge(decodeXmpItems(packet));
    }
    if (!iptc.isEmpty()) {
        // Filtering a second time is the test: a clean copy has nothing left to lose, so any
        // removal is a finding. The filtered bytes themselves are not used.
        const FilteredMetadata again = filterIptcRecords(iptc, keep);
        if (again.removed > 0) findings << QStringLiteral("IPTC data sets");
    }
    return findings;
}

QByteArray jpegImageData(QByteArrayView b) {
    QByteArray data;
    walkPieces(b, [&](const Piece& p) {
        // Fill bytes, trailers, comments and application segments do not enter the result, so two
        // files that differ only in those compare as equal.
        if (p.kind == Piece::Kind::scanData) data += b.sliced(qsizetype(p.start), qsizetype(p.end - p.start));
        if (p.kind == Piece::Kind::segment && !isApplicationMarker(p.marker) && p.marker != kCom)
            data += b.sliced(qsizetype(p.start), qsizetype(p.end - p.start));
    });
    return data;
}

}  // namespace glimra
