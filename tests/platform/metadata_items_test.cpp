// Exif, XMP and IPTC reach the metadata library only in a shape that cannot
// hurt it: Exif rebuilt from what reads cleanly, XMP and IPTC checked and
// bounded first. Hostile blocks give what can be read and nothing else.

#include "platform/byte_source.h"
#include "platform/exif_block.h"
#include "platform/metadata_items.h"

#include "support/exif_fixture.h"

#include <QRandomGenerator>

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace glimra {
namespace {

using namespace test;

// Gives the first item with that key as a pointer into the caller's list, so the list must outlive
// it; the tests keep theirs in a named local. An absent key gives nullptr, which lets a test check
// for presence before it reads the text or the numbers.
const MetadataItem* find(const QList<MetadataItem>& items, const char* key) {
    for (const MetadataItem& item : items)
        if (item.key == QLatin1String(key)) return &item;
    return nullptr;
}

// Takes raw TIFF bytes through both stages, the rebuild and then the decoding of the rebuilt
// block. If the rebuild refuses the bytes, the list is empty and blockOut keeps what the caller
// had in it.
QList<MetadataItem> exifItemsOf(const QByteArray& tiff, ExifBlock* blockOut = nullptr) {
    const MemoryByteSource source(tiff);
    const auto block = rebuildExifBlock(source);
    if (!block) return {};
    if (blockOut) *blockOut = *block;
    return decodeExifItems(*block);
}

TEST(MetadataItems, ReadsACameraBlockInEitherByteOrder) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        ExifBlock block;
        const QList<MetadataItem> items = exifItemsOf(buildTiff(cameraLayout(bigEndian)), &block);
        ASSERT_TRUE(find(items, "Exif.Image.Make"));
        EXPECT_EQ(find(items, "Exif.Image.Make")->text, QStringLiteral("Glimra Camera Co"));
        EXPECT_TRUE(find(items, "Exif.Image.Make")->numbers.isEmpty());
        ASSERT_TRUE(find(items, "Exif.Photo.ExposureTime"));
        // The lists are compared exactly, so the value must come out as the very double that 0.004
        // is.
        EXPECT_EQ(find(items, "Exif.Photo.ExposureTime")->numbers, QList<double>{0.004});
        ASSERT_TRUE(find(items, "Exif.Photo.BodySerialNumber"));
        EXPECT_EQ(find(items, "Exif.Photo.BodySerialNumber")->text, QStringLiteral("SN-0042-XYZ"));
        ASSERT_TRUE(find(items, "Exif.GPSInfo.GPSLatitude"));
        // The latitude stays three numbers, 51 degrees, 30 minutes and 0 seconds, and is not
        // folded into 51.5.
        EXPECT_EQ(find(items, "Exif.GPSInfo.GPSLatitude")->numbers, (QList<double>{51, 30, 0}));
        EXPECT_EQ(find(items, "Exif.Image.Orientation")->numbers, QList<double>{1});
        // The block still tells that there was a thumbnail, although its directory is dropped.
        EXPECT_TRUE(block.hasThumbnail);
        EXPECT_FALSE(block.hasMakerNote);
        EXPECT_EQ(block.leftOut, 0);
        // The thumbnail directory is not part of the rebuilt block.
        EXPECT_FALSE(find(items, "Exif.Thumbnail.Compression"));
    }
}

