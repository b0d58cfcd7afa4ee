/*
 * Exercises image decoding end to end: a test writes a picture with known content to disk, decodes
 * it with decodeImage under a pixel bound, and compares the bitmap, layout size, memory cost or
 * failure reason with values worked out by hand. The usual picture has four coloured quadrants, so
 * one check on the bitmap notices wrong colours as well as a wrong turn or mirroring. Files come
 * from Qt, from ImageMagick through the fixtures, or from bytes put together here when a layout
 * has to be exact. Each test that needs files declares its own TempDir, so no test depends on
 * another's files or on the order of running. The pure sizing functions are checked with tables of
 * numbers and need no files.
 */
#include "media/image_decoding.h"

#include "media/photo_fixtures.h"
#include "platform/regular_file.h"
#include "platform/tiff_grey_alpha.h"

#include <QBuffer>
#include <QDir>
#include <QtEndian>
#include <QtConcurrent>
#include <QFile>

#include <sys/stat.h>

namespace glimra {
namespace {

using test::TempDir;

// The tolerance is what showsQuadrants is given for that format: 0 where the colours must survive
// exactly, 8 for GIF's palette, and 40 to 60 where compression loses detail.
struct FormatCase {
    QString extension;
    int tolerance;
};

// The 64 x 48 picture is far below the bound of 1024, so nothing is scaled and bitmap, layout size
// and full size must all agree. The last entry repeats JPEG with a capital suffix, because file
// names may come in either case.
TEST(ImageDecoding, EveryPhotoFormatDecodesToItsSizeAndColours) {
    TempDir dir;
    const QImage picture = test::quadrantImage(64, 48);
    const std::vector<FormatCase> cases{
        {"jpg", 40}, {"jpeg", 40}, {"png", 0},  {"heic", 60}, {"heif", 60}, {"gif", 8},   {"tif", 0},
        {"tiff", 0}, {"bmp", 0},   {"webp", 60}, {"dng", 0},  {"cr2", 0},   {"cr3", 0},   {"nef", 0},
        {"arw", 0},  {"raf", 0},   {"orf", 0},  {"rw2", 0},   {"psd", 0},   {"JPG", 40},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.extension.toStdString());
        const QString path = test::writePhoto(dir, QStringLiteral("photo-") + c.extension, picture, c.extension);
        const DecodedImage decoded = decodeImage(path, 1024);
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.bitmap.size(), QSize(64, 48));
        EXPECT_EQ(decoded.size, QSizeF(64, 48));
        EXPECT_EQ(decoded.fullSize, QSize(64, 48));
        // The cost is the bitmap's bytes, here 64 * 48 * 4 = 12,288. It only holds while the
        // format stays at four bytes a pixel, which the next check pins down.
        EXPECT_EQ(decoded.cost, 64 * 48 * 4);
        EXPECT_EQ(decoded.bitmap.format(), QImage::Format_RGB32) << "4 bytes a pixel, ready to draw";
        EXPECT_TRUE(test::showsQuadrants(decoded.bitmap, c.tolerance));
        // The size is also asked for separately from the decode, and both answers have to match or
        // a layout made beforehand would shift once the bitmap arrives.
        EXPECT_EQ(orientedPixelSize(path), QSizeF(64, 48));
    }
}

TEST(ImageDecoding, OrientationsOneToEightComeOutUpright) {
    TempDir dir;
    // The source is a PNG, so the only loss in each case comes from the single JPEG encoding that
    // follows.
    const QString upright = dir.file(QStringLiteral("upright.png"));
    test::quadrantImage(64, 48).save(upright);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString name = QStringLiteral("o%1.jpg").arg(orientation);
        // The pixels are first stored turned or mirrored for the given orientation and the tag is
        // set on the finished file afterwards. Decoding has to undo exactly that, so all eight
        // files must come out as the same upright 64 x 48 picture.
        const QString path = test::convertTo(dir, name, QStringList{upright} << test::storeForOrientation(orientation)
                                                                             << QStringLiteral("-quality")
                                                                             << QStringLiteral("95"));
        test::setExifOrientation(path, orientation);
        const DecodedImage decoded = decodeImage(path, 2048);
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.bitmap.size(), QSize(64, 48));
        EXPECT_TRUE(test::showsQuadrants(decoded.bitmap, 40));
        EXPECT_EQ(orientedPixelSize(path), QSizeF(64, 48));
    }
}

TEST(ImageDecoding, OrientationIsReadFromEveryContainerThatStoresIt) {
    TempDir dir;
    // A quarter turn to the left makes the stored picture 48 x 64. Orientation 6 asks for a
    // quarter turn to the right on display, which brings back 64 x 48. A decoder that ignores the
    // tag fails on the size as well as on the colours.
    const QImage stored = test::quadrantImage(64, 48).transformed(QTransform().rotate(-90));
    struct Case {
        QString name;
        int tolerance;
    };
    for (const Case& c : {Case{"turned.png", 0}, Case{"turned.tif", 0}, Case{"turned.webp", 60}}) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = dir.file(c.name);
        // The null format lets Qt choose the encoder from the suffix, so one loop covers three
        // containers. The 95 matters for WebP, where it is the quality of a lossy encoding.
        ASSERT_TRUE(stored.save(path, nullptr, 95));
        test::setExifOrientation(path, 6);
        const DecodedImage decoded = decodeImage(path, 1024);
        EXPECT_EQ(decoded.bitmap.size(), QSize(64, 48));
        EXPECT_TRUE(test::showsQuadrants(decoded.bitmap, c.tolerance));
        EXPECT_EQ(orientedPixelSize(path), QSizeF(64, 48));
    }
    SCOPED_TRACE("camera raw");
    // Sensor data and preview are given the same turned picture, so the result must be upright
    // whichever of the two the decoder uses.
    const QString raw = dir.write(QStringLiteral("turned.dng"), test::dngBytes(stored, stored, 6));
    const DecodedImage decoded = decodeImage(raw, 1024);
    EXPECT_EQ(decoded.bitmap.size(), QSize(64, 48));
    EXPECT_TRUE(test::showsQuadrants(decoded.bitmap, 0));
    EXPECT_EQ(orientedPixelSize(raw), QSizeF(64, 48));
}

