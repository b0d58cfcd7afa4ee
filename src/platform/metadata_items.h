#pragma once
// Photo metadata decoded by Exiv2, as plain values. Exiv2 (0.27) has a long
// history of faults on hostile files, so it never sees a file: Exif reaches it
// only as a block rebuilt by exif_block.h, XMP only as a packet that passed a
// well-formedness check within bounds, IPTC only as a bounded record block.
// Everything here is safe to call from several threads at once.

#include "platform/exif_block.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

namespace glimra {

// XMP packets beyond this size are not read (real ones stay far below; a 50 MB
// packet is an attack on the parser's memory).
inline constexpr qint64 kMaxXmpPacketBytes = 2 * 1024 * 1024;
// Deeper XML than this is refused before the library parses it.
inline constexpr int kMaxXmpDepth = 64;
// IPTC records larger than this in all are not read.
inline constexpr qint64 kMaxIptcBytes = 1024 * 1024;

struct MetadataItem {
    // Exiv2's key: "Exif.Photo.FNumber", "Iptc.Application2.City",
    // "Xmp.iptcExt.LocationCreated[1]/Iptc4xmpExt:City".
    QString key;
    // Numeric values, one per component (a rational as its quotient, which is
    // not finite when the denominator is 0). Empty for text values.
    QList<double> numbers;
    // Text values (ASCII, comments, IPTC strings, XMP text). Null for numbers.
    QString text;
    // XMP only: the namespace of the property.
    QString xmpNamespace;

    bool isText() const { return !text.isNull(); }
};

// The items of a rebuilt Exif block, in the block's order; empty when the
// library cannot read it.
QList<MetadataItem> decodeExifItems(const ExifBlock& block);
// The items of an XMP packet; empty when the packet is refused (too large, not
// well-formed XML, a document type declaration, too deep) or unreadable.
QList<MetadataItem> decodeXmpItems(QByteArrayView packet);
// Whether an XMP packet passes the checks made before the library sees it.
bool isAcceptableXmpPacket(QByteArrayView packet);
// Visits each whole IPTC data set (record, data set number and its bytes,
// header included) in order; gives the length of the valid leading part.
qsizetype forEachIptcDataSet(QByteArrayView records,
                             const std::function<void(quint8 record, quint8 dataSet, QByteArrayView whole)>& visit);
// The items of IPTC IIM records (the 0x1C-tagged data sets).
QList<MetadataItem> decodeIptcItems(QByteArrayView records);

}  // namespace glimra
