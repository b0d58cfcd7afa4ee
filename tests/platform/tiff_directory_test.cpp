// The TIFF directory reader: entries and values in either byte order, and
// every count, offset and size held against the data before it is read.

#include "platform/tiff_directory.h"
#include "platform/byte_source.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace glimra {
namespace {

struct RawEntry {
    quint16 tag;
    quint16 type;
    quint32 count;
    QByteArray field;  // the four value bytes as stored
};

void put(QByteArray& out, quint32 value, int width, bool bigEndian) {
    for (int i = 0; i < width; ++i) out.append(char(value >> (8 * (bigEndian ? width - 1 - i : i)) & 0xFF));
}

QByteArray numberBytes(quint32 value, int width, bool bigEndian) {
    QByteArray out;
    put(out, value, width, bigEndian);
    return out;
}

// A header, one directory at offset 8 declaring `declared` entries (the given
// ones are written), the link when there is one, then `tail`.
QByteArray tiffWith(bool bigEndian, quint32 declared, const QList<RawEntry>& entries, std::optional<quint32> next,
                    const QByteArray& tail = {}) {
    QByteArray out(bigEndian ? "MM" : "II");
    put(out, kTiffMagic, 2, bigEndian);
    put(out, 8, 4, bigEndian);
    put(out, declared, 2, bigEndian);
    for (const RawEntry& e : entries) {
        put(out, e.tag, 2, bigEndian);
        put(out, e.type, 2, bigEndian);
        put(out, e.count, 4, bigEndian);
        out.append(e.field.leftJustified(4, '\0', true));
    }
    if (next) put(out, *next, 4, bigEndian);
    return out + tail;
}

TEST(TiffDirectory, ReadsEntriesValuesAndLinkInEitherByteOrder) {
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        // Header 8 + count 2 + three entries 36 + link 4: the long value starts at 50.
        const QByteArray bytes = tiffWith(big, 3,
                                          {{0x0112, kTiffTypeShort, 1, numberBytes(6, 2, big)},
                                           {0x010F, 2, 6, numberBytes(50, 4, big)},
                                           {0x0100, kTiffTypeLong, 1, numberBytes(4000, 4, big)}},
                                          96, QByteArray("Maker\0", 6));
        const MemoryByteSource source(bytes);
        const auto tiff = TiffStructure::open(source, 0);
        ASSERT_TRUE(tiff);
        EXPECT_EQ(tiff->bigEndian(), big);
        EXPECT_EQ(tiff->magic(), kTiffMagic);
        const auto dir = tiff->directory(tiff->firstDirectory());
        ASSERT_TRUE(dir);
        EXPECT_TRUE(dir->whole());
        EXPECT_EQ(dir->next, 96u);
        ASSERT_EQ(dir->entries.size(), 3);

        const TiffEntry* orientation = dir->find(0x0112);
        ASSERT_TRUE(orientation);
        EXPECT_TRUE(orientation->valueInline());
        EXPECT_EQ(tiff->number(tiff->valuePosition(*orientation), 2), 6u);
        EXPECT_EQ(tiffNumbers(*tiff->value(*orientation), kTiffTypeShort, 1, big), QList<quint32>{6});

        const TiffEntry* maker = dir->find(0x010F);
        ASSERT_TRUE(maker);
        EXPECT_FALSE(maker->valueInline());
        EXPECT_EQ(tiff->valuePosition(*maker), 50);
        EXPECT_EQ(tiff->value(*maker), QByteArray("Maker\0", 6));

        EXPECT_EQ(tiffNumbers(*tiff->value(*dir->find(0x0100)), kTiffTypeLong, 1, big), QList<quint32>{4000});
        EXPECT_FALSE(dir->find(0x0101));
    }
}

// A structure inside a larger source counts its offsets from its own header.
TEST(TiffDirectory, OffsetsCountFromTheHeader) {
    const QByteArray tiff = tiffWith(false, 1, {{0x010F, 2, 6, numberBytes(26, 4, false)}}, 0, "Maker");
    const QByteArray bytes = QByteArray("Exif\0\0", 6) + tiff;
    const MemoryByteSource source(bytes);
    const auto structure = TiffStructure::open(source, 6);
    ASSERT_TRUE(structure);
    const auto dir = structure->directory(structure->firstDirectory());
    ASSERT_TRUE(dir);
    EXPECT_EQ(dir->start, 14);
    EXPECT_EQ(structure->valuePosition(dir->entries[0]), 32);
    EXPECT_EQ(structure->value(dir->entries[0]), std::nullopt);  // six bytes declared, five there
}

