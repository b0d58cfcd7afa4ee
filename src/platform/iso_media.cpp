/*
 * Turns the nested boxes of an ISO media file into plain tables, then uses those tables to fetch
 * an item's bytes. readIsoBoxes lists one level of boxes by their headers alone. readIsoMeta picks
 * the first top-level meta box, loads it whole into memory and lets one helper per child box fill
 * its own part of IsoMeta. readIsoItemData and the IsoMeta lookups work from that result, so the
 * meta box has to be read first. Positions handed out are file positions, even though the tables
 * are parsed from the copy in memory.
 */
#include "platform/iso_media.h"

#include <algorithm>

namespace glimra {
namespace {

// Walks stop after this many boxes at one level; real files have a handful.
constexpr int kMaxBoxes = 10000;
constexpr quint64 kMaxItems = kMaxIsoItems;
constexpr quint64 kMaxExtents = 4096;
constexpr qint64 kBoxHeaderSize = 8;
constexpr qint64 kLargeSizeBytes = 8;
constexpr qint64 kUuidBytes = 16;
constexpr qint64 kFullBoxHeaderSize = 4;

// Reads big-endian fields from a buffer that starts at `origin` in the file;
// a read past the end clears ok() and gives 0.
class Cursor {
public:
    Cursor(QByteArrayView data, qint64 origin, qint64 pos = 0) : m_data(data), m_origin(origin), m_pos(pos) {}

    // A failed read is sticky: every later read fails too, so callers can read several fields in a
    // row and test ok() once at the end. A width of 0 always fits and leaves the position where it
    // was.
    quint64 number(int bytes) {
        if (!fits(bytes)) return 0;
        const quint64 v = bigEndianAt(m_data, qsizetype(m_pos), bytes);
        m_pos += bytes;
        return v;
    }
    QByteArray bytes(qint64 n) {
        if (!fits(n)) return {};
        const QByteArray b = m_data.sliced(qsizetype(m_pos), qsizetype(n)).toByteArray();
        m_pos += n;
        return b;
    }
    // A zero-terminated UTF-8 string; an unterminated one runs to the end.
    QString text() {
        // At the very end of the data this gives an empty string and leaves ok() set, so a missing
        // string is not an error.
        if (!m_ok) return {};
        const qsizetype start = qsizetype(m_pos);
        qsizetype end = m_data.indexOf('\0', start);
        const bool terminated = end >= 0;
        if (!terminated) end = m_data.size();
        m_pos = end + (terminated ? 1 : 0);
        return QString::fromUtf8(m_data.sliced(start, end - start));
    }
    bool atEnd() const { return m_pos >= m_data.size(); }
    bool ok() const { return m_ok; }
    qint64 filePosition() const { return m_origin + m_pos; }

private:
    bool fits(qint64 n) {
        if (!m_ok || n < 0 || m_pos + n > m_data.size()) {
            m_ok = false;
            return false;
        }
        return true;
    }

    QByteArrayView m_data;
    qint64 m_origin;
    qint64 m_pos;
    bool m_ok = true;
};

// The version and flags that open a full box.
struct FullBox {
    int version = 0;
    quint32 flags = 0;
};

// The meta box held in memory; positions stay those of the file.
class MetaReader {
public:
    // Keeps a reference to the bytes, which must outlive the reader and every view or cursor made
    // from it.
    MetaReader(const QByteArray& bytes, qint64 origin) : m_bytes(bytes), m_source(bytes), m_origin(origin) {}