TEST(ImageDecoding, HalfTurnKeepsTheSizeQuarterTurnSwapsIt) {
    TempDir dir;
    // Both rows store the same 40 x 30 pixels. Orientation 3 is a half turn and leaves 40 x 30,
    // while 6 is a quarter turn and must report 30 x 40.
    for (const auto& [orientation, size] : {std::pair{3, QSizeF(40, 30)}, std::pair{6, QSizeF(30, 40)}}) {
        const QString path = dir.file(QStringLiteral("s%1.jpg").arg(orientation));
        // The pixels are left unset, since only the dimensions are looked at.
        QImage(40, 30, QImage::Format_RGB32).save(path);
        test::setExifOrientation(path, orientation);
        EXPECT_EQ(orientedPixelSize(path), size) << orientation;
    }
}

TEST(ImageDecoding, BoundedDecodesNeverExceedTheBoundAndNeverEnlarge) {
    TempDir dir;
    const QImage picture = test::quadrantImage(400, 300);
    const QStringList formats{"jpg", "png", "gif", "webp", "tif", "bmp", "heic", "psd", "dng"};
    struct Bound {
        int maxPixel;
        QSize expected;
    };
    // The bound limits the long side and the short side is rounded: at 399 it is 300 * 399 / 400 =
    // 299.25, so 299. At 1 it would be 0.75 and becomes 1, never an empty image. At 1000 the
    // picture keeps its 400 x 300, and 0 means no bound at all.
    const std::vector<Bound> bounds{{1, {1, 1}}, {128, {128, 96}}, {399, {399, 299}}, {400, {400, 300}},
                                    {1000, {400, 300}}, {0, {400, 300}}};
    // Each format is run through all the bounds because decoders can shrink in their own ways, and
    // their rounding must still lead to the same size.
    for (const QString& format : formats) {
        const QString path = test::writePhoto(dir, QStringLiteral("big-") + format, picture, format);
        for (const Bound& b : bounds) {
            SCOPED_TRACE((format + QStringLiteral(" at %1").arg(b.maxPixel)).toStdString());
            const DecodedImage decoded = decodeImage(path, b.maxPixel);
            ASSERT_FALSE(decoded.isNull());
            EXPECT_EQ(decoded.bitmap.size(), b.expected);
            EXPECT_EQ(decoded.cost, qint64(b.expected.width()) * b.expected.height() * 4);
        }
    }
}

