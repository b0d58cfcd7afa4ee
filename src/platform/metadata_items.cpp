/*
 * Turns Exif, XMP and IPTC blocks into plain MetadataItem values with the help of Exiv2. Each
 * decoder checks its input first, calls prepareExiv2() before using the library, decodes inside a
 * try block and converts every datum with itemOf(). An exception gives an empty list, not the
 * items gathered so far. The XMP check and the IPTC walk do not use Exiv2 at all.
 */
#include "platform/metadata_items.h"

#include "platform/exiv2_setup.h"

#include <QXmlStreamReader>

#include <exiv2/exif.hpp>
#include <exiv2/iptc.hpp>
#include <exiv2/properties.hpp>
#include <exiv2/xmp_exiv2.hpp>

#include <cmath>
#include <limits>

namespace glimra {
namespace {

constexpr quint8 kIptcTagMarker = 0x1C;
constexpr qsizetype kIptcHeaderSize = 5;
// An extended data set length is at most this many bytes long.
constexpr int kMaxIptcLengthBytes = 4;

template <typename Rational>
double quotient(const Rational& r) {
    // NaN keeps the component's place in the list, so a GPS triple with one zero denominator still
    // has three numbers.
    if (r.second == 0) return std::numeric_limits<double>::quiet_NaN();
    return double(r.first) / double(r.second);
}

// The value's type decides which field is filled: numeric types fill numbers and leave text null,
// which is how isText() tells the two apart. A value whose class does not fit its type id fails
// the cast and yields an item with only its key.
MetadataItem itemOf(const std::string& key, const Exiv2::Value& value) {
    MetadataItem item;
    item.key = QString::fromStdString(key);
    const long count = value.count();
    switch (value.typeId()) {
    case Exiv2::unsignedByte: case Exiv2::unsignedShort: case Exiv2::unsignedLong: case Exiv2::signedByte:
    case Exiv2::signedShort: case Exiv2::signedLong: case Exiv2::tiffIfd:
        for (long i = 0; i < count; ++i) item.numbers.append(double(value.toLong(i)));
        break;
    case Exiv2::unsignedRational:
        if (const auto* v = dynamic_cast<const Exiv2::URationalValue*>(&value))
            for (const auto& r : v->value_) item.numbers.append(quotient(r));
        break;
    case Exiv2::signedRational:
        if (const auto* v = dynamic_cast<const Exiv2::RationalValue*>(&value))
            for (const auto& r : v->value_) item.numbers.append(quotient(r));
        break;
    case Exiv2::tiffFloat:
        if (const auto* v = dynamic_cast<const Exiv2::ValueType<float>*>(&value))
            for (const float f : v->value_) item.numbers.append(double(f));
        break;
    case Exiv2::tiffDouble:
        if (const auto* v = dynamic_cast<const Exiv2::ValueType<double>*>(&value))
            for (const double d : v->value_) item.numbers.append(d);
        break;
    case Exiv2::comment:
        // comment() gives the bare text; toString() would put the name of the character set in
        // front of it.
        if (const auto* v = dynamic_cast<const Exiv2::CommentValue*>(&value))
            item.text = QString::fromStdString(v->comment());
        break;
    case Exiv2::undefined:
        break;  // opaque bytes: only the item's presence counts
    default:
        item.text = QString::fromStdString(value.toString());
        break;
    }
    // ASCII values may carry their terminating zeros.
    if (!item.text.isNull()) {
        while (item.text.endsWith(QChar(0))) item.text.chop(1);
        if (item.text.isNull()) item.text = QLatin1String("");
    }
    return item;
}

// The valid leading part of IIM data: whole data sets only.
QByteArrayView validIptcPrefix(QByteArrayView records) {
    return records.first(forEachIptcDataSet(records, [](quint8, quint8, QByteArrayView) {}));
}

}  // namespace

qsizetype forEachIptcDataSet(QByteArrayView records,
                             const std::function<void(quint8 record, quint8 dataSet, QByteArrayView whole)>& visit) {
    qsizetype at = 0;
    while (at + kIptcHeaderSize <= records.size() && quint8(records[at]) == kIptcTagMarker) {
        // The five header bytes are the marker, the record, the data set and a big-endian length.
        // For 1C 02 5A 00 05 the length is 5, so the whole data set takes 10 bytes.
        qint64 length = quint8(records[at + 3]) << 8 | quint8(records[at + 4]);
        qsizetype header = kIptcHeaderSize;
        if (length & 0x8000) {  // extended: the low bits count the length bytes that follow
            const int lengthBytes = int(length & 0x7FFF);
            // For the length field 80 04, four more bytes hold the real length; if they are 00 01
            // 00 00 it is 65536 and the header grows to 9 bytes. The bounds are checked before
            // those bytes are read, and four bytes at most always fit the 64-bit length.
            if (lengthBytes < 1 || lengthBytes > kMaxIptcLengthBytes || at + header + lengthBytes > records.size())
                break;
            length = 0;
            for (int i = 0; i < lengthBytes; ++i) length = length << 8 | quint8(records[at + header + i]);
            header += lengthBytes;
        }
        // The length is compared with what remains, so a huge value cannot overflow a sum.
        // Stopping here leaves the position at the start of the incomplete data set, and the
        // visitor never sees it.
        if (length > records.size() - at - header) break;
        const qsizetype end = at + header + qsizetype(length);
        visit(quint8(records[at + 1]), quint8(records[at + 2]), records.sliced(at, end - at));
        at = end;
    }
    // This equals the size of the input when all of it was whole data sets, and 0 when not even
    // the first one was.
    return at;
}

QList<MetadataItem> decodeExifItems(const ExifBlock& block) {
    if (block.tiff.isEmpty() || block.tiff.size() > kMaxRebuiltExifBytes) return {};
    prepareExiv2();
    QList<MetadataItem> items;
    try {
        Exiv2::ExifData data;
        Exiv2::ExifParser::decode(data, reinterpret_cast<const Exiv2::byte*>(block.tiff.constData()),
                                  uint32_t(block.tiff.size()));
        for (const Exiv2::Exifdatum& datum : data) items.append(itemOf(datum.key(), datum.value()));
    } catch (...) {
        return {};
    }
    return items;
}

// Streams through the XML once and keeps only the nesting depth, so the check needs no document
// tree.
bool isAcceptableXmpPacket(QByteArrayView packet) {
    if (packet.isEmpty() || packet.size() > kMaxXmpPacketBytes) return false;
    QXmlStreamReader xml(packet.toByteArray());
    int depth = 0;
    bool sawElement = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD: return false;  // entity tricks live in document type declarations
        case QXmlStreamReader::StartElement:
            sawElement = true;
            // The outermost element has depth 1: with a limit of 64, the 65th nested element is
            // refused.
            if (++depth > kMaxXmpDepth) return false;
            break;
        case QXmlStreamReader::EndElement: --depth; break;
        case QXmlStreamReader::EntityReference: return false;
        default: break;
        }
    }
    // atEnd() also becomes true after an error, so leaving the loop does not by itself mean that
    // the packet was well formed.
    return !xml.hasError() && sawElement;
}