    // The box's bytes as a view.
    QByteArrayView payloadOf(const IsoBox& box) const {
        // Boxes carry file positions, so the origin comes off before slicing. With the meta box at
        // 1000, a child at 1020 with an 8-byte header and 30 bytes in all gives the 22 bytes from
        // index 28. The box must lie inside the meta box, as those from children() do.
        return QByteArrayView(m_bytes).sliced(qsizetype(box.payload() - m_origin), qsizetype(box.end() - box.payload()));
    }
    Cursor payloadCursor(const IsoBox& box) const { return Cursor(payloadOf(box), box.payload()); }
    QList<IsoBox> children(qint64 start, qint64 end) const {
        // The `complete` flag is dropped here: the boxes before a damaged one are still used.
        QList<IsoBox> boxes = readIsoBoxes(m_source, start - m_origin, end - m_origin).boxes;
        // Only the start needs shifting back to the file, since payload() and end() are computed
        // from it.
        for (IsoBox& b : boxes) b.start += m_origin;
        return boxes;
    }

private:
    const QByteArray& m_bytes;
    MemoryByteSource m_source;
    qint64 m_origin;
};

// A box too short for these four bytes gives zeros for what is missing, which looks like version
// 0; only the cursor's ok() tells them apart.
FullBox readFullBox(Cursor& c) {
    FullBox box;
    box.version = int(c.number(1));
    box.flags = quint32(c.number(3));
    return box;
}

void readItemInfo(const MetaReader& reader, const IsoBox& iinf, IsoMeta& meta) {
    Cursor c = reader.payloadCursor(iinf);
    const FullBox header = readFullBox(c);
    c.number(header.version == 0 ? 2 : 4);  // the entry count: the boxes that follow are what counts
    if (!c.ok()) return;
    // The cursor now stands after the version, flags and count, so the first child begins 6 bytes
    // into the payload for version 0 and 8 bytes for the others.
    for (const IsoBox& infe : reader.children(c.filePosition(), iinf.end())) {
        if (infe.type != "infe" || meta.items.size() >= qsizetype(kMaxItems)) continue;
        Cursor e = reader.payloadCursor(infe);
        const FullBox h = readFullBox(e);
        IsoItemInfo item;
        if (h.version >= 2) {
            item.id = quint32(e.number(h.version == 2 ? 2 : 4));
            e.number(2);  // protection index
            item.type = e.bytes(4);
            // The name is read only to move past it to the fields that follow.
            e.text();  // name
            if (item.type == "mime") {
                item.contentType = e.text();
                if (!e.atEnd()) item.contentEncoding = e.text();
            }
        } else {
            // These older entries have no item type, only a content type. They are given the type
            // "mime" so that isXmpItem treats them like the newer ones.
            item.id = quint32(e.number(2));
            e.number(2);
            e.text();
            item.type = "mime";
            item.contentType = e.text();
            if (!e.atEnd()) item.contentEncoding = e.text();
        }
        if (e.ok()) meta.items.append(item);
    }
}

bool validFieldSize(quint64 size) { return size == 0 || size == 4 || size == 8; }

// Entries have no length of their own, so each field must be read at its exact width for the next
// one to line up. A header cut short reads as zeros, which makes the count 0 and adds nothing.
void readItemLocations(const MetaReader& reader, const IsoBox& iloc, IsoMeta& meta) {
    Cursor c = reader.payloadCursor(iloc);
    const FullBox header = readFullBox(c);
    if (header.version > 2) return;
    const quint64 sizes = c.number(2);
    // Each width is four bits of one 16-bit value: 0x4480 means 4-byte offsets, 4-byte lengths,
    // 8-byte base offsets and no index.
    const int offsetSize = int(sizes >> 12 & 0xF), lengthSize = int(sizes >> 8 & 0xF);
    const int baseOffsetSize = int(sizes >> 4 & 0xF);
    const int indexSize = header.version >= 1 ? int(sizes & 0xF) : 0;
    if (!validFieldSize(offsetSize) || !validFieldSize(lengthSize) || !validFieldSize(baseOffsetSize) ||
        !validFieldSize(indexSize))
        return;
    const quint64 count = c.number(header.version < 2 ? 2 : 4);
    for (quint64 i = 0; i < std::min(count, kMaxItems) && c.ok(); ++i) {
        IsoItemLocation location;
        location.itemId = quint32(c.number(header.version < 2 ? 2 : 4));
        if (header.version >= 1) location.constructionMethod = int(c.number(2) & 0xF);
        location.dataReferenceIndex = quint16(c.number(2));
        location.baseOffset = c.number(baseOffsetSize);
        const quint64 extents = c.number(2);
        for (quint64 k = 0; k < std::min(extents, kMaxExtents) && c.ok(); ++k) {
            IsoExtent extent;
            // The extent index is not kept, but its bytes must be passed to reach the offset.
            c.number(indexSize);
            // The place is noted before the read, because number() moves the cursor. A field of
            // width 0 is recorded with size 0, so it has no bytes to patch.
            extent.offsetField = {c.filePosition(), offsetSize};
            extent.offset = c.number(offsetSize);
            extent.lengthField = {c.filePosition(), lengthSize};
            extent.length = c.number(lengthSize);
            location.extents.append(extent);
        }
        // An entry cut short is dropped whole; those before it stay.
        if (!c.ok()) break;
        meta.locations.append(location);
    }
}

// Each child box is one reference and its box type is the kind of reference. The children have no
// version and flags of their own, so the source id comes first, in the width set by the parent's
// version.
void readReferences(const MetaReader& reader, const IsoBox& iref, IsoMeta& meta) {
    Cursor c = reader.payloadCursor(iref);
    const FullBox header = readFullBox(c);
    if (!c.ok()) return;
    const int idSize = header.version == 0 ? 2 : 4;
    for (const IsoBox& box : reader.children(c.filePosition(), iref.end())) {
        Cursor r = reader.payloadCursor(box);
        IsoReference reference;
        reference.type = box.type;
        reference.from = quint32(r.number(idSize));
        const quint64 count = r.number(2);
        // A read past the end appends a 0 before the loop stops; the check below then discards the
        // whole reference.
        for (quint64 k = 0; k < count && r.ok(); ++k) reference.to.append(quint32(r.number(idSize)));
        if (r.ok()) meta.references.append(reference);
    }
}

// Properties are kept as boxes, not decoded, and in file order, because associations name them by
// position. An item listed in several association boxes gets several entries, which itemProperties
// joins.
void readProperties(const MetaReader& reader, const IsoBox& iprp, IsoMeta& meta) {
    const QList<IsoBox> children = reader.children(iprp.payload(), iprp.end());
    if (const auto ipco = findIsoBox(children, "ipco")) meta.properties = reader.children(ipco->payload(), ipco->end());
    // One association box for each version and flags a file uses: every one counts.
    for (const IsoBox& ipma : children) {
        if (ipma.type != "ipma") continue;
        Cursor c = reader.payloadCursor(ipma);
        const FullBox header = readFullBox(c);
        const quint64 count = c.number(4);
        for (quint64 i = 0; i < std::min(count, kMaxItems) && c.ok(); ++i) {
            const quint32 item = quint32(c.number(header.version < 1 ? 2 : 4));
            const quint64 associations = c.number(1);
            QList<int> indexes;
            // Bit 0 of the flags chooses two-byte entries over one-byte ones. The top bit of an
            // entry is a marker and not part of the index, so it is masked off: 0x83 names
            // property 3.
            for (quint64 k = 0; k < associations && c.ok(); ++k)
                indexes.append(int((header.flags & 1) ? c.number(2) & 0x7FFF : c.number(1) & 0x7F));
            if (c.ok()) meta.associations.append({item, indexes});
        }
    }
}

}  // namespace

IsoBoxList readIsoBoxes(const ByteSource& source, qint64 start, qint64 end) {
    IsoBoxList list;
    // A parent may claim more than the source holds, so the range is cut to the real size first.
    end = std::min(end, source.size());
    qint64 at = start;
    while (at < end) {
        if (list.boxes.size() >= kMaxBoxes || end - at < kBoxHeaderSize) {
            list.complete = false;
            break;
        }
        // 32 bytes cover the longest header: 8 basic, 8 for a large size and 16 for a uuid. Near
        // the end fewer may come back, hence the length checks before the optional parts are used.
        const QByteArray header = source.read(at, kBoxHeaderSize + kLargeSizeBytes + kUuidBytes);
        IsoBox box;
        box.start = at;
        box.type = header.mid(4, 4);
        box.headerSize = kBoxHeaderSize;
        // Two values are special: 1 means a 64-bit size follows the type, and 0 means the box
        // takes all that is left.
        const quint64 declared = bigEndianAt(header, 0, 4);
        quint64 size = declared;
        if (declared == 1) {
            if (header.size() < kBoxHeaderSize + kLargeSizeBytes) {
                list.complete = false;
                break;
            }
            size = bigEndianAt(header, kBoxHeaderSize, 8);
            box.headerSize += kLargeSizeBytes;
        } else if (declared == 0) {
            size = quint64(end - at);
            box.sizeToEnd = true;
        }
        // This has to follow the size handling, since the uuid sits after the large size when
        // there is one: at byte 16 instead of 8.
        if (box.type == "uuid") {
            if (header.size() < box.headerSize + kUuidBytes) {
                list.complete = false;
                break;
            }
            box.uuid = header.mid(box.headerSize, kUuidBytes);
            box.headerSize += kUuidBytes;
        }
        // Compared as unsigned, so that a huge 64-bit size cannot turn negative. With 100 bytes
        // left a plain box may declare 8 to 100, a uuid box 24 to 100. The lower bound also makes
        // each step move forward, so the loop ends.
        if (size < quint64(box.headerSize) || size > quint64(end - at)) {
            list.complete = false;
            break;
        }
        box.size = qint64(size);
        list.boxes.append(box);
        at += box.size;
    }
    return list;
}

std::optional<IsoBox> findIsoBox(const QList<IsoBox>& boxes, QByteArrayView type) {
    for (const IsoBox& box : boxes)
        if (box.type == type) return box;
    return std::nullopt;
}

// The first entry wins when an id is repeated. The pointer leads into `items` and is no longer
// valid once that list changes.
const IsoItemInfo* IsoMeta::item(quint32 id) const {
    for (const IsoItemInfo& i : items)
        if (i.id == id) return &i;
    return nullptr;
}

const IsoItemLocation* IsoMeta::location(quint32 id) const {
    for (const IsoItemLocation& l : locations)
        if (l.itemId == id) return &l;
    return nullptr;
}

// Indexes count from 1, so index 3 is properties[2]. Index 0 and those past the list are skipped,
// and the result keeps the order of the associations.
QList<IsoBox> IsoMeta::itemProperties(quint32 id, QByteArrayView type) const {
    QList<IsoBox> found;
    for (const auto& [item, indexes] : associations) {
        if (item != id) continue;
        for (const int index : indexes)
            if (index >= 1 && index <= properties.size() && properties[index - 1].type == type)
                found.append(properties[index - 1]);
    }
    return found;
}

bool IsoMeta::hasReference(QByteArrayView type) const {
    return std::any_of(references.begin(), references.end(), [&](const IsoReference& r) { return r.type == type; });
}

// Damage after the meta box does not matter here, as the boxes found before it are still searched.
std::optional<IsoMeta> readIsoMeta(const ByteSource& source) {
    const IsoBoxList top = readIsoBoxes(source, 0, source.size());
    const auto meta = findIsoBox(top.boxes, "meta");
    if (!meta) return std::nullopt;
    return readIsoMeta(source, *meta);
}

std::optional<IsoMeta> readIsoMeta(const ByteSource& source, const IsoBox& metaBox) {
    // The size is checked before the read, so a false claim cannot cause a large allocation.
    if (metaBox.size > kMaxIsoMetaBytes) return std::nullopt;
    const auto bytes = source.readExactly(metaBox.start, metaBox.size);
    if (!bytes) return std::nullopt;
    const MetaReader reader(*bytes, metaBox.start);
    IsoMeta meta;
    meta.box = metaBox;
    // A full box in ISO files; QuickTime's meta box has no version and flags.
    qint64 childrenStart = metaBox.payload();
    // Four zero bytes are taken as version and flags. Without them the payload opens with the
    // first child's size, such as 00 00 00 21 for a 33-byte hdlr box, which is not zero, so the
    // children start right there.
    if (metaBox.size >= metaBox.headerSize + kFullBoxHeaderSize &&
        bigEndianAt(*bytes, qsizetype(metaBox.headerSize), int(kFullBoxHeaderSize)) == 0)
        childrenStart += kFullBoxHeaderSize;
    const QList<IsoBox> children = reader.children(childrenStart, metaBox.end());
    if (const auto hdlr = findIsoBox(children, "hdlr")) {
        Cursor c = reader.payloadCursor(*hdlr);
        readFullBox(c);
        c.number(4);
        meta.handler = c.bytes(4);
    }
    if (const auto pitm = findIsoBox(children, "pitm")) {
        Cursor c = reader.payloadCursor(*pitm);
        const FullBox h = readFullBox(c);
        const quint64 id = c.number(h.version == 0 ? 2 : 4);
        // Left unset on a short box, so that the 0 of a failed read is not taken for an item id.
        if (c.ok()) meta.primaryItem = quint32(id);
    }
    // Each helper fills lists that no other one touches, so damage in one table leaves the rest
    // intact and the order of the boxes in the file is free.
    if (const auto iinf = findIsoBox(children, "iinf")) readItemInfo(reader, *iinf, meta);
    if (const auto iloc = findIsoBox(children, "iloc")) readItemLocations(reader, *iloc, meta);
    if (const auto iref = findIsoBox(children, "iref")) readReferences(reader, *iref, meta);
    if (const auto iprp = findIsoBox(children, "iprp")) readProperties(reader, *iprp, meta);
    meta.itemData = findIsoBox(children, "idat");
    return meta;
}

std::optional<QByteArray> readIsoItemData(const ByteSource& source, const IsoMeta& meta, quint32 itemId,
                                          qint64 maxBytes) {
    const IsoItemLocation* location = meta.location(itemId);
    if (!location || location->dataReferenceIndex != 0 || location->extents.isEmpty()) return std::nullopt;
    // Offsets count from the start of this area: the whole file for method 0, the payload of idat
    // for method 1.
    qint64 areaStart = 0, areaEnd = source.size();
    if (location->constructionMethod == 1) {
        if (!meta.itemData) return std::nullopt;
        areaStart = meta.itemData->payload();
        areaEnd = meta.itemData->end();
    } else if (location->constructionMethod != 0) {
        return std::nullopt;
    }
    QByteArray data;
    for (const IsoExtent& extent : location->extents) {
        // Offsets are unsigned 64-bit in the file: check before any sum can wrap.
        const quint64 area = quint64(areaEnd - areaStart);
        // In an area of 1000 with a base of 600, the offset may be at most 400. The first test
        // keeps the subtraction from going below zero.
        if (location->baseOffset > area || extent.offset > area - location->baseOffset) return std::nullopt;
        const quint64 start = location->baseOffset + extent.offset;
        // A length of 0, which is also what an absent length field gives, is refused.
        if (extent.length == 0 || extent.length > area - start) return std::nullopt;
        // The limit covers all extents together and is tested before reading: with a limit of 100
        // and 60 bytes joined, the next extent may have at most 40. The cast fits because the
        // length is already within the area.
        if (qint64(extent.length) > maxBytes - data.size()) return std::nullopt;
        const auto bytes = source.readExactly(areaStart + qint64(start), qint64(extent.length));
        if (!bytes) return std::nullopt;
        data += *bytes;
    }
    return data;
}

bool isXmpItem(const IsoItemInfo& item) {
    // Spaces around the content type and its letter case are ignored, but the item type must match
    // exactly.
    return item.type == "mime" && item.contentType.trimmed().compare(QLatin1String("application/rdf+xml"),
                                                                    Qt::CaseInsensitive) == 0;
}

std::optional<QByteArrayView> tiffOfExifItem(QByteArrayView item) {
    // Writers put "Exif\0\0" or nothing there.
    constexpr qint64 kMaxTiffHeaderOffset = 64;
    constexpr qsizetype kOffsetField = 4;
    if (item.size() < kOffsetField) return std::nullopt;
    const quint64 skip = bigEndianAt(item, 0, kOffsetField);
    // A distance of 6 steps over "Exif\0\0", so the TIFF data starts at byte 10. One that ends
    // exactly at the end of the data gives an empty view. The result points into the caller's
    // bytes.
    if (skip > kMaxTiffHeaderOffset || qsizetype(skip) > item.size() - kOffsetField) return std::nullopt;
    return item.sliced(kOffsetField + qsizetype(skip));
}

}  // namespace glimra
