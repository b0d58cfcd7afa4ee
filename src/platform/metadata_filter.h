#pragma once
// Metadata blocks written again without the items a clean copy removes. Exif is
// filtered while it is rebuilt (exif_block.h); XMP is decoded and encoded again
// by Exiv2, but only after the checks every packet passes before the library
// sees it; IPTC data sets are copied or left out whole, by their key. What
// cannot be read safely is left out entirely, never passed on unfiltered.

#include "platform/exif_block.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace glimra {

// Keeps an item or not, by its Exiv2 key ("Xmp.photoshop.City",
// "Iptc.Application2.Byline") and, for XMP, the namespace of its property.
using MetadataKeep = std::function<bool(const QString& key, const QString& xmpNamespace)>;

struct FilteredMetadata {
    QByteArray bytes;  // empty: nothing is left
    int removed = 0;   // the items left out (a packet that could not be read counts once)
};

// Exiv2's key of an Exif entry ("Exif.GPSInfo.GPSLatitude"; unknown tags get a
// hexadecimal name in their group).
QString exifTagKey(ExifGroup group, quint16 tag);

// The XMP packet without the refused properties (all parts of a refused
// structure or array go with it). A packet that fails the checks or cannot be
// decoded is dropped whole.
FilteredMetadata filterXmpPacket(QByteArrayView packet, const MetadataKeep& keep);

// The IPTC records without the refused data sets; bytes after the last whole
// data set are dropped.
FilteredMetadata filterIptcRecords(QByteArrayView records, const MetadataKeep& keep);

}  // namespace glimra