TEST(ImageDecoding, LayoutSizeIsPixelSizeForThumbnailsAndFullSizeForDisplay) {
    TempDir dir;
    const QString wide = dir.file(QStringLiteral("wide.png"));
    QImage(2000, 1000, QImage::Format_RGB32).save(wide);
    // 512 is the last bound treated as a thumbnail, where the layout size is that of the small
    // bitmap. One pixel more and the layout size is that of the whole photo, 2000 x 1000, however
    // small the bitmap is.
    DecodedImage decoded = decodeImage(wide, 512);
    EXPECT_EQ(decoded.bitmap.size(), QSize(512, 256));
    EXPECT_EQ(decoded.size, QSizeF(512, 256));
    decoded = decodeImage(wide, 513);
    // The short side is 1000 * 513 / 2000 = 256.5, which rounds up to 257.
    EXPECT_EQ(decoded.bitmap.size(), QSize(513, 257));
    EXPECT_EQ(decoded.size, QSizeF(2000, 1000));

    // A 4000 x 3000 photo stored turned a quarter.
    const QString turned = dir.file(QStringLiteral("turned.jpg"));
    QImage(4000, 3000, QImage::Format_RGB32).save(turned);
    test::setExifOrientation(turned, 6);
    // The bound applies to the upright picture, 3000 x 4000, not to the stored one. The width is
    // 3000 * 1024 / 4000 = 768, and the cost 768 * 1024 * 4 = 3,145,728 bytes.
    decoded = decodeImage(turned, 1024);
    EXPECT_EQ(decoded.bitmap.size(), QSize(768, 1024));
    EXPECT_EQ(decoded.size, QSizeF(3000, 4000));
    EXPECT_EQ(decoded.cost, 3'145'728);
    // A thumbnail bound again, so the layout size follows the bitmap: 3000 * 128 / 4000 = 96 wide,
    // costing 96 * 128 * 4 = 49,152 bytes.
    decoded = decodeImage(turned, 128);
    EXPECT_EQ(decoded.bitmap.size(), QSize(96, 128));
    EXPECT_EQ(decoded.size, QSizeF(96, 128));
    EXPECT_EQ(decoded.cost, 49'152);

    // Smaller than the bound: its own size in both regimes.
    const QString small = dir.file(QStringLiteral("small.png"));
    QImage(64, 48, QImage::Format_RGB32).save(small);
    EXPECT_EQ(decodeImage(small, 128).size, QSizeF(64, 48));
    EXPECT_EQ(decodeImage(small, 2048).size, QSizeF(64, 48));
}

TEST(ImageDecoding, RawUsesItsPreviewWhenLargeEnoughElseDevelopsTheSensorData) {
    TempDir dir;
    // The preview is mirrored so that the test can tell which road was taken.
    const QImage mirroredPreview = test::quadrantImage(64, 48).mirrored(true, false);
    const QString path =
        dir.write(QStringLiteral("camera.nef"), test::dngBytes(test::quadrantImage(256, 192), mirroredPreview));

    // The preview is 64 x 48 and covers a bound of 32, so it is used without touching the sensor
    // data. Mirroring the result back before the check is what proves it: developed sensor data
    // would then show its quadrants on the wrong sides.
    DecodedImage decoded = decodeImage(path, 32);
    EXPECT_EQ(decoded.bitmap.size(), QSize(32, 24));
    EXPECT_TRUE(test::showsQuadrants(decoded.bitmap.mirrored(true, false), 0)) << "the preview";

    decoded = decodeImage(path, 100);  // preview too small, half size (128) is enough
    EXPECT_EQ(decoded.bitmap.size(), QSize(100, 75));
    EXPECT_TRUE(test::showsQuadrants(decoded.bitmap, 64)) << "the developed sensor data";

    // With no bound the 64 x 48 preview can't stand in for the photo, so the full 256 x 192 has to
    // be developed. The size asked for separately must also be the sensor's and not the preview's.
    decoded = decodeImage(path, 0);  // the whole photo: a full development
    EXPECT_EQ(decoded.bitmap.size(), QSize(256, 192));
    EXPECT_TRUE(test::showsQuadrants(decoded.bitmap, 64));
    EXPECT_EQ(orientedPixelSize(path), QSizeF(256, 192));

    // Cameras store their previews as JPEG.
    const QString jpegPreview = dir.write(
        QStringLiteral("camera.arw"), test::dngBytes(test::quadrantImage(256, 192), mirroredPreview, 1, true));
    // The same choice as for the uncompressed preview, but through a JPEG decoder, hence a
    // tolerance of 40 in place of 0.
    decoded = decodeImage(jpegPreview, 32);
    EXPECT_EQ(decoded.bitmap.size(), QSize(32, 24));
    EXPECT_TRUE(test::showsQuadrants(decoded.bitmap.mirrored(true, false), 40)) << "the JPEG preview";
}

TEST(ImageDecoding, PsdMergedImagesInEveryLayout) {
    TempDir dir;
    const QString source = dir.file(QStringLiteral("source.png"));
    test::quadrantImage(64, 48).save(source);
    struct Case {
        const char* name;
        QStringList options;
        int mode;  // as stored: 2 indexed, 3 RGB, 4 CMYK, 1 greyscale
        int depth;
    };
    // The cases cross colour mode, depth and compression, as each changes how the merged image is
    // read: 16-bit samples take two bytes, RLE rows have their own lengths, indexed pixels need
    // the palette, and CMYK has four planes to convert.
    const std::vector<Case> cases{
        {"rgb-rle", {"-type", "TrueColor", "-compress", "RLE"}, 3, 8},
        {"rgb-raw", {"-type", "TrueColor", "-compress", "None"}, 3, 8},
        {"rgb-16-bit", {"-type", "TrueColor", "-depth", "16"}, 3, 16},
        {"rgb-16-bit-raw", {"-type", "TrueColor", "-depth", "16", "-compress", "None"}, 3, 16},
        {"indexed", {"-type", "Palette"}, 2, 8},
        {"cmyk", {"-colorspace", "CMYK"}, 4, 8},
        {"cmyk-16-bit-raw", {"-colorspace", "CMYK", "-depth", "16", "-compress", "None"}, 4, 16},
        {"grey", {"-colorspace", "Gray"}, 1, 8},
        {"grey-16-bit-raw", {"-colorspace", "Gray", "-depth", "16", "-compress", "None"}, 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString psd =
            test::convertTo(dir, QLatin1String(c.name) + QStringLiteral(".psd"), QStringList{source} << c.options);
        QFile file(psd);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The PSD header is 26 bytes long and big-endian, with the depth in bytes 22 and 23 and
        // the mode in 24 and 25. The values here fit in the low byte, so reading bytes 23 and 25
        // is enough.
        const QByteArray header = file.read(26);
        ASSERT_EQ(header.size(), 26);
        // These two checks are about the fixture. If ImageMagick chose another mode or depth than
        // the case names, the test would pass without having covered that layout.
        ASSERT_EQ(quint8(header[25]), c.mode);
        ASSERT_EQ(quint8(header[23]), c.depth);
        const DecodedImage decoded = decodeImage(psd, 1024);
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.bitmap.size(), QSize(64, 48));
        if (c.mode != 1) {
            EXPECT_TRUE(test::showsQuadrants(decoded.bitmap, 2));
            continue;
        }
        // A grey picture has no coloured quadrants to look for, so it is compared with
        // ImageMagick's own grey version of the same source. The four points are the quadrant
        // centres, away from the edges, and red alone is enough because grey has equal channels.
        const QString reference = test::convertTo(dir, QLatin1String(c.name) + QStringLiteral(".png"),
                                                  {source, QStringLiteral("-colorspace"), QStringLiteral("Gray")});
        const QImage want(reference);
        for (const QPoint p : {QPoint(16, 12), QPoint(48, 12), QPoint(16, 36), QPoint(48, 36)})
            EXPECT_NEAR(decoded.bitmap.pixelColor(p).red(), want.pixelColor(p).red(), 2);
    }
}

// A PSD written by hand: raw (uncompressed) planes, and a layer section whose
// count says whether the first extra channel is the merged image's transparency.
QByteArray handMadePsd(int mode, int depth, int width, int height, const QList<QByteArray>& planes,
                       qint16 layerCount = 0) {
    // Writes the low bytes of a number with the highest first, as PSD stores them: be(300, 2)
    // gives 01 2C.
    auto be = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = bytes - 1; i >= 0; --i) out.append(char((v >> (8 * i)) & 0xFF));
        return out;
    };
    // The fixed header: signature, version 1, six reserved zeros, channel count, height before
    // width, depth and mode, 26 bytes in all. The channel count is taken from the planes, so an
    // extra plane is announced by passing it.
    QByteArray psd = QByteArray("8BPS") + be(1, 2) + QByteArray(6, '\0') + be(quint32(planes.size()), 2) +
                     be(quint32(height), 4) + be(quint32(width), 4) + be(quint32(depth), 2) + be(quint32(mode), 2);
    psd += be(0, 4) + be(0, 4);  // no colour mode data, no resources
    // The section is 6 bytes long: a 4-byte length of 2 for the layer information, then the 2-byte
    // count itself. A count of -1 is written as FF FF and reads back as negative. A count of 0
    // leaves the section empty.
    if (layerCount != 0) psd += be(6, 4) + be(2, 4) + be(quint16(layerCount), 2);
    else psd += be(0, 4);
    psd += be(0, 2);  // raw planes follow
    // Planes are appended as they are, with no check on length. The caller must supply full rows:
    // width * height bytes at 8 bits, and rows rounded up to whole bytes at 1 bit.
    for (const QByteArray& plane : planes) psd += plane;
    return psd;
}

