/*
 * Replaces the Exif and XMP items of a HEIF file held in memory without moving any other byte.
 * Reading finds at most one item of each kind and copies out its bytes, or gives a refusal text.
 * Patching runs that same read first, then writes each replacement over the old item when it fits
 * there, and otherwise collects it for a new mdat box at the end of the file. In both cases only
 * the item's location fields are changed to match, so offsets held by other items stay valid. The
 * result is parsed again and compared with the input, and the caller gets bytes only when that
 * comparison succeeds.
 */
#include "info/heif_metadata_patch.h"

#include "platform/byte_source.h"
#include "platform/iso_media.h"

#include <limits>

namespace glimra {
namespace {

// Metadata items beyond this size are not rewritten.
constexpr qint64 kMaxItemBytes = 16 * 1024 * 1024;
constexpr qint64 kBoxHeaderSize = 8;

struct Place {
    // Points into the IsoMeta that was searched, so a Place must not outlive it.
    const IsoExtent* extent = nullptr;
    // Kept because the file stores an extent's offset relative to this base, while start is
    // already the sum of both.
    quint64 base = 0;
    qint64 start = 0;
    qint64 length = 0;
};

// Overwrites exactly that many bytes, highest first: 0x1234 in a 4-byte field becomes 00 00 12 34.
// The array must already reach that far.
void putBigEndian(QByteArray& out, qint64 at, quint64 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[qsizetype(at + i)] = char(value >> (8 * (bytes - 1 - i)) & 0xFF);
}

// Only 4-byte and 8-byte fields are accepted; any other width counts as not fitting, even for a
// small value.
bool fitsField(quint64 value, int bytes) {
    return bytes == 8 || (bytes == 4 && value <= std::numeric_limits<quint32>::max());
}

// Where a patchable item lies; a refusal text when it cannot be patched.
std::optional<Place> placeOf(const IsoMeta& meta, quint32 item, qint64 fileSize, QString& refusal) {
    const IsoItemLocation* location = meta.location(item);
    if (!location) refusal = QStringLiteral("a metadata item has no location");
    else if (location->constructionMethod != 0) refusal = QStringLiteral("a metadata item is not stored at a file offset");
    else if (location->dataReferenceIndex != 0) refusal = QStringLiteral("a metadata item is in another file");
    else if (location->extents.size() != 1) refusal = QStringLiteral("a metadata item has several extents");
    // The refusal doubles as the failure flag, so callers must pass it in empty.
    if (!refusal.isEmpty()) return std::nullopt;
    const IsoExtent& extent = location->extents.first();
    if (extent.offsetField.size == 0 || extent.lengthField.size == 0) {
        refusal = QStringLiteral("a metadata item's location has no offset or length field");
        return std::nullopt;
    }
    const quint64 size = quint64(fileSize);
    // Each subtraction follows the check that keeps it from wrapping below zero. With a size of
    // 1000, base 200 and offset 700, a length of 100 passes and 101 is refused.
    if (location->baseOffset > size || extent.offset > size - location->baseOffset ||
        extent.length == 0 || extent.length > size - location->baseOffset - extent.offset) {
        refusal = QStringLiteral("a metadata item lies outside the file");
        return std::nullopt;
    }
    // The cast cannot overflow, as the length was just shown to be within the file size.
    if (qint64(extent.length) > kMaxItemBytes) {
        refusal = QStringLiteral("a metadata item is too large");
        return std::nullopt;
    }
    return Place{&extent, location->baseOffset, qint64(location->baseOffset + extent.offset), qint64(extent.length)};
}

// Whether [start, end) holds part of any item other than `item` (a place two
// items share cannot be written over).
bool sharedWithOtherItem(const IsoMeta& meta, quint32 item, qint64 start, qint64 end) {
    for (const IsoItemLocation& location : meta.locations) {
        // Extents with another construction method are not counted from the start of the file, so
        // they cannot be compared with this range.
        if (location.itemId == item || location.constructionMethod != 0) continue;
        for (const IsoExtent& extent : location.extents) {
            const quint64 s = location.baseOffset + extent.offset;
            // A length of zero is taken as reaching to the end, so it collides with anything that
            // ends after its start.
            const quint64 e = extent.length == 0 ? std::numeric_limits<quint64>::max() : s + extent.length;
            if (s < quint64(end) && e > quint64(start)) return true;
        }
    }
    return false;
}

}  // namespace

HeifMetadataItems readHeifMetadataItems(QByteArrayView file) {
    HeifMetadataItems items;
    const MemoryByteSource source(file);
    const auto meta = readIsoMeta(source);
    if (!meta) {
        items.refusal = QStringLiteral("no item tables");
        return items;
    }
    for (const IsoItemInfo& item : meta->items) {
        if (item.type == "Exif") {
            if (items.exifItem) items.refusal = QStringLiteral("several Exif items");
            items.exifItem = item.id;
        } else if (isXmpItem(item)) {
            if (items.xmpItem) items.refusal = QStringLiteral("several XMP items");
            else if (!item.contentEncoding.isEmpty()) items.refusal = QStringLiteral("compressed XMP");
            items.xmpItem = item.id;
        }
    }
    // Returns before any bytes are copied, since with duplicates the id kept is merely the last
    // one seen.
    if (!items.refusal.isEmpty()) return items;
    for (const auto& [id, data] : {std::pair{items.exifItem, &items.exif}, std::pair{items.xmpItem, &items.xmp}}) {
        if (!id) continue;
        const auto place = placeOf(*meta, *id, file.size(), items.refusal);
        // The Exif bytes may already be filled in when the XMP item is refused, so callers must
        // look at the refusal first.
        if (!place) return items;
        *data = file.sliced(qsizetype(place->start), qsizetype(place->length)).toByteArray();
    }
    return items;
}

HeifPatchResult patchHeifMetadata(QByteArrayView file, const HeifMetadataPatch& patch) {
    HeifPatchResult result;
    const HeifMetadataItems items = readHeifMetadataItems(file);
    if (!items.refusal.isEmpty()) {
        result.refusal = items.refusal;
        return result;
    }
    const MemoryByteSource source(file);
    // Can be dereferenced below: the read above refuses a file without item tables, and these are
    // the same bytes.
    const auto meta = readIsoMeta(source);
    QByteArray out = file.toByteArray();
    QByteArray appended;
    // Where appended data begins, after the header of the new box. For a file of 1000 bytes, a
    // first replacement of 300 bytes lands at 1008 and a second at 1308.
    const qint64 appendedStart = file.size() + kBoxHeaderSize;

    for (const auto& [id, data] : {std::pair{items.exifItem, &patch.exif}, std::pair{items.xmpItem, &patch.xmp}}) {
        if (!id || !*data) continue;
        const QByteArray& replacement = **data;
        if (replacement.isEmpty() || replacement.size() > kMaxItemBytes) {
            result.refusal = QStringLiteral("the new metadata is empty or too large");
            return result;
        }
        const auto place = placeOf(*meta, *id, file.size(), result.refusal);
        if (!place) return result;
        const IsoExtent& extent = *place->extent;
        if (replacement.size() <= place->length &&
            !sharedWithOtherItem(*meta, *id, place->start, place->start + place->length)) {
            // Replaces equal lengths, so the array keeps its size and the field positions parsed
            // from the input still hold. A 300-byte replacement in a 500-byte place leaves 200
            // bytes, which are zeroed.
            out.replace(qsizetype(place->start), replacement.size(), replacement);
            for (qint64 i = place->start + replacement.size(); i < place->start + place->length; ++i)
                out[qsizetype(i)] = '\0';
            // Needs no fitsField check, as the new length is no greater than the one read from
            // this field.
            putBigEndian(out, extent.lengthField.position, quint64(replacement.size()), extent.lengthField.size);
            continue;
        }
        const qint64 at = appendedStart + appended.size();
        // The field holds the distance from the base, so a base beyond the new place cannot be
        // expressed.
        if (quint64(at) < place->base || !fitsField(quint64(at) - place->base, extent.offsetField.size) ||
            !fitsField(quint64(replacement.size()), extent.lengthField.size)) {
            result.refusal = QStringLiteral("the new place cannot be written in the item's location fields");
            return result;
        }
        putBigEndian(out, extent.offsetField.position, quint64(at) - place->base, extent.offsetField.size);
        putBigEndian(out, extent.lengthField.position, quint64(replacement.size()), extent.lengthField.size);
        appended += replacement;
    }

    if (!appended.isEmpty()) {
        // The new box follows the last one; that box must end where the file does.
        const IsoBoxList top = readIsoBoxes(source, 0, source.size());
        // A last box that runs to the end of the file would swallow the new one.
        if (!top.complete || top.boxes.isEmpty() || top.boxes.last().sizeToEnd) {
            result.refusal = QStringLiteral("the file's boxes do not end cleanly");
            return result;
        }
        const quint64 boxSize = quint64(kBoxHeaderSize + appended.size());
        if (!fitsField(boxSize, 4)) {
            result.refusal = QStringLiteral("the new data box is too large");
            return result;
        }
        QByteArray header(kBoxHeaderSize, '\0');
        putBigEndian(header, 0, boxSize, 4);
        header.replace(4, 4, "mdat");
        out += header + appended;
    }

    // Read again: the items hold the new data, and every other item its old bytes.
    const HeifMetadataItems check = readHeifMetadataItems(out);
    const MemoryByteSource written(out);
    const auto writtenMeta = readIsoMeta(written);
    // An item without a patch must read back unchanged. A non-empty patch for an item the file
    // lacks was skipped in the loop, so it ends in a refusal here.
    bool sound = check.refusal.isEmpty() && writtenMeta && check.exif == patch.exif.value_or(items.exif) &&
                 check.xmp == patch.xmp.value_or(items.xmp);
    for (const IsoItemInfo& item : meta->items) {
        if (!sound) break;
        // These two were compared above and may rightly differ from the input.
        if (item.id == items.exifItem || item.id == items.xmpItem) continue;
        sound = readIsoItemData(source, *meta, item.id, std::numeric_limits<qint64>::max()) ==
                readIsoItemData(written, *writtenMeta, item.id, std::numeric_limits<qint64>::max());
    }
    if (!sound) {
        result.refusal = QStringLiteral("the patched file did not check out");
        return result;
    }
    result.patched = true;
    result.bytes = out;
    return result;
}

}  // namespace glimra