TEST(MetadataItems, DirectoriesKeptApartInTheirOwnByteOrderReadAsOne) {
    // As Canon CR3 stores them: IFD0, the Exif directory and the GPS directory
    // each in a TIFF of its own, here in different byte orders.
    const TiffWriter le(false), be(true);
    TiffLayout ifd0;
    ifd0.directories = {TiffDirectory{{asciiEntry(0x010F, "Canon"), asciiEntry(0x0110, "EOS R")}}};
    TiffLayout exif;
    exif.bigEndian = true;
    // The values are made with the big-endian writer because this layout is big-endian; made with
    // the other one, 800 (0x0320) would read as 0x2003, which is 8195.
    exif.directories = {TiffDirectory{{rationalEntry(be, 0x829D, 28, 10), shortEntry(be, 0x8827, 800)}}};
    TiffLayout gps;
    // Tag 1 means something only within its directory: handed over in the GPS place below, it
    // reads as GPSLatitudeRef.
    gps.directories = {TiffDirectory{{asciiEntry(0x0001, "S")}}};
    const QByteArray a = buildTiff(ifd0), b = buildTiff(exif), c = buildTiff(gps);
    const MemoryByteSource sa(a), sb(b), sc(c);
    // The place in the braces gives each directory its role: IFD0, Exif, GPS. The first is
    // dereferenced and so has to be there, while the other two are passed on as tiffFirstDirectory
    // gives them.
    const auto block = rebuildExifBlock({*tiffFirstDirectory(sa, 0), tiffFirstDirectory(sb, 0), tiffFirstDirectory(sc, 0)});
    ASSERT_TRUE(block);
    const QList<MetadataItem> items = decodeExifItems(*block);
    ASSERT_TRUE(find(items, "Exif.Photo.FNumber"));
    EXPECT_DOUBLE_EQ(find(items, "Exif.Photo.FNumber")->numbers.value(0), 2.8);
    EXPECT_EQ(find(items, "Exif.Photo.ISOSpeedRatings")->numbers, QList<double>{800});
    EXPECT_EQ(find(items, "Exif.GPSInfo.GPSLatitudeRef")->text, QStringLiteral("S"));
    EXPECT_EQ(find(items, "Exif.Image.Model")->text, QStringLiteral("EOS R"));
}

TEST(MetadataItems, HostileExifGivesWhatCanBeReadAndNoMore) {
    const TiffWriter w(false);
    // Each case starts from a fresh little-endian camera layout and changes it in one respect, so
    // whatever is lost comes from that change. The changes go by index: directory 0 is IFD0 with
    // the GPS pointer as its entry 4, directory 1 is the Exif directory, and directory 3 is IFD1.
    // Reordering cameraLayout would make them hit something else.
    auto layout = [](const std::function<void(TiffLayout&)>& change) {
        TiffLayout l = cameraLayout(false);
        change(l);
        return buildTiff(l);
    };
    struct Case {
        const char* name;
        QByteArray tiff;
        bool exposureRead;  // the Exif directory still reads
    } cases[] = {
        {"the Exif directory points back at IFD0", layout([](TiffLayout& l) {
             // Two loops at once: one entry leads back up to IFD0, the next leads from the Exif
             // directory into itself. Following pointers without remembering where one has been
             // would never end.
             l.directories[1].entries.append(pointerEntry(0x8769, 0));
             l.directories[1].entries.append(pointerEntry(0xA005, 1));
         }),
         true},
        {"the GPS pointer outside the data", layout([](TiffLayout& l) {
             // With directory set to -1 the entry points at none of the laid-out directories and
             // carries rawValue instead. 0xFFFFFFF0 is also so near the top that adding 16 in 32
             // bits gives 0, which would look like a place inside the data.
             l.directories[0].entries[4].directory = -1;
             l.directories[0].entries[4].rawValue = 0xFFFFFFF0;
         }),
         true},
        {"values outside the data", layout([](TiffLayout& l) {
             // Both ends overflow if they are summed carelessly: 0x7FFFFFFF + 400 leaves the
             // signed 32-bit range, and 0xFFFFFFFF + 100 wraps to 99 in unsigned 32 bits, which
             // would seem to lie within the data.
             l.directories[1].entries.append({0x9286, kUndefined, 400, {}, -1, false, 0x7FFFFFFF});
             l.directories[1].entries.append({0xA433, kAscii, 100, {}, -1, false, 0xFFFFFFFF});
         }),
         true},
        {"a huge count", layout([](TiffLayout& l) {
             // Offset 16 is inside the data, so the count alone is wrong. A rational takes 8
             // bytes, so 0xFFFFFFFF of them need 34,359,738,360 bytes, more than 32 bits can hold;
             // the text entry asks for 1 GiB.
             l.directories[1].entries.append({0x9290, kRational, 0xFFFFFFFF, {}, -1, false, 16});
             l.directories[1].entries.append({0x9291, kAscii, 0x40000000, {}, -1, false, 16});
         }),
         true},
        {"a garbage maker note", layout([](TiffLayout& l) {
             QByteArray junk(3000, '\0');
             // The fixed seed gives the same junk on each run, and 3000 bytes divide evenly into
             // 750 words, so the fill leaves no tail.
             QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(junk.data()), junk.size() / 4);
             junk.replace(0, 10, "Nikon\0\x02\x10\0\0");
             l.directories[1].entries.append({0x927C, kUndefined, quint32(junk.size()), junk});
         }),
         true},
        {"an entry count far beyond the data", [] {
             // The TIFF header takes 8 bytes, so bytes 8 and 9 hold the entry count of IFD0. At 12
             // bytes an entry, 65535 entries would need 786,420 bytes; the real ones at the front
             // must still be read.
             QByteArray tiff = buildTiff(cameraLayout(false));
             tiff[8] = char(0xFF);  // IFD0 claims 65535 entries
             tiff[9] = char(0xFF);
             return tiff;
         }(),
         false},
        {"an unknown type", layout([](TiffLayout& l) { l.directories[1].entries.append({0xA420, 99, 4, {}}); }), true},
        {"the IFD1 chain loops", layout([](TiffLayout& l) { l.directories[3].entries.append(pointerEntry(0x8769, 3)); }),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new block for each case: after a refused rebuild it would be empty and pass the size
        // check, so the check on Make is what proves that something was read.
        ExifBlock block;
        const QList<MetadataItem> items = exifItemsOf(c.tiff, &block);
        EXPECT_LE(block.tiff.size(), kMaxRebuiltExifBytes);
        ASSERT_TRUE(find(items, "Exif.Image.Make"));
        EXPECT_EQ(find(items, "Exif.Image.Make")->text, QStringLiteral("Glimra Camera Co"));
        // A case marked false is not checked for the exposure time at all; its absence is not
        // demanded.
        if (c.exposureRead) {
            EXPECT_TRUE(find(items, "Exif.Photo.ExposureTime"));
        }
        // The maker note is never handed on: no vendor keys appear.
        for (const MetadataItem& item : items) {
            // This is a list of the groups allowed, so a key from a vendor's group or from the
            // thumbnail directory fails here whatever its name.
            EXPECT_TRUE(item.key.startsWith(QLatin1String("Exif.Image.")) ||
                        item.key.startsWith(QLatin1String("Exif.Photo.")) ||
                        item.key.startsWith(QLatin1String("Exif.GPSInfo.")) ||
                        item.key.startsWith(QLatin1String("Exif.Iop.")))
                << item.key.toStdString();
        }
    }
    ExifBlock block;
    // Index 4 is the maker note case, found by position: a case inserted before it shifts the
    // index. The items are not looked at again, as the flag alone is wanted: the block reports the
    // maker note it does not hand on.
    exifItemsOf(cases[4].tiff, &block);
    EXPECT_TRUE(block.hasMakerNote);
}