TEST(ImageDecoding, PsdBitmapModeAndMattedTransparency) {
    TempDir dir;
    // 16 x 2 bitmap: the left half ink (1 bits, black), the right half paper.
    const QByteArray bits = QByteArray("\xFF\x00\xFF\x00", 4);
    // At one bit a pixel a row of 16 takes two bytes, FF for the left half and 00 for the right,
    // and two rows make the four bytes. Their length is given explicitly since the zero bytes
    // would otherwise end the string.
    DecodedImage decoded =
        decodeImage(dir.write(QStringLiteral("bitmap.psd"), handMadePsd(0, 1, 16, 2, {bits})), 1024);
    ASSERT_FALSE(decoded.isNull());
    // In bitmap mode a set bit is ink, so 1 is black, the reverse of the other modes, where higher
    // values are lighter.
    EXPECT_EQ(decoded.bitmap.pixelColor(2, 1), QColor(Qt::black));
    EXPECT_EQ(decoded.bitmap.pixelColor(12, 1), QColor(Qt::white));

    // Red at half cover, stored blended over white as Photoshop stores it.
    const int pixels = 4;
    // Pure red at alpha 128 over white keeps red at 255, while green and blue become 255 * (1 -
    // 128 / 255) = 127. The decoder has to take the white out again to get back to 0.
    const QList<QByteArray> planes{QByteArray(pixels, char(255)), QByteArray(pixels, char(127)),
                                   QByteArray(pixels, char(127)), QByteArray(pixels, char(128))};
    // The layer count of -1 is what makes the fourth plane count as transparency.
    decoded = decodeImage(dir.write(QStringLiteral("half.psd"), handMadePsd(3, 8, 2, 2, planes, -1)), 1024);
    ASSERT_FALSE(decoded.isNull());
    const QColor colour = decoded.bitmap.pixelColor(0, 0);
    // Alpha is stored as it is and must be exact. The colours go through a division when the white
    // is removed, so they may be off by rounding.
    EXPECT_EQ(colour.alpha(), 128);
    EXPECT_NEAR(colour.red(), 255, 2);
    EXPECT_NEAR(colour.green(), 0, 2);
    // Without a negative layer count the extra channel is a saved selection, not transparency.
    decoded = decodeImage(dir.write(QStringLiteral("selection.psd"), handMadePsd(3, 8, 2, 2, planes)), 1024);
    ASSERT_FALSE(decoded.isNull());
    // The same planes are now shown as stored: opaque, with green and blue still at 127 and no
    // white removed.
    EXPECT_EQ(decoded.bitmap.pixelColor(0, 0), QColor(255, 127, 127));
}

