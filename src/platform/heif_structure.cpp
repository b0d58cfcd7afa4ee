#include "platform/heif_structure.h"

#include "platform/byte_source.h"
#include "platform/iso_media.h"
#include "platform/regular_file.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>

namespace glimra {
namespace {

// A grid or overlay description is at most 4 + 2 * 4 + 4 * 2 bytes.
constexpr qint64 kMaxDerivationBytes = 64;
// The NAL unit type of an HEVC sequence parameter set.
constexpr int kHevcSpsType = 33;
// Where the parameter set arrays start in an HEVC decoder configuration.
constexpr qsizetype kHvccArraysAt = 23;
// Bits of a profile_tier_level's general part, and of a sub-layer's profile.
constexpr int kGeneralProfileTierLevelBits = 96;
constexpr int kSubLayerProfileBits = 88;
constexpr int kSubLayerLevelBits = 8;

// Reads the bits of an RBSP (emulation prevention already removed).
class BitReader {
public:
    explicit BitReader(QByteArrayView bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    quint32 bits(int count) {
        quint32 value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_at >= m_bytes.size() * 8) {
                m_ok = false;
                return 0;
            }
            value = value << 1 | ((quint8(m_bytes[m_at / 8]) >> (7 - m_at % 8)) & 1);
            ++m_at;
        }
        return value;
    }
    void skip(int count) {
        m_at += count;
        if (m_at > m_bytes.size() * 8) m_ok = false;
    }
    // An unsigned Exp-Golomb number.
    quint32 unsignedGolomb() {
        int zeros = 0;
        while (m_ok && bits(1) == 0)
            if (++zeros > 31) m_ok = false;
        if (!m_ok) return 0;
        return (quint32(1) << zeros) - 1 + bits(zeros);
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

// The bytes of the item's property of the type (its payload); empty when none.
QByteArray property(const ByteSource& source, const IsoMeta& meta, quint32 id, QByteArrayView type) {
    const QList<IsoBox> found = meta.itemProperties(id, type);
    if (found.isEmpty()) return {};
    return source.read(found.first().payload(), found.first().end() - found.first().payload());
}

// The start of the item's data, from its first extent: in the item data box or
// in the file. A length of 0 (to the end) reads the most a description takes.
QByteArray itemData(const ByteSource& source, const IsoMeta& meta, quint32 id) {
    const IsoItemLocation* location = meta.location(id);
    if (!location || location->extents.isEmpty()) return {};
    const IsoExtent& first = location->extents.first();
    const quint64 offset = location->baseOffset + first.offset;
    if (offset < first.offset) return {};  // wrapped
    const qint64 length = qint64(qMin<quint64>(first.length ? first.length : kMaxDerivationBytes, kMaxDerivationBytes));
    qint64 areaStart = 0, areaEnd = source.size();
    if (location->constructionMethod == 1) {
        if (!meta.itemData) return {};
        areaStart = meta.itemData->payload();
        areaEnd = meta.itemData->end();
    } else if (location->constructionMethod != 0) {
        return {};
    }
    if (offset >= quint64(areaEnd - areaStart)) return {};
    return source.read(areaStart + qint64(offset), qMin<qint64>(length, areaEnd - areaStart - qint64(offset)));
}

// The output size of a grid ("grid") or overlay ("iovl") description.
std::optional<QSize> derivedSize(QByteArrayView data, bool overlay) {
    if (data.size() < 2) return std::nullopt;
    const int fieldSize = (quint8(data[1]) & 1) ? 4 : 2;
    // An overlay's fill colour takes four 16-bit values, a grid's layout two bytes.
    const qsizetype at = overlay ? 2 + 8 : 4;
    if (data.size() < at + 2 * fieldSize) return std::nullopt;
    const quint64 width = bigEndianAt(data, at, fieldSize), height = bigEndianAt(data, at + fieldSize, fieldSize);
    if (width == 0 || height == 0 || width > quint64(INT_MAX) || height > quint64(INT_MAX)) return std::nullopt;
    return QSize(int(width), int(height));
}

// The decoded size of an HEVC item from the parameter set in its configuration.
std::optional<QSize> hevcItemSize(QByteArrayView config) {
    if (config.size() < kHvccArraysAt) return std::nullopt;
    const int arrays = quint8(config[kHvccArraysAt - 1]);
    qsizetype at = kHvccArraysAt;
    for (int a = 0; a < arrays; ++a) {
        if (at + 3 > config.size()) return std::nullopt;
        const int type = quint8(config[at]) & 0x3F;
        const int units = int(bigEndianAt(config, at + 1, 2));
        at += 3;
        for (int u = 0; u < units; ++u) {
            if (at + 2 > config.size()) return std::nullopt;
            const qsizetype length = qsizetype(bigEndianAt(config, at, 2));
            at += 2;
            if (at + length > config.size()) return std::nullopt;
            if (type == kHevcSpsType) return hevcDecodedSize(config.sliced(at, length));
            at += length;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<QSize> hevcDecodedSize(QByteArrayView sps) {
    if (sps.size() < 3) return std::nullopt;
    QByteArray rbsp;
    rbsp.reserve(sps.size());
    int zeros = 0;
    for (qsizetype i = 2; i < sps.size(); ++i) {
        const quint8 byte = quint8(sps[i]);
        if (zeros >= 2 && byte == 3) {
            zeros = 0;
            continue;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        rbsp.append(char(byte));
    }
    BitReader bits(rbsp);
    bits.skip(4);  // video parameter set id
    const int subLayers = int(bits.bits(3));
    bits.skip(1);
    bits.skip(kGeneralProfileTierLevelBits);
    QList<bool> profilePresent, levelPresent;
    for (int i = 0; i < subLayers; ++i) {
        profilePresent.append(bits.bits(1));
        levelPresent.append(bits.bits(1));
    }
    if (subLayers > 0)
        for (int i = subLayers; i < 8; ++i) bits.skip(2);
    for (int i = 0; i < subLayers; ++i) {
        if (profilePresent[i]) bits.skip(kSubLayerProfileBits);
        if (levelPresent[i]) bits.skip(kSubLayerLevelBits);
    }
    bits.unsignedGolomb();  // sequence parameter set id
    const quint32 chroma = bits.unsignedGolomb();
    bool separatePlanes = false;
    if (chroma == 3) separatePlanes = bits.bits(1);
    const quint64 width = bits.unsignedGolomb(), height = bits.unsignedGolomb();
    quint64 left = 0, right = 0, top = 0, bottom = 0;
    if (bits.bits(1)) {
        left = bits.unsignedGolomb();
        right = bits.unsignedGolomb();
        top = bits.unsignedGolomb();
        bottom = bits.unsignedGolomb();
    }
    if (!bits.ok() || chroma > 3) return std::nullopt;
    // The window counts in chroma samples: two luma samples across for 4:2:0 and
    // 4:2:2, two down for 4:2:0.
    const quint64 across = (chroma == 1 || chroma == 2) && !separatePlanes ? 2 : 1;
    const quint64 down = chroma == 1 && !separatePlanes ? 2 : 1;
    const quint64 cropX = (left + right) * across, cropY = (top + bottom) * down;
    if (width == 0 || height == 0 || cropX >= width || cropY >= height) return std::nullopt;
    if (width - cropX > quint64(INT_MAX) || height - cropY > quint64(INT_MAX)) return std::nullopt;
    return QSize(int(width - cropX), int(height - cropY));
}

std::optional<DecodeFailure> checkHeifItemSizes(const RegularFile& file, qint64 maxPixels) {
    const FileByteSource source(file);
    // The item boxes live in the top-level "meta" box, which HEIF makes a full
    // box of version 0 without flags.
    const auto box = findIsoBox(readIsoBoxes(source, 0, source.size()).boxes, "meta");
    if (!box) return DecodeFailure::corrupt;
    if (box->end() - box->payload() > kMaxIsoMetaBytes) return DecodeFailure::tooLarge;
    if (source.read(box->payload(), 4) != QByteArray(4, '\0')) return DecodeFailure::corrupt;
    const auto meta = readIsoMeta(source, *box);
    if (!meta) return DecodeFailure::corrupt;
    // Tables longer than the reader takes could hide an item from the check.
    if (quint64(meta->items.size()) >= kMaxIsoItems || quint64(meta->locations.size()) >= kMaxIsoItems ||
        quint64(meta->associations.size()) >= kMaxIsoItems)
        return DecodeFailure::tooLarge;

    for (const IsoItemInfo& item : meta->items) {
        const QByteArray& type = item.type;
        std::optional<QSize> decoded;
        if (type == "hvc1") {
            const QByteArray config = property(source, *meta, item.id, "hvcC");
            if (config.isEmpty()) continue;  // libheif refuses it without decoding
            decoded = hevcItemSize(config);
        } else if (type == "grid" || type == "iovl") {
            decoded = derivedSize(itemData(source, *meta, item.id), type == "iovl");
        } else {
            continue;
        }
        if (!decoded) return DecodeFailure::corrupt;
        if (qint64(decoded->width()) * decoded->height() > maxPixels) return DecodeFailure::tooLarge;
        // What the item declares is what every caller is told; a decode larger
        // than that on either side is a lie about the memory it takes.
        const QByteArray ispe = property(source, *meta, item.id, "ispe");
        if (ispe.size() < 12) continue;
        const quint64 width = bigEndianAt(ispe, 4, 4), height = bigEndianAt(ispe, 8, 4);
        if (quint64(decoded->width()) > width || quint64(decoded->height()) > height) return DecodeFailure::corrupt;
    }
    return std::nullopt;
}

}  // namespace glimra
