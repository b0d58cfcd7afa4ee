#pragma once
// The one reader of ISO base media files (HEIC, HEIF, AVIF, CR3, MP4,
// QuickTime): the box tree, and the items of the top-level "meta" box with
// their types, locations, references and properties. Every size and count is
// checked against the data before it is used; a box that does not fit its
// parent ends the walk. The positions of the location fields are kept, so that
// a writer can patch them in place.

#include "platform/byte_source.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace glimra {

// An item table (items, locations, the associations of one box) is read no
// further than this many entries.
inline constexpr quint64 kMaxIsoItems = 65536;
// A meta box is item tables and small properties (a few KiB, a few hundred
// grid tiles at most); a larger one is not read.
inline constexpr qint64 kMaxIsoMetaBytes = 16 * 1024 * 1024;

struct IsoBox {
    QByteArray type;  // four characters
    QByteArray uuid;  // the extended type of a "uuid" box
    qint64 start = 0;
    qint64 headerSize = 0;
    qint64 size = 0;  // the whole box, header included
    bool sizeToEnd = false;  // declared with size 0: it runs to the end of its parent

    qint64 payload() const { return start + headerSize; }
    qint64 end() const { return start + size; }
};

// The boxes that tile [start, end) of the source. None when a box claims more
// than is there, less than its header, or when there are more than the walk
// allows (`complete` false: a box header could not be read where one should be).
struct IsoBoxList {
    QList<IsoBox> boxes;
    bool complete = true;
};
IsoBoxList readIsoBoxes(const ByteSource& source, qint64 start, qint64 end);
// The first child of the given type, if any.
std::optional<IsoBox> findIsoBox(const QList<IsoBox>& boxes, QByteArrayView type);

struct IsoItemInfo {
    quint32 id = 0;
    QByteArray type;  // "hvc1", "Exif", "mime", "grid"...
    QString contentType;  // of "mime" items
    QString contentEncoding;
};

struct IsoFieldPlace {
    qint64 position = 0;  // in the file
    int size = 0;         // 0, 4 or 8 bytes
};

struct IsoExtent {
    quint64 offset = 0;
    quint64 length = 0;
    IsoFieldPlace offsetField;
    IsoFieldPlace lengthField;
};

struct IsoItemLocation {
    quint32 itemId = 0;
    int constructionMethod = 0;  // 0 file offset, 1 inside "idat", 2 another item
    quint16 dataReferenceIndex = 0;  // 0: this file
    quint64 baseOffset = 0;
    QList<IsoExtent> extents;
};

struct IsoReference {
    QByteArray type;  // "thmb", "cdsc", "dimg"...
    quint32 from = 0;
    QList<quint32> to;
};

struct IsoMeta {
    IsoBox box;
    QByteArray handler;  // "pict" for images
    std::optional<quint32> primaryItem;
    QList<IsoItemInfo> items;
    QList<IsoItemLocation> locations;
    QList<IsoReference> references;
    // Properties in "ipco" order (associations count them from 1) and each
    // item's associated property indexes.
    QList<IsoBox> properties;
    QList<std::pair<quint32, QList<int>>> associations;
    std::optional<IsoBox> itemData;  // "idat"

    const IsoItemInfo* item(quint32 id) const;
    const IsoItemLocation* location(quint32 id) const;
    // The properties associated with an item, of the given type.
    QList<IsoBox> itemProperties(quint32 id, QByteArrayView type) const;
    bool hasReference(QByteArrayView type) const;
};

// The top-level "meta" box of the file; none when there is none or it cannot be
// read. A meta box whose item tables are damaged still gives what reads.
std::optional<IsoMeta> readIsoMeta(const ByteSource& source);
std::optional<IsoMeta> readIsoMeta(const ByteSource& source, const IsoBox& metaBox);

// The bytes of an item stored in this file (by file offsets or in "idat"), all
// its extents joined; none when any extent lies outside the data, the item is
// larger than maxBytes, or it is stored in another way.
std::optional<QByteArray> readIsoItemData(const ByteSource& source, const IsoMeta& meta, quint32 itemId,
                                          qint64 maxBytes);

// The items holding XMP: "mime" items of type application/rdf+xml.
bool isXmpItem(const IsoItemInfo& item);

// The TIFF structure inside an Exif item's data, which opens with the distance
// from after that four-byte field to the TIFF header; none when the distance
// runs past the data or beyond what any writer puts there.
std::optional<QByteArrayView> tiffOfExifItem(QByteArrayView item);

}  // namespace glimra