TEST(ImageDecoding, PsdRleRowsThatPackLongerThanNeededStillUnpackToOneRow) {
    // Some writers pack each byte as a run of its own and end rows with no-op
    // headers: longer than the shortest packing, still exactly one row.
    auto be = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = bytes - 1; i >= 0; --i) out.append(char((v >> (8 * i)) & 0xFF));
        return out;
    };
    const QImage picture = test::quadrantImage(8, 4);
    // Builds an RLE document around a given packing function, so that the three packings below
    // differ in nothing but their row data. Rows run plane by plane, all red rows first, then
    // green, then blue: 3 * 4 = 12 rows here.
    auto psdOf = [&](const std::function<QByteArray(const QByteArray&)>& pack) {
        QList<QByteArray> rows;
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < picture.height(); ++y) {
                QByteArray row;
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor colour = picture.pixelColor(x, y);
                    row.append(char(c == 0 ? colour.red() : c == 1 ? colour.green() : colour.blue()));
                }
                rows.append(pack(row));
            }
        QByteArray psd = QByteArray("8BPS") + be(1, 2) + QByteArray(6, '\0') + be(3, 2) +
                         be(quint32(picture.height()), 4) + be(quint32(picture.width()), 4) + be(8, 2) + be(3, 2);
        psd += be(0, 4) + be(0, 4) + be(0, 4) + be(1, 2);  // no mode data, resources or layers; RLE
        // The table with the packed length of each row comes before any row data, so it takes a
        // pass of its own. The lengths are those after packing, and they alone tell the reader
        // where a row ends.
        for (const QByteArray& row : rows) psd += be(quint32(row.size()), 2);
        for (const QByteArray& row : rows) psd += row;
        return psd;
    };
    // Header 0 means one literal byte follows, and 0x80 is a header that does nothing. A row of 8
    // becomes 8 * 2 + 3 = 19 bytes, where a single literal run would take 9, so a limit based on
    // the shortest packing would wrongly refuse it.
    auto byteByByte = [](const QByteArray& row) {
        QByteArray packed;
        for (const char byte : row) packed += QByteArray(1, '\0') + byte;
        return packed + QByteArray(3, '\x80');
    };
    // A header of n announces n + 1 literal bytes. With 8 it announces 9, and all 9 are there, so
    // the only thing wrong is that they don't fit in a row of 8.
    auto overrunning = [](const QByteArray& row) { return QByteArray(1, char(row.size())) + row + row.first(1); };
    // The header 7 announces a full row of 8 bytes, but only two follow before the row's stated
    // length ends.
    auto cutShort = [](const QByteArray& row) { return QByteArray(1, char(row.size() - 1)) + row.first(2); };

    TempDir dir;
    const DecodedImage decoded = decodeImage(dir.write(QStringLiteral("long-rows.psd"), psdOf(byteByByte)), 1024);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.bitmap.size(), picture.size());
    EXPECT_TRUE(test::showsQuadrants(decoded.bitmap, 0));
    // A run that would write past its row, and a row whose bytes end early, stay refused.
    for (const auto& [name, pack] : {std::pair{"overrun.psd", std::function<QByteArray(const QByteArray&)>(overrunning)},
                                     std::pair{"cut.psd", std::function<QByteArray(const QByteArray&)>(cutShort)}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(decodeImage(dir.write(QLatin1String(name), psdOf(pack)), 1024).failure, DecodeFailure::corrupt);
    }
}

TEST(ImageDecoding, TopDownBitmapsShowUpright) {
    // A bitmap stored from its top row down says so with a negative height.
    const QImage picture = test::quadrantImage(8, 6);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "BMP"));
    const QByteArray bytes = buffer.data();
    // In a BMP header the start of the pixel data is at byte 10 and the height at byte 22, both
    // little-endian.
    const quint32 offset = qFromLittleEndian<quint32>(bytes.constData() + 10);
    const qint32 height = qFromLittleEndian<qint32>(bytes.constData() + 22);
    // A positive height shows that Qt wrote the rows from the bottom up, which the reversal below
    // relies on.
    ASSERT_EQ(height, picture.height());
    // The stride is derived from the file size, so padding at the end of rows is carried along
    // whatever the pixel depth.
    const qsizetype stride = (bytes.size() - offset) / height;
    QByteArray topDown = bytes.first(offset);
    // The last stored row is the top of the picture, so copying from the end puts the top row
    // first. Reversed rows and the negative height belong together: either one alone would
    // describe a picture upside down.
    for (int y = height - 1; y >= 0; --y) topDown += bytes.mid(offset + y * stride, stride);
    qToLittleEndian<qint32>(-height, topDown.data() + 22);

    TempDir dir;
    const QString path = dir.write(QStringLiteral("top-down.bmp"), topDown);
    EXPECT_EQ(orientedPixelSize(path), QSizeF(8, 6));
    // One bound leaves the bitmap at 8 x 6 and the other shrinks it to 4 x 3, so both the plain
    // and the scaled decode must handle the row order.
    for (const int bound : {1024, 4}) {
        const DecodedImage decoded = decodeImage(path, bound);
        ASSERT_FALSE(decoded.isNull()) << bound;
        EXPECT_EQ(decoded.bitmap.size(), bound == 4 ? QSize(4, 3) : QSize(8, 6));
        EXPECT_TRUE(test::showsQuadrants(decoded.bitmap, 8));
    }
}

// A grey JPEG of the size whose every block is flat mid-grey: a valid file of a
// few megabytes for any size, written straight as entropy-coded blocks.
QByteArray flatGreyJpeg(int width, int height) {
    QImage tile(8, 8, QImage::Format_Grayscale8);
    // 128 is the middle level that JPEG subtracts before its transform, so all coefficients of the
    // block are zero. The tile is encoded only for its headers and tables, and its own scan data
    // is dropped.
    tile.fill(128);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "JPEG", 100);
    const QByteArray small = buffer.data();
    // The size in the frame header; the scan data after the scan header.
    const qsizetype frame = small.indexOf("\xFF\xC0");
    QByteArray jpeg = small.first(small.indexOf("\xFF\xDA"));
    // After the two marker bytes of the frame header come a 2-byte length and one byte of
    // precision, which puts the height at offset 5 and the width at 7. JPEG numbers are
    // big-endian.
    qToBigEndian<quint16>(quint16(height), jpeg.data() + frame + 5);
    qToBigEndian<quint16>(quint16(width), jpeg.data() + frame + 7);
    const qsizetype scan = small.indexOf("\xFF\xDA");
    // The length in the scan header counts itself but not the marker, hence the extra 2. Copying
    // stops there, just before the tile's entropy-coded data.
    jpeg += small.mid(scan, 2 + qFromBigEndian<quint16>(small.constData() + scan + 2));
    // Each block: DC difference 0 ("00"), end of block ("1010"); four blocks fill
    // three bytes exactly, none of them 0xFF. The last byte is padded with 1 bits.
    const qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    // Four times 001010 is 00101000 10100010 10001010, or 28 A2 8A. For 17,000 x 17,000 there are
    // 2125 * 2125 = 4,515,625 blocks, so this writes about 3.4 MB and leaves one block over.
    jpeg += QByteArray("\x28\xA2\x8A", 3).repeated(qsizetype(blocks / 4));
    quint32 bits = 0;
    int count = 0;
    for (qint64 b = 0; b < blocks % 4; ++b, count += 6) bits = bits << 6 | 0b001010;
    if (count > 0) {
        // The leftover bits are rounded up to whole bytes: one block has 6 bits, so padded is 8
        // and 001010 becomes 00101011, or 2B. With no blocks left the branch is skipped and no
        // stray byte is added.
        const int padded = (count + 7) / 8 * 8;
        bits = bits << (padded - count) | ((1u << (padded - count)) - 1);
        for (int shift = padded - 8; shift >= 0; shift -= 8) jpeg.append(char((bits >> shift) & 0xFF));
    }
    return jpeg + QByteArray("\xFF\xD9", 2);
}

