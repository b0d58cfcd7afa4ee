/*
 * Rebuilds the Exif data of a TIFF structure as a new, small block that holds only the entries
 * picked here. tiffFirstDirectory checks the header, Rebuild::read copies the wanted entries of
 * one directory at a time, and Rebuild::write lays out up to four directories with fresh offsets.
 * One Rebuild serves a whole block, so its size budget, counters and embedded blocks add up over
 * the directories. Reading therefore has to be finished before the block is taken and written.
 */
#include "platform/exif_block.h"

#include "platform/tiff_directory.h"

#include <QList>

#include <algorithm>
#include <array>

namespace glimra {
namespace {

// These header numbers are accepted by tiffFirstDirectory beside the standard one; the rebuilt
// block is written with kTiffMagic whichever the source had.
constexpr quint32 kPanasonicMagic = 0x55;
constexpr quint32 kOlympusMagicRO = 0x4F52;
constexpr quint32 kOlympusMagicRS = 0x5352;

// Entries with these three tags are not copied, since their offsets hold only in the source.
// write() makes new ones for the directories it places.
constexpr quint16 kExifPointerTag = 0x8769;
constexpr quint16 kGpsPointerTag = 0x8825;
constexpr quint16 kInteropPointerTag = 0xA005;
constexpr quint16 kMakerNoteTag = 0x927C;
constexpr quint16 kXmpTag = 700;
constexpr quint16 kIptcTag = 33723;
constexpr quint16 kPhotoshopTag = 34377;
constexpr quint16 kIccProfileTag = 34675;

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

// The place must have a source, as the pointer is dereferenced unchecked.
TiffStructure structureOf(const TiffDirectoryPlace& place) {
    return TiffStructure(*place.source, place.base, place.bigEndian);
}

// 0x8769 in two bytes comes out as 87 69 in big-endian order and as 69 87 in little-endian order.
void putNumber(QByteArray& out, quint32 value, int width, bool bigEndian) {
    for (int i = 0; i < width; ++i) {
        const int shift = 8 * (bigEndian ? width - 1 - i : i);
        out.append(char((value >> shift) & 0xFF));
    }
}

// The value in the other byte order: each unit of the type reversed (the two
// halves of a rational separately).
QByteArray swapped(QByteArray value, quint16 type) {
    // A rational takes eight bytes but is two four-byte numbers; reversing all eight would also
    // swap numerator and denominator.
    const qint64 unit = (type == kTiffTypeRational || type == kTiffTypeSignedRational) ? 4 : tiffTypeSize(type);
    if (unit < 2) return value;
    for (qsizetype at = 0; at + unit <= value.size(); at += unit)
        std::reverse(value.begin() + at, value.begin() + at + unit);
    return value;
}

// The count is in elements of the type, as in the source, and not in bytes.
struct OutEntry {
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    QByteArray value;  // in the block's byte order
};

// The pointers stay apart from the entries so that the caller can choose between following them
// and using a place it was given. A next of 0 means that no directory follows.
struct Directory {
    QList<OutEntry> entries;
    std::optional<qint64> exif, gps, interop;  // pointers found, from base
    quint32 next = 0;
};

// Keeps a reference to the filter, which must outlive it. An empty filter keeps everything.
class Rebuild {
public:
    Rebuild(bool bigEndian, const ExifEntryFilter& keep) : m_bigEndian(bigEndian), m_keep(keep) {}

