// Photos with broken or hostile metadata show what can be read and nothing for
// the rest: no crash, no hang, no huge allocation.

#include "info/photo_info.h"
#include "info/photo_info_rows.h"
#include "info/photo_metadata_blocks.h"
#include "platform/iso_media.h"
#include "platform/metadata_items.h"

#include "info/metadata_fixtures.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <zlib.h>

namespace glimra {
namespace {

using namespace test;

// The length field counts only the data, but the checksum covers the type as well, so type and
// data are joined before it is computed.
QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian(quint32(::crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc.data());
    return chunk + body + crc;
}

// A PNG of Qt's with extra chunks right after its header chunk.
QByteArray pngWith(const QByteArray& chunks) {
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // 8 bytes of signature, 12 for the length, type and checksum of the header chunk, and its 13
    // bytes of data: the extra chunks go in at 33, before the image data, where a colour profile
    // has to be.
    const qsizetype afterHeader = 8 + 12 + 13;
    return png.left(afterHeader) + chunks + png.mid(afterHeader);
}

// The city is the one private detail in the packet. The text passed in lands inside the element,
// so padding with spaces changes the size and keeps the XML valid.
QByteArray xmpPacket(const QByteArray& inside) {
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' photoshop:City='Oslo'>" +
           inside + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

TEST(HostileMetadata, BrokenExifShowsWhatCanBeRead) {
    TempDir dir;
    const TiffWriter w(false);
    auto jpegWith = [](const std::function<void(TiffLayout&)>& change, const QByteArray& extra = {}) {
        TiffLayout l = cameraLayout(false);
        change(l);
        return withSegments(plainJpeg(), exifSegment(buildTiff(l)) + extra);
    };
    // The fixed seed gives the same 3000 bytes in each run, so a failure can be repeated. The size
    // is a multiple of 4 because the generator fills whole 32-bit numbers.
    QByteArray junk(3000, '\0');
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(junk.data()), junk.size() / 4);
    const QByteArray notXml = jpegSegment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + junk);
    struct Case {
        const char* name;
        QByteArray file;
        bool stillAPhoto = true;
    } cases[] = {
        {"offsets outside the file", jpegWith([](TiffLayout& l) {
             l.directories[1].entries.append({0x9286, kUndefined, 400, {}, -1, false, 0x7FFFFFF0});
             l.directories[0].entries[4].directory = -1;
             // 0xFFFFFF00 is 256 below the end of the 32-bit range, so in 32-bit arithmetic adding
             // 256 or more wraps round to a small offset that looks valid.
             l.directories[0].entries[4].rawValue = 0xFFFFFF00;
         })},
        {"directories in a loop", jpegWith([](TiffLayout& l) {
             // Directory 1 gets a pointer back to directory 0 and one to itself, and directory 2
             // one to itself. A reader that followed each pointer without a limit would never end.
             l.directories[1].entries.append(pointerEntry(0x8769, 0));
             l.directories[1].entries.append(pointerEntry(0xA005, 1));
             l.directories[2].entries.append(pointerEntry(0x8825, 2));
         })},
        {"huge counts", jpegWith([](TiffLayout& l) {
             // A rational takes 8 bytes, so this count asks for about 34 GB; multiplied in 32 bits
             // it would wrap to 0xFFFFFFF8. A reader has to check the count against the block
             // before it reserves memory.
             l.directories[1].entries.append({0x9290, kRational, 0xFFFFFFFF, {}, -1, false, 8});
             l.directories[1].entries.append({0xA434, kAscii, 0x7FFFFFFF, {}, -1, false, 8});
         })},
        {"a maker note of garbage", jpegWith([&](TiffLayout& l) {
             l.directories[1].entries.append({0x927C, kUndefined, quint32(junk.size()), junk});
         })},
        {"XMP that is not XML", jpegWith([](TiffLayout&) {}, notXml)},
        {"cut short inside the Exif", withSegments(plainJpeg(), exifSegment(buildTiff(cameraLayout(false)))).left(150),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = PhotoInfo::read(dir.write(QStringLiteral("hostile.jpg"), c.file));
        if (!c.stillAPhoto) {
            EXPECT_FALSE(info);
            continue;
        }
        ASSERT_TRUE(info);
        // The damage must not spoil its neighbours: these values come from intact entries and from
        // the JPEG itself.
        EXPECT_EQ(row(*info, "Dimensions"), QStringLiteral("32 × 24 pixels"));
        EXPECT_EQ(row(*info, "Make"), QStringLiteral("Glimra Camera Co"));
        EXPECT_EQ(row(*info, "Shutter speed"), QStringLiteral("1/250 s"));
    }
}

TEST(HostileMetadata, GpsReferenceOfXReadsAsNorth) {
    TempDir dir;
    const TiffWriter w(false);
    TiffLayout l;
    // The first directory holds nothing but the pointer to the GPS directory. Degrees and minutes
    // give 51 + 30/60 = 51.5 and 0 + 6/60 = 0.1; the reference X is none of the letters Exif
    // allows, and must not cost the position.
    l.directories = {TiffDirectory{{pointerEntry(0x8825, 1)}},
                     TiffDirectory{{asciiEntry(0x0001, "X"),
                                    {0x0002, kRational, 3, w.rational(51, 1) + w.rational(30, 1) + w.rational(0, 1)},
                                    asciiEntry(0x0003, "X"),
                                    {0x0004, kRational, 3, w.rational(0, 1) + w.rational(6, 1) + w.rational(0, 1)}}}};
    const auto info = PhotoInfo::read(dir.write(QStringLiteral("x.jpg"), withSegments(plainJpeg(), exifSegment(buildTiff(l)))));
    ASSERT_TRUE(info);
    EXPECT_EQ(row(*info, "Latitude"), QStringLiteral("51.50000° N"));
    EXPECT_EQ(row(*info, "Longitude"), QStringLiteral("0.10000° E"));
    ASSERT_TRUE(info->coordinate);
    EXPECT_GT(info->coordinate->latitude, 0);
}

TEST(HostileMetadata, HugeAndCompressedBombsInPngAreNotRead) {
    TempDir dir;
    auto xmpChunk = [](qsizetype padding) {
        // The five zero bytes end the keyword, say that the text is not compressed, and leave the
        // language and the translated keyword empty.
        return pngChunk("iTXt", "XML:com.adobe.xmp" + QByteArray(5, '\0') + xmpPacket(QByteArray(padding, ' ')));
    };
    // XMP over the packet bound, and a colour profile that inflates to 16 MB.
    const QByteArray bomb = qCompress(QByteArray(16 * 1024 * 1024, '\0')).mid(4);  // zlib data without Qt's size
    const QByteArray iccp = "bomb" + QByteArray(2, '\0') + bomb;
    const auto info = PhotoInfo::read(
        dir.write(QStringLiteral("bombs.png"), pngWith(xmpChunk(3 * 1024 * 1024) + pngChunk("iCCP", iccp))));
    ASSERT_TRUE(info);
    EXPECT_EQ(row(*info, "Dimensions"), QStringLiteral("16 × 8 pixels"));
    EXPECT_EQ(row(*info, "Colour profile"), QString());
    EXPECT_TRUE(info->privateItems.isEmpty());  // the city in the large XMP is not read

    // 50 MB of XMP is not even read from the file.
    const QByteArray fifty = pngWith(xmpChunk(50 * 1024 * 1024));
    // Read from memory, so no 50 MB file is written, and through the block reader itself: an empty
    // result from PhotoInfo would not tell whether the packet was loaded and dropped later.
    const MemoryByteSource source(fifty);
    EXPECT_TRUE(readPhotoMetadataBlocks(source, ContentType::png).xmp.isEmpty());

    // The same XMP at a normal size is read.
    const auto read = PhotoInfo::read(dir.write(QStringLiteral("small.png"), pngWith(xmpChunk(0))));
    ASSERT_TRUE(read);
    // Without this check, a packet that was unreadable at any size would pass the tests above.
    EXPECT_EQ(read->privateItems, QStringList{"Location details"});
}

TEST(HostileMetadata, HeicWhoseExifItemLiesOutsideTheFile) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    TempDir dir;
    QByteArray heic = fileBytes(cameraHeic(dir, false));
    const MemoryByteSource source(heic);
    const auto meta = readIsoMeta(source);
    ASSERT_TRUE(meta);
    const IsoItemLocation* exif = nullptr;
    for (const IsoItemInfo& item : meta->items)
        if (item.type == "Exif") exif = meta->location(item.id);
    ASSERT_TRUE(exif);
    const IsoFieldPlace field = exif->extents.first().offsetField;
    ASSERT_EQ(field.size, 4);
    // Only the offset in the item table changes. The image and the XMP item have places of their
    // own, so the size and the XMP details must still be found.
    qToBigEndian(quint32(0x7FFFFF00), heic.data() + field.position);