TEST(ImageDecoding, PhotosAboveThePixelCapShowWhereTheDecodeShrinksThem) {
    TempDir dir;
    // 17,000 x 17,000 is more than any decode may hold at full size; its JPEG
    // decodes at an eighth or a quarter of that for the filmstrip and the window.
    const QString path = dir.write(QStringLiteral("huge.jpg"), flatGreyJpeg(17000, 17000));
    // An eighth of 17,000 is 2125, enough for 128 but not for 2560, which needs the quarter at
    // 4250. The two bounds therefore cover both reduced sizes.
    for (const int bound : {128, 2560}) {
        SCOPED_TRACE(bound);
        const DecodedImage decoded = decodeImage(path, bound);
        // A null result should carry a failure, and the fallback only keeps the message printable
        // if it doesn't.
        ASSERT_FALSE(decoded.isNull()) << decodeFailureName(decoded.failure.value_or(DecodeFailure::cancelled));
        EXPECT_EQ(decoded.bitmap.size(), QSize(bound, bound));
        EXPECT_NEAR(decoded.bitmap.pixelColor(bound / 2, bound / 2).red(), 128, 4);
    }
    // The full image must be held to be edited: that stays refused.
    EXPECT_EQ(decodeImage(path, 0).failure, DecodeFailure::tooLarge);
    const auto source = ImageSource::open(path);
    ASSERT_TRUE(source);
    // The refusal must also hold when the file is opened as a source and the full image requested
    // directly. At four bytes a pixel it would take 1,156,000,000 bytes.
    EXPECT_EQ((*source)->decodeFullImage().failure(), DecodeFailure::tooLarge);
}

TEST(ImageDecoding, FullyTransparentPsdCompositeGivesNothingButOtherFormatsKeepIt) {
    TempDir dir;
    const QString source = dir.file(QStringLiteral("source.png"));
    test::quadrantImage(64, 48).save(source);
    // These ImageMagick options set the alpha of every pixel to 0 and leave the colours alone, so
    // the files differ only in their container.
    const QStringList clear{source, "-alpha", "set", "-channel", "A", "-evaluate", "set", "0", "+channel"};
    EXPECT_TRUE(decodeImage(test::convertTo(dir, QStringLiteral("blank.psd"), clear), 1024).isNull());
    EXPECT_TRUE(decodeImage(test::convertTo(dir, QStringLiteral("BLANK.PSD"), clear), 128).isNull());
    EXPECT_FALSE(decodeImage(test::convertTo(dir, QStringLiteral("blank.png"), clear), 1024).isNull());
    EXPECT_FALSE(decodeImage(test::convertTo(dir, QStringLiteral("blank.tif"), clear), 1024).isNull());

    // With some of it visible, the composite is shown with its transparency.
    const QString partial = test::convertTo(
        dir, QStringLiteral("partial.psd"),
        {source, "-alpha", "set", "-region", "32x48+0+0", "-channel", "A", "-evaluate", "set", "0", "+channel"});
    // The region limits the change to the left 32 columns, so the point at x = 8 is clear and the
    // one at x = 56 lies in the untouched green quadrant. Comparing with an opaque QColor checks
    // its alpha too.
    const DecodedImage decoded = decodeImage(partial, 1024);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.bitmap.pixelColor(8, 8).alpha(), 0);
    EXPECT_EQ(decoded.bitmap.pixelColor(56, 8), QColor(0, 255, 0));
}

TEST(ImageDecoding, IsFullyTransparentLooksAtAlphaOnly) {
    QImage clear(100, 100, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // A quarter of the pixels is opaque and the rest clear, so a mostly transparent picture must
    // still count as visible.
    QImage corner = clear;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) corner.setPixelColor(x, y, Qt::red);
    // Black without an alpha channel must not be mistaken for clear. A null image isn't
    // transparent either: there is nothing in it to judge.
    QImage opaque(100, 100, QImage::Format_RGB32);
    opaque.fill(Qt::black);
    EXPECT_TRUE(isFullyTransparent(clear));
    EXPECT_FALSE(isFullyTransparent(corner));
    EXPECT_FALSE(isFullyTransparent(opaque));
    EXPECT_FALSE(isFullyTransparent(QImage()));
}