    // Gives none only when the directory itself cannot be read; a bad entry is dropped and the
    // others stay. The order of the tests matters: pointers, the maker note and embedded blocks
    // are dealt with before the general filter and the size limits.
    std::optional<Directory> read(const TiffDirectoryPlace& place, ExifGroup group) {
        const bool firstDirectory = group == ExifGroup::image;
        const TiffStructure tiff = structureOf(place);
        const auto raw = tiff.directory(place.offset);
        if (!raw) return std::nullopt;
        Directory dir;
        dir.next = raw->next.value_or(0);
        QList<quint16> seen;
        for (const TiffEntry& e : raw->entries) {
            const quint16 tag = e.tag, type = e.type;
            const quint32 valueCount = e.count, field = e.field;
            // The first entry of a tag wins, even if it is then left out, and repeats are not
            // counted anywhere.
            if (seen.contains(tag)) continue;
            seen.append(tag);
            // A directory-typed value is a pointer the library would follow.
            const qint64 size = type == kTiffTypeDirectory ? 0 : e.valueSize();
            if (tag == kExifPointerTag || tag == kGpsPointerTag || tag == kInteropPointerTag) {
                // A pointer counts only as a single long or directory value with an offset other
                // than 0; anything else is ignored as if the tag were absent.
                if (valueCount == 1 && (type == kTiffTypeLong || type == kTiffTypeDirectory) && field != 0) {
                    auto& slot = tag == kExifPointerTag ? dir.exif : tag == kGpsPointerTag ? dir.gps : dir.interop;
                    slot = qint64(field);
                }
                continue;
            }
            if (tag == kMakerNoteTag) {
                // The maker note is reported but its bytes are not copied. The filter is asked
                // only so that filteredOut includes it.
                m_block.hasMakerNote = m_block.hasMakerNote || valueCount > 0;
                if (m_keep && valueCount > 0 && !m_keep(group, tag)) ++m_block.filteredOut;
                continue;
            }
            if (std::find(kLeftOutTags.begin(), kLeftOutTags.end(), tag) != kLeftOutTags.end()) continue;
            if (QByteArray* slot = embeddedBlock(tag, firstDirectory)) {
                // Values of up to four bytes sit in the entry itself and are too short to be such
                // a block. One that cannot be read leaves the slot empty.
                if (size > 4 && size <= kMaxEmbeddedBlockBytes) *slot = tiff.value(e).value_or(QByteArray());
                continue;
            }
            if (m_keep && !m_keep(group, tag)) {
                ++m_block.filteredOut;
                continue;
            }
            // The size is checked before the value is read, so an oversized count in the file does
            // not cause a large read. m_bytes runs on over all directories, which makes the last
            // limit one for the whole block.
            if (size == 0 || size > kMaxExifValueBytes || m_bytes + kTiffEntryBytes + size > kMaxRebuiltExifBytes) {
                ++m_block.leftOut;
                continue;
            }
            std::optional<QByteArray> value = tiff.value(e);
            if (!value) {
                ++m_block.leftOut;
                continue;
            }
            // A directory given at a place of its own may use another byte order than the first
            // one, which sets the order of the block.
            if (place.bigEndian != m_bigEndian) *value = swapped(*value, type);
            m_bytes += kTiffEntryBytes + size;
            dir.entries.append({tag, type, valueCount, *value});
        }
        return dir;
    }

    // Reads the directory at a pointer of the same TIFF structure; empty when
    // there is none or it cannot be read.
    QList<OutEntry> readAt(const TiffDirectoryPlace& parent, std::optional<qint64> offset, ExifGroup group,
                           Directory* full = nullptr) {
        // The offset counts from the parent's base, so source, base and byte order carry over and
        // only the offset changes.
        if (!offset) return {};
        TiffDirectoryPlace place = parent;
        place.offset = *offset;
        return readPlace(place, group, full);
    }

    QList<OutEntry> readPlace(const TiffDirectoryPlace& place, ExifGroup group, Directory* full = nullptr) {
        auto dir = read(place, group);
        if (!dir) return {};
        // full is written only on success; after a failure the caller's Directory keeps its empty
        // defaults.
        if (full) *full = *dir;
        return dir->entries;
    }

    ExifBlock& block() { return m_block; }

