/*
 * Writes small files and checks the type read from them, then the lookups by extension and name,
 * and lastly how RegularFile opens and reads. The contents are just the leading bytes that a
 * signature needs, put together by two helpers for TIFF and for ISO media. Content comes first,
 * and the name's extension then chooses among raw formats that share the plain TIFF header.
 */
#include "platform/content_type.h"

#include "platform/regular_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace glimra {
namespace {

// Builds the shortest TIFF start whose first directory holds one entry with the given tag, in
// either byte order.
QByteArray tiffWithTag(bool bigEndian, quint16 tag) {
    // Header, then a one-entry first directory at offset 8.
    QByteArray b = bigEndian ? QByteArray("MM\0*\0\0\0\x08", 8) : QByteArray("II*\0\x08\0\0\0", 8);
    const char count[2] = {bigEndian ? '\0' : '\x01', bigEndian ? '\x01' : '\0'};
    b.append(count, 2);
    // The tag's two bytes in the file's order: 50706 is 0xC612, written as 12 C6 in little-endian
    // and C6 12 in big-endian.
    const char tagBytes[2] = {char(bigEndian ? tag >> 8 : tag & 0xFF), char(bigEndian ? tag & 0xFF : tag >> 8)};
    b.append(tagBytes, 2);
    // Type, count and value of the entry, left at zero: 2 + 4 + 4 bytes, which with the tag make
    // the 12 of a TIFF entry.
    b.append(QByteArray(10, '\0'));
    return b;
}

// Builds a lone "ftyp" box: major brand, a zero minor version, the given compatible brand and then
// "mif1".
QByteArray isoMedia(const char* major, const char* compatible) {
    // The size 0x18 is 24 bytes: 8 here and four fields of 4 below. The literal is split because
    // "f" is a hex digit and would otherwise join the escape before it.
    QByteArray b("\0\0\0\x18" "ftyp", 8);
    b.append(major, 4).append("\0\0\0\0", 4).append(compatible, 4).append("mif1", 4);
    return b;
}

TEST(ContentType, SignatureDecidesAndRawComesBeforeTiff) {
    test::TempDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        ContentType expected;
    };
    // A plain TIFF header named .nef is taken as nef, but tag 50706 gives dng and the CR mark
    // gives cr2 even under the name .tif. Every ISO media row carries "mif1" as its last brand, so
    // that brand alone must not turn a movie into a HEIF picture, while "mif1" as major brand with
    // "heic" beside it counts as HEIC.
    const std::vector<Case> cases{
        {"a.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4), ContentType::jpeg},
        {"named-wrong.jpg", QByteArray("\x89PNG\r\n\x1A\n", 8), ContentType::png},
        {"a.gif", "GIF89a....", ContentType::gif},
        {"a.webp", QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16), ContentType::webp},
        {"a.psd", "8BPS\0\x01", ContentType::psd},
        {"a.raf", "FUJIFILMCCD-RAW 0201", ContentType::raf},
        {"a.heic", isoMedia("heic", "heic"), ContentType::heic},
        {"a.heif", isoMedia("mif1", "heic"), ContentType::heic},
        {"b.heif", isoMedia("mif1", "mif1"), ContentType::heif},
        {"a.cr3", isoMedia("crx ", "isom"), ContentType::cr3},
        {"a.mp4", isoMedia("isom", "avc1"), ContentType::mpeg4Movie},
        {"a.mov", isoMedia("qt  ", "qt  "), ContentType::quickTimeMovie},
        {"a.m4v", isoMedia("M4V ", "isom"), ContentType::m4vMovie},
        // Too short to hold a brand after "ftyp".
        {"ftyp-8.mov", QByteArray("\0\0\0\x08" "ftyp", 8), ContentType::unknown},
        {"ftyp-9.heic", QByteArray("\0\0\0\x09" "ftyph", 9), ContentType::unknown},
        {"ftyp-10.mp4", QByteArray("\0\0\0\x0a" "ftypis", 10), ContentType::unknown},
        {"ftyp-11.mov", QByteArray("\0\0\0\x0b" "ftypqt ", 11), ContentType::unknown},
        {"a.tif", tiffWithTag(false, 256), ContentType::tiff},
        {"b.tif", tiffWithTag(true, 256), ContentType::tiff},
        {"a.nef", tiffWithTag(false, 256), ContentType::nef},
        {"a.arw", tiffWithTag(true, 256), ContentType::arw},
        {"a.dng", tiffWithTag(false, 256), ContentType::dng},
        {"dng-named.tif", tiffWithTag(false, 50706), ContentType::dng},
        {"a.cr2", QByteArray("II*\0\x10\0\0\0CR\x02\0", 12), ContentType::cr2},
        {"cr2-named.tif", QByteArray("II*\0\x10\0\0\0CR\x02\0", 12), ContentType::cr2},
        {"a.orf", "IIRO\x08\0\0\0", ContentType::orf},
        {"a.rw2", QByteArray("IIU\0\x08\0\0\0", 8), ContentType::rw2},
        {"a.bmp", QByteArray("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0", 18), ContentType::bmp},
        {"bm-text.bmp", "BMW is a car maker", ContentType::unknown},
        {"a.svg", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<SVG xmlns=\"http://www.w3.org/2000/svg\"/>", ContentType::svg},
        {"html.svg", "<html><body>no drawing</body></html>", ContentType::unknown},
        {"empty.jpg", "", ContentType::unknown},
        {"text.png", "hello", ContentType::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(contentTypeOfFile(dir.write(QLatin1String(c.name), c.bytes)), c.expected);
    }
}

TEST(ContentType, ExtensionsAndNamesComeFromOneTable) {
    EXPECT_EQ(contentTypeForExtension(QStringLiteral("jpeg")), ContentType::jpeg);
    EXPECT_EQ(contentTypeForExtension(QStringLiteral("tif")), ContentType::tiff);
    EXPECT_EQ(contentTypeForExtension(QStringLiteral("rw2")), ContentType::rw2);
    EXPECT_EQ(contentTypeForExtension(QStringLiteral("m4v")), ContentType::m4vMovie);
    EXPECT_EQ(contentTypeForExtension(QStringLiteral("txt")), ContentType::unknown);
    EXPECT_EQ(mimeTypeName(ContentType::heic), QStringLiteral("image/heic"));
    EXPECT_EQ(mimeTypeName(ContentType::nef), QStringLiteral("image/x-nikon-nef"));
    // An unknown type has an empty name, so callers must be ready for that.
    EXPECT_TRUE(mimeTypeName(ContentType::unknown).isEmpty());
    EXPECT_TRUE(isRawType(ContentType::cr3));
    EXPECT_FALSE(isRawType(ContentType::tiff));
    EXPECT_TRUE(isMovieType(ContentType::mpeg4Movie));
}

TEST(RegularFile, OnlyRegularFilesOpen) {
    test::TempDir dir;
    const QString fifo = dir.file(QStringLiteral("pipe.jpg"));
    // A pipe with no writer: opening it for reading would normally wait until one appears.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(RegularFile(fifo).isOpen());  // would block without O_NONBLOCK
    EXPECT_FALSE(RegularFile(dir.mkdir(QStringLiteral("folder.png"))).isOpen());
    EXPECT_FALSE(RegularFile(dir.file(QStringLiteral("missing.png"))).isOpen());
    // A character device, which would give bytes without end.
    EXPECT_FALSE(RegularFile(QStringLiteral("/dev/zero")).isOpen());
    const RegularFile file(dir.write(QStringLiteral("a.bin"), "0123456789"));
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.size(), 10);
    EXPECT_EQ(file.read(3, 4), QByteArray("3456"));
    // A read past the end is cut short: from offset 8 of 10 bytes, 2 are left.
    EXPECT_EQ(file.read(8, 100), QByteArray("89"));
    EXPECT_EQ(file.readAll(9), QByteArray());  // larger than allowed
    // The limit is inclusive: 10 bytes pass a limit of 10, while a limit of 9 gives nothing at all
    // instead of a cut-off start.
    EXPECT_EQ(file.readAll(10), QByteArray("0123456789"));
}

}  // namespace
}  // namespace glimra
