// Truncated, corrupt and hostile files fail cleanly: no crash, no hang, no
// allocation beyond the limits, and never more pixels than asked for.

#include "media/image_decoding.h"
#include "media/media_extensions.h"
#include "media/media_info.h"
#include "media/pixel_dimensions.h"
#include "media/svg_image.h"
#include "platform/animation_decoder.h"
#include "platform/heif_structure.h"
#include "platform/regular_file.h"

#include "media/photo_fixtures.h"
#include "support/child_process.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRandomGenerator>

#include <sys/resource.h>
#include <sys/stat.h>

#if defined(__SANITIZE_ADDRESS__)
// Declared by hand for builds where the compiler defines __SANITIZE_ADDRESS__;
// releaseFreedMemory() calls it under the same condition, so the two #if blocks have to stay in
// step.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace glimra {
namespace {

using test::TempDir;

// The size asked of decodeImage in most of the tests; readEverything holds both sides of a decoded
// bitmap to it, so raising it loosens that check everywhere.
constexpr int kBound = 256;

// The formats the truncation test can write from a QImage: SVG is left out because it holds no
// raster picture. Sorting makes the order, and with it the order of any failures, independent of
// how the container iterates.
QStringList rasterExtensions() {
    QStringList list;
    for (const QString& ext : imageExtensions())
        if (ext != QLatin1String("svg")) list << ext;
    list.sort();
    return list;
}

// Every reader the program has, on one file.
void readEverything(const QString& path) {
    // Either outcome passes here, a null image or a bitmap inside the bound. Tests that know the
    // exact outcome assert it themselves and call this in addition.
    const DecodedImage decoded = decodeImage(path, kBound);
    if (!decoded.isNull()) {
        EXPECT_LE(decoded.bitmap.width(), kBound);
        EXPECT_LE(decoded.bitmap.height(), kBound);
    }
    // These three results are dropped on purpose. What counts is that each call returns, on files
    // where the right answer differs from case to case.
    orientedPixelSize(path);
    readAnimationFacts(path);
    readDimensions(path);
}

TEST(HostileInput, EmptyAndGarbageFilesOfEveryExtensionGiveNothing) {
    TempDir dir;
    QByteArray garbage(4096, '\0');
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator random(42);
    // fillRange counts in 32-bit words: 4096 / 4 = 1024 of them. The size has to stay a multiple
    // of four, or the last bytes would keep their zeros.
    random.fillRange(reinterpret_cast<quint32*>(garbage.data()), garbage.size() / 4);
    for (const QString& ext : imageExtensions()) {
        SCOPED_TRACE(ext.toStdString());
        const QString empty = dir.write(QStringLiteral("empty.") + ext);
        const QString noise = dir.write(QStringLiteral("noise.") + ext, garbage);
        // An empty file and a noisy one must look the same to each reader: no image, no size, and
        // animation facts equal to a default MediaInfo.
        for (const QString& path : {empty, noise}) {
            EXPECT_TRUE(decodeImage(path, kBound).isNull());
            EXPECT_FALSE(orientedPixelSize(path));
            EXPECT_EQ(readAnimationFacts(path), MediaInfo{});
            EXPECT_FALSE(readDimensions(path));
        }
    }
    for (const QString& ext : videoExtensions()) {
        const QString noise = dir.write(QStringLiteral("noise.") + ext, garbage);
        EXPECT_FALSE(readDimensions(noise)) << ext.toStdString();
    }
}

TEST(HostileInput, TruncatedFilesOfEveryFormatFailOrStayWithinTheBound) {
    TempDir dir;
    const QImage picture = test::quadrantImage(300, 200);
    for (const QString& ext : rasterExtensions()) {
        SCOPED_TRACE(ext.toStdString());
        const QString whole = test::writePhoto(dir, QStringLiteral("whole-") + ext, picture, ext);
        QFile file(whole);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // A 1000-byte file is cut to 500, 40 and 12 bytes. The casts give the braced list one
        // element type, which its deduction needs. left() returns the whole array when fewer bytes
        // exist than asked for, so a very small file is simply read uncut.
        for (const qsizetype keep : {bytes.size() / 2, qsizetype(40), qsizetype(12)})
            readEverything(dir.write(QStringLiteral("cut-%1.").arg(keep) + ext, bytes.left(keep)));
    }
}

TEST(HostileInput, FifosAndFoldersNamedLikePhotosAreNeverOpened) {
    TempDir dir;
    for (const QString& ext : QStringList(imageExtensions().values()) + videoExtensions().values()) {
        SCOPED_TRACE(ext.toStdString());
        const QString fifo = dir.file(QStringLiteral("pipe.") + ext);
        // Nothing ever opens the writing end, so a plain blocking open for reading would wait for
        // good and the test would hang instead of failing.
        ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        const QString folder = dir.mkdir(QStringLiteral("folder.") + ext);
        // A folder checks the other kind of non-file. Both run through the same expectations, and
        // SVGImage::pixelSize is called directly for every extension, not just for svg.
        for (const QString& path : {fifo, folder}) {
            readEverything(path);  // a FIFO would block here if it were opened for reading
            EXPECT_TRUE(decodeImage(path, kBound).isNull());
            EXPECT_FALSE(SVGImage::pixelSize(path));
        }
    }
}

// The lowest `bytes` bytes of the value, highest first: bigEndian(3, 2) gives 00 03. Bits that do
// not fit are dropped, so 65,536 in two bytes would become 0. `bytes` must not exceed 4, as a
// quint32 cannot be shifted by 32 or more.
QByteArray bigEndian(quint32 value, int bytes) {
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i) out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}
// The same with the lowest byte first: littleEndian(54, 4) gives 36 00 00 00. A negative number
// cast to quint32 comes out in two's complement, which the top-down bitmap below relies on.
QByteArray littleEndian(quint32 value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// Each file is a few bytes to a few kilobytes with a well-formed header that claims an enormous
// picture, so the refusal has to come from the declared size. None of them carries the pixels it
// announces.
TEST(HostileInput, HugeDeclaredDimensionsFailBeforeAnyAllocation) {
    TempDir dir;
    constexpr quint32 kHuge = 100'000;
    using W = test::TiffWriter;

    test::TiffWriter tiff;
    // An uncompressed RGB picture in one strip: tag 278 puts all 100,000 rows in it. A row takes
    // 300,000 bytes, so the strip length of 300,000,000 covers 1000 rows; the full 30,000,000,000
    // would not fit the 32-bit field.
    const quint32 ifd = tiff.addDirectory({W::longs(256, {kHuge}), W::longs(257, {kHuge}), W::shorts(258, {8, 8, 8}),
                                           W::shorts(259, {1}), W::shorts(262, {2}), W::longs(273, {8}),
                                           W::shorts(277, {3}), W::longs(278, {kHuge}),
                                           W::longs(279, {3 * kHuge * 1000})});
    const QByteArray tiffBytes = tiff.finish(ifd);

    // The header of the large Photoshop format: signature, version 2, six reserved bytes, 3
    // channels, height, width, 8 bits a channel, RGB mode. Height and width start at byte 4 + 2 +
    // 6 + 2 = 14, the offset the replacement below uses.
    QByteArray psb = QByteArray("8BPS") + bigEndian(2, 2) + QByteArray(6, '\0') + bigEndian(3, 2) +
                     bigEndian(kHuge, 4) + bigEndian(kHuge, 4) + bigEndian(8, 2) + bigEndian(3, 2);
    // Empty colour-mode and resource sections, an empty layer section whose length takes 8 bytes
    // in version 2, compression 0 (raw), then 4096 bytes of samples. Read as version 1, the layer
    // length takes 4 bytes, the next two zeros are the compression, and the rest counts as
    // samples, so the same tail serves both files.
    psb += bigEndian(0, 4) + bigEndian(0, 4) + QByteArray(8, '\0') + bigEndian(0, 2) + QByteArray(4096, '\x7f');
    QByteArray psd = psb;
    psd[5] = 1;  // version 1 with 30000 x 30000: within the format, beyond our limit
    psd.replace(14, 8, bigEndian(30000, 4) + bigEndian(30000, 4));

    // Width and height are at 65,535, the largest a GIF's two-byte fields hold, first for the
    // screen and then for the single frame, which therefore fills the screen.
    QByteArray gif = QByteArray("GIF89a") + littleEndian(65535, 2) + littleEndian(65535, 2) + QByteArray(3, '\0');
    gif += QByteArray(",") + QByteArray(4, '\0') + littleEndian(65535, 2) + littleEndian(65535, 2) + QByteArray(1, '\0');
    // Code size 8, a block of two zero bytes, the block terminator and the trailer. The length is
    // passed explicitly because the literal contains zero bytes, at which a plain C string would
    // end; the other binary literals here do the same.
    gif += QByteArray("\x08\x02\x00\x00\x00;", 6);

    QByteArray jpeg("\xFF\xD8", 2);
    // A baseline frame header of 17 bytes: 2 for the length itself, 1 for the precision, 2 + 2 for
    // height and width, 1 for the component count and 3 x 3 for the components. No tables and no
    // scan follow, just the end marker.
    jpeg += QByteArray("\xFF\xC0", 2) + bigEndian(17, 2) + QByteArray(1, 8) + bigEndian(65535, 2) +
            bigEndian(65535, 2) + QByteArray("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    jpeg += QByteArray("\xFF\xD9", 2);

    // A 14-byte file header and a 40-byte info header, 54 bytes in all, which is also the declared
    // file size and the offset of the pixels: the file ends where they should begin.
    QByteArray bmp = QByteArray("BM") + littleEndian(54, 4) + QByteArray(4, '\0') + littleEndian(54, 4) +
                     littleEndian(40, 4) + littleEndian(kHuge, 4) + littleEndian(kHuge, 4) + littleEndian(1, 2) +
                     littleEndian(24, 2) + QByteArray(24, '\0');

    // The RIFF size is 4 + 4 + 4 + 10 = 22 bytes. VP8X stores each side less one in three bytes,
    // so 16,383 declares 16,384. No image chunk follows.
    QByteArray webp = QByteArray("RIFF") + littleEndian(22, 4) + QByteArray("WEBPVP8X") + littleEndian(10, 4) +
                      QByteArray(4, '\0') + littleEndian(16383, 3) + littleEndian(16383, 3);

    const QImage tiny = test::quadrantImage(8, 8);
    const QByteArray raw = test::dngBytes(tiny, tiny);

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const std::vector<Case> cases{
        {"huge.png", test::pngHeaderOnly(kHuge, kHuge)},
        {"huge.tif", tiffBytes},
        {"huge.psd", psb},
        {"big.psd", psd},
        {"huge.gif", gif},
        {"huge.jpg", jpeg},
        {"huge.bmp", bmp},
        {"huge.webp", webp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QLatin1String(c.name), c.bytes);
        EXPECT_TRUE(decodeImage(path, kBound).isNull());
        // Asked again with 0, so that the refusal does not hang on the bound of 256.
        EXPECT_TRUE(decodeImage(path, 0).isNull());
        readEverything(path);
    }

    // A DNG whose sensor claims 100,000 x 100,000 pixels.
    QByteArray hugeRaw = raw;
    const QByteArray width = littleEndian(quint32(tiny.width()), 4);
    qsizetype at = 0;
    // The pattern is a whole little-endian TIFF entry: tag 256, type 4 (a 32-bit number), count 1,
    // then the value 8 that the tiny picture gives. Matching all 12 bytes keeps the search off
    // stray bytes that merely resemble the tag. The value sits 8 bytes in, and the search goes on
    // after the entry.
    while ((at = hugeRaw.indexOf(QByteArray("\x00\x01\x04\x00\x01\x00\x00\x00", 8) + width, at)) >= 0) {
        hugeRaw.replace(at + 8, 4, littleEndian(kHuge, 4));
        at += 12;
    }
    const QString rawPath = dir.write(QStringLiteral("huge.dng"), hugeRaw);
    EXPECT_TRUE(decodeImage(rawPath, 0).isNull());
    readEverything(rawPath);
}

// The box of the type in `bytes` (its size field and type included), found by
// its type name: enough for the few boxes of a file heif-enc wrote.
QByteArray boxOf(const QByteArray& bytes, const char* type) {
    // A box begins with a 4-byte size, followed by its type, hence the step back of 4. If the name
    // is missing, indexOf gives -1, `at` becomes -5 and the result is empty. The first match
    // counts, so a name that also turned up earlier in other data would mislead this.
    const qsizetype at = bytes.indexOf(type) - 4;
    if (at < 0) return {};
    return bytes.mid(at, qsizetype(qFromBigEndian<quint32>(bytes.constData() + at)));
}

// The size counts its own 8 bytes of header: a payload of 12 bytes gives a box of 20.
QByteArray box(const char* type, const QByteArray& payload) { return bigEndian(8 + payload.size(), 4) + type + payload; }
// A full box puts one version byte and three flag bytes before the payload. Shifting the version
// by 24 bits fills the first and leaves the flags zero.
QByteArray fullBox(const char* type, int version, const QByteArray& payload) {
    return box(type, bigEndian(quint32(version) << 24, 4) + payload);
}
QByteArray ispe(QSize size) { return fullBox("ispe", 0, bigEndian(size.width(), 4) + bigEndian(size.height(), 4)); }

// A HEIC whose primary image is a grid of the encoded file's one picture as its
// single tile; the grid declares `declared`, and its own description says it
// is `output`. The grid's properties can stand in a second association box.
QByteArray heicGrid(const QByteArray& encoded, QSize declared, QSize output, bool secondAssociationBox = false) {
    // The result is ftyp, a newly built meta box and the old mdat unchanged. Item 1 is the coded
    // tile, item 2 the grid, and every id below has to agree with that numbering. The encoded file
    // must hold a single picture, since the whole mdat payload is taken as the tile's data.
    const QByteArray mdat = boxOf(encoded, "mdat");
    const QByteArray coded = mdat.mid(8);
    // Version 0, flags 0, then rows and columns each stored less one, so zeros mean a 1 x 1 grid.
    // With flags 0 the output sides take two bytes each, which limits `output` to 65,535 a side.
    const QByteArray grid = QByteArray(4, '\0') + bigEndian(output.width(), 2) + bigEndian(output.height(), 2);
    auto infe = [](int id, const char* type) { return fullBox("infe", 2, bigEndian(id, 2) + bigEndian(0, 2) + type + QByteArray(1, '\0')); };
    const QByteArray iinf = fullBox("iinf", 0, bigEndian(2, 2) + infe(1, "hvc1") + infe(2, "grid"));
    // The grid (item 2) is derived from one image, item 1.
    const QByteArray iref = fullBox("iref", 0, box("dimg", bigEndian(2, 2) + bigEndian(1, 2) + bigEndian(1, 2)));
    // The tile keeps its coding and declared size (the encoder may pad the coded
    // picture and declare the padded size); the grid declares `declared`.
    const QByteArray ipco = box("ipco", boxOf(encoded, "hvcC") + boxOf(encoded, "ispe") + ispe(declared));
    // Properties are numbered from 1 in the order of ipco: hvcC is 1, the tile's ispe 2, the
    // declared one 3. Here item 1 gets two of them: 0x81 is property 1 marked essential, 0x02 is
    // property 2. Reordering ipco means changing these bytes.
    const QByteArray tile = bigEndian(1, 2) + QByteArray("\x02\x81\x02", 3);
    // Item 2 gets one property, number 3: the size the grid declares.
    const QByteArray gridProperties = bigEndian(2, 2) + QByteArray("\x01\x03", 2);
    // Both forms say the same thing: one box with two entries, or two boxes with one entry each. A
    // reader that stops at the first box would miss the grid's declared size in the second form.
    const QByteArray ipma = secondAssociationBox
                                ? fullBox("ipma", 0, bigEndian(1, 4) + tile) + fullBox("ipma", 0, bigEndian(1, 4) + gridProperties)
                                : fullBox("ipma", 0, bigEndian(2, 4) + tile + gridProperties);
    // Built by a function because the location table holds the file offset of the coded data,
    // which depends on the size of this very box. Item 1 is found by that file offset; item 2 uses
    // construction method 1, so its offset 0 counts from the start of the idat box, where the 8
    // bytes of the grid lie.
    auto meta = [&](quint32 codedAt) {
        // Version 1 locations: 4-byte offsets and lengths, no base offset.
        const QByteArray iloc = fullBox(
            "iloc", 1,
            QByteArray("\x44\x00", 2) + bigEndian(2, 2) + bigEndian(1, 2) + bigEndian(0, 2) + bigEndian(0, 2) +
                bigEndian(1, 2) + bigEndian(codedAt, 4) + bigEndian(coded.size(), 4) + bigEndian(2, 2) +
                bigEndian(1, 2) + bigEndian(0, 2) + bigEndian(1, 2) + bigEndian(0, 4) + bigEndian(grid.size(), 4));
        // The primary item is 2, so a reader that shows the file's main picture has to go through
        // the grid, not straight to the tile.
        return fullBox("meta", 0,
                       boxOf(encoded, "hdlr") + fullBox("pitm", 0, bigEndian(2, 2)) + iloc + iinf + iref +
                           box("iprp", ipco + ipma) + box("idat", grid));
    };
    const QByteArray ftyp = boxOf(encoded, "ftyp");
    // Offsets always take four bytes, so meta(0) is exactly as long as the final box and can be
    // measured first. The last 8 skip the header of mdat.
    const quint32 codedAt = quint32(ftyp.size() + meta(0).size() + 8);
    return ftyp + meta(codedAt) + mdat;
}

TEST(HostileInput, PngChunksLongerThanTheFileAreRefusedBeforeDecoding) {
    TempDir dir;
    const QByteArray png = test::pngBytes(test::quadrantImage(16, 12));
    // The signature takes 8 bytes, and IHDR 12 for length, type and checksum plus 13 of data, so
    // the first chunk ends at byte 33.
    const qsizetype afterHeader = 8 + 12 + 13;
    // IEND has no data and is 12 bytes long. The assertion below makes sure the file really ends
    // with it before anything is inserted there.
    const qsizetype beforeEnd = png.size() - 12;
    ASSERT_EQ(png.mid(beforeEnd + 4, 4), "IEND");
    // The declared length is independent of the data put in, while the checksum is right for what
    // is actually there. With 7 and "Comment" the chunk is honest; with a larger number the length
    // is the one false statement in the file.
    auto chunkAt = [&](qsizetype at, const char* type, quint32 length, const QByteArray& data) {
        const QByteArray body = QByteArray(type) + data;
        return png.first(at) + bigEndian(length, 4) + body + bigEndian(test::pngCrc(body), 4) + png.mid(at);
    };
    auto withChunk = [&](const char* type, quint32 length, const QByteArray& data) {
        return chunkAt(afterHeader, type, length, data);
    };
    // After the image data, where the decoder reads it once the image is done.
    auto withLateChunk = [&](const char* type, quint32 length, const QByteArray& data) {
        return chunkAt(beforeEnd, type, length, data);
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<DecodeFailure> failure;
    };
    // The honest chunks show that a text chunk as such is accepted in either place. 0x7FFFFFFF is
    // the largest length PNG permits and 0xFFFFFFFF lies beyond it, so both the edge and the
    // overflow of a signed 32-bit length are covered.
    const std::vector<Case> cases{
        {"text.png", withChunk("tEXt", 7, "Comment"), std::nullopt},
        // A text chunk that declares 1.6 GB in a file of a few hundred bytes.
        {"huge-text.png", withChunk("tEXt", 1'600'000'000, "Comment"), DecodeFailure::unreadable},
        {"huge-profile.png", withChunk("iCCP", 0x7FFFFFFF, "icc"), DecodeFailure::unreadable},
        {"huge-length.png", withChunk("zTXt", 0xFFFFFFFF, "z"), DecodeFailure::unreadable},
        {"late-text.png", withLateChunk("tEXt", 7, "Comment"), std::nullopt},
        {"huge-late-text.png", withLateChunk("tEXt", 1'600'000'000, "Comment"), DecodeFailure::unreadable},
        {"huge-late-itxt.png", withLateChunk("iTXt", 0x7FFFFFFF, "i"), DecodeFailure::unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QLatin1String(c.name), c.bytes);
        const DecodedImage decoded = decodeImage(path, kBound);
        EXPECT_EQ(decoded.failure, c.failure);
        if (!c.failure) EXPECT_TRUE(test::showsQuadrants(decoded.bitmap, 0));
        readEverything(path);
    }
    // A file cut short inside its image data is the decoder's to judge.
    const QString cut = dir.write(QStringLiteral("cut.png"), png.first(png.indexOf("IDAT") + 10));
    EXPECT_NE(decodeImage(cut, kBound).failure, DecodeFailure::unreadable);
}

TEST(HostileInput, HeicItemsThatDecodeLargerThanTheyDeclareAreRefused) {
    TempDir dir;
    const QString encodedPath = test::writePhoto(dir, QStringLiteral("encoded"), test::quadrantImage(64, 48),
                                                 QStringLiteral("heic"));
    const QByteArray encoded = test::readFile(encodedPath);
    ASSERT_FALSE(boxOf(encoded, "hvcC").isEmpty());
    const QString bigPath = test::writePhoto(dir, QStringLiteral("big"), test::quadrantImage(1024, 768),
                                             QStringLiteral("heic"));
    // The coded picture is 1024 x 768; its item says 64 x 48.
    QByteArray liar = test::readFile(bigPath);
    // From the type name it is 4 bytes to the version and flags and 4 more to the width, so the 8
    // bytes at `at` + 8 are width and height.
    const qsizetype at = liar.indexOf("ispe");
    ASSERT_GT(at, 0);
    liar.replace(at + 8, 8, bigEndian(64, 4) + bigEndian(48, 4));

    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<DecodeFailure> failure;
    };
    // grid.heic proves that the built container is readable, so the refusals come from the sizes.
    // In the grid-liar files the tile is 64 x 48 and the grid's own description says 16,384 x
    // 12,288. grid-huge.heic agrees with itself, but its 1.2 billion pixels are too many.
    const std::vector<Case> cases{
        {"grid.heic", heicGrid(encoded, {64, 48}, {64, 48}), std::nullopt},
        {"liar.heic", liar, DecodeFailure::corrupt},
        {"grid-liar.heic", heicGrid(encoded, {64, 48}, {16384, 12288}), DecodeFailure::corrupt},
        {"grid-huge.heic", heicGrid(encoded, {40000, 30000}, {40000, 30000}), DecodeFailure::tooLarge},
        {"grid-liar-two-boxes.heic", heicGrid(encoded, {64, 48}, {16384, 12288}, true), DecodeFailure::corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QLatin1String(c.name), c.bytes);
        // Caught by the check itself, before any decoder sees the file.
        EXPECT_EQ(checkHeifItemSizes(RegularFile(path), kMaxSourcePixels), c.failure);
        // Both bounds exceed 64 x 48, so the accepted grid must come back at its own size, not
        // enlarged, and a refusal must not depend on the size asked for.
        for (const int bound : {kBound, 2560}) {
            const DecodedImage decoded = decodeImage(path, bound);
            EXPECT_EQ(decoded.failure, c.failure);
            if (!c.failure) {
                EXPECT_EQ(decoded.bitmap.size(), QSize(64, 48));
                EXPECT_TRUE(test::showsQuadrants(decoded.bitmap, 60));
            }
        }
        readEverything(path);
    }
}

}  // namespace
}  // namespace glimra

namespace glimra {
namespace {

// Codes the picture in memory with Qt's own writer. A failed write marks the test as failed but
// still returns whatever the buffer holds.
QByteArray encoded(const QImage& image, const char* format, bool progressive = false) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return buffer.data();
}

// The frame header's height and width replaced.
QByteArray withJpegSize(QByteArray jpeg, const char* frameMarker, quint32 width, quint32 height) {
    const qsizetype at = jpeg.indexOf(QByteArray(frameMarker, 2));
    EXPECT_GT(at, 0);
    // After the marker come 2 bytes of length and 1 of precision, so the sizes start 5 bytes on,
    // height before width. The coded data stays as it was. Each side has to fit in 16 bits.
    jpeg.replace(at + 5, 4, bigEndian(height, 2) + bigEndian(width, 2));
    return jpeg;
}

// A 4 x 4 bitmap with the 56-byte header that adds an alpha mask to the colour masks.
QByteArray bmpWithV3Header() {
    constexpr int kSide = 4;
    // The pixels start at 14 + 56 = 70, and 4 x 4 pixels of 4 bytes make 64 more, so the file is
    // 134 bytes long and its declared sizes are true. Only the kind of header sets it apart.
    constexpr int kOffset = 14 + 56;
    QByteArray bmp = QByteArray("BM") + littleEndian(kOffset + kSide * kSide * 4, 4) + QByteArray(4, '\0') +
                     littleEndian(kOffset, 4);
    // The first 40 bytes of the header: 32 bits a pixel, compression 3 (colours given by masks),
    // 64 bytes of pixels. The four masks for red, green, blue and alpha fill it up to 56.
    bmp += littleEndian(56, 4) + littleEndian(kSide, 4) + littleEndian(kSide, 4) + littleEndian(1, 2) +
           littleEndian(32, 2) + littleEndian(3, 4) + littleEndian(kSide * kSide * 4, 4) + QByteArray(16, '\0');
    bmp += littleEndian(0x00FF0000, 4) + littleEndian(0x0000FF00, 4) + littleEndian(0x000000FF, 4) +
           littleEndian(0xFF000000, 4);
    return bmp + QByteArray(kSide * kSide * 4, '\x7f');
}

TEST(HostileInput, JpegsAndBitmapsThatDeclareMoreThanTheyHoldAreRefusedBeforeDecoding) {
    TempDir dir;
    const QImage picture = test::quadrantImage(32, 32);
    const QByteArray progressive = encoded(picture, "jpeg", true);
    const QByteArray baseline = encoded(picture, "jpeg");
    ASSERT_GT(progressive.indexOf("\xFF\xC2"), 0);
    const QByteArray palette = encoded(picture.convertToFormat(QImage::Format_Indexed8), "bmp");
    QByteArray taller = palette;
    // The height is stored low byte first from offset 22, so 0x40 in byte 23 adds 0x4000: the 32
    // rows become 16,416, while the file still holds 32.
    taller[23] = char(quint8(taller[23]) | 0x40);  // one byte of the height: 16,384 rows more
    // Rows stored from the top: the picture upside down, then the height negated.
    QByteArray topDown = encoded(picture.mirrored(false, true), "bmp");
    // -32 is stored as E0 FF FF FF. The negative height means that rows run from the top, which
    // undoes the flip, so the decoded picture must show the usual quadrants.
    topDown.replace(22, 4, littleEndian(quint32(-32), 4));
    // At 3 bytes a pixel the header asks for 16,384 x 16,384 x 3 = 805,306,368 bytes, and 970
    // follow it.
    const QByteArray declaring = QByteArray("BM") + littleEndian(1024, 4) + QByteArray(4, '\0') +
                                 littleEndian(54, 4) + littleEndian(40, 4) + littleEndian(16384, 4) +
                                 littleEndian(16384, 4) + littleEndian(1, 2) + littleEndian(24, 2) +
                                 QByteArray(24, '\0') + QByteArray(1024 - 54, '\x33');
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<DecodeFailure> failure;
    };
    // The ordinary files come first in each kind, so that a check which refuses too much fails as
    // well. The same 60,000 x 60,000 is `tooLarge` in a progressive JPEG and `corrupt` in a
    // baseline one: the first is judged by the memory it needs, the second by the bytes it has.
    const std::vector<Case> cases{
        {"progressive.jpg", progressive, std::nullopt},
        // Its decoder would hold every coefficient of 60,000 x 60,000 pixels, whatever the scale.
        {"progressive-huge.jpg", withJpegSize(progressive, "\xFF\xC2", 60000, 60000), DecodeFailure::tooLarge},
        {"progressive-huge-wide.jpg", withJpegSize(progressive, "\xFF\xC2", 65000, 30000), DecodeFailure::tooLarge},
        // A few hundred bytes cannot code the first coefficient of 56 million blocks.
        {"baseline-huge.jpg", withJpegSize(baseline, "\xFF\xC0", 60000, 60000), DecodeFailure::corrupt},
        {"palette.bmp", palette, std::nullopt},
        {"top-down.bmp", topDown, std::nullopt},
        {"taller-than-its-bytes.bmp", taller, DecodeFailure::corrupt},
        {"kilobyte-declaring-16384.bmp", declaring, DecodeFailure::corrupt},
        {"v3-header.bmp", bmpWithV3Header(), DecodeFailure::unsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QLatin1String(c.name), c.bytes);
        const DecodedImage decoded = decodeImage(path, kBound);
        EXPECT_EQ(decoded.failure, c.failure);
        EXPECT_EQ(decodeImage(path, 0).failure, c.failure);
        if (!c.failure) EXPECT_TRUE(test::showsQuadrants(decoded.bitmap, 24));
        readEverything(path);
    }
    // Qt cannot read the header's size: the photo has none, never "1 x 1".
    EXPECT_FALSE(orientedPixelSize(dir.write(QStringLiteral("v3.bmp"), bmpWithV3Header())));
}

// A JPEG that cjpeg codes from the picture with the options given.
QByteArray cjpeg(const TempDir& dir, const QImage& picture, const QStringList& options) {
    // Both file names are fixed, so each call overwrites the last one's files; the result is read
    // into memory before returning. The tool's output is kept to explain a failure.
    const QString ppm = dir.file(QStringLiteral("picture.ppm"));
    EXPECT_TRUE(picture.convertToFormat(QImage::Format_RGB888).save(ppm, "PPM"));
    const QString out = dir.file(QStringLiteral("coded.jpg"));
    QByteArray log;
    EXPECT_EQ(test::runTool(QStringLiteral("cjpeg"), options + QStringList{QStringLiteral("-outfile"), out, ppm}, &log), 0)
        << log.toStdString();
    return test::readFile(out);
}

TEST(HostileInput, ArithmeticCodedJpegsThatDeclareFarMoreThanTheirBytesHoldAreDamaged) {
    TempDir dir;
    const QImage picture = test::quadrantImage(32, 32);
    // 1x1 sampling keeps the colour components at full resolution, so every 8 x 8 square has three
    // blocks: 7500 x 7500 x 3 = 168,750,000 for the 60,000 x 60,000 case below.
    const QStringList arithmetic{QStringLiteral("-arithmetic"), QStringLiteral("-sample"), QStringLiteral("1x1")};
    const QByteArray baseline = cjpeg(dir, picture, arithmetic);
    const QByteArray progressive = cjpeg(dir, picture, arithmetic + QStringList{QStringLiteral("-progressive")});
    // These markers stand for arithmetic coding, sequential and progressive. Without them cjpeg
    // would have written something else, and the cases below would test the wrong path.
    ASSERT_GT(baseline.indexOf("\xFF\xC9"), 0);
    ASSERT_GT(progressive.indexOf("\xFF\xCA"), 0);
    // Arithmetic coding codes a picture of one colour in a few bytes, whatever its size.
    QImage flat(3000, 2000, QImage::Format_RGB32);
    flat.fill(QColor(90, 140, 200));
    // Six million pixels in under a kilobyte, and yet a sound file: it keeps a check of size
    // against bytes from being too strict.
    const QByteArray oneColour = cjpeg(dir, flat, {QStringLiteral("-arithmetic")});
    ASSERT_LT(oneColour.size(), 1024);
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<DecodeFailure> failure;
    };
    // At 13,000 x 13,000 there are 1625 x 1625 x 3 = 7,921,875 blocks of 64 two-byte coefficients,
    // 1,014,000,000 bytes. As that is within the memory limit, the refusal has to come from the
    // few bytes in the file.
    const std::vector<Case> cases{
        {"arithmetic.jpg", baseline, std::nullopt},
        {"arithmetic-progressive.jpg", progressive, std::nullopt},
        {"one-colour.jpg", oneColour, std::nullopt},
        // A kilobyte whose decode would run for many seconds over 168 million blocks.
        {"arithmetic-huge.jpg", withJpegSize(baseline, "\xFF\xC9", 60000, 60000), DecodeFailure::corrupt},
        // Its coefficients would take a gigabyte, just within what a decode may hold.
        {"arithmetic-progressive-huge.jpg", withJpegSize(progressive, "\xFF\xCA", 13000, 13000),
         DecodeFailure::corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QLatin1String(c.name), c.bytes);
        EXPECT_EQ(decodeImage(path, 0).failure, c.failure);
        const DecodedImage decoded = decodeImage(path, kBound);
        EXPECT_EQ(decoded.failure, c.failure);
        // The string_view makes this compare the text; two const char pointers would compare
        // addresses. A flat picture has no quadrants, so two distant pixels are compared instead.
        if (c.name == std::string_view("one-colour.jpg")) {
            EXPECT_EQ(decoded.bitmap.pixelColor(5, 5), decoded.bitmap.pixelColor(200, 100));
        } else if (!c.failure) {
            EXPECT_TRUE(test::showsQuadrants(decoded.bitmap, 24));
        }
    }
}

TEST(HostileInput, RunLengthBitmapsWhoseCodesStopShortOfTheirRowsAreDamaged) {
    TempDir dir;
    const QString source = dir.write(QStringLiteral("quadrants.png"), test::pngBytes(test::quadrantImage(32, 32)));
    const QStringList runLength{QStringLiteral("-type"), QStringLiteral("Palette"), QStringLiteral("-compress"),
                                QStringLiteral("RLE")};
    // ImageMagick's classic bitmap (the 40-byte header), run-length coded.
    auto bitmap = [&](const QString& name, const QStringList& input) {
        const QString out = dir.file(name);
        QByteArray log;
        EXPECT_EQ(test::runTool(QStringLiteral("convert"), input + runLength + QStringList{QStringLiteral("bmp3:") + out},
                                &log),
                  0)
            << log.toStdString();
        return test::readFile(out);
    };
    const QByteArray coded = bitmap(QStringLiteral("coded.bmp"), {source});
    const QByteArray onePixel =
        bitmap(QStringLiteral("one.bmp"), {QStringLiteral("-size"), QStringLiteral("1x1"), QStringLiteral("xc:red")});
    // The compression field follows the 14-byte file header and 16 bytes of the info header.
    // Checking it matters because an uncompressed result would leave the run-length path untested.
    constexpr int kCompressionAt = 30;
    ASSERT_EQ(coded[kCompressionAt], 1);  // run-length coded, 8 bits a pixel
    ASSERT_EQ(onePixel[kCompressionAt], 1);
    // A kilobyte: one pixel's codes under a header that declares 16,384 x 16,384.
    QByteArray declaring = onePixel;
    declaring.replace(18, 8, littleEndian(16384, 4) + littleEndian(16384, 4));
    // The file header stores at byte 10 where the coded data begins, after the palette. The cut is
    // made relative to it, so headers and palette stay whole: with data at 1078 in a 1278-byte
    // file, 1178 bytes remain.
    const qint64 dataAt = qFromLittleEndian<quint32>(coded.constData() + 10);
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<DecodeFailure> failure;
    };
    const std::vector<Case> cases{
        {"coded.bmp", coded, std::nullopt},
        {"one.bmp", onePixel, std::nullopt},
        {"kilobyte-declaring-16384.bmp", declaring, DecodeFailure::corrupt},
        {"cut.bmp", coded.first(dataAt + (coded.size() - dataAt) / 2), DecodeFailure::corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QLatin1String(c.name), c.bytes);
        EXPECT_EQ(decodeImage(path, 0).failure, c.failure);
        const DecodedImage decoded = decodeImage(path, kBound);
        EXPECT_EQ(decoded.failure, c.failure);
        // one.bmp is a single red pixel, so the quadrants are looked for in the other accepted
        // file alone.
        if (c.name == std::string_view("coded.bmp")) {
            EXPECT_TRUE(test::showsQuadrants(decoded.bitmap, 0));
        }
        readEverything(path);
    }
}

// An animation whose screen is large and whose frames are single pixels, each
// somewhere else: a few bytes a frame.
QByteArray sparseGif(QSize screen, int frames) {
    // Each frame takes 23 bytes whatever the screen size. Positions step by 131 and 97 and wrap at
    // the screen's edges: on 8192 x 8192, frame 100 lies at 4908, 1508.
    QByteArray out("GIF89a");
    out += littleEndian(screen.width(), 2) + littleEndian(screen.height(), 2);
    out += QByteArray("\x81\x00\x00", 3);  // a global table of 4 colours
    out += QByteArray("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
    // The looping extension with count 0, which means repeating without end.
    out += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int i = 0; i < frames; ++i) {
        out += QByteArray("\x21\xF9\x04\x04\x02\x00\x00\x00", 8);  // kept, 20 ms
        out += QByteArray(1, ',') + littleEndian(quint32(i * 131) % quint32(screen.width()), 2) +
               littleEndian(quint32(i * 97) % quint32(screen.height()), 2) + littleEndian(1, 2) + littleEndian(1, 2) +
               QByteArray(1, '\0');
        // Minimum code size 2; the codes clear, colour i % 4, end, three bits each.
        const quint32 codes = 4 | quint32(i % 4) << 3 | 5 << 6;
        // The 9 bits of codes fill two bytes, lowest first: frame 1 gives 4 + (1 << 3) + (5 << 6)
        // = 332, stored as 4C 01. The bytes around them are the code size, the block length and
        // the terminator.
        out += QByteArray(1, 2) + QByteArray(1, 2) + littleEndian(codes, 2) + QByteArray(1, '\0');
    }
    return out + ";";
}

// The data the process may allocate from now on is limited to this much more.
void limitMoreData(qint64 bytes) {
    // VmData is what the process has already allocated, in kB, hence the factor 1024. Were it
    // unreadable, `used` would stay 0 and the limit would just be tighter.
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 used = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmData:")) used = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    // The hard limit is lowered too, and an ordinary process cannot raise it again, so this
    // belongs in a child process and not in the test runner itself.
    const rlimit limit{rlim_t(used + bytes), rlim_t(used + bytes)};
    ::setrlimit(RLIMIT_DATA, &limit);
}

// Under AddressSanitizer a freed block waits in a quarantine (256 MiB by
// default) and still counts as data; this hands it back, so that the limit
// above measures what the decoder holds, not what it has let go.
void releaseFreedMemory() {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#endif
}

TEST(HostileInput, AnAnimationWithAHugeScreenOfTinyFramesPlaysInTheMemoryOfWhatItShows) {
    TempDir dir;
    constexpr int kFrames = 600;
    const QByteArray gif = sparseGif({8192, 8192}, kFrames);
    // 600 frames of 23 bytes and 45 bytes around them make 13,845.
    ASSERT_LT(gif.size(), 16 * 1024);
    const QString path = dir.write(QStringLiteral("sparse.gif"), gif);
    const MediaInfo facts = readAnimationFacts(path);
    EXPECT_EQ(facts.kind, MediaKind::animated);
    EXPECT_EQ(facts.frameCount, kFrames);
    // A screen of 8192 x 8192 alone is 256 MiB of pixels; what is shown is 800 x 800.
    const test::ChildOutcome outcome = test::runInChild([&] {
        // Set before the decoder is opened, so that everything it allocates counts. 160 MiB cannot
        // hold the 256 MiB screen, but leaves ample room for frames of 800 x 800 x 4 = 2,560,000
        // bytes.
        limitMoreData(qint64(160) << 20);
        auto decoder = AnimationDecoder::open(path);
        if (!decoder || decoder->canvasSize() != QSize(8192, 8192)) return 1;
        for (int i = 0; i < kFrames; ++i) {
            const auto frame = decoder->next(QSize(800, 800));
            if (!frame || frame->image.size() != QSize(800, 800)) return 10;
            // Done after every frame: under AddressSanitizer about 65 freed frames would already
            // fill the 160 MiB.
            releaseFreedMemory();
        }
        // After the last frame next() must give nothing, although the file asks to loop; starting
        // over takes an explicit rewind().
        if (decoder->next(QSize(800, 800))) return 20;
        // And round again.
        if (!decoder->rewind() || !decoder->next(QSize(800, 800))) return 30;
        // Its still picture and thumbnail too.
        for (const int bound : {128, 1600}) {
            // Each step returns its own number, so the child's code tells which one failed; here
            // the bound is added to tell the two sizes apart.
            if (decodeImage(path, bound).bitmap.size() != QSize(bound, bound)) return 40 + bound;
            releaseFreedMemory();
        }
        return 0;
    });
    // A child that crashed or was killed has no meaningful code, so this is settled first.
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, 0);
}

}  // namespace
}  // namespace glimra