TEST(MetadataItems, ManyEntriesSharingOneLargeValueStayWithinTheBound) {
    TiffLayout l;
    TiffDirectory dir;
    const QByteArray big(60000, 'a');
    // One honest entry with its value behind it; its 12 bytes become the pattern for the rest.
    dir.entries.append({0x010E, kAscii, quint32(big.size()), big});
    l.directories = {dir};
    QByteArray tiff = buildTiff(l);
    // 4000 more entries, all pointing at the same 60,000 bytes.
    const QByteArray entry = tiff.mid(10, 12);
    // The header is kept, so the first directory still starts at byte 8. The two bytes after it
    // are the count, 0x0FA1 in little-endian order, which is 4001 and must match both loops below.
    QByteArray many = tiff.left(8) + QByteArray("\xA1\x0F", 2);
    for (int i = 0; i < 4001; ++i) {
        QByteArray e = entry;
        // Each copy gets a tag of its own in rising order, from 0x1000 for i = 0 to 0x1FA0 for i =
        // 4000, so none can be dropped as a duplicate.
        e[0] = char(i & 0xFF);
        e[1] = char(0x10 + (i >> 8));
        many += e;
    }
    // Four zero bytes end the directory, saying that no other follows, and the shared value comes
    // right after them.
    many += QByteArray(4, '\0') + big;
    for (int i = 0; i < 4001; ++i) {  // move every value offset to the shared value
        // The last 4 bytes of a 12-byte entry hold the value's offset, hence the 8.
        const qsizetype at = 10 + 12 * i + 8;
        // 8 + 2 + 48012 + 4 = 48026, or 0xBB9A, written low byte first as 9A BB 00 00.
        const quint32 offset = quint32(8 + 2 + 12 * 4001 + 4);
        many[at] = char(offset & 0xFF);
        many[at + 1] = char(offset >> 8 & 0xFF);
        many[at + 2] = char(offset >> 16 & 0xFF);
        many[at + 3] = 0;
    }
    const MemoryByteSource source(many);
    const auto block = rebuildExifBlock(source);
    ASSERT_TRUE(block);
    EXPECT_LE(block->tiff.size(), kMaxRebuiltExifBytes);
    // Copied once per entry, the value would grow to 4001 × 60,000 = 240,060,000 bytes. More than
    // 3900 left out means that at most 100 entries are kept.
    EXPECT_GT(block->leftOut, 3900);
}

