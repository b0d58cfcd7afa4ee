/*
 * Removes the refused items from XMP packets and IPTC records, and builds the Exiv2 key of an Exif
 * tag. Both filters ask the caller's predicate about each item by its key and count what is lost.
 * XMP is decoded, thinned out and encoded anew, whereas kept IPTC data sets are copied byte for
 * byte.
 */
#include "platform/metadata_filter.h"

#include "platform/exiv2_setup.h"
#include "platform/metadata_items.h"

#include <exiv2/exif.hpp>
#include <exiv2/iptc.hpp>
#include <exiv2/properties.hpp>
#include <exiv2/xmp_exiv2.hpp>

#include <algorithm>

namespace glimra {
namespace {

const char* groupName(ExifGroup group) {
    switch (group) {
    case ExifGroup::image: return "Image";
    case ExifGroup::photo: return "Photo";
    case ExifGroup::gps: return "GPSInfo";
    case ExifGroup::interop: return "Iop";
    }
    return "Image";
}

}  // namespace

QString exifTagKey(ExifGroup group, quint16 tag) {
    prepareExiv2();
    try {
        return QString::fromStdString(Exiv2::ExifKey(tag, groupName(group)).key());
    } catch (...) {
        // Exiv2 throws for a tag it cannot name, so the key is built by hand with four hexadecimal
        // digits: tag 0x12 in the gps group gives Exif.GPSInfo.0x0012.
        return QStringLiteral("Exif.%1.0x%2").arg(QLatin1String(groupName(group))).arg(tag, 4, 16, QLatin1Char('0'));
    }
}

FilteredMetadata filterXmpPacket(QByteArrayView packet, const MetadataKeep& keep) {
    while (!packet.isEmpty() && packet.back() == '\0') packet.chop(1);
    // A blank packet holds nothing to lose, so it counts no removal, unlike the refused packet
    // below.
    if (packet.trimmed().isEmpty()) return {};
    if (!isAcceptableXmpPacket(packet)) return {{}, 1};
    prepareExiv2();
    try {
        Exiv2::XmpData data;
        if (Exiv2::XmpParser::decode(data, std::string(packet.data(), size_t(packet.size()))) != 0) return {{}, 1};
        FilteredMetadata result;
        for (auto it = data.begin(); it != data.end();) {
            const QString key = QString::fromStdString(it->key());
            const QString ns = QString::fromStdString(Exiv2::XmpProperties::ns(it->groupName()));
            if (keep(key, ns)) {
                ++it;
            } else {
                // erase() gives the item after the erased one, so only the branch that keeps an
                // item may advance the iterator.
                it = data.erase(it);
                ++result.removed;
            }
        }
        // With nothing kept, bytes stay empty instead of holding an encoded shell without
        // properties.
        if (data.empty()) return result;
        std::string encoded;
        if (Exiv2::XmpParser::encode(encoded, data, Exiv2::XmpParser::omitPacketWrapper |
                                                        Exiv2::XmpParser::useCompactFormat) != 0)
            return {{}, result.removed + 1};
        result.bytes = QByteArray::fromStdString(encoded);
        return result;
    } catch (...) {
        return {{}, 1};
    }
}

FilteredMetadata filterIptcRecords(QByteArrayView records, const MetadataKeep& keep) {
    FilteredMetadata result;
    if (records.size() > kMaxIptcBytes) return {{}, 1};
    prepareExiv2();
    const qsizetype at = forEachIptcDataSet(records, [&](quint8 record, quint8 dataSet, QByteArrayView whole) {
        QString key;
        try {
            key = QString::fromStdString(Exiv2::IptcKey(dataSet, record).key());
        } catch (...) {
            key = QStringLiteral("Iptc.%1.%2").arg(record).arg(dataSet);
        }
        if (keep(key, {}))
            result.bytes += whole;
        else
            ++result.removed;
    });
    // A damaged tail is not copied; padding zeros are no loss.
    const QByteArrayView tail = records.sliced(at);
    // The tail adds one to the count however much it held, and only if some byte in it is not
    // zero.
    if (std::any_of(tail.begin(), tail.end(), [](char c) { return c != 0; })) ++result.removed;
    return result;
}

}  // namespace glimra
