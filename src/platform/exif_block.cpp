#include "platform/exif_block.h"

#include <QList>

#include <algorithm>
#include <array>

namespace glimra {
namespace {

constexpr qint64 kHeaderSize = 8;
constexpr qint64 kEntrySize = 12;
constexpr quint32 kTiffMagic = 42;
constexpr quint32 kPanasonicMagic = 0x55;
constexpr quint32 kOlympusMagicRO = 0x4F52;
constexpr quint32 kOlympusMagicRS = 0x5352;

constexpr quint16 kExifPointerTag = 0x8769;
constexpr quint16 kGpsPointerTag = 0x8825;
constexpr quint16 kInteropPointerTag = 0xA005;
constexpr quint16 kMakerNoteTag = 0x927C;
constexpr quint16 kXmpTag = 700;
constexpr quint16 kIptcTag = 33723;
constexpr quint16 kPhotoshopTag = 34377;
constexpr quint16 kIccProfileTag = 34675;
constexpr quint16 kTypeLong = 4;
constexpr quint16 kTypeIfd = 13;
constexpr quint16 kTypeRational = 5;
constexpr quint16 kTypeSignedRational = 10;

// Pointers to image data, sub-images and large opaque structures: the library
// would follow them, and nothing here reads them.
constexpr std::array<quint16, 10> kLeftOutTags{
    273,    // StripOffsets
    279,    // StripByteCounts
    288,    // FreeOffsets
    289,    // FreeByteCounts
    324,    // TileOffsets
    325,    // TileByteCounts
    330,    // SubIFDs
    513,    // JPEGInterchangeFormat
    514,    // JPEGInterchangeFormatLength
    50740,  // DNGPrivateData
};

qint64 typeSize(quint32 type) {
    static constexpr std::array<qint64, 13> sizes{0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type < sizes.size() ? sizes[type] : 0;
}

quint32 number(const char* at, int width, bool bigEndian) {
    quint32 value = 0;
    for (int i = 0; i < width; ++i) value = value << 8 | quint8(at[bigEndian ? i : width - 1 - i]);
    return value;
}

void putNumber(QByteArray& out, quint32 value, int width, bool bigEndian) {
    for (int i = 0; i < width; ++i) {
        const int shift = 8 * (bigEndian ? width - 1 - i : i);
        out.append(char((value >> shift) & 0xFF));
    }
}

// The value in the other byte order: each unit of the type reversed (the two
// halves of a rational separately).
QByteArray swapped(QByteArray value, quint16 type) {
    const qint64 unit = (type == kTypeRational || type == kTypeSignedRational) ? 4 : typeSize(type);
    if (unit < 2) return value;
    for (qsizetype at = 0; at + unit <= value.size(); at += unit)
        std::reverse(value.begin() + at, value.begin() + at + unit);
    return value;
}

// The entries of a directory as stored. A count larger than the data can hold
// is cut to what is there.
struct RawDirectory {
    qint64 start = 0;     // of the directory in the source
    qint64 declared = 0;  // the stored entry count
    QByteArray entries;   // whole entries only
    qint64 count() const { return entries.size() / kEntrySize; }
};

std::optional<RawDirectory> readRawDirectory(const TiffDirectoryPlace& place) {
    const ByteSource& source = *place.source;
    RawDirectory dir;
    dir.start = place.base + place.offset;
    const auto countBytes = source.readExactly(dir.start, 2);
    if (place.offset < 0 || !countBytes) return std::nullopt;
    dir.declared = number(countBytes->constData(), 2, place.bigEndian);
    const qint64 fits = std::max<qint64>(0, (source.size() - dir.start - 2) / kEntrySize);
    dir.entries = source.read(dir.start + 2, std::min(dir.declared, fits) * kEntrySize);
    return dir;
}

struct OutEntry {
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    QByteArray value;  // in the block's byte order
};

struct Directory {
    QList<OutEntry> entries;
    std::optional<qint64> exif, gps, interop;  // pointers found, from base
    quint32 next = 0;
};

class Rebuild {
public:
    Rebuild(bool bigEndian, const ExifEntryFilter& keep) : m_bigEndian(bigEndian), m_keep(keep) {}

    std::optional<Directory> read(const TiffDirectoryPlace& place, ExifGroup group) {
        const bool firstDirectory = group == ExifGroup::image;
        const ByteSource& source = *place.source;
        const auto raw = readRawDirectory(place);
        if (!raw) return std::nullopt;
        Directory dir;
        if (const auto link = source.readExactly(raw->start + 2 + raw->declared * kEntrySize, 4))
            dir.next = number(link->constData(), 4, place.bigEndian);
        QList<quint16> seen;
        for (qint64 k = 0; k < raw->count(); ++k) {
            const char* e = raw->entries.constData() + k * kEntrySize;
            const quint16 tag = quint16(number(e, 2, place.bigEndian));
            const quint16 type = quint16(number(e + 2, 2, place.bigEndian));
            const quint32 valueCount = number(e + 4, 4, place.bigEndian);
            if (seen.contains(tag)) continue;
            seen.append(tag);
            const qint64 size = qint64(valueCount) * typeSize(type);
            const quint32 field = number(e + 8, 4, place.bigEndian);
            if (tag == kExifPointerTag || tag == kGpsPointerTag || tag == kInteropPointerTag) {
                if (valueCount == 1 && (type == kTypeLong || type == kTypeIfd) && field != 0) {
                    auto& slot = tag == kExifPointerTag ? dir.exif : tag == kGpsPointerTag ? dir.gps : dir.interop;
                    slot = qint64(field);
                }
                continue;
            }
            if (tag == kMakerNoteTag) {
                m_block.hasMakerNote = m_block.hasMakerNote || valueCount > 0;
                if (m_keep && valueCount > 0 && !m_keep(group, tag)) ++m_block.filteredOut;
                continue;
            }
            if (std::find(kLeftOutTags.begin(), kLeftOutTags.end(), tag) != kLeftOutTags.end()) continue;
            if (QByteArray* slot = embeddedBlock(tag, firstDirectory)) {
                if (size > 4 && size <= kMaxEmbeddedBlockBytes)
                    *slot = source.readExactly(place.base + field, size).value_or(QByteArray());
                continue;
            }
            if (m_keep && !m_keep(group, tag)) {
                ++m_block.filteredOut;
                continue;
            }
            if (size == 0 || size > kMaxExifValueBytes || m_bytes + kEntrySize + size > kMaxRebuiltExifBytes) {
                ++m_block.leftOut;
                continue;
            }
            std::optional<QByteArray> value =
                size <= 4 ? std::optional(QByteArray(e + 8, qsizetype(size))) : source.readExactly(place.base + field, size);
            if (!value) {
                ++m_block.leftOut;
                continue;
            }
            if (place.bigEndian != m_bigEndian) *value = swapped(*value, type);
            m_bytes += kEntrySize + size;
            dir.entries.append({tag, type, valueCount, *value});
        }
        return dir;
    }

    // Reads the directory at a pointer of the same TIFF structure; empty when
    // there is none or it cannot be read.
    QList<OutEntry> readAt(const TiffDirectoryPlace& parent, std::optional<qint64> offset, ExifGroup group,
                           Directory* full = nullptr) {
        if (!offset) return {};
        TiffDirectoryPlace place = parent;
        place.offset = *offset;
        return readPlace(place, group, full);
    }

    QList<OutEntry> readPlace(const TiffDirectoryPlace& place, ExifGroup group, Directory* full = nullptr) {
        auto dir = read(place, group);
        if (!dir) return {};
        if (full) *full = *dir;
        return dir->entries;
    }

    ExifBlock& block() { return m_block; }

    // Header, the directories in order (each linked from the one before by the
    // pointer tags), then every value longer than four bytes.
    QByteArray write(QList<OutEntry> ifd0, QList<OutEntry> exif, QList<OutEntry> gps, QList<OutEntry> interop) const {
        std::array<QList<OutEntry>*, 4> dirs{&ifd0, &exif, &gps, &interop};
        // Pointer entries first take their places, then the offsets are known.
        if (!interop.isEmpty()) exif.append({kInteropPointerTag, kTypeLong, 1, {}});
        if (!exif.isEmpty()) ifd0.append({kExifPointerTag, kTypeLong, 1, {}});
        if (!gps.isEmpty()) ifd0.append({kGpsPointerTag, kTypeLong, 1, {}});
        std::array<qint64, 4> dirOffset{};
        qint64 at = kHeaderSize;
        for (size_t d = 0; d < dirs.size(); ++d) {
            std::sort(dirs[d]->begin(), dirs[d]->end(), [](const OutEntry& a, const OutEntry& b) { return a.tag < b.tag; });
            dirOffset[d] = dirs[d]->isEmpty() && d > 0 ? 0 : at;
            if (dirOffset[d]) at += 2 + kEntrySize * dirs[d]->size() + 4;
        }
        for (OutEntry& e : exif)
            if (e.tag == kInteropPointerTag) e.value = encoded(quint32(dirOffset[3]));
        for (OutEntry& e : ifd0) {
            if (e.tag == kExifPointerTag) e.value = encoded(quint32(dirOffset[1]));
            if (e.tag == kGpsPointerTag) e.value = encoded(quint32(dirOffset[2]));
        }

        QByteArray out(m_bigEndian ? "MM" : "II");
        putNumber(out, kTiffMagic, 2, m_bigEndian);
        putNumber(out, quint32(kHeaderSize), 4, m_bigEndian);
        QByteArray values;
        const qint64 valuesStart = at;
        for (size_t d = 0; d < dirs.size(); ++d) {
            if (!dirOffset[d]) continue;
            putNumber(out, quint32(dirs[d]->size()), 2, m_bigEndian);
            for (const OutEntry& e : *dirs[d]) {
                putNumber(out, e.tag, 2, m_bigEndian);
                putNumber(out, e.type, 2, m_bigEndian);
                putNumber(out, e.count, 4, m_bigEndian);
                if (e.value.size() <= 4) {
                    out.append(e.value.leftJustified(4, '\0'));
                } else {
                    putNumber(out, quint32(valuesStart + values.size()), 4, m_bigEndian);
                    values.append(e.value);
                    if (values.size() & 1) values.append('\0');
                }
            }
            putNumber(out, 0, 4, m_bigEndian);  // no further directory: IFD1 is not copied
        }
        return out + values;
    }

private:
    // Where the first directory keeps another block that is read on its own.
    QByteArray* embeddedBlock(quint16 tag, bool firstDirectory) {
        if (tag == kIccProfileTag) return &m_block.iccProfile;  // never handed to the library
        if (!firstDirectory) return nullptr;
        if (tag == kXmpTag) return &m_block.xmp;
        if (tag == kIptcTag) return &m_block.iptc;
        if (tag == kPhotoshopTag) return &m_block.photoshop;
        return nullptr;
    }

    QByteArray encoded(quint32 value) const {
        QByteArray bytes;
        putNumber(bytes, value, 4, m_bigEndian);
        return bytes;
    }

    bool m_bigEndian;
    const ExifEntryFilter& m_keep;
    qint64 m_bytes = 0;
    ExifBlock m_block;
};

}  // namespace

std::optional<TiffDirectoryPlace> tiffFirstDirectory(const ByteSource& source, qint64 base) {
    const auto header = source.readExactly(base, kHeaderSize);
    if (!header) return std::nullopt;
    TiffDirectoryPlace place;
    place.source = &source;
    place.base = base;
    if (header->startsWith("II")) place.bigEndian = false;
    else if (header->startsWith("MM")) place.bigEndian = true;
    else return std::nullopt;
    const quint32 magic = number(header->constData() + 2, 2, place.bigEndian);
    if (magic != kTiffMagic && magic != kPanasonicMagic && magic != kOlympusMagicRO && magic != kOlympusMagicRS)
        return std::nullopt;
    place.offset = number(header->constData() + 4, 4, place.bigEndian);
    return place;
}

std::optional<TiffEntryData> tiffEntryData(const TiffDirectoryPlace& place, quint16 tag) {
    const auto raw = readRawDirectory(place);
    if (!raw) return std::nullopt;
    for (qint64 k = 0; k < raw->count(); ++k) {
        const char* e = raw->entries.constData() + k * kEntrySize;
        if (number(e, 2, place.bigEndian) != tag) continue;
        const qint64 size = qint64(number(e + 4, 4, place.bigEndian)) * typeSize(number(e + 2, 2, place.bigEndian));
        const qint64 position =
            size <= 4 ? raw->start + 2 + k * kEntrySize + 8 : place.base + number(e + 8, 4, place.bigEndian);
        if (size <= 0 || position + size > place.source->size()) return std::nullopt;
        return TiffEntryData{position, size};
    }
    return std::nullopt;
}

std::optional<ExifBlock> rebuildExifBlock(const ExifDirectoryPlaces& places, const ExifEntryFilter& keep) {
    if (!places.ifd0.source) return std::nullopt;
    Rebuild rebuild(places.ifd0.bigEndian, keep);
    auto ifd0 = rebuild.read(places.ifd0, ExifGroup::image);
    if (!ifd0) return std::nullopt;
    Directory exifDir;
    const QList<OutEntry> exif = places.exif ? rebuild.readPlace(*places.exif, ExifGroup::photo, &exifDir)
                                             : rebuild.readAt(places.ifd0, ifd0->exif, ExifGroup::photo, &exifDir);
    const QList<OutEntry> gps = places.gps ? rebuild.readPlace(*places.gps, ExifGroup::gps)
                                           : rebuild.readAt(places.ifd0, ifd0->gps, ExifGroup::gps);
    const TiffDirectoryPlace& exifParent = places.exif ? *places.exif : places.ifd0;
    const QList<OutEntry> interop = rebuild.readAt(exifParent, exifDir.interop, ExifGroup::interop);
    ExifBlock block = rebuild.block();
    block.hasThumbnail = ifd0->next != 0;
    block.tiff = rebuild.write(ifd0->entries, exif, gps, interop);
    return block;
}

std::optional<ExifBlock> rebuildExifBlock(const ByteSource& source, qint64 base, const ExifEntryFilter& keep) {
    const auto first = tiffFirstDirectory(source, base);
    if (!first) return std::nullopt;
    return rebuildExifBlock(ExifDirectoryPlaces{*first, std::nullopt, std::nullopt}, keep);
}

}  // namespace glimra
