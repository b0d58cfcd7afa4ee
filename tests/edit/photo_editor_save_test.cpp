// Saving edits against real files: every source format rendered, written and
// read back (pixels and metadata through exiftool), the names of copies, the
// replace with its backup in the Bin, and the failures that must leave the
// original byte for byte as it was with nothing hidden left beside it.

#include "edit/photo_editor.h"

#include "media/file_name_rules.h"
#include "media/photo_fixtures.h"
#include "media/temporary_files.h"
#include "platform/file_paths.h"
#include "platform/heif_encoder.h"
#include "platform/image_source.h"
#include "platform/safe_file_calls.h"
#include "support/child_process.h"
#include "support/fake_trash.h"
#include "support/temp_dir.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace glimra {
namespace {

using PhotoEditor::Edit;
using PhotoEditor::EditError;
using test::readFile;

// The default edit, for tests that care about the file and not the picture. The tests below count
// on it giving the whole photo unturned: the SVG case expects the full 1000 x 800, and the format
// cases expect the quadrants where they were.
const Edit kWhole{};

// Names beginning with a dot are left out by QDir unless Hidden is asked for, and System adds
// broken links and special files. Names come back rather than a count, so that a failing test can
// print them. A folder that does not exist also gives an empty list.
QStringList hiddenEntries(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".glimra-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

bool haveFixtureTools() {
    return test::haveTool(QStringLiteral("exiftool")) && test::haveTool(QStringLiteral("convert"));
}

// The file's metadata as exiftool reads it, values as numbers where it can.
QJsonObject metadataOf(const QString& path) {
    // The -j option prints a JSON array with one object for a file, hence at(0) below. The -n
    // option gives Orientation as 6 rather than as words, and coordinates as signed decimals.
    QByteArray out;
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    // After a failed run the parse gives an empty object, so the caller's own checks fail too
    // instead of crashing.
    EXPECT_EQ(test::runTool(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-n"), path}, &out), 0)
        << out.toStdString();
    return QJsonDocument::fromJson(out).array().at(0).toObject();
}

// Changes the fixture in place. Without -overwrite_original exiftool would keep the earlier file
// beside it under another name, and the tests that count or compare the files of a folder would
// see it. The assignments must come before the path they apply to.
void writeMetadata(const QString& path, const QStringList& assignments) {
    QByteArray log;
    EXPECT_EQ(test::runTool(QStringLiteral("exiftool"),
                            QStringList{QStringLiteral("-q"), QStringLiteral("-overwrite_original")} << assignments
                                                                                                   << path,
                            &log),
              0)
        << log.toStdString();
}

// EXIF stores a coordinate without a sign and puts the hemisphere in a tag of its own. Longitude
// 0.125 with reference W is therefore read back as -0.125, which shows that both tags were carried
// over.
const QStringList kGpsAndIptc{QStringLiteral("-GPSLatitude=51.5"),      QStringLiteral("-GPSLatitudeRef=N"),
                              QStringLiteral("-GPSLongitude=0.125"),    QStringLiteral("-GPSLongitudeRef=W"),
                              QStringLiteral("-Make=Glimra Test"),      QStringLiteral("-Model=Camera One"),
                              QStringLiteral("-DateTimeOriginal=2024:05:01 10:00:00"),
                              QStringLiteral("-IPTC:Keywords=beach"),   QStringLiteral("-IPTC:By-line=Ann Smith")};

// Checks the tags a save must keep and the ones it must rewrite. Orientation has to be 1, because
// the saved pixels are already upright and a viewer would otherwise turn them a second time. Width
// and height are those of the edited picture, not of the source.
void expectCarried(const QJsonObject& m, int width, int height) {
    EXPECT_EQ(m.value(QStringLiteral("Orientation")).toInt(), 1);
    // EXIF keeps coordinates as fractions of degrees, minutes and seconds, so the decimal that
    // comes back may differ in its last digits.
    EXPECT_NEAR(m.value(QStringLiteral("GPSLatitude")).toDouble(), 51.5, 1e-6);
    EXPECT_NEAR(m.value(QStringLiteral("GPSLongitude")).toDouble(), -0.125, 1e-6);  // west
    EXPECT_EQ(m.value(QStringLiteral("Make")).toString(), QStringLiteral("Glimra Test"));
    EXPECT_EQ(m.value(QStringLiteral("DateTimeOriginal")).toString(), QStringLiteral("2024:05:01 10:00:00"));
    EXPECT_EQ(m.value(QStringLiteral("ExifImageWidth")).toInt(), width);
    EXPECT_EQ(m.value(QStringLiteral("ExifImageHeight")).toInt(), height);
}

QImage readImage(const QString& path) {
    QImageReader reader(path);
    // Pixels are wanted as they are stored. If the reader applied the orientation tag, a file
    // saved on its side with a tag to correct it would pass as upright.
    reader.setAutoTransform(false);
    return reader.read();
}

TEST(PhotoEditorSave, AJpegCopyIsUprightCroppedAndKeepsItsMetadata) {
    if (!haveFixtureTools()) GTEST_SKIP() << "exiftool and ImageMagick make the fixtures";
    test::TempDir dir;
    // Stored on its side with orientation 6: shown 30 x 40, the quadrant picture upright.
    const QImage shown = test::quadrantImage(30, 40);
    const QString photo = dir.file(QStringLiteral("beach.jpg"));
    // Turning the 30 x 40 picture back by 90 degrees stores 40 x 30 pixels, which orientation 6
    // tells a viewer to turn 90 degrees clockwise. The tag and the pixels together give the
    // upright picture again.
    ASSERT_TRUE(shown.transformed(QTransform().rotate(-90)).save(photo, "JPEG", 95));
    // The # after the tag name makes exiftool take the value as the raw number 6 instead of
    // looking it up among its printed names.
    writeMetadata(photo, QStringList(kGpsAndIptc) << QStringLiteral("-Orientation#=6"));
    const QByteArray original = readFile(photo);

    // The size is that of the photo as shown, so 30 x 40 although the file stores 40 x 30. Crops
    // are fractions of this size: half of the width is 15 pixels at full height.
    ASSERT_EQ(PhotoEditor::pixelSize(photo), QSizeF(30, 40));
    const auto saved = PhotoEditor::saveCopy(Edit{{0, 0, 0.5, 1}, 0, false, {}}, photo);
    ASSERT_TRUE(saved) << PhotoEditor::description(saved.error()).toStdString();
    EXPECT_EQ(*saved, dir.file(QStringLiteral("beach edited.jpg")));

    // The left half of the photo as shown: red over blue.
    const QImage image = readImage(*saved);
    ASSERT_EQ(image.size(), QSize(15, 40));
    // In the 15 x 40 result each colour fills 20 rows, so rows 10 and 30 are the middles, far from
    // the border where JPEG mixes red and blue. The limits below are loose because JPEG does not
    // keep exact values.
    const QColor top = image.pixelColor(7, 10), bottom = image.pixelColor(7, 30);
    EXPECT_GT(top.red(), 200);
    EXPECT_LT(top.blue(), 60);
    EXPECT_GT(bottom.blue(), 200);
    EXPECT_LT(bottom.red(), 60);

    const QJsonObject m = metadataOf(*saved);
    expectCarried(m, 15, 40);
    EXPECT_EQ(m.value(QStringLiteral("Keywords")).toString(), QStringLiteral("beach"));
    EXPECT_EQ(m.value(QStringLiteral("By-line")).toString(), QStringLiteral("Ann Smith"));
    // A thumbnail taken over from the source would still show the photo before the crop.
    EXPECT_FALSE(m.contains(QStringLiteral("ThumbnailImage")));
    EXPECT_EQ(readFile(photo), original);
    EXPECT_TRUE(hiddenEntries(dir.path()).isEmpty());
}

TEST(PhotoEditorSave, SixteenBitPngKeepsItsDepthAlphaAndMetadata) {
    if (!haveFixtureTools()) GTEST_SKIP() << "exiftool and ImageMagick make the fixtures";
    test::TempDir dir;
    QImage deep(3, 2, QImage::Format_RGBA64);
    // An 8-bit channel widened to 16 bits has two equal bytes: 0x12 becomes 0x1212. Values such as
    // 0x1234 therefore cannot survive a trip through 8 bits, and an exact comparison finds the
    // loss.
    deep.fill(QColor::fromRgba64(0x1234, 0x5678, 0x9ABC, 0xFFFF));
    deep.setPixelColor(2, 0, QColor::fromRgba64(0, 0, 0, 0));
    const QString photo = dir.file(QStringLiteral("deep.png"));
    ASSERT_TRUE(deep.save(photo));
    writeMetadata(photo, kGpsAndIptc);

    // One turn is a quarter clockwise, so 3 x 2 becomes 2 x 3. A source pixel (x, y) lands at
    // (height - 1 - y, x), which puts the clear pixel (2, 0) at (1, 2).
    const auto saved = PhotoEditor::saveCopy(Edit{{0, 0, 1, 1}, 1, false, {}}, photo);
    ASSERT_TRUE(saved) << PhotoEditor::description(saved.error()).toStdString();
    EXPECT_EQ(*saved, dir.file(QStringLiteral("deep edited.png")));
    const QImage image = readImage(*saved);
    ASSERT_EQ(image.size(), QSize(2, 3));
    // The reader may hand over either layout of 16-bit pixels. Both serve here, since multiplying
    // by alpha leaves an opaque pixel as it is and the other one checked has alpha 0.
    EXPECT_TRUE(image.format() == QImage::Format_RGBA64 || image.format() == QImage::Format_RGBA64_Premultiplied)
        << image.format();
    // Values no 8-bit file can hold, and the transparent corner turned to the bottom right.
    EXPECT_EQ(quint64(image.pixelColor(0, 0).rgba64()), quint64(QColor::fromRgba64(0x1234, 0x5678, 0x9ABC).rgba64()));
    EXPECT_EQ(image.pixelColor(1, 2).alpha(), 0);

    const QJsonObject m = metadataOf(*saved);
    EXPECT_EQ(m.value(QStringLiteral("BitDepth")).toInt(), 16);
    expectCarried(m, 2, 3);
    EXPECT_EQ(m.value(QStringLiteral("Keywords")).toString(), QStringLiteral("beach"));
}

// The picture as the program reads it to edit it: full size, its own depth.
QImage fullDecodeOf(const QString& path) {
    // Goes through the program's own reader rather than QImageReader, so that HEIC is covered and
    // a test compares what the editor itself would see. A failure to open and a failure to decode
    // both end as a null image, which callers must check before they look at pixels.
    const auto opened = ImageSource::open(path);
    if (!opened) return QImage();
    DecodeResult<QImage> decoded = (*opened)->decodeFullImage();
    return decoded ? std::move(decoded).value() : QImage();
}

// One pixel of a fixture, no two alike, with every kind of alpha: opaque,
// invisible, faint (which a trip through premultiplied pixels changes), and
// rgba(40, 120, 200, 0.8) at the top left. Eight-bit values are multiples of
// 257, so that they are the same in 8 and 16 bits.
QRgba64 fixturePixel(int x, int y, bool deep, bool grey, bool alpha) {
    // Both forms wrap round instead of overflowing the channel. For n = 7 the 8-bit form gives 7 *
    // 37 = 259, wrapped to 3 and widened to 771. The deep form for n = 1 gives 2719 + 291 = 3010,
    // which is no multiple of 257 and so needs more than 8 bits.
    auto level = [deep](int n) { return quint16(deep ? (n * 2719 + 0x0123) & 0xFFFF : (n * 37 & 0xFF) * 257); };
    // Alpha 0.8 is 204 of 255, and 204 * 257 = 52428, so that entry is the same in both tables.
    // The deep table has 1 and 300 besides, faint values that 8 bits cannot hold.
    static constexpr std::array<quint16, 6> kAlphas8{65535, 0, 204 * 257, 1 * 257, 3 * 257, 128 * 257};
    static constexpr std::array<quint16, 6> kAlphas16{65535, 0, 52428, 1, 300, 40000};
    if (x == 0 && y == 0)
        return grey ? QRgba64::fromRgba64(120 * 257, 120 * 257, 120 * 257, alpha ? (deep ? 52428 : 204 * 257) : 65535)
                    : QRgba64::fromRgba64(40 * 257, 120 * 257, 200 * 257, alpha ? (deep ? 52428 : 204 * 257) : 65535);
    // The channels grow at different rates along x and y, so swapped channels, a mirrored row or a
    // wrong turn change the values found at a position. Grey pixels repeat the red level in all
    // three channels, as a grey decoder would give them.
    const quint16 r = level(x * 5 + y * 3 + 1), g = grey ? r : level(x * 7 + y * 13 + 5), b = grey ? r : level(x + y * 17);
    // There are six alphas and a row moves the start by five, so the pattern shifts by one place
    // from row to row: row 1 begins with entry 5, row 2 with entry 4. Without the shift a column
    // would meet the same alpha in row after row.
    const size_t cycle = size_t(x + y * 5) % kAlphas8.size();
    return QRgba64::fromRgba64(r, g, b, alpha ? (deep ? kAlphas16 : kAlphas8)[cycle] : 65535);
}

// The same pixels, an invisible one whatever its colour. A reader that gives
// 8-bit premultiplied pixels (Qt's, for TIFF) holds no more than those: such
// pixels are compared premultiplied.
::testing::AssertionResult samePixels(QImage actual, QImage expected, int skipFromRow = -1, int skipToRow = -1) {
    // Premultiplying rounds colours away, most of all at low alpha. If one side has been through
    // it, both are put through it, so that the same loss happens to each and equal pictures still
    // compare equal. The images are taken by value because they are converted here.
    if (actual.format() == QImage::Format_ARGB32_Premultiplied ||
        expected.format() == QImage::Format_ARGB32_Premultiplied) {
        actual = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        expected = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // Must come before the loops: they run over the size of the actual image and read the expected
    // one at the same places, which would be out of range in a smaller picture.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << ", want "
                                             << expected.width() << "x" << expected.height();
    for (int y = 0; y < actual.height(); ++y) {
        // Both ends belong to the gap: for a line drawn on row 12 the caller passes 11 and 13, and
        // rows 11, 12 and 13 are left out.
        if (y >= skipFromRow && y <= skipToRow) continue;
        for (int x = 0; x < actual.width(); ++x) {
            // Comparing through rgba64 makes the pixel formats of the two sides irrelevant. A grey
            // 8-bit value v and a 16-bit colour pixel with v * 257 in all three channels are the
            // same colour.
            const QRgba64 a = actual.pixelColor(x, y).rgba64(), e = expected.pixelColor(x, y).rgba64();
            if (a == e || (a.alpha() == 0 && e.alpha() == 0)) continue;
            return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is rgba64(" << a.red() << ","
                                                 << a.green() << "," << a.blue() << "," << a.alpha() << "), want ("
                                                 << e.red() << "," << e.green() << "," << e.blue() << ","
                                                 << e.alpha() << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// The source as the edit shows it, worked out pixel by pixel: mirrored, turned
// clockwise, then the crop (in whole pixels of the turned photo).
QImage editedByHand(const QImage& source, int turns, bool mirrored, QRect crop) {
    // Straight 16-bit RGBA holds the values of the 8-bit and 16-bit formats without rounding, so
    // the expected picture loses nothing on its way. The order matters: mirroring after a quarter
    // turn would flip the other axis of the photo.
    QImage image = source.convertToFormat(QImage::Format_RGBA64);
    QImage out = image;
    if (mirrored)
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) out.setPixelColor(x, y, image.pixelColor(image.width() - 1 - x, y));
    // A clockwise turn swaps the sides, and the new pixel (x, y) comes from (y, height - 1 - x).
    // For a 24 x 18 photo the result is 18 x 24, and its top left pixel is the old bottom left one
    // at (0, 17).
    for (int t = 0; t < turns; ++t) {
        // The assignment keeps the last result alive as the source of this turn, before out is
        // given a fresh image of the swapped size.
        image = out;
        out = QImage(image.height(), image.width(), QImage::Format_RGBA64);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) out.setPixelColor(x, y, image.pixelColor(y, image.height() - 1 - x));
    }
    // A null rectangle stands for no crop. It is measured in the turned picture, which is why it
    // is applied last.
    return crop.isNull() ? out : out.copy(crop);
}

// Runs the formats below through the edits below, once as a copy and once as a replacement, and
// compares the decoded result with editedByHand. The photo is wider than it is high, so a quarter
// turn that is missing shows in the size alone.
TEST(PhotoEditorSave, AnEditKeepsEveryPixelAtEveryDepthWithAndWithoutAlpha) {
    if (!haveFixtureTools()) GTEST_SKIP() << "ImageMagick makes the grey fixtures with alpha";
    constexpr int kWidth = 24, kHeight = 18;
    struct Photo {
        const char* name;
        const char* extension;
        bool deep, grey, alpha;
        // Grey with alpha has no Qt format: ImageMagick writes it.
        bool greyAlphaFile = false;
    };
    // TIFF and PNG lose nothing, so results can be compared exactly. The last flag marks the files
    // that ImageMagick has to make, and those are the ones with grey and alpha both set.
    const Photo photos[] = {
        {"8-bit colour", "png", false, false, false},
        {"8-bit colour with alpha", "png", false, false, true},
        {"16-bit colour", "png", true, false, false},
        {"16-bit colour with alpha", "png", true, false, true},
        {"8-bit grey", "png", false, true, false},
        {"16-bit grey", "png", true, true, false},
        {"8-bit grey with alpha", "png", false, true, true, true},
        {"16-bit grey with alpha", "png", true, true, true, true},
        {"8-bit colour TIFF", "tif", false, false, false},
        {"8-bit colour TIFF with alpha", "tif", false, false, true},
        {"16-bit colour TIFF", "tif", true, false, false},
        {"16-bit colour TIFF with alpha", "tif", true, false, true},
        {"8-bit grey TIFF", "tif", false, true, false},
        {"16-bit grey TIFF", "tif", true, true, false},
        {"8-bit grey TIFF with alpha", "tif", false, true, true, true},
        {"16-bit grey TIFF with alpha", "tif", true, true, true, true},
    };
    // A bold line on a photo 18 pixels across is one pixel wide: at 12.5 of 24
    // rows it covers row 12 of the turned photo and nothing else.
    const Mark line = Mark::make(Mark::Pen{{QPointF(0, 12.5 / 24), QPointF(1, 12.5 / 24)}}, MarkColour::red,
                                 MarkWidth::bold);
    // Holds an edit beside the same change spelled out for editedByHand. The two differ in units:
    // the edit crops in fractions and may turn by -1, while here the crop is in pixels and turns
    // count clockwise from zero up.
    struct Change {
        const char* name;
        Edit edit;
        int turns;
        bool mirrored;
        QRect crop;  // in pixels of the turned photo; null: all of it
        int markedRow = -1;
    };
    // Worked out for the second entry: turned, the photo is 18 x 24, so a crop at 1/3 and 0.25
    // with half of each side starts at (6, 6) and measures 9 x 12. One turn back equals three
    // turns forward.
    const Change changes[] = {
        {"turned", Edit{{0, 0, 1, 1}, 1, false, {}}, 1, false, {}},
        {"mirrored, turned back and cropped", Edit{{1.0 / 3, 0.25, 0.5, 0.5}, -1, true, {}}, 3, true, {6, 6, 9, 12}},
        {"turned and marked up", Edit{{0, 0, 1, 1}, 1, false, {line}}, 1, false, {}, 12},
    };

    for (const Photo& p : photos) {
        SCOPED_TRACE(p.name);
        // The pixel format decides what the encoder writes, so a photo without alpha is drawn in a
        // format that has none. Grey with alpha is drawn as colour with three equal channels,
        // which ImageMagick then reduces to one.
        QImage drawn(kWidth, kHeight,
                     p.grey && !p.alpha ? (p.deep ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8)
                     : p.alpha          ? (p.deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32)
                                        : (p.deep ? QImage::Format_RGBX64 : QImage::Format_RGB32));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                drawn.setPixelColor(x, y, QColor::fromRgba64(fixturePixel(x, y, p.deep, p.grey, p.alpha)));

        for (const Change& c : changes) {
            SCOPED_TRACE(c.name);
            for (const bool replace : {false, true}) {
                SCOPED_TRACE(replace ? "Replace Original" : "Save a Copy");
                // A fresh folder for each save: an earlier copy would take the name of the next
                // one, and a replaced photo would no longer be the fixture.
                test::TempDir dir;
                test::FakeTrash trash(dir.file(QStringLiteral("bin")));
                const QString photo = dir.file(QStringLiteral("photo.") + QLatin1String(p.extension));
                if (p.greyAlphaFile) {
                    const QString colour = dir.file(QStringLiteral("colour.png"));
                    ASSERT_TRUE(drawn.save(colour));
                    const QString depth = QString::fromLatin1(p.deep ? "16" : "8");
                    const bool png = QLatin1String(p.extension) == QLatin1String("png");
                    // PNG and TIFF need different options for the same thing. Colour type 4 is
                    // grey with alpha in PNG, while for TIFF the image type is named. Drawing goes
                    // by way of a lossless PNG, so the pixels that arrive are the ones drawn.
                    test::convertTo(dir, fileNameOf(photo),
                                    {colour, QStringLiteral("-depth"), depth,
                                     png ? QStringLiteral("-define") : QStringLiteral("-type"),
                                     png ? QStringLiteral("png:color-type=4") : QStringLiteral("GrayscaleAlpha")});
                    QFile::remove(colour);
                    // Checks the fixture before the editor. If ImageMagick had written colour, the
                    // case would pass or fail without having tried grey with alpha at all. In a
                    // TIFF the two samples of a pixel are the grey and the alpha.
                    const QJsonObject m = metadataOf(photo);
                    if (png) {
                        ASSERT_EQ(m.value(QStringLiteral("ColorType")).toInt(), 4);
                    } else {
                        ASSERT_EQ(m.value(QStringLiteral("SamplesPerPixel")).toInt(), 2);
                    }
                } else {
                    ASSERT_TRUE(drawn.save(photo));
                }
                // The comparison starts from the decoded file and not from the drawn image,
                // because decoding may already round, as with premultiplied TIFF pixels. Only what
                // the edit itself changes is to count.
                const QImage source = fullDecodeOf(photo);
                ASSERT_FALSE(source.isNull());
                ASSERT_EQ(source.hasAlphaChannel(), p.alpha);
                // Has to be read before the save, since a replacement puts other bytes under this
                // name.
                const QByteArray original = readFile(photo);

                const auto saved = replace ? PhotoEditor::replaceOriginal(c.edit, photo, trash)
                                           : PhotoEditor::saveCopy(c.edit, photo);
                ASSERT_TRUE(saved) << PhotoEditor::description(saved.error()).toStdString();
                if (replace) {
                    // An ASSERT, because the next line takes the first item and an empty list must
                    // stop the test there.
                    ASSERT_EQ(trash.items().size(), 1);
                    EXPECT_EQ(readFile(trash.items()[0].trashed), original);
                } else {
                    EXPECT_EQ(readFile(photo), original);
                }
                const QImage edited = fullDecodeOf(*saved);
                ASSERT_FALSE(edited.isNull());
                EXPECT_EQ(edited.hasAlphaChannel(), p.alpha);
                // The colour formats with 16 bits a channel use 64 bits a pixel, but 16-bit grey
                // uses 16, so it has to be recognised by its format.
                EXPECT_EQ(edited.depth() == 64 || edited.format() == QImage::Format_Grayscale16, p.deep)
                    << edited.format();
                if (p.grey && !p.alpha) {
                    EXPECT_TRUE(edited.format() == QImage::Format_Grayscale8 ||
                                edited.format() == QImage::Format_Grayscale16)
                        << edited.format();
                }
                EXPECT_TRUE(samePixels(edited, editedByHand(source, c.turns, c.mirrored, c.crop), c.markedRow - 1,
                                       c.markedRow + 1));
                if (c.markedRow >= 0) {
                    // The line itself: opaque, red, or the grey red is seen as.
                    const QColor ink = edited.pixelColor(edited.width() / 2, c.markedRow);
                    EXPECT_EQ(ink.alpha(), 255);
                    if (p.grey) {
                        EXPECT_EQ(ink.red(), ink.green());
                        EXPECT_EQ(ink.green(), ink.blue());
                    } else {
                        EXPECT_GT(ink.red(), 200);
                        EXPECT_LT(ink.green(), 80);
                    }
                }
                EXPECT_TRUE(hiddenEntries(dir.path()).isEmpty());
            }
        }
    }
}

// The largest difference of any channel between two images of one size, in
// 16-bit steps; the colour of invisible pixels does not count.
int largestDifference(const QImage& a, const QImage& b) {
    // Both images must have the same size, which the caller asserts first. The result runs from 0
    // to 65535, and one step of an 8-bit channel counts as 257.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgba64 p = a.pixelColor(x, y).rgba64(), q = b.pixelColor(x, y).rgba64();
            // Alpha is compared before invisible pixels are passed over, so a pixel that is clear
            // in one image and opaque in the other counts with the full 65535.
            largest = std::max(largest, qAbs(int(p.alpha()) - int(q.alpha())));
            if (p.alpha() == 0 && q.alpha() == 0) continue;
            for (const auto& [u, v] : {std::pair{p.red(), q.red()}, {p.green(), q.green()}, {p.blue(), q.blue()}})
                largest = std::max(largest, qAbs(int(u) - int(v)));
        }
    return largest;
}

// Covers formats whose encoder loses something, or whose copy changes format, so the result is
// held to a largest difference instead of exact equality. Depth, grey and alpha are still checked
// exactly.
TEST(PhotoEditorSave, OtherFormatsKeepTheDepthGreyAndAlphaTheyCanHold) {
    if (!haveFixtureTools() || !test::haveTool(QStringLiteral("heif-enc"))) GTEST_SKIP() << "heif-enc makes fixtures";
    constexpr int kWidth = 32, kHeight = 24;
    struct Case {
        const char* name;
        QString photo;  // the file's name
        bool deep, grey, alpha;
        QString copy;  // where Save a Copy puts it
        // Bits a channel HEVC stores, for HEIC.
        int heicBits = 0;
        // In 16-bit steps: lossy formats code the edit again.
        int tolerance = 0;
    };
    // The tolerances are whole 8-bit steps: 3 * 257 = 771 for JPEG and 8 * 257 = 2056 for HEIC.
    // The WebP case keeps the default of zero, because its copy is a PNG and loses nothing.
    const Case cases[] = {
        {"a grey JPEG", QStringLiteral("grey.jpg"), false, true, false, QStringLiteral("grey edited.jpg"), 0, 3 * 257},
        {"a lossless WebP with alpha, copied as PNG", QStringLiteral("web.webp"), false, false, true,
         QStringLiteral("web edited.png")},
        {"an 8-bit HEIC with alpha", QStringLiteral("IMG_8.heic"), false, false, true,
         QStringLiteral("IMG_8 edited.heic"), 8, 8 * 257},
        {"a 10-bit HEIC", QStringLiteral("IMG_10.heic"), true, false, false, QStringLiteral("IMG_10 edited.heic"), 10,
         8 * 257},
        {"a 10-bit HEIC with alpha", QStringLiteral("IMG_A.heic"), true, false, true,
         QStringLiteral("IMG_A edited.heic"), 10, 8 * 257},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passes over this case and not the whole test, so the JPEG and WebP cases still run where
        // HEIC cannot be encoded.
        if (c.heicBits && !canEncodeHeic()) continue;
        test::TempDir dir;
        // Smooth colours (lossy coders keep them close), the right third see-through.
        QImage drawn(kWidth, kHeight, c.alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The factors keep the ramps inside 16 bits without wrapping: red ends at 31 *
                // 2000 + 1000 = 63000, green at 58200, and blue falls to 21400. A wrap would make
                // a sharp edge, which lossy coders smear.
                const quint16 r = quint16(x * 2000 + 1000), g = c.grey ? r : quint16(y * 2500 + 700),
                              b = c.grey ? r : quint16(40000 - x * 600);
                // In whole numbers 2 * 32 / 3 is 21, so columns 21 to 31 are fully clear and the
                // rest are opaque.
                drawn.setPixelColor(x, y, QColor::fromRgba64(r, g, b, c.alpha && x >= 2 * kWidth / 3 ? 0 : 65535));
            }
        const QString photo = dir.file(c.photo);
        if (c.heicBits) {
            const QString png = dir.file(QStringLiteral("drawn.png"));
            // A deep case hands heif-enc a 16-bit PNG, so that the 10 bits it stores hold real
            // detail. From an 8-bit PNG the extra bits would say nothing about whether the depth
            // was kept.
            ASSERT_TRUE((c.deep ? drawn : drawn.convertToFormat(QImage::Format_ARGB32)).save(png));
            QByteArray log;
            ASSERT_EQ(test::runTool(QStringLiteral("heif-enc"),
                                    {QStringLiteral("-q"), QStringLiteral("95"), QStringLiteral("-b"),
                                     QString::number(c.heicBits), png, QStringLiteral("-o"), photo},
                                    &log),
                      0)
                << log.toStdString();
            QFile::remove(png);
        } else if (c.grey) {
            ASSERT_TRUE(drawn.convertToFormat(QImage::Format_Grayscale8).save(photo, "JPEG", 95));
        } else {
            // At quality 100 Qt's WebP writer codes without loss.
            ASSERT_TRUE(drawn.convertToFormat(QImage::Format_ARGB32).save(photo, "WEBP", 100));
        }
        const QImage source = fullDecodeOf(photo);
        ASSERT_FALSE(source.isNull());

        const auto saved = PhotoEditor::saveCopy(Edit{{0, 0, 1, 1}, 1, false, {}}, photo);
        ASSERT_TRUE(saved) << PhotoEditor::description(saved.error()).toStdString();
        EXPECT_EQ(*saved, dir.file(c.copy));
        const QImage edited = fullDecodeOf(*saved);
        ASSERT_FALSE(edited.isNull());
        EXPECT_EQ(edited.hasAlphaChannel(), c.alpha);
        // More than 8 bits a channel arrives as 64 bits a pixel, so this holds for 10-bit photos
        // and must fail for 8-bit ones. It cannot tell 10 bits from 16, which is why the stored
        // depth of a HEIC is read from the file below.
        EXPECT_EQ(edited.depth() == 64, c.deep) << edited.format();
        if (c.grey) {
            EXPECT_EQ(edited.format(), QImage::Format_Grayscale8);
        }
        if (c.heicBits) {
            EXPECT_EQ(metadataOf(*saved).value(QStringLiteral("BitDepthLuma")).toInt(), c.heicBits);
        }
        // Based on the decoded source, so the loss of the fixture's own first encoding is in both
        // images and the tolerance has to cover just the second one.
        const QImage expected = editedByHand(source, 1, false, {});
        ASSERT_EQ(edited.size(), expected.size());
        EXPECT_LE(largestDifference(edited, expected), c.tolerance);
    }
}

TEST(PhotoEditorSave, AGreyPngWithTransparencyKeepsItsTransparency) {
    if (!haveFixtureTools()) GTEST_SKIP() << "ImageMagick makes the fixture";
    test::TempDir dir;
    const QString photo = test::convertTo(
        dir, QStringLiteral("grey.png"),
        {QStringLiteral("-size"), QStringLiteral("4x4"), QStringLiteral("xc:gray60"), QStringLiteral("-alpha"),
         QStringLiteral("set"), QStringLiteral("-channel"), QStringLiteral("A"), QStringLiteral("-evaluate"),
         QStringLiteral("set"), QStringLiteral("50%"), QStringLiteral("+channel"), QStringLiteral("-define"),
         QStringLiteral("png:color-type=4")});
    // Without this check a fixture written as colour with alpha would make the test pass without
    // having tried the grey form.
    ASSERT_EQ(metadataOf(photo).value(QStringLiteral("ColorType")).toInt(), 4);

    const auto saved = PhotoEditor::saveCopy(kWhole, photo);
    ASSERT_TRUE(saved);
    // Half see-through grey, as it was: not grey laid over black.
    const QImage image = readImage(*saved);
    ASSERT_TRUE(image.hasAlphaChannel());
    // PNG is lossless and the edit changes nothing, so the colour must match exactly. The alpha
    // check after it is still needed: two pictures that both came out opaque would match as well.
    // It allows 0.01 because 8 bits hold no exact half, only 127 or 128 of 255.
    EXPECT_EQ(image.pixelColor(2, 2), readImage(photo).pixelColor(2, 2));
    EXPECT_NEAR(image.pixelColor(2, 2).alphaF(), 0.5, 0.01);
}

TEST(PhotoEditorSave, SixteenBitTiffStaysTiffWithItsMetadata) {
    if (!haveFixtureTools()) GTEST_SKIP() << "exiftool and ImageMagick make the fixtures";
    test::TempDir dir;
    const QString photo = test::convertTo(dir, QStringLiteral("scan.tif"),
                                          {QStringLiteral("-size"), QStringLiteral("8x6"),
                                           QStringLiteral("xc:rgb(10%,20%,30%)"), QStringLiteral("-depth"),
                                           QStringLiteral("16")});
    // The size tags are written with the source's 8 x 6 on purpose. After the crop they have to
    // read 4 x 6, so tags copied over unchanged are caught by expectCarried.
    writeMetadata(photo, QStringList(kGpsAndIptc) << QStringLiteral("-Orientation#=1")
                                                  << QStringLiteral("-ExifImageWidth=8")
                                                  << QStringLiteral("-ExifImageHeight=6"));

    const auto saved = PhotoEditor::saveCopy(Edit{{0, 0, 0.5, 1}, 0, false, {}}, photo);
    ASSERT_TRUE(saved) << PhotoEditor::description(saved.error()).toStdString();
    EXPECT_EQ(*saved, dir.file(QStringLiteral("scan edited.tif")));
    const QJsonObject m = metadataOf(*saved);
    EXPECT_EQ(m.value(QStringLiteral("FileType")).toString(), QStringLiteral("TIFF"));
    EXPECT_EQ(m.value(QStringLiteral("ImageWidth")).toInt(), 4);
    // exiftool gives one depth for each channel, as in 16 16 16, so the first two characters are
    // enough.
    EXPECT_EQ(m.value(QStringLiteral("BitsPerSample")).toString().left(2), QStringLiteral("16"));
    expectCarried(m, 4, 6);
    EXPECT_EQ(m.value(QStringLiteral("Keywords")).toString(), QStringLiteral("beach"));
}

TEST(PhotoEditorSave, AnEditKeepsTheColourProfileOfAPhotoInEveryOrientation) {
    if (!haveFixtureTools()) GTEST_SKIP() << "exiftool sets the orientations";
    test::TempDir dir;
    // Wide-gamut colours: the same numbers look different without the profile.
    const QColorSpace adobe(QColorSpace::AdobeRgb);
    // A space made from a white point, three primaries and a gamma, beside the ready-made one. It
    // shows that a profile is carried as it is, and not merely recognised as a well-known space.
    const QColorSpace built(QPointF(0.3127, 0.3290), QPointF(0.68, 0.32), QPointF(0.265, 0.69),
                            QPointF(0.15, 0.06), QColorSpace::TransferFunction::Gamma, 2.4);
    ASSERT_TRUE(built.isValid());
    struct Case {
        QString photo;
        QColorSpace space;
    };
    QList<Case> cases;
    QStringList orient;  // one exiftool run for every fixture: it starts slowly
    // Three formats, four orientations and two profiles make 24 photos. Orientation 1 is upright,
    // 3 is half a turn, and 6 and 8 are the two quarter turns, which swap the sides.
    for (const QString& extension : {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("tif")}) {
        for (const int orientation : {1, 3, 6, 8}) {
            for (const QColorSpace& space : {adobe, built}) {
                const QString name = QStringLiteral("%1-%2-%3.%1").arg(extension).arg(orientation).arg(
                    space == adobe ? QStringLiteral("adobe") : QStringLiteral("built"));
                QImage stored = test::quadrantImage(12, 8);
                // Attaches the profile without converting a pixel, so the photos made with the two
                // spaces hold the same numbers and differ in what those numbers mean.
                stored.setColorSpace(space);
                const QString photo = dir.file(name);
                ASSERT_TRUE(stored.save(photo, nullptr, 95));
                // The -execute option ends one command and starts the next within a single run. It
                // belongs between commands, so the first photo gets none, and the options are
                // repeated because they do not reach past it.
                if (!orient.isEmpty()) orient << QStringLiteral("-execute");
                orient << QStringLiteral("-q") << QStringLiteral("-overwrite_original")
                       << QStringLiteral("-Orientation#=%1").arg(orientation) << photo;
                cases.append({photo, space});
            }
        }
    }
    QByteArray log;
    // Has to run before the loop that saves, since until then the photos carry no orientation.
    ASSERT_EQ(test::runTool(QStringLiteral("exiftool"), orient, &log), 0) << log.toStdString();

    // Turned, mirrored, cropped and marked: every step that touches pixels.
    const Mark mark = Mark::make(Mark::Pen{{QPointF(0.1, 0.1), QPointF(0.9, 0.9)}}, MarkColour::red, MarkWidth::thin);
    const Edit edit{{0.1, 0, 0.8, 1}, 1, true, {mark}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fileNameOf(c.photo).toStdString());
        // If the fixture had no profile to begin with, the comparison after the save would test
        // nothing, so the source is checked first with the same equality.
        ASSERT_EQ(QImageReader(c.photo).read().colorSpace(), c.space) << "the fixture carries the profile";
        const auto saved = PhotoEditor::saveCopy(edit, c.photo);
        ASSERT_TRUE(saved) << PhotoEditor::description(saved.error()).toStdString();
        const QImage image = readImage(*saved);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.colorSpace(), c.space) << image.colorSpace().description().toStdString();
    }
}

TEST(PhotoEditorSave, AHeicPhotoStaysHeicUnderItsOwnExtension) {
    if (!haveFixtureTools() || !test::haveTool(QStringLiteral("heif-enc"))) GTEST_SKIP() << "heif-enc makes the fixture";
    if (!canEncodeHeic()) GTEST_SKIP() << "no HEIC encoder here";
    test::TempDir dir;
    // The upper-case extension is the point of this case: the copy has to be called IMG_1
    // edited.HEIC, with the case of the letters kept.
    const QString photo = test::writePhoto(dir, QStringLiteral("IMG_1"), test::quadrantImage(64, 48),
                                           QStringLiteral("HEIC"));
    writeMetadata(photo, kGpsAndIptc);
    const auto format = PhotoEditor::outputFormat(photo);
    // The last member is true where the photo can be written back in its own format. In the other
    // tests it is false for GIF, raw and SVG, which are saved in another format.
    EXPECT_EQ(format, (PhotoEditor::Format{ContentType::heic, QStringLiteral("HEIC"), true}));

    const auto saved = PhotoEditor::saveCopy(Edit{{0, 0, 1, 1}, 2, false, {}}, photo);
    ASSERT_TRUE(saved) << PhotoEditor::description(saved.error()).toStdString();
    EXPECT_EQ(*saved, dir.file(QStringLiteral("IMG_1 edited.HEIC")));
    const auto source = ImageSource::open(*saved);
    ASSERT_TRUE(source);
    EXPECT_EQ((*source)->type(), ContentType::heic);
    // Half a turn: the quadrants upside down, so yellow at the top left.
    const QImage image = *(*source)->createThumbnail(0);
    ASSERT_EQ(image.size(), QSize(64, 48));
    EXPECT_TRUE(test::showsQuadrants(image.transformed(QTransform().rotate(180)), 40));
    const QJsonObject m = metadataOf(*saved);
    EXPECT_NEAR(m.value(QStringLiteral("GPSLatitude")).toDouble(), 51.5, 1e-6);
    EXPECT_EQ(m.value(QStringLiteral("Make")).toString(), QStringLiteral("Glimra Test"));
    EXPECT_EQ(m.value(QStringLiteral("Orientation")).toInt(), 1);
}

TEST(PhotoEditorSave, OtherFormatsBecomeCopiesInAWritableFormat) {
    if (!haveFixtureTools()) GTEST_SKIP() << "ImageMagick makes the fixtures";
    struct Case {
        QString name, extension;
        PhotoEditor::Format format;
        QString copyName;
    };
    const PhotoEditor::Format png{ContentType::png, QStringLiteral("png"), false};
    const PhotoEditor::Format jpeg{ContentType::jpeg, QStringLiteral("jpg"), false};
    // Pairs the source with the format predicted before the save and the name found after it.
    // Pictures go to PNG and raw photos to JPEG, while a photo that is already JPEG keeps the
    // spelling of its own extension.
    const Case cases[] = {
        {QStringLiteral("Anim"), QStringLiteral("gif"), png, QStringLiteral("Anim edited.png")},
        {QStringLiteral("paint"), QStringLiteral("bmp"), png, QStringLiteral("paint edited.png")},
        {QStringLiteral("web"), QStringLiteral("webp"), png, QStringLiteral("web edited.png")},
        {QStringLiteral("layers"), QStringLiteral("psd"), png, QStringLiteral("layers edited.png")},
        // A raw photo is TIFF inside: it must never come back as a TIFF.
        {QStringLiteral("DSC_1"), QStringLiteral("NEF"), jpeg, QStringLiteral("DSC_1 edited.jpg")},
        {QStringLiteral("IMG_2"), QStringLiteral("dng"), jpeg, QStringLiteral("IMG_2 edited.jpg")},
        {QStringLiteral("photo"), QStringLiteral("jpeg"),
         PhotoEditor::Format{ContentType::jpeg, QStringLiteral("jpeg"), true}, QStringLiteral("photo edited.jpeg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension.toStdString());
        test::TempDir dir;
        const QString photo = test::writePhoto(dir, c.name, test::quadrantImage(40, 30), c.extension);
        EXPECT_EQ(PhotoEditor::outputFormat(photo), c.format);
        const auto saved = PhotoEditor::saveCopy(kWhole, photo);
        ASSERT_TRUE(saved) << PhotoEditor::description(saved.error()).toStdString();
        EXPECT_EQ(*saved, dir.file(c.copyName));
        // Reads the type from the saved file itself, so a copy with the right name and the wrong
        // contents is found.
        EXPECT_EQ(contentTypeOfFile(*saved), c.format.type);
        EXPECT_TRUE(test::showsQuadrants(readImage(*saved), 40));
    }
}

TEST(PhotoEditorSave, OutputFormatsFollowTheBytesNotTheName) {
    test::TempDir dir;
    const QImage image = test::quadrantImage(8, 8);
    const QString jpegNamedPng = dir.file(QStringLiteral("photo.png"));
    // The format is given to save() by name, so the extension has no say and the file ends up as
    // JPEG data under a PNG name.
    image.save(jpegNamedPng, "JPEG");
    const QString jpegWithoutExtension = dir.file(QStringLiteral("photo"));
    image.save(jpegWithoutExtension, "JPEG");
    const QString garbage = dir.write(QStringLiteral("broken.jpg"), "not a photo");
    const QString drawing = dir.write(QStringLiteral("logo.SVG"), "<svg/>");
    // The type comes from the contents and the extension from the name: the result stays JPEG and
    // still ends in png. Without an extension the answer uses jpeg, and bytes that are no photo
    // fall back to JPEG with the last member false.
    EXPECT_EQ(PhotoEditor::outputFormat(jpegNamedPng), (PhotoEditor::Format{ContentType::jpeg, QStringLiteral("png"), true}));
    EXPECT_EQ(PhotoEditor::outputFormat(jpegWithoutExtension),
              (PhotoEditor::Format{ContentType::jpeg, QStringLiteral("jpeg"), true}));
    EXPECT_EQ(PhotoEditor::outputFormat(garbage), (PhotoEditor::Format{ContentType::jpeg, QStringLiteral("jpg"), false}));
    EXPECT_EQ(PhotoEditor::outputFormat(drawing), (PhotoEditor::Format{ContentType::png, QStringLiteral("png"), false}));
}

TEST(PhotoEditorSave, AnSvgDrawingIsRenderedAtTwiceItsSizeWithoutMetadata) {
    if (!test::haveTool(QStringLiteral("exiftool"))) GTEST_SKIP() << "exiftool reads the result";
    test::TempDir dir;
    const QString drawing = dir.write(
        QStringLiteral("logo.svg"),
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="500" height="400"><rect width="500" height="400" fill="#0000ff"/></svg>)");
    const auto saved = PhotoEditor::saveCopy(kWhole, drawing);
    ASSERT_TRUE(saved) << PhotoEditor::description(saved.error()).toStdString();
    EXPECT_EQ(*saved, dir.file(QStringLiteral("logo edited.png")));
    EXPECT_EQ(readImage(*saved).size(), QSize(1000, 800));
    // Photos come back with Orientation set to 1, so the missing tag shows that no metadata was
    // made up for a drawing that had none.
    EXPECT_FALSE(metadataOf(*saved).contains(QStringLiteral("Orientation")));
}

TEST(PhotoEditorSave, CopiesTakeTheNextFreeNumberAndNeverReplaceOne) {
    test::TempDir dir;
    const QString photo = dir.file(QStringLiteral("Beach.jpg"));
    test::quadrantImage(8, 8).save(photo, "JPEG");
    // Any file under the name counts as taken, so plain text will do, and it makes an overwrite
    // easy to see. The numbering goes from no number straight to 2.
    dir.write(QStringLiteral("Beach edited.jpg"), "first");
    const auto second = PhotoEditor::saveCopy(kWhole, photo);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, dir.file(QStringLiteral("Beach edited 2.jpg")));
    EXPECT_EQ(readFile(dir.file(QStringLiteral("Beach edited.jpg"))), "first");

    // Number 2 was written by the save above, so the loop starts at 3 and fills the names up to
    // the limit. With none left the save must fail rather than replace a file or go past the
    // limit.
    for (int n = 3; n <= kMaxCopyNumber; ++n) dir.write(QStringLiteral("Beach edited %1.jpg").arg(n), "taken");
    const auto none = PhotoEditor::saveCopy(kWhole, photo);
    ASSERT_FALSE(none);
    EXPECT_EQ(PhotoEditor::description(none.error()), QStringLiteral("The edited photo could not be saved."));
    EXPECT_TRUE(hiddenEntries(dir.path()).isEmpty());
    EXPECT_EQ(readFile(dir.file(QStringLiteral("Beach edited 999.jpg"))), "taken");
}

TEST(PhotoEditorSave, ReplacingPutsTheEditInPlaceAndTheOriginalInTheBin) {
    test::TempDir dir;
    test::FakeTrash trash(dir.file(QStringLiteral("bin")));
    const QString folder = dir.mkdir(QStringLiteral("Holiday"));
    const QString photo = folder + QStringLiteral("/beach.jpg");
    ASSERT_TRUE(test::quadrantImage(40, 30).save(photo, "JPEG", 95));
    ::chmod(QFile::encodeName(photo).constData(), 0640);
    // Read after the photo is written and before it is replaced, to be compared with the file in
    // the Bin byte for byte.
    const QByteArray original = readFile(photo);

    const auto replaced = PhotoEditor::replaceOriginal(Edit{{0, 0, 1, 1}, 1, false, {}}, photo, trash);
    ASSERT_TRUE(replaced) << PhotoEditor::description(replaced.error()).toStdString();
    EXPECT_EQ(*replaced, photo);
    EXPECT_EQ(readImage(photo).size(), QSize(30, 40));
    struct stat st {};
    ::stat(QFile::encodeName(photo).constData(), &st);
    // The mask drops the file type and leaves the permission bits. Mode 0640 is neither the usual
    // 0644 of a new file nor the 0600 of a private temporary one, so it shows that the mode was
    // taken from the original.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(trash.items().size(), 1);
    EXPECT_EQ(trash.items()[0].original, photo);
    EXPECT_EQ(readFile(trash.items()[0].trashed), original);
    EXPECT_TRUE(hiddenEntries(folder).isEmpty());
}

TEST(PhotoEditorSave, ALinkedPhotoIsReplacedWhereItLivesAndTheLinkStays) {
    test::TempDir dir;
    test::FakeTrash trash(dir.file(QStringLiteral("bin")));
    const QString real = dir.file(QStringLiteral("real.jpg"));
    ASSERT_TRUE(test::quadrantImage(40, 30).save(real, "JPEG"));
    const QString link = dir.file(QStringLiteral("link.jpg"));
    ASSERT_TRUE(QFile::link(real, link));
    // The save is given the link and not the real path. Renaming a new file over the link's name
    // would turn the link into a plain file and leave the real photo unedited, and the two checks
    // below catch both.
    ASSERT_TRUE(PhotoEditor::replaceOriginal(Edit{{0, 0, 1, 1}, 1, false, {}}, link, trash));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readImage(real).size(), QSize(30, 40));
}

TEST(PhotoEditorSave, AnOriginalInAFormatThatCannotBeWrittenIsNeverReplaced) {
    if (!haveFixtureTools()) GTEST_SKIP() << "ImageMagick makes the fixtures";
    for (const QString& extension : {QStringLiteral("NEF"), QStringLiteral("gif"), QStringLiteral("psd")}) {
        SCOPED_TRACE(extension.toStdString());
        test::TempDir dir;
        test::FakeTrash trash(dir.file(QStringLiteral("bin")));
        const QString photo = test::writePhoto(dir, QStringLiteral("photo"), test::quadrantImage(40, 30), extension);
        const QByteArray original = readFile(photo);
        // Even an edit that changes nothing is refused. The refusal has to come before the
        // original is moved, so the Bin must be empty as well as the bytes unchanged.
        const auto refused = PhotoEditor::replaceOriginal(kWhole, photo, trash);
        ASSERT_FALSE(refused);
        EXPECT_EQ(PhotoEditor::description(refused.error()),
                  QStringLiteral("“photo.") + extension + QStringLiteral("” couldn’t be replaced."));
        EXPECT_EQ(readFile(photo), original);
        EXPECT_TRUE(trash.items().isEmpty());
        EXPECT_TRUE(hiddenEntries(dir.path()).isEmpty());
    }
}

TEST(PhotoEditorSave, SaveAsWritesOrReplacesTheChosenFile) {
    test::TempDir dir;
    const QString photo = dir.file(QStringLiteral("Holiday/beach.jpg"));
    dir.mkdir(QStringLiteral("Holiday"));
    ASSERT_TRUE(test::quadrantImage(40, 30).save(photo, "JPEG"));
    const QString elsewhere = dir.mkdir(QStringLiteral("Elsewhere"));
    const QString chosen = elsewhere + QStringLiteral("/beach edited.jpg");
    // The second round finds the file of the first in its way. Unlike saveCopy, this call must use
    // the chosen path as given, so it writes over the file and adds no number.
    for (const char* round : {"a new file", "over the file chosen again"}) {
        SCOPED_TRACE(round);
        const auto saved = PhotoEditor::writeReplacing(Edit{{0, 0, 0.5, 1}, 0, false, {}}, photo, chosen);
        ASSERT_TRUE(saved);
        EXPECT_EQ(*saved, chosen);
        EXPECT_EQ(readImage(chosen).size(), QSize(20, 30));
        EXPECT_TRUE(hiddenEntries(elsewhere).isEmpty());
    }
}

// Every way a save can fail leaves the original exactly as it was and nothing
// hidden beside it.
struct FailureFixture {
    test::TempDir dir;
    QString folder = dir.mkdir(QStringLiteral("Holiday"));
    QString photo = folder + QStringLiteral("/beach.jpg");
    QByteArray original;
    FailureFixture() {
        // Noise, so that its encoded form is large enough for a write to fail half way.
        QImage noise(200, 150, QImage::Format_RGB32);
        // The fixed seed gives the same noise, and so the same file size, in every run.
        QRandomGenerator random(24);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random.generate() | 0xFF000000u);
        noise.save(photo, "JPEG", 95);
        original = readFile(photo);
    }
    // Three separate checks, so a failure shows at once what went wrong: changed bytes, a hidden
    // leftover, or a visible file besides the photo. The last one finds a half-written copy that
    // already got its final name.
    void expectUntouched() const {
        EXPECT_EQ(readFile(photo), original);
        EXPECT_TRUE(hiddenEntries(folder).isEmpty()) << hiddenEntries(folder).join(' ').toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    }
};

enum class Save { copy, replace };

// Gives both kinds of save one result type, so the failure tests can loop over them. An empty
// optional means that the save succeeded, which those tests treat as the error.
std::optional<PhotoEditor::SaveError> save(Save kind, const QString& photo, Trash& trash) {
    const auto result = kind == Save::copy ? PhotoEditor::saveCopy(kWhole, photo)
                                           : PhotoEditor::replaceOriginal(kWhole, photo, trash);
    if (result) return std::nullopt;
    return result.error();
}

// A PNG that declares its size and holds no pixels: its size reads, nothing decodes.
QByteArray pngOfSize(quint32 width, quint32 height) {
    // After the header come two empty chunks. A PNG chunk is a four-byte length, a type, the data
    // and a checksum over type and data. With no data the length is zero and the checksum covers
    // the four letters of the type alone.
    QByteArray bytes = test::pngHeaderOnly(width, height);
    for (const char* type : {"IDAT", "IEND"}) {
        bytes.append(QByteArray(4, '\0')).append(type);
        const quint32 crc = test::pngCrc(QByteArray(type));
        // PNG stores numbers with the highest byte first, so the shift runs from 24 down to 0.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.append(char((crc >> shift) & 0xFF));
    }
    return bytes;
}

TEST(PhotoEditorSave, PhotosThatCannotBeReadOrAreTooLargeChangeNothing) {
    const QString tooLarge = PhotoEditor::description(EditError::tooLarge);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString copyError, replaceError;
    };
    // 10,000 x 10,001 is 100,010,000 pixels, a single row over the limit, so the case tests the
    // limit closely. The garbage gives different errors for the two kinds of save, while the large
    // PNG gives the same one, since its format could be written back.
    const Case cases[] = {
        // Bytes of no known format cannot be written back as themselves.
        {"not a photo", "garbage", PhotoEditor::description(EditError::unreadable),
         QStringLiteral("“beach.png” couldn’t be replaced.")},
        {"over 100 megapixels", pngOfSize(10'000, 10'001), tooLarge, tooLarge},
    };
    for (const Save kind : {Save::copy, Save::replace}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            FailureFixture f;
            test::FakeTrash trash(f.dir.file(QStringLiteral("bin")));
            // The fixture's JPEG makes way for the case's own file, and photo and original are
            // pointed at that one. Otherwise expectUntouched would count two files in the folder.
            QFile::remove(f.photo);
            f.photo = f.dir.write(QStringLiteral("Holiday/beach.png"), c.bytes);
            f.original = c.bytes;
            const auto failure = save(kind, f.photo, trash);
            ASSERT_TRUE(failure);
            EXPECT_EQ(PhotoEditor::description(*failure), kind == Save::copy ? c.copyError : c.replaceError);
            f.expectUntouched();
        }
    }
}

TEST(PhotoEditorSave, AFullDiskChangesNothing) {
    for (const Save kind : {Save::copy, Save::replace}) {
        FailureFixture f;
        // A file size limit makes every write past 10 kB fail, as a full disk does.
        const test::ChildOutcome outcome = test::runInChild([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            // Lowering the hard limit as well cannot be undone without privileges, and the signal
            // setting above holds for the whole process, which is why this runs in a child. The
            // signal has to be ignored first: by default it would end the process, whereas now the
            // write returns an error.
            const rlimit limit{10'000, 10'000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            test::FakeTrash trash(f.dir.file(QStringLiteral("bin")));
            const auto failure = save(kind, f.photo, trash);
            // The child reports through its exit code. Asking for cannotWrite in particular keeps
            // a save that failed for some other reason from passing as a full disk.
            return failure && std::get_if<EditError>(&*failure) &&
                           std::get<EditError>(*failure) == EditError::cannotWrite
                       ? 0
                       : 1;
        });
        // A child ended by a signal has no exit code worth reading, so a normal exit is required
        // first.
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.code, 0);
        f.expectUntouched();
    }
}

TEST(PhotoEditorSave, AReadOnlyFolderChangesNothing) {
    for (const Save kind : {Save::copy, Save::replace}) {
        FailureFixture f;
        ::chmod(QFile::encodeName(f.dir.path()).constData(), 0755);
        ::chmod(QFile::encodeName(f.folder).constData(), 0755);
        ::chmod(QFile::encodeName(f.photo).constData(), 0644);
        // The modes set above let other users read the folders and the photo but not write there.
        // The save can thus load the picture and fails when it has to create a file. A child is
        // used because the user change affects the whole process.
        const test::ChildOutcome outcome = test::runInChild([&] {
            // Root may write in spite of the modes, so the test means nothing without this step.
            // The separate code 100 tells a failed user change from a save that behaved wrongly.
            if (!test::dropToUnprivilegedUser()) return 100;
            test::FakeTrash trash(f.dir.file(QStringLiteral("bin")));
            const auto failure = save(kind, f.photo, trash);
            return failure && PhotoEditor::description(*failure) == QStringLiteral("The edited photo could not be saved.")
                       ? 0
                       : 1;
        });
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.code, 0);
        f.expectUntouched();
    }
}