QList<MetadataItem> decodeXmpItems(QByteArrayView packet) {
    // Writers often end the packet with zeros (a C string) after its padding.
    while (!packet.isEmpty() && packet.back() == '\0') packet.chop(1);
    if (!isAcceptableXmpPacket(packet)) return {};
    prepareExiv2();
    QList<MetadataItem> items;
    try {
        Exiv2::XmpData data;
        if (Exiv2::XmpParser::decode(data, std::string(packet.data(), size_t(packet.size()))) != 0) return {};
        for (const Exiv2::Xmpdatum& datum : data) {
            MetadataItem item = itemOf(datum.key(), datum.value());
            // XMP items are text whatever type Exiv2 gives them. When itemOf() took the value for
            // a number, its text is fetched here and the numbers are dropped.
            if (item.text.isNull()) item.text = QString::fromStdString(datum.value().toString());
            item.numbers.clear();
            item.xmpNamespace = QString::fromStdString(Exiv2::XmpProperties::ns(datum.groupName()));
            items.append(item);
        }
    } catch (...) {
        return {};
    }
    return items;
}

QList<MetadataItem> decodeIptcItems(QByteArrayView records) {
    if (records.size() > kMaxIptcBytes) return {};
    // Only whole data sets go to the library, so a damaged tail does not cost the items in front
    // of it.
    const QByteArrayView valid = validIptcPrefix(records);
    if (valid.isEmpty()) return {};
    prepareExiv2();
    QList<MetadataItem> items;
    try {
        Exiv2::IptcData data;
        if (Exiv2::IptcParser::decode(data, reinterpret_cast<const Exiv2::byte*>(valid.data()), uint32_t(valid.size())) != 0)
            return {};
        for (const Exiv2::Iptcdatum& datum : data) items.append(itemOf(datum.key(), datum.value()));
    } catch (...) {
        return {};
    }
    return items;
}

}  // namespace glimra