TEST(MetadataItems, XmpIsCheckedBeforeTheLibraryReadsIt) {
    const QByteArray good =
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' photoshop:City='Paris'>"
        "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
    // Zero bytes after the end of the packet must not get it refused.
    const QList<MetadataItem> items = decodeXmpItems(good + QByteArray(3, '\0'));
    ASSERT_TRUE(find(items, "Xmp.photoshop.City"));
    EXPECT_EQ(find(items, "Xmp.photoshop.City")->text, QStringLiteral("Paris"));
    EXPECT_EQ(find(items, "Xmp.photoshop.City")->xmpNamespace, QStringLiteral("http://ns.adobe.com/photoshop/1.0/"));

    QByteArray deep;
    // The tags balance, so a check for well-formed XML alone would let this through.
    for (int i = 0; i < 1000; ++i) deep += "<a>";
    for (int i = 0; i < 1000; ++i) deep += "</a>";
    QByteArray huge = good;
    // The blanks go inside the Description element, where XML allows them, so the packet stays
    // well formed and differs from the good one in size alone.
    huge.insert(good.indexOf("</rdf:Description>"), QByteArray(50 * 1024 * 1024, ' '));
    // Expanded, b is four times ten letters, just 40 characters. The refusal therefore cannot wait
    // for an expansion to grow large.
    const QByteArray laughs = "<?xml version='1.0'?><!DOCTYPE x [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;'>]>"
                              "<x:xmpmeta xmlns:x='adobe:ns:meta/'>&b;</x:xmpmeta>";
    struct Case {
        const char* name;
        QByteArray packet;
    } refused[] = {
        {"not XML", "this is no XML at all, just some words \x01\x02\x03"},
        {"cut short", good.left(good.size() / 2)},
        {"50 MB", huge},
        {"a document type with entities", laughs},
        {"nested 1000 deep", deep},
        {"empty", {}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(isAcceptableXmpPacket(c.packet));
        // Decoding gives nothing even to a caller that has not asked isAcceptableXmpPacket first.
        EXPECT_TRUE(decodeXmpItems(c.packet).isEmpty());
    }
}

TEST(MetadataItems, IptcKeepsTheWholeRecordsBeforeADamagedOne) {
    // Builds one record 2 data set: marker 0x1C, record, number, a length of two bytes with the
    // high one first, then the value. City becomes 1C 02 5A 00 05 and the five letters of Paris.
    auto dataSet = [](quint8 number, const QByteArray& value) {
        QByteArray d("\x1C\x02", 2);
        d += char(number);
        d += char(value.size() >> 8);
        d += char(value.size() & 0xFF);
        return d + value;
    };
    const QByteArray city = dataSet(90, "Paris"), byline = dataSet(80, "Jane Doe");
    // City comes first in each case and must survive whatever follows. The damaged data sets spell
    // the byline's number 80 as 0x50. One claims 0x7FFF bytes and has one; another sets the top
    // bit of its length, which says that the next 9 bytes are the length, here a number too big
    // for 64 bits. The byline cut to 8 bytes keeps its 5-byte head and three letters.
    struct Case {
        const char* name;
        QByteArray records;
        bool bylineRead;
    } cases[] = {
        {"whole", city + byline, true},
        {"the last one cut short", city + byline.left(8), false},
        {"a length past the end", city + QByteArray("\x1C\x02\x50\x7F\xFF", 5) + "x", false},
        {"an extended length of 9 bytes", city + QByteArray("\x1C\x02\x50\x80\x09", 5) + QByteArray(9, '\xFF'), false},
        {"garbage after", city + QByteArray(64, '\xAB'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<MetadataItem> items = decodeIptcItems(c.records);
        ASSERT_TRUE(find(items, "Iptc.Application2.City"));
        EXPECT_EQ(find(items, "Iptc.Application2.City")->text, QStringLiteral("Paris"));
        EXPECT_EQ(bool(find(items, "Iptc.Application2.Byline")), c.bylineRead);
    }
}

}  // namespace
}  // namespace glimra