TEST(ImageDecoding, TargetPixelSizeFollowsTheWindowWithinLimits) {
    struct Case {
        QSizeF content;
        qreal scale;
        int expected;
    };
    // The long side times the scale is rounded up and kept between 1024 and 6144: 800 * 2 = 1600
    // passes through, 400 * 2 = 800 is raised to 1024, and 3200 * 2 = 6400 is lowered to 6144.
    // Empty content gets the lower limit.
    const std::vector<Case> cases{
        {{800, 600}, 2, 1600}, {{400, 300}, 2, 1024}, {{3200, 1800}, 2, 6144},
        {{1000.2, 10}, 1.5, 1501},  // 1500.3 rounds up
        {{0, 0}, 1, 1024},
    };
    for (const Case& c : cases) EXPECT_EQ(targetPixelSize(c.content, c.scale), c.expected);
    // The cast picks the overload that takes a window. Without a window there is nothing to
    // measure, and the upper limit is used.
    EXPECT_EQ(targetPixelSize(static_cast<const QWindow*>(nullptr)), 6144);
}

TEST(ImageDecoding, FittedBoundIsTheFittedLongSideWithinTheWindowBound) {
    constexpr int kWindow = 2000;
    struct Case {
        const char* name;
        std::optional<QSizeF> photo;
        QSizeF box;
        int expected;
    };
    // The box is in device pixels, and the side that is tighter decides. For 6000 x 4000 in 1100 x
    // 640 that is the height, giving 640 * 6000 / 4000 = 960. A photo smaller than the box isn't
    // enlarged, and an unknown or empty size falls back to the window's bound. The tiny photo gets
    // 513, one above the largest thumbnail bound, so its layout size remains that of the full
    // photo.
    const std::vector<Case> cases{
        {"landscape held by the height", QSizeF(6000, 4000), {1100, 640}, 960},
        {"portrait", QSizeF(3000, 4000), {1100, 640}, 640},
        {"a side that rounds", QSizeF(3000, 2001), {1100, 641}, 961},  // 960.98...
        {"smaller than the box: its own size", QSizeF(800, 600), {1100, 640}, 800},
        {"tiny: above the thumbnail bounds", QSizeF(100, 50), {1100, 640}, 513},
        {"a box beyond the window's bound", QSizeF(8000, 4000), {4000, 4000}, kWindow},
        {"size unknown", std::nullopt, {1100, 640}, kWindow},
        {"no frame yet", QSizeF(6000, 4000), {}, kWindow},
        {"an empty photo", QSizeF(0, 0), {1100, 640}, kWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fittedBound(c.photo, c.box, kWindow), c.expected);
    }
    // The decode at that bound is the fitted frame in device pixels.
    EXPECT_EQ(boundedSize(QSize(6000, 4000), 960), devicePixelSize(fittedSize(QSizeF(6000, 4000), {550, 320}), 2));
}

TEST(ImageDecoding, ManyDecodesRunAtOnce) {
    TempDir dir;
    const QImage picture = test::quadrantImage(200, 150);
    QStringList paths;
    for (const char* ext : {"jpg", "png", "heic", "dng", "psd", "webp", "tif", "gif"})
        paths << test::writePhoto(dir, QStringLiteral("many-") + ext, picture, ext);
    QStringList work;
    // Eight files repeated six times make 48 decodes, so different formats, and also the same
    // file, can be in work on several threads at once.
    for (int round = 0; round < 6; ++round) work += paths;
    // The worker returns a plain bool and leaves the reporting to the loop below, on the test's
    // own thread. Results come back in input order, which lets that loop name the file that
    // failed.
    const QList<bool> upright = QtConcurrent::blockingMapped(work, [](const QString& path) {
        const DecodedImage decoded = decodeImage(path, 100);
        return decoded.bitmap.size() == QSize(100, 75) && bool(test::showsQuadrants(decoded.bitmap, 60));
    });
    for (qsizetype i = 0; i < upright.size(); ++i) EXPECT_TRUE(upright[i]) << work[i].toStdString();
}

// A decode that gives nothing says why, so that a view can tell the user what
// is wrong with the file.
TEST(ImageDecoding, AFailedDecodeSaysWhy) {
    TempDir dir;
    const QString fifo = dir.file(QStringLiteral("pipe.jpg"));
    // Opening a pipe that has no writer normally blocks until one appears. The case therefore also
    // shows that decoding returns at all on something that isn't a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The start bytes make this recognisable as a JPEG, but the segment that follows claims 0x1111
    // = 4369 bytes in a file of 64. That separates damaged from unsupported, which the text file
    // stands for.
    QByteArray brokenJpeg("\xFF\xD8\xFF\xE0", 4);
    brokenJpeg += QByteArray(60, '\x11');
    // A well-formed header for 16 x 16 pixels with three channels of 8 bits, in mode 9, which is
    // Lab. Only the colour mode stands in the way, so the reason must be unsupported and not
    // corrupt.
    QByteArray psdInLab = QByteArray("8BPS") + QByteArray("\x00\x01", 2) + QByteArray(6, '\0') +
                          QByteArray("\x00\x03\x00\x00\x00\x10\x00\x00\x00\x10\x00\x08\x00\x09", 14);
    psdInLab += QByteArray(64, '\0');
    struct Case {
        const char* name;
        QString path;
        DecodeFailure reason;
    };
    // The files are written while this array is being built, apart from the first path, which is
    // deliberately left without one.
    const Case cases[] = {
        {"nothing there", dir.file(QStringLiteral("gone.jpg")), DecodeFailure::vanished},
        {"a FIFO", fifo, DecodeFailure::unreadable},
        {"a folder", dir.mkdir(QStringLiteral("folder.png")), DecodeFailure::unreadable},
        {"text", dir.write(QStringLiteral("notes.jpg"), "just some words"), DecodeFailure::unsupported},
        {"a Lab document", dir.write(QStringLiteral("lab.psd"), psdInLab), DecodeFailure::unsupported},
        {"damaged", dir.write(QStringLiteral("broken.jpg"), brokenJpeg), DecodeFailure::corrupt},
        {"declares 100,000 x 100,000", dir.write(QStringLiteral("huge.png"), test::pngDeclaring(100'000, 100'000)),
         DecodeFailure::tooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedImage decoded = decodeImage(c.path, 512);
        EXPECT_TRUE(decoded.isNull());
        // The reason must be present before the next line dereferences it, so this check ends the
        // test when it isn't. Names are then compared so that a mismatch prints words.
        ASSERT_TRUE(decoded.failure);
        EXPECT_STREQ(decodeFailureName(*decoded.failure), decodeFailureName(c.reason));
    }
}

TEST(ImageDecoding, CancelledDecodeGivesNothing) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("p.png"));
    test::quadrantImage(64, 48).save(path);
    CancelFlag given;
    // The flag is raised before the decode starts, which makes the outcome independent of timing.
    given.cancel();
    const DecodedImage cancelled = decodeImage(path, 128, given);
    EXPECT_TRUE(cancelled.isNull());
    // Cancelling is reported as a reason of its own, so a caller can tell a decode it gave up from
    // a file that can't be shown.
    EXPECT_EQ(cancelled.failure, DecodeFailure::cancelled);
    // The same file and bound with a fresh flag must succeed and carry no failure, which shows
    // that the flag alone stopped the first decode.
    const DecodedImage wanted = decodeImage(path, 128, CancelFlag());
    EXPECT_FALSE(wanted.isNull());
    EXPECT_FALSE(wanted.failure);
}

