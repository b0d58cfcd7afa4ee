#include "info/tiff_metadata_rewrite.h"

#include "platform/tiff_directory.h"

#include <QList>

#include <algorithm>
#include <optional>
#include <set>

namespace glimra {
namespace {

constexpr quint16 kBigTiffMagic = 43;
constexpr qint64 kMaxBlocks = qint64(1) << 24;

constexpr quint16 kCompression = 259;
constexpr quint16 kStripOffsets = 273;
constexpr quint16 kStripByteCounts = 279;
constexpr quint16 kTileOffsets = 324;
constexpr quint16 kTileByteCounts = 325;
constexpr quint16 kOldJpegCompression = 6;

// The tags that say what the pixels are and how to show them; each value is
// self-contained except the two offset tags, whose data is moved with them.
const std::set<quint16> kPictureTags{
    254, 255,                 // subfile types
    256, 257, 258, 259,       // size, bits per sample, compression
    262, 263, 264, 265, 266,  // photometric, thresholding, cell size, fill order
    273, 274, 277, 278, 279,  // strips, orientation, samples per pixel
    280, 281, 282, 283, 284,  // sample value range, resolution, planar configuration
    290, 291, 292, 293, 296,  // grey response, fax options, resolution unit
    301, 317, 318, 319, 320,  // transfer function, predictor, white point, primaries, palette
    321, 322, 323, 324, 325,  // halftone hints, tiles
    332, 333, 334, 336,       // ink set, ink names, number of inks, dot range
    338, 339, 340, 341, 342,  // extra samples, sample format, sample value range, transfer range
    347,                      // JPEG tables
    529, 530, 531, 532,       // YCbCr coefficients, subsampling, positioning, reference black and white
    34675,                    // colour profile
};

struct Entry {
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    QByteArray value;  // in the file's byte order
};

struct Directory {
    bool bigEndian = false;
    QList<Entry> entries;  // the picture tags, by tag
    QList<quint16> otherTags;
    quint32 next = 0;