// What another program does to the photo at the first change of the disk the
// save makes (its temporary file), while it renders.
QString g_photo, g_movedTo;
// Called at the disk steps of a save and acts at the first one alone. It takes its paths from the
// globals because it is installed as a plain function and can capture nothing. An empty target
// means delete, any other means rename.
void moveThePhotoAway() {
    // The flag is set in the child process, so the parent's copy stays false and the second round
    // starts afresh.
    static bool done = false;
    if (done) return;
    done = true;
    if (g_movedTo.isEmpty())
        QFile::remove(g_photo);
    else
        QFile::rename(g_photo, g_movedTo);
}

TEST(PhotoEditorSave, AnOriginalDeletedOrRenamedDuringTheSaveIsNotReplaced) {
    for (const bool rename : {false, true}) {
        SCOPED_TRACE(rename ? "renamed" : "deleted");
        FailureFixture f;
        test::FakeTrash trash(f.dir.file(QStringLiteral("bin")));
        // Both globals must be set before the child starts, because it works on a copy of the
        // parent's memory.
        g_photo = f.photo;
        g_movedTo = rename ? f.folder + QStringLiteral("/renamed.jpg") : QString();
        const test::ChildOutcome outcome = test::runInChild([&] {
            // Installed inside the child, so the hook is gone when the child ends and later tests
            // run without it.
            setDiskStepHook(&moveThePhotoAway);
            const auto result = PhotoEditor::replaceOriginal(kWhole, f.photo, trash);
            return !result && PhotoEditor::description(result.error()) == QStringLiteral("“beach.jpg” couldn’t be replaced.")
                       ? 0
                       : 1;
        });
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.code, 0);
        // Checked in the parent, since both processes see the same disk. The save must not bring a
        // photo back under a name that another program has just cleared.
        EXPECT_FALSE(QFileInfo::exists(f.photo));
        if (rename) {
            // The photo lives on under its new name, and its bytes must still be the original
            // ones, not the edit.
            EXPECT_EQ(readFile(g_movedTo), f.original);
        }
        EXPECT_TRUE(hiddenEntries(f.folder).isEmpty());
    }
}

}  // namespace
}  // namespace glimra