TEST(TiffDirectory, HoldsEveryCountOffsetAndSizeAgainstTheData) {
    const RawEntry shortEntry{0x0112, kTiffTypeShort, 1, numberBytes(1, 2, false)};
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 offset;              // of the directory; -1: the header's
        bool readable;              // a directory comes back
        qsizetype entries;          // whole entries given
        bool whole;
    };
    const QList<RawEntry> many(int(kMaxTiffEntries) + 1, shortEntry);
    const Case cases[] = {
        {"a count beyond the data", tiffWith(false, 5, {shortEntry, shortEntry}, std::nullopt), -1, true, 2, false},
        {"the last entry cut short", tiffWith(false, 2, {shortEntry, shortEntry}, std::nullopt).chopped(3), -1, true,
         1, false},
        {"entries whole, the link missing", tiffWith(false, 1, {shortEntry}, std::nullopt), -1, true, 1, false},
        {"more entries than any real directory", tiffWith(false, kMaxTiffEntries + 1, many, 0), -1, true,
         qsizetype(kMaxTiffEntries), false},
        {"a directory past the end", tiffWith(false, 1, {shortEntry}, 0), 4000, false, 0, false},
        {"a directory whose count is cut", tiffWith(false, 1, {shortEntry}, 0), 25, false, 0, false},
        {"a negative offset", tiffWith(false, 1, {shortEntry}, 0), -8, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MemoryByteSource source(c.bytes);
        const auto tiff = TiffStructure::open(source, 0);
        ASSERT_TRUE(tiff);
        const auto dir = tiff->directory(c.offset == -1 ? qint64(tiff->firstDirectory()) : c.offset);
        ASSERT_EQ(dir.has_value(), c.readable);
        if (!dir) continue;
        EXPECT_EQ(dir->entries.size(), c.entries);
        EXPECT_EQ(dir->whole(), c.whole);
        for (const TiffEntry& e : dir->entries) EXPECT_LE(e.position + kTiffEntryBytes, c.bytes.size());
    }

    // Headers that are not TIFF, or too short to say.
    for (const QByteArray& header : {QByteArray("II*\0\x08\0\0", 7), QByteArray("XX*\0\x08\0\0\0", 8), QByteArray()}) {
        const MemoryByteSource source(header);
        EXPECT_FALSE(TiffStructure::open(source, 0));
    }

    // Values outside the data, of an unknown type, or of a size that wraps.
    const QByteArray bytes = tiffWith(false, 4,
                                      {{0x010F, 2, 20, numberBytes(100, 4, false)},
                                       {0x0110, 99, 1, QByteArray("abcd")},
                                       {0x0111, kTiffTypeLong, 0x40000000, numberBytes(0xFFFFFFF0, 4, false)},
                                       {0x0112, kTiffTypeShort, 0, {}}},
                                      0);
    const MemoryByteSource source(bytes);
    const auto tiff = TiffStructure::open(source, 0);
    const auto dir = tiff->directory(tiff->firstDirectory());
    ASSERT_TRUE(dir && dir->whole());
    EXPECT_EQ(tiff->value(*dir->find(0x010F)), std::nullopt);
    EXPECT_EQ(dir->find(0x0110)->valueSize(), 0);
    EXPECT_EQ(tiff->value(*dir->find(0x0110)), std::nullopt);
    EXPECT_EQ(tiff->value(*dir->find(0x0111)), std::nullopt);
    EXPECT_EQ(tiff->value(*dir->find(0x0112)), QByteArray());
    EXPECT_EQ(tiff->number(bytes.size() - 1, 2), std::nullopt);
}

TEST(TiffDirectory, NumbersComeOnlyFromShortsAndLongsThatAreThere) {
    EXPECT_EQ(tiffNumbers(QByteArray::fromHex("00010002"), kTiffTypeShort, 2, true), (QList<quint32>{1, 2}));
    EXPECT_EQ(tiffNumbers(QByteArray::fromHex("01000000"), kTiffTypeLong, 1, false), QList<quint32>{1});
    EXPECT_EQ(tiffNumbers(QByteArray::fromHex("0001"), kTiffTypeShort, 2, true), std::nullopt);
    EXPECT_EQ(tiffNumbers(QByteArray::fromHex("0000000100000002"), kTiffTypeRational, 1, true), std::nullopt);
}

// A walk into linked directories: a pointer back to a directory on the way is
// a loop, a directory reached again by another way is not, and the depth is bounded.
TEST(TiffDirectory, APathStopsAtLoopsAndAtItsDepth) {
    TiffDirectoryPath path(3);
    EXPECT_TRUE(path.enter(8));
    EXPECT_TRUE(path.enter(100));
    EXPECT_FALSE(path.enter(8));
    EXPECT_TRUE(path.enter(200));
    EXPECT_FALSE(path.enter(300));
    path.leave();
    path.leave();
    EXPECT_EQ(path.depth(), 1);
    EXPECT_TRUE(path.enter(100));
}

}  // namespace
}  // namespace glimra