    const Entry* find(quint16 tag) const {
        for (const Entry& e : entries)
            if (e.tag == tag) return &e;
        return nullptr;
    }
};

using Outcome = TiffCleaning::Outcome;

struct Parsed {
    Outcome outcome = Outcome::unreadable;
    Directory directory;
};

Parsed firstDirectory(QByteArrayView bytes) {
    const MemoryByteSource source(bytes);
    const auto tiff = TiffStructure::open(source, 0);
    if (!tiff) return {};
    if (tiff->magic() == kBigTiffMagic) return {Outcome::unsupported, {}};
    if (tiff->magic() != kTiffMagic || tiff->firstDirectory() < kTiffHeaderBytes) return {};
    const auto dir = tiff->directory(tiff->firstDirectory());
    if (!dir || dir->declared < 1 || !dir->whole()) return {};
    Parsed parsed{Outcome::cleaned, {tiff->bigEndian(), {}, {}, 0}};
    Directory& d = parsed.directory;
    for (const TiffEntry& e : dir->entries) {
        if (!kPictureTags.count(e.tag)) {
            d.otherTags << e.tag;
            continue;
        }
        if (d.find(e.tag)) return {};
        if (tiffTypeSize(e.type) == 0) return {Outcome::unsupported, {}};
        const auto value = tiff->value(e);
        if (!value) return {};
        d.entries << Entry{e.tag, e.type, e.count, *value};
    }
    d.next = *dir->next;
    std::sort(d.entries.begin(), d.entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    return parsed;
}

// The numbers of a short or long entry; none for another type.
std::optional<QList<quint32>> numbers(const Entry& entry, bool bigEndian) {
    return tiffNumbers(entry.value, entry.type, entry.count, bigEndian);
}

struct ImageData {
    quint16 offsetsTag = 0;
    QList<QByteArrayView> blocks;  // each strip or tile, in order
};

// Where the first image's strips or tiles lie, each inside the file.
std::optional<ImageData> imageData(QByteArrayView tiff, const Directory& d) {
    const bool strips = d.find(kStripOffsets) || d.find(kStripByteCounts);
    const bool tiles = d.find(kTileOffsets) || d.find(kTileByteCounts);
    if (strips == tiles) return std::nullopt;
    const quint16 offsetsTag = strips ? kStripOffsets : kTileOffsets;
    const Entry* offsets = d.find(offsetsTag);
    const Entry* counts = d.find(strips ? kStripByteCounts : kTileByteCounts);
    if (!offsets || !counts || offsets->count != counts->count || offsets->count < 1 || offsets->count > kMaxBlocks)
        return std::nullopt;
    const auto starts = numbers(*offsets, d.bigEndian), sizes = numbers(*counts, d.bigEndian);
    if (!starts || !sizes) return std::nullopt;
    ImageData data{offsetsTag, {}};
    for (qsizetype i = 0; i < starts->size(); ++i) {
        if (qint64((*starts)[i]) > tiff.size() - qint64((*sizes)[i])) return std::nullopt;
        data.blocks << tiff.sliced(qsizetype((*starts)[i]), qsizetype((*sizes)[i]));
    }
    return data;
}

struct Writer {
    QByteArray out;
    bool bigEndian = false;

    void u16(quint32 v) {
        const char a = char(v >> 8), b = char(v);
        if (bigEndian) out.append(a).append(b);
        else out.append(b).append(a);
    }
    void u32(quint32 v) {
        if (bigEndian) { u16(v >> 16); u16(v & 0xFFFF); }
        else { u16(v & 0xFFFF); u16(v >> 16); }
    }
    void align() {
        if (out.size() % 2) out.append('\0');
    }
};

bool oldStyleJpeg(const Directory& d) {
    const Entry* compression = d.find(kCompression);
    if (!compression) return false;
    const auto value = numbers(*compression, d.bigEndian);
    return value && !value->isEmpty() && value->first() == kOldJpegCompression;
}

}  // namespace

TiffCleaning cleanTiffMetadata(QByteArrayView tiff) {
    const Parsed parsed = firstDirectory(tiff);
    if (parsed.outcome != Outcome::cleaned) return {parsed.outcome, {}};
    const Directory& d = parsed.directory;
    // Old-style JPEG keeps its image data behind offsets of its own.
    if (oldStyleJpeg(d)) return {Outcome::unsupported, {}};
    const auto data = imageData(tiff, d);
    if (!data) return {};

    Writer w{{}, d.bigEndian};
    w.out = d.bigEndian ? QByteArray("MM") : QByteArray("II");
    w.u16(kTiffMagic);
    w.u32(quint32(kTiffHeaderBytes));
    const qsizetype n = d.entries.size();
    const qint64 valuesStart = kTiffHeaderBytes + 2 + qint64(n) * kTiffEntryBytes + 4;

    // Where each long value goes, after the directory; the block offsets last.
    qint64 next = valuesStart;
    QList<qint64> valueAt(n, 0);
    for (qsizetype i = 0; i < n; ++i) {
        const Entry& e = d.entries[i];
        const qint64 size = e.tag == data->offsetsTag ? qint64(data->blocks.size()) * 4 : e.value.size();
        if (size > 4) {
            valueAt[i] = next;
            next += size + size % 2;
        }
    }
    QList<quint32> blockAt;
    for (const QByteArrayView block : data->blocks) {
        if (next > qint64(0xFFFFFFFFu) - block.size()) return {Outcome::unsupported, {}};
        blockAt << quint32(next);
        next += block.size() + block.size() % 2;
    }

    w.u16(quint32(n));
    for (qsizetype i = 0; i < n; ++i) {
        const Entry& e = d.entries[i];
        const bool offsets = e.tag == data->offsetsTag;
        w.u16(e.tag);
        w.u16(offsets ? kTiffTypeLong : e.type);
        w.u32(offsets ? quint32(blockAt.size()) : e.count);
        if (valueAt[i]) {
            w.u32(quint32(valueAt[i]));
        } else if (offsets) {
            w.u32(blockAt.first());
        } else {
            w.out += e.value;
            w.out += QByteArray(4 - e.value.size(), '\0');
        }
    }
    w.u32(0);  // no further directory
    for (qsizetype i = 0; i < n; ++i) {
        if (!valueAt[i]) continue;
        if (d.entries[i].tag == data->offsetsTag) {
            for (const quint32 at : blockAt) w.u32(at);
        } else {
            w.out += d.entries[i].value;
        }
        w.align();
    }
    for (const QByteArrayView block : data->blocks) {
        w.out += block;
        w.align();
    }
    if (w.out.size() != next) return {};
    return {Outcome::cleaned, w.out};
}

QByteArray tiffPicture(QByteArrayView tiff) {
    const Parsed parsed = firstDirectory(tiff);
    if (parsed.outcome != Outcome::cleaned) return {};
    const Directory& d = parsed.directory;
    const auto data = imageData(tiff, d);
    if (!data) return {};
    // Numbers in the file's byte order, which the pixels of deep images share.
    Writer w{d.bigEndian ? QByteArray("MM") : QByteArray("II"), d.bigEndian};
    for (const Entry& e : d.entries) {
        w.u16(e.tag);
        if (e.tag == data->offsetsTag) {
            w.u32(quint32(data->blocks.size()));
            for (const QByteArrayView block : data->blocks) {
                w.u32(quint32(block.size()));
                w.out += block;
            }
        } else {
            w.u16(e.type);
            w.u32(e.count);
            w.out += e.value;
        }
    }
    return w.out;
}

QStringList tiffTagFindings(QByteArrayView tiff) {
    const Parsed parsed = firstDirectory(tiff);
    if (parsed.outcome != Outcome::cleaned) return {QStringLiteral("a TIFF structure that cannot be followed")};
    QStringList findings;
    for (const quint16 tag : parsed.directory.otherTags) findings << QStringLiteral("TIFF tag %1").arg(tag);
    if (parsed.directory.next != 0) findings << QStringLiteral("a further TIFF directory");
    return findings;
}

}  // namespace glimra
