#include "platform/tiff_structure.h"

#include "platform/regular_file.h"

namespace glimra {
namespace {

constexpr quint16 kOrientationTag = 0x0112;
constexpr quint16 kDngVersionTag = 50706;
constexpr quint16 kTypeShort = 3;
constexpr quint16 kTypeLong = 4;
constexpr qint64 kEntrySize = 12;
// Real first directories hold a few dozen entries; this bounds a hostile count.
constexpr quint32 kMaxEntries = 4096;

struct Ifd0 {
    bool bigEndian = false;
    QByteArray entries;
};

quint32 readUnsigned(QByteArrayView b, qsizetype at, int bytes, bool bigEndian) {
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i) {
        const quint32 byte = quint8(b[at + (bigEndian ? i : bytes - 1 - i)]);
        v = (v << 8) | byte;
    }
    return v;
}

std::optional<Ifd0> readIfd0(const TiffReader& read) {
    const QByteArray header = read(0, 8);
    if (header.size() < 8) return std::nullopt;
    Ifd0 ifd;
    if (header.startsWith("II")) ifd.bigEndian = false;
    else if (header.startsWith("MM")) ifd.bigEndian = true;
    else return std::nullopt;
    const quint32 offset = readUnsigned(header, 4, 4, ifd.bigEndian);
    const QByteArray countBytes = read(offset, 2);
    if (countBytes.size() < 2) return std::nullopt;
    const quint32 count = qMin(readUnsigned(countBytes, 0, 2, ifd.bigEndian), kMaxEntries);
    ifd.entries = read(qint64(offset) + 2, count * kEntrySize);
    return ifd;
}

// Index of the tag's entry, or -1.
qsizetype findEntry(const Ifd0& ifd, quint16 tag) {
    for (qsizetype at = 0; at + kEntrySize <= ifd.entries.size(); at += kEntrySize)
        if (readUnsigned(ifd.entries, at, 2, ifd.bigEndian) == tag) return at;
    return -1;
}

}  // namespace

std::optional<quint32> tiffIfd0Value(const TiffReader& read, quint16 tag) {
    const auto ifd = readIfd0(read);
    if (!ifd) return std::nullopt;
    const qsizetype at = findEntry(*ifd, tag);
    if (at < 0) return std::nullopt;
    const quint32 type = readUnsigned(ifd->entries, at + 2, 2, ifd->bigEndian);
    const quint32 count = readUnsigned(ifd->entries, at + 4, 4, ifd->bigEndian);
    if (count < 1) return std::nullopt;
    if (type == kTypeShort) return readUnsigned(ifd->entries, at + 8, 2, ifd->bigEndian);
    if (type == kTypeLong) return readUnsigned(ifd->entries, at + 8, 4, ifd->bigEndian);
    return std::nullopt;
}

bool tiffIfd0HasTag(const TiffReader& read, quint16 tag) {
    const auto ifd = readIfd0(read);
    return ifd && findEntry(*ifd, tag) >= 0;
}

std::optional<int> exifOrientation(QByteArrayView tiffBlock) {
    const TiffReader read = [tiffBlock](qint64 offset, qint64 length) {
        if (offset < 0 || offset >= tiffBlock.size()) return QByteArray();
        const qint64 n = qMin(length, tiffBlock.size() - offset);
        return QByteArray(tiffBlock.data() + offset, qsizetype(n));
    };
    const auto value = tiffIfd0Value(read, kOrientationTag);
    if (!value || *value < 1 || *value > 8) return std::nullopt;
    return int(*value);
}

bool tiffHasDngVersion(const RegularFile& file) {
    return tiffIfd0HasTag([&file](qint64 offset, qint64 length) { return file.read(offset, length); },
                          kDngVersionTag);
}

}  // namespace glimra