    const auto info = PhotoInfo::read(dir.write(QStringLiteral("outside.heic"), heic));
    ASSERT_TRUE(info);
    EXPECT_EQ(row(*info, "Dimensions"), QStringLiteral("64 × 48 pixels"));
    EXPECT_EQ(row(*info, "Make"), QString());
    QStringList items = info->privateItems;
    items.sort();
    EXPECT_EQ(items, (QStringList{"Keywords", "Location details"}));  // the XMP item still reads
}

// Damaged copies of real files through every reader the metadata goes
// through, straight from memory: each ends, whatever it finds.
TEST(HostileMetadata, SurvivesDamagedContainers) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    TempDir dir;
    const QString png = dir.file(QStringLiteral("camera.png"));
    ASSERT_TRUE(QImage::fromData(plainJpeg(16, 16)).save(png));
    ASSERT_TRUE(exiftool(png, cameraTags(dir)));
    const QString tiff = dir.file(QStringLiteral("camera.tif"));
    ASSERT_TRUE(QImage::fromData(plainJpeg(16, 16)).save(tiff));
    ASSERT_TRUE(exiftool(tiff, cameraTags(dir)));
    struct Case {
        ContentType type;
        QByteArray bytes;
    } cases[] = {
        {ContentType::jpeg, fileBytes(cameraJpeg(dir))},
        {ContentType::heic, fileBytes(cameraHeic(dir, true))},
        {ContentType::png, fileBytes(png)},
        {ContentType::tiff, fileBytes(tiff)},
    };
    // A fixed seed repeats the same damage in each run.
    QRandomGenerator random(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        ASSERT_FALSE(c.bytes.isEmpty());
        const qsizetype span = std::min<qsizetype>(c.bytes.size(), 4096);  // where the metadata sits
        for (int round = 0; round < 200; ++round) {
            QByteArray damaged = c.bytes;
            for (int f = 0, flips = 1 + int(random.bounded(8)); f < flips; ++f)
                damaged[random.bounded(span)] = char(random.bounded(256));
            // Every tenth round, 20 of 200, also cuts the file to a random length, which may be 0.
            if (round % 10 == 0) damaged.truncate(random.bounded(damaged.size()));
            const MemoryByteSource source(damaged);
            const PhotoMetadataBlocks blocks = readPhotoMetadataBlocks(source, c.type);
            // No result is checked: the test passes when each decoder returns. The Exif block is
            // optional, so it is decoded only if one was found.
            if (blocks.exif) decodeExifItems(*blocks.exif);
            decodeXmpItems(blocks.xmp);
            decodeIptcItems(blocks.iptc);
        }
    }
}

}  // namespace
}  // namespace glimra