    // Header, the directories in order (each linked from the one before by the
    // pointer tags), then every value longer than four bytes.
    QByteArray write(QList<OutEntry> ifd0, QList<OutEntry> exif, QList<OutEntry> gps, QList<OutEntry> interop) const {
        // The lists are the function's own copies, so adding pointers and sorting do not reach the
        // caller.
        std::array<QList<OutEntry>*, 4> dirs{&ifd0, &exif, &gps, &interop};
        // Pointer entries first take their places, then the offsets are known.
        if (!interop.isEmpty()) exif.append({kInteropPointerTag, kTiffTypeLong, 1, {}});
        // Comes after the interop pointer is added to exif, so an Exif directory with nothing else
        // in it is still written. In the other order the interop directory would have nothing
        // leading to it.
        if (!exif.isEmpty()) ifd0.append({kExifPointerTag, kTiffTypeLong, 1, {}});
        if (!gps.isEmpty()) ifd0.append({kGpsPointerTag, kTiffTypeLong, 1, {}});
        std::array<qint64, 4> dirOffset{};
        qint64 at = kTiffHeaderBytes;
        for (size_t d = 0; d < dirs.size(); ++d) {
            // TIFF wants entries in rising tag order, and the pointers were appended at the end.
            std::sort(dirs[d]->begin(), dirs[d]->end(), [](const OutEntry& a, const OutEntry& b) { return a.tag < b.tag; });
            // The first directory is written even when empty, because the header points at it. Any
            // other empty one gets offset 0 and is skipped below.
            dirOffset[d] = dirs[d]->isEmpty() && d > 0 ? 0 : at;
            // Two bytes of count, the entries and four bytes for the next link. Three entries take
            // 2 + 3 * 12 + 4 = 42 bytes, so after the 8-byte header the next directory starts at
            // 50.
            if (dirOffset[d]) at += 2 + kTiffEntryBytes * dirs[d]->size() + 4;
        }
        // Sorting has moved the pointer entries, so they are found again by tag. Their values are
        // four bytes and stay inside the entry, so filling them in does not move any offset.
        for (OutEntry& e : exif)
            if (e.tag == kInteropPointerTag) e.value = encoded(quint32(dirOffset[3]));
        for (OutEntry& e : ifd0) {
            if (e.tag == kExifPointerTag) e.value = encoded(quint32(dirOffset[1]));
            if (e.tag == kGpsPointerTag) e.value = encoded(quint32(dirOffset[2]));
        }

        QByteArray out(m_bigEndian ? "MM" : "II");
        putNumber(out, kTiffMagic, 2, m_bigEndian);
        putNumber(out, quint32(kTiffHeaderBytes), 4, m_bigEndian);
        QByteArray values;
        const qint64 valuesStart = at;
        for (size_t d = 0; d < dirs.size(); ++d) {
            if (!dirOffset[d]) continue;
            putNumber(out, quint32(dirs[d]->size()), 2, m_bigEndian);
            for (const OutEntry& e : *dirs[d]) {
                putNumber(out, e.tag, 2, m_bigEndian);
                putNumber(out, e.type, 2, m_bigEndian);
                putNumber(out, e.count, 4, m_bigEndian);
                // Short values stand in the offset field itself, at its start in both byte orders,
                // with zeros behind.
                if (e.value.size() <= 4) {
                    out.append(e.value.leftJustified(4, '\0'));
                } else {
                    // The offset is from the start of the block: the end of the directories plus
                    // the values gathered so far.
                    putNumber(out, quint32(valuesStart + values.size()), 4, m_bigEndian);
                    values.append(e.value);
                    // The directories take an even number of bytes, so padding each odd value
                    // keeps the later ones on even offsets, as TIFF asks.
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
        // The colour profile is taken out of any directory; the other blocks count only in the
        // first, and elsewhere their tags go through the normal filter and limits.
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

// Looks at the header only; whether the directory at the offset can be read shows when it is used.
std::optional<TiffDirectoryPlace> tiffFirstDirectory(const ByteSource& source, qint64 base) {
    const auto tiff = TiffStructure::open(source, base);
    if (!tiff) return std::nullopt;
    const quint32 magic = tiff->magic();
    if (magic != kTiffMagic && magic != kPanasonicMagic && magic != kOlympusMagicRO && magic != kOlympusMagicRS)
        return std::nullopt;
    return TiffDirectoryPlace{&source, base, tiff->bigEndian(), tiff->firstDirectory()};
}

std::optional<TiffEntryData> tiffEntryData(const TiffDirectoryPlace& place, quint16 tag) {
    const TiffStructure tiff = structureOf(place);
    const auto dir = tiff.directory(place.offset);
    const TiffEntry* entry = dir ? dir->find(tag) : nullptr;
    if (!entry) return std::nullopt;
    const qint64 size = entry->valueSize();
    const qint64 position = tiff.valuePosition(*entry);
    // A value reaching past the end of the source gives none, so the returned range lies within
    // the source's size.
    if (size <= 0 || position + size > place.source->size()) return std::nullopt;
    return TiffEntryData{position, size};
}

// Only the first directory is required; an unreadable Exif, GPS or interop directory just comes
// out empty. Where the caller gives a place for one, that place is read and the pointer in the
// first directory is ignored.
std::optional<ExifBlock> rebuildExifBlock(const ExifDirectoryPlaces& places, const ExifEntryFilter& keep) {
    if (!places.ifd0.source) return std::nullopt;
    Rebuild rebuild(places.ifd0.bigEndian, keep);
    auto ifd0 = rebuild.read(places.ifd0, ExifGroup::image);
    if (!ifd0) return std::nullopt;
    // Filled alongside the entries because the interop pointer is kept here; it stays without one
    // if the Exif directory cannot be read.
    Directory exifDir;
    const QList<OutEntry> exif = places.exif ? rebuild.readPlace(*places.exif, ExifGroup::photo, &exifDir)
                                             : rebuild.readAt(places.ifd0, ifd0->exif, ExifGroup::photo, &exifDir);
    const QList<OutEntry> gps = places.gps ? rebuild.readPlace(*places.gps, ExifGroup::gps)
                                           : rebuild.readAt(places.ifd0, ifd0->gps, ExifGroup::gps);
    // The interop offset counts from the base of the structure that holds the Exif directory,
    // which need not be that of the first.
    const TiffDirectoryPlace& exifParent = places.exif ? *places.exif : places.ifd0;
    const QList<OutEntry> interop = rebuild.readAt(exifParent, exifDir.interop, ExifGroup::interop);
    // Copied after the last read, as each read can still add to the flags, counts and embedded
    // blocks.
    ExifBlock block = rebuild.block();
    // A link to a second directory is taken as the sign of a thumbnail; that directory is not
    // read.
    block.hasThumbnail = ifd0->next != 0;
    block.tiff = rebuild.write(ifd0->entries, exif, gps, interop);
    return block;
}

std::optional<ExifBlock> rebuildExifBlock(const ByteSource& source, qint64 base, const ExifEntryFilter& keep) {
    const auto first = tiffFirstDirectory(source, base);
    if (!first) return std::nullopt;
    // With no places given for Exif and GPS, both are reached through the pointers in the first
    // directory.
    return rebuildExifBlock(ExifDirectoryPlaces{*first, std::nullopt, std::nullopt}, keep);
}

}  // namespace glimra