TEST(ImageDecoding, GreyTiffsWithTransparencyKeepItInEveryLayout) {
    TempDir dir;
    // Mid grey, its left half fully transparent.
    const QStringList picture{QStringLiteral("-size"),    QStringLiteral("48x32"),   QStringLiteral("xc:gray40"),
                              QStringLiteral("-alpha"),   QStringLiteral("set"),     QStringLiteral("-region"),
                              QStringLiteral("24x32+0+0"), QStringLiteral("-channel"), QStringLiteral("A"),
                              QStringLiteral("-evaluate"), QStringLiteral("set"),     QStringLiteral("0"),
                              QStringLiteral("+channel"), QStringLiteral("+region"), QStringLiteral("-type"),
                              QStringLiteral("GrayscaleAlpha")};
    auto define = [](const char* what) { return QStringList{QStringLiteral("-define"), QLatin1String(what)}; };
    struct Case {
        const char* name;
        QStringList options;
    };
    // The layouts differ in what the reader has to undo: compression, tiles (48 x 32 is six tiles
    // of 16 x 16), colour already multiplied by alpha, and inverted grey, where 102 is stored as
    // 255 - 102 = 153. All must lead to the same picture.
    const std::vector<Case> cases{
        {"8-bit", {QStringLiteral("-depth"), QStringLiteral("8")}},
        {"16-bit", {QStringLiteral("-depth"), QStringLiteral("16")}},
        {"8-bit LZW", {QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("-compress"), QStringLiteral("LZW")}},
        {"16-bit deflate",
         {QStringLiteral("-depth"), QStringLiteral("16"), QStringLiteral("-compress"), QStringLiteral("Zip")}},
        {"8-bit tiled", QStringList{QStringLiteral("-depth"), QStringLiteral("8")} + define("tiff:tile-geometry=16x16")},
        {"16-bit tiled", QStringList{QStringLiteral("-depth"), QStringLiteral("16")} + define("tiff:tile-geometry=16x16")},
        {"associated alpha", QStringList{QStringLiteral("-depth"), QStringLiteral("8")} + define("tiff:alpha=associated")},
        {"white is zero", QStringList{QStringLiteral("-depth"), QStringLiteral("8")} +
                              define("tiff:photometric=min-is-white")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            test::convertTo(dir, QStringLiteral("%1.tif").arg(QString::fromLatin1(c.name)), picture + c.options);
        // Grey and alpha, two samples a pixel.
        ASSERT_TRUE(tiffGreyAlphaLayout(RegularFile(path))) << "ImageMagick did not write grey with alpha";
        // Neither bound shrinks a 48 x 32 picture, but 128 is a thumbnail bound and 1024 is not,
        // so transparency is checked on both sides of that limit.
        for (const int bound : {128, 1024}) {
            const DecodedImage decoded = decodeImage(path, bound);
            ASSERT_FALSE(decoded.isNull());
            EXPECT_EQ(decoded.bitmap.size(), QSize(48, 32));
            EXPECT_EQ(decoded.bitmap.pixelColor(8, 16).alpha(), 0);
            const QColor shown = decoded.bitmap.pixelColor(40, 16);
            EXPECT_EQ(shown.alpha(), 255);
            // gray40 is 40 percent of 255, which is 102. Red and blue must then be equal, as the
            // picture has to stay neutral.
            EXPECT_NEAR(shown.red(), 102, 2);
            EXPECT_EQ(shown.red(), shown.blue());
        }
        // The editor gets the depth the file has, with its alpha (kept in colour when saved).
        const auto source = ImageSource::open(path);
        ASSERT_TRUE(source);
        const auto full = (*source)->decodeFullImage();
        ASSERT_TRUE(full);
        EXPECT_TRUE(full->hasAlphaChannel());
        // Four channels of 16 bits make 64 bits a pixel and four of 8 bits make 32. The list is
        // searched for a whole entry equal to 16, so the 16x16 in the tile option doesn't make the
        // 8-bit tiled case count as 16-bit.
        EXPECT_EQ(full->depth(), c.options.contains(QStringLiteral("16")) ? 64 : 32);
    }
}

}  // namespace
}  // namespace glimra
