/*
 * Turns the raw bytes of a ByteSource into directory entries, values and numbers in the
 * structure's byte order. A walk starts with open, passes the header's first offset to directory,
 * and hands the entries found there to value or valuePosition. Offsets stored in the data count
 * from the base, while the positions kept in entries and directories count from the start of the
 * source.
 */
#include "platform/tiff_directory.h"

#include <algorithm>
#include <array>

namespace glimra {

qint64 tiffTypeSize(quint32 type) {
    // byte, ASCII, short, long, rational, signed byte, undefined, signed short,
    // signed long, signed rational, float, double, directory
    static constexpr std::array<qint64, 14> sizes{0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < sizes.size() ? sizes[type] : 0;
}

const TiffEntry* TiffDirectory::find(quint16 tag) const {
    for (const TiffEntry& e : entries)
        if (e.tag == tag) return &e;
    return nullptr;
}

std::optional<TiffStructure> TiffStructure::open(const ByteSource& source, qint64 base) {
    const auto header = source.readExactly(base, kTiffHeaderBytes);
    if (!header) return std::nullopt;
    bool bigEndian;
    if (header->startsWith("II")) bigEndian = false;
    else if (header->startsWith("MM")) bigEndian = true;
    else return std::nullopt;
    TiffStructure tiff(source, base, bigEndian);
    // The magic is stored unchecked, so a caller that depends on it compares it itself.
    tiff.m_magic = quint16(tiff.numberIn(*header, 2, 2));
    tiff.m_firstDirectory = tiff.numberIn(*header, 4, 4);
    return tiff;
}

std::optional<TiffDirectory> TiffStructure::directory(qint64 offset) const {
    if (offset < 0) return std::nullopt;
    TiffDirectory dir;
    dir.start = m_base + offset;
    const auto declared = number(dir.start, 2);
    if (!declared) return std::nullopt;
    dir.declared = *declared;
    // With 100 bytes of data, a start of 8 and 10 declared entries, (100 - 8 - 2) / 12 leaves room
    // for 7, and the link, due at 130, reads as none.
    const qint64 fits = std::max<qint64>(0, (m_source->size() - dir.start - 2) / kTiffEntryBytes);
    const qint64 count = std::min({qint64(dir.declared), fits, qint64(kMaxTiffEntries)});
    const QByteArray bytes = m_source->read(dir.start + 2, count * kTiffEntryBytes);
    dir.entries.reserve(bytes.size() / kTiffEntryBytes);
    for (qsizetype at = 0; at + kTiffEntryBytes <= bytes.size(); at += kTiffEntryBytes) {
        dir.entries.append({quint16(numberIn(bytes, at, 2)), quint16(numberIn(bytes, at + 2, 2)),
                            numberIn(bytes, at + 4, 4), numberIn(bytes, at + 8, 4), dir.start + 2 + at});
    }
    dir.next = number(dir.nextPosition(), 4);
    return dir;
}

qint64 TiffStructure::valuePosition(const TiffEntry& entry) const {
    return entry.valueInline() ? entry.position + 8 : m_base + entry.field;
}

std::optional<QByteArray> TiffStructure::value(const TiffEntry& entry) const {
    // A type of unknown size would otherwise pass for an empty value lying in the entry.
    if (tiffTypeSize(entry.type) == 0) return std::nullopt;
    return m_source->readExactly(valuePosition(entry), entry.valueSize());
}

std::optional<quint32> TiffStructure::number(qint64 position, int width) const {
    const auto bytes = m_source->readExactly(position, width);
    if (!bytes) return std::nullopt;
    return numberIn(*bytes, 0, width);
}

quint32 TiffStructure::numberIn(QByteArrayView bytes, qsizetype at, int width) const {
    quint32 v = 0;
    // Bytes are taken most significant first: little-endian 2A 00 is read at index 1, then 0, and
    // gives 42.
    for (int i = 0; i < width; ++i) v = v << 8 | quint8(bytes[at + (m_bigEndian ? i : width - 1 - i)]);
    return v;
}

std::optional<QList<quint32>> tiffNumbers(QByteArrayView bytes, quint16 type, quint32 count, bool bigEndian) {
    if (type != kTiffTypeShort && type != kTiffTypeLong) return std::nullopt;
    const int width = int(tiffTypeSize(type));
    if (qint64(count) * width > bytes.size()) return std::nullopt;
    const MemoryByteSource source(bytes);
    // numberIn uses only the byte order, so the source is here just to satisfy the constructor.
    const TiffStructure order(source, 0, bigEndian);
    QList<quint32> values;
    values.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) values << order.numberIn(bytes, qsizetype(i) * width, width);
    return values;
}

// A refused directory is not added, so leave may follow only an enter that returned true;
// otherwise it would drop the parent.
bool TiffDirectoryPath::enter(qint64 position) {
    if (m_path.size() >= m_maxDepth || m_path.contains(position)) return false;
    m_path.append(position);
    return true;
}

}  // namespace glimra
