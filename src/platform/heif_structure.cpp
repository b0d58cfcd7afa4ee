#include "platform/heif_structure.h"

#include "platform/regular_file.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>

namespace glimra {
namespace {

// The item boxes of real files take a few KiB (a few hundred grid tiles at
// most); a larger one is refused rather than read.
constexpr qint64 kMaxMetaBytes = 16 << 20;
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

quint64 bigEndian(QByteArrayView bytes, qsizetype at, int size) {
    quint64 value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | quint8(bytes[at + i]);
    return value;
}

struct Box {
    QByteArrayView type;
    QByteArrayView payload;
};

// The boxes one after another in `bytes`; stops at the first that does not fit.
QList<Box> childBoxes(QByteArrayView bytes) {
    QList<Box> boxes;
    qsizetype at = 0;
    while (at + 8 <= bytes.size()) {
        quint64 size = bigEndian(bytes, at, 4);
        qsizetype header = 8;
        if (size == 1) {
            if (at + 16 > bytes.size()) break;
            size = bigEndian(bytes, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(bytes.size() - at);
        }
        if (size < quint64(header) || size > quint64(bytes.size() - at)) break;
        boxes.append({bytes.sliced(at + 4, 4), bytes.sliced(at + header, qsizetype(size) - header)});
        at += qsizetype(size);
    }
    return boxes;
}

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

struct ItemLocation {
    int method = 0;  // 0: in the file, 1: in the item data box
    quint64 offset = 0;
    quint64 length = 0;
};

struct ItemBoxes {
    QHash<quint32, QByteArray> types;
    QHash<quint32, ItemLocation> locations;
    QList<Box> properties;
    QHash<quint32, QList<int>> associations;  // item -> property indices from 1
    QByteArrayView itemData;
};

void readItemInfo(QByteArrayView payload, ItemBoxes& items) {
    if (payload.size() < 4) return;
    const int version = quint8(payload[0]);
    const qsizetype entriesAt = version == 0 ? 6 : 8;
    if (payload.size() < entriesAt) return;
    for (const Box& entry : childBoxes(payload.sliced(entriesAt))) {
        if (entry.type != "infe" || entry.payload.size() < 4) continue;
        const int entryVersion = quint8(entry.payload[0]);
        if (entryVersion < 2) continue;
        const int idSize = entryVersion == 2 ? 2 : 4;
        const qsizetype typeAt = 4 + idSize + 2;
        if (entry.payload.size() < typeAt + 4) continue;
        items.types.insert(quint32(bigEndian(entry.payload, 4, idSize)), entry.payload.sliced(typeAt, 4).toByteArray());
    }
}

void readItemLocations(QByteArrayView payload, ItemBoxes& items) {
    if (payload.size() < 8) return;
    const int version = quint8(payload[0]);
    const int offsetSize = quint8(payload[4]) >> 4, lengthSize = quint8(payload[4]) & 0xF;
    const int baseOffsetSize = quint8(payload[5]) >> 4;
    const int indexSize = version == 1 || version == 2 ? quint8(payload[5]) & 0xF : 0;
    qsizetype at = 6;
    const int countSize = version < 2 ? 2 : 4;
    if (at + countSize > payload.size()) return;
    const quint64 count = bigEndian(payload, at, countSize);
    at += countSize;
    auto take = [&](int size, quint64& value) {
        if (size < 0 || size > 8) return false;
        if (at + size > payload.size()) return false;
        value = size ? bigEndian(payload, at, size) : 0;
        at += size;
        return true;
    };
    for (quint64 i = 0; i < count; ++i) {
        quint64 id = 0, method = 0, ignored = 0, base = 0, extents = 0;
        if (!take(countSize, id)) return;
        if (version == 1 || version == 2) {
            if (!take(2, method)) return;
            method &= 0xF;
        }
        if (!take(2, ignored) || !take(baseOffsetSize, base) || !take(2, extents)) return;
        for (quint64 e = 0; e < extents; ++e) {
            quint64 offset = 0, length = 0;
            if (!take(indexSize, ignored) || !take(offsetSize, offset) || !take(lengthSize, length)) return;
            // The first extent holds the start of the item's data, which is all we read.
            if (e == 0) items.locations.insert(quint32(id), {int(method), base + offset, length});
        }
    }
}

void readItemProperties(QByteArrayView payload, ItemBoxes& items) {
    for (const Box& box : childBoxes(payload)) {
        if (box.type == "ipco") {
            items.properties = childBoxes(box.payload);
        } else if (box.type == "ipma" && box.payload.size() >= 8) {
            const int version = quint8(box.payload[0]);
            const bool wideIndex = quint8(box.payload[3]) & 1;
            const quint64 count = bigEndian(box.payload, 4, 4);
            qsizetype at = 8;
            for (quint64 i = 0; i < count; ++i) {
                const int idSize = version < 1 ? 2 : 4;
                if (at + idSize + 1 > box.payload.size()) return;
                const quint32 id = quint32(bigEndian(box.payload, at, idSize));
                const int associations = quint8(box.payload[at + idSize]);
                at += idSize + 1;
                QList<int>& indices = items.associations[id];
                for (int a = 0; a < associations; ++a) {
                    const int size = wideIndex ? 2 : 1;
                    if (at + size > box.payload.size()) return;
                    indices.append(int(bigEndian(box.payload, at, size) & (wideIndex ? 0x7FFF : 0x7F)));
                    at += size;
                }
            }
        }
    }
}

// The item's property of the type, or an empty view.
QByteArrayView property(const ItemBoxes& items, quint32 id, const char* type) {
    for (const int index : items.associations.value(id))
        if (index >= 1 && index <= items.properties.size() && items.properties[index - 1].type == type)
            return items.properties[index - 1].payload;
    return {};
}

// The start of the item's data: in the item data box or in the file.
QByteArray itemData(const ItemBoxes& items, const RegularFile& file, quint32 id) {
    const auto found = items.locations.constFind(id);
    if (found == items.locations.cend()) return {};
    const qint64 length = qint64(qMin<quint64>(found->length ? found->length : kMaxDerivationBytes, kMaxDerivationBytes));
    if (found->method == 1) {
        if (found->offset >= quint64(items.itemData.size())) return {};
        return items.itemData.sliced(qsizetype(found->offset))
            .first(qMin<qsizetype>(length, items.itemData.size() - qsizetype(found->offset)))
            .toByteArray();
    }
    if (found->method != 0 || found->offset >= quint64(file.size())) return {};
    return file.read(qint64(found->offset), length);
}

// The output size of a grid ("grid") or overlay ("iovl") description.
std::optional<QSize> derivedSize(QByteArrayView data, bool overlay) {
    if (data.size() < 2) return std::nullopt;
    const int fieldSize = (quint8(data[1]) & 1) ? 4 : 2;
    // An overlay's fill colour takes four 16-bit values, a grid's layout two bytes.
    const qsizetype at = overlay ? 2 + 8 : 4;
    if (data.size() < at + 2 * fieldSize) return std::nullopt;
    const quint64 width = bigEndian(data, at, fieldSize), height = bigEndian(data, at + fieldSize, fieldSize);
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
        const int units = int(bigEndian(config, at + 1, 2));
        at += 3;
        for (int u = 0; u < units; ++u) {
            if (at + 2 > config.size()) return std::nullopt;
            const qsizetype length = qsizetype(bigEndian(config, at, 2));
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
    // The item boxes live in the top-level "meta" box.
    QByteArray meta;
    for (qint64 at = 0; at + 8 <= file.size();) {
        const QByteArray header = file.read(at, 16);
        if (header.size() < 8) return DecodeFailure::corrupt;
        quint64 size = bigEndian(header, 0, 4);
        qint64 headerSize = 8;
        if (size == 1) {
            if (header.size() < 16) return DecodeFailure::corrupt;
            size = bigEndian(header, 8, 8);
            headerSize = 16;
        } else if (size == 0) {
            size = quint64(file.size() - at);
        }
        if (size < quint64(headerSize) || size > quint64(file.size() - at)) return DecodeFailure::corrupt;
        if (QByteArrayView(header).sliced(4, 4) == "meta") {
            if (size - quint64(headerSize) > quint64(kMaxMetaBytes)) return DecodeFailure::tooLarge;
            meta = file.read(at + headerSize, qint64(size) - headerSize);
            break;
        }
        at += qint64(size);
    }
    if (meta.size() < 4) return DecodeFailure::corrupt;

    ItemBoxes items;
    for (const Box& box : childBoxes(QByteArrayView(meta).sliced(4))) {
        if (box.type == "iinf") readItemInfo(box.payload, items);
        else if (box.type == "iloc") readItemLocations(box.payload, items);
        else if (box.type == "iprp") readItemProperties(box.payload, items);
        else if (box.type == "idat") items.itemData = box.payload;
    }

    for (auto item = items.types.cbegin(); item != items.types.cend(); ++item) {
        const QByteArray& type = item.value();
        std::optional<QSize> decoded;
        if (type == "hvc1") {
            const QByteArrayView config = property(items, item.key(), "hvcC");
            if (config.isEmpty()) continue;  // libheif refuses it without decoding
            decoded = hevcItemSize(config);
        } else if (type == "grid" || type == "iovl") {
            decoded = derivedSize(itemData(items, file, item.key()), type == "iovl");
        } else {
            continue;
        }
        if (!decoded) return DecodeFailure::corrupt;
        if (qint64(decoded->width()) * decoded->height() > maxPixels) return DecodeFailure::tooLarge;
        // What the item declares is what every caller is told; a decode larger
        // than that on either side is a lie about the memory it takes.
        const QByteArrayView ispe = property(items, item.key(), "ispe");
        if (ispe.size() < 12) continue;
        const quint64 width = bigEndian(ispe, 4, 4), height = bigEndian(ispe, 8, 4);
        if (quint64(decoded->width()) > width || quint64(decoded->height()) > height) return DecodeFailure::corrupt;
    }
    return std::nullopt;
}

}  // namespace glimra
