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

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace glimra {
namespace {

using PhotoEditor::Edit;
using PhotoEditor::EditError;
using test::readFile;

const Edit kWhole{};

QStringList hiddenEntries(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".glimra-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

bool haveFixtureTools() {
    return test::haveTool(QStringLiteral("exiftool")) && test::haveTool(QStringLiteral("convert"));
}

// The file's metadata as exiftool reads it, values as numbers where it can.
QJsonObject metadataOf(const QString& path) {
    QByteArray out;
    EXPECT_EQ(test::runTool(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-n"), path}, &out), 0)
        << out.toStdString();
    return QJsonDocument::fromJson(out).array().at(0).toObject();
}

void writeMetadata(const QString& path, const QStringList& assignments) {
    QByteArray log;
    EXPECT_EQ(test::runTool(QStringLiteral("exiftool"),
                            QStringList{QStringLiteral("-q"), QStringLiteral("-overwrite_original")} << assignments
                                                                                                   << path,
                            &log),
              0)
        << log.toStdString();
}

const QStringList kGpsAndIptc{QStringLiteral("-GPSLatitude=51.5"),      QStringLiteral("-GPSLatitudeRef=N"),
                              QStringLiteral("-GPSLongitude=0.125"),    QStringLiteral("-GPSLongitudeRef=W"),
                              QStringLiteral("-Make=Glimra Test"),      QStringLiteral("-Model=Camera One"),
                              QStringLiteral("-DateTimeOriginal=2024:05:01 10:00:00"),
                              QStringLiteral("-IPTC:Keywords=beach"),   QStringLiteral("-IPTC:By-line=Ann Smith")};

void expectCarried(const QJsonObject& m, int width, int height) {
    EXPECT_EQ(m.value(QStringLiteral("Orientation")).toInt(), 1);
    EXPECT_NEAR(m.value(QStringLiteral("GPSLatitude")).toDouble(), 51.5, 1e-6);
    EXPECT_NEAR(m.value(QStringLiteral("GPSLongitude")).toDouble(), -0.125, 1e-6);  // west
    EXPECT_EQ(m.value(QStringLiteral("Make")).toString(), QStringLiteral("Glimra Test"));
    EXPECT_EQ(m.value(QStringLiteral("DateTimeOriginal")).toString(), QStringLiteral("2024:05:01 10:00:00"));
    EXPECT_EQ(m.value(QStringLiteral("ExifImageWidth")).toInt(), width);
    EXPECT_EQ(m.value(QStringLiteral("ExifImageHeight")).toInt(), height);
}

QImage readImage(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.read();
}

TEST(PhotoEditorSave, AJpegCopyIsUprightCroppedAndKeepsItsMetadata) {
    if (!haveFixtureTools()) GTEST_SKIP() << "exiftool and ImageMagick make the fixtures";
    test::TempDir dir;
    // Stored on its side with orientation 6: shown 30 x 40, the quadrant picture upright.
    const QImage shown = test::quadrantImage(30, 40);
    const QString photo = dir.file(QStringLiteral("beach.jpg"));
    ASSERT_TRUE(shown.transformed(QTransform().rotate(-90)).save(photo, "JPEG", 95));
    writeMetadata(photo, QStringList(kGpsAndIptc) << QStringLiteral("-Orientation#=6"));
    const QByteArray original = readFile(photo);

    ASSERT_EQ(PhotoEditor::pixelSize(photo), QSizeF(30, 40));
    const auto saved = PhotoEditor::saveCopy(Edit{{0, 0, 0.5, 1}, 0, false, {}}, photo);
    ASSERT_TRUE(saved) << PhotoEditor::description(saved.error()).toStdString();
    EXPECT_EQ(*saved, dir.file(QStringLiteral("beach edited.jpg")));

    // The left half of the photo as shown: red over blue.
    const QImage image = readImage(*saved);
    ASSERT_EQ(image.size(), QSize(15, 40));
    const QColor top = image.pixelColor(7, 10), bottom = image.pixelColor(7, 30);
    EXPECT_GT(top.red(), 200);
    EXPECT_LT(top.blue(), 60);
    EXPECT_GT(bottom.blue(), 200);
    EXPECT_LT(bottom.red(), 60);

    const QJsonObject m = metadataOf(*saved);
    expectCarried(m, 15, 40);
    EXPECT_EQ(m.value(QStringLiteral("Keywords")).toString(), QStringLiteral("beach"));
    EXPECT_EQ(m.value(QStringLiteral("By-line")).toString(), QStringLiteral("Ann Smith"));
    EXPECT_FALSE(m.contains(QStringLiteral("ThumbnailImage")));
    EXPECT_EQ(readFile(photo), original);
    EXPECT_TRUE(hiddenEntries(dir.path()).isEmpty());
}

TEST(PhotoEditorSave, SixteenBitPngKeepsItsDepthAlphaAndMetadata) {
    if (!haveFixtureTools()) GTEST_SKIP() << "exiftool and ImageMagick make the fixtures";
    test::TempDir dir;
    QImage deep(3, 2, QImage::Format_RGBA64);
    deep.fill(QColor::fromRgba64(0x1234, 0x5678, 0x9ABC, 0xFFFF));
    deep.setPixelColor(2, 0, QColor::fromRgba64(0, 0, 0, 0));
    const QString photo = dir.file(QStringLiteral("deep.png"));
    ASSERT_TRUE(deep.save(photo));
    writeMetadata(photo, kGpsAndIptc);

    const auto saved = PhotoEditor::saveCopy(Edit{{0, 0, 1, 1}, 1, false, {}}, photo);
    ASSERT_TRUE(saved) << PhotoEditor::description(saved.error()).toStdString();
    EXPECT_EQ(*saved, dir.file(QStringLiteral("deep edited.png")));
    const QImage image = readImage(*saved);
    ASSERT_EQ(image.size(), QSize(2, 3));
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

TEST(PhotoEditorSave, AGreyPngWithTransparencyComesOutGreyWithoutAlpha) {
    if (!haveFixtureTools()) GTEST_SKIP() << "ImageMagick makes the fixture";
    test::TempDir dir;
    const QString photo = test::convertTo(
        dir, QStringLiteral("grey.png"),
        {QStringLiteral("-size"), QStringLiteral("4x4"), QStringLiteral("xc:gray60"), QStringLiteral("-alpha"),
         QStringLiteral("set"), QStringLiteral("-channel"), QStringLiteral("A"), QStringLiteral("-evaluate"),
         QStringLiteral("set"), QStringLiteral("50%"), QStringLiteral("+channel"), QStringLiteral("-define"),
         QStringLiteral("png:color-type=4")});
    ASSERT_EQ(metadataOf(photo).value(QStringLiteral("ColorType")).toInt(), 4);

    const auto saved = PhotoEditor::saveCopy(kWhole, photo);
    ASSERT_TRUE(saved);
    EXPECT_EQ(metadataOf(*saved).value(QStringLiteral("ColorType")).toInt(), 0);
    EXPECT_EQ(readImage(*saved).format(), QImage::Format_Grayscale8);
}

TEST(PhotoEditorSave, SixteenBitTiffStaysTiffWithItsMetadata) {
    if (!haveFixtureTools()) GTEST_SKIP() << "exiftool and ImageMagick make the fixtures";
    test::TempDir dir;
    const QString photo = test::convertTo(dir, QStringLiteral("scan.tif"),
                                          {QStringLiteral("-size"), QStringLiteral("8x6"),
                                           QStringLiteral("xc:rgb(10%,20%,30%)"), QStringLiteral("-depth"),
                                           QStringLiteral("16")});
    writeMetadata(photo, QStringList(kGpsAndIptc) << QStringLiteral("-Orientation#=1")
                                                  << QStringLiteral("-ExifImageWidth=8")
                                                  << QStringLiteral("-ExifImageHeight=6"));

    const auto saved = PhotoEditor::saveCopy(Edit{{0, 0, 0.5, 1}, 0, false, {}}, photo);
    ASSERT_TRUE(saved) << PhotoEditor::description(saved.error()).toStdString();
    EXPECT_EQ(*saved, dir.file(QStringLiteral("scan edited.tif")));
    const QJsonObject m = metadataOf(*saved);
    EXPECT_EQ(m.value(QStringLiteral("FileType")).toString(), QStringLiteral("TIFF"));
    EXPECT_EQ(m.value(QStringLiteral("ImageWidth")).toInt(), 4);
    EXPECT_EQ(m.value(QStringLiteral("BitsPerSample")).toString().left(2), QStringLiteral("16"));
    expectCarried(m, 4, 6);
    EXPECT_EQ(m.value(QStringLiteral("Keywords")).toString(), QStringLiteral("beach"));
}

TEST(PhotoEditorSave, AnEditKeepsTheColourProfileOfAPhotoInEveryOrientation) {
    if (!haveFixtureTools()) GTEST_SKIP() << "exiftool sets the orientations";
    test::TempDir dir;
    // Wide-gamut colours: the same numbers look different without the profile.
    const QColorSpace adobe(QColorSpace::AdobeRgb);
    const QColorSpace built(QPointF(0.3127, 0.3290), QPointF(0.68, 0.32), QPointF(0.265, 0.69),
                            QPointF(0.15, 0.06), QColorSpace::TransferFunction::Gamma, 2.4);
    ASSERT_TRUE(built.isValid());
    struct Case {
        QString photo;
        QColorSpace space;
    };
    QList<Case> cases;
    QStringList orient;  // one exiftool run for every fixture: it starts slowly
    for (const QString& extension : {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("tif")}) {
        for (const int orientation : {1, 3, 6, 8}) {
            for (const QColorSpace& space : {adobe, built}) {
                const QString name = QStringLiteral("%1-%2-%3.%1").arg(extension).arg(orientation).arg(
                    space == adobe ? QStringLiteral("adobe") : QStringLiteral("built"));
                QImage stored = test::quadrantImage(12, 8);
                stored.setColorSpace(space);
                const QString photo = dir.file(name);
                ASSERT_TRUE(stored.save(photo, nullptr, 95));
                if (!orient.isEmpty()) orient << QStringLiteral("-execute");
                orient << QStringLiteral("-q") << QStringLiteral("-overwrite_original")
                       << QStringLiteral("-Orientation#=%1").arg(orientation) << photo;
                cases.append({photo, space});
            }
        }
    }
    QByteArray log;
    ASSERT_EQ(test::runTool(QStringLiteral("exiftool"), orient, &log), 0) << log.toStdString();

    // Turned, mirrored, cropped and marked: every step that touches pixels.
    const Mark mark = Mark::make(Mark::Pen{{QPointF(0.1, 0.1), QPointF(0.9, 0.9)}}, MarkColour::red, MarkWidth::thin);
    const Edit edit{{0.1, 0, 0.8, 1}, 1, true, {mark}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fileNameOf(c.photo).toStdString());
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
    const QString photo = test::writePhoto(dir, QStringLiteral("IMG_1"), test::quadrantImage(64, 48),
                                           QStringLiteral("HEIC"));
    writeMetadata(photo, kGpsAndIptc);
    const auto format = PhotoEditor::outputFormat(photo);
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
        EXPECT_EQ(contentTypeOfFile(*saved), c.format.type);
        EXPECT_TRUE(test::showsQuadrants(readImage(*saved), 40));
    }
}

TEST(PhotoEditorSave, OutputFormatsFollowTheBytesNotTheName) {
    test::TempDir dir;
    const QImage image = test::quadrantImage(8, 8);
    const QString jpegNamedPng = dir.file(QStringLiteral("photo.png"));
    image.save(jpegNamedPng, "JPEG");
    const QString jpegWithoutExtension = dir.file(QStringLiteral("photo"));
    image.save(jpegWithoutExtension, "JPEG");
    const QString garbage = dir.write(QStringLiteral("broken.jpg"), "not a photo");
    const QString drawing = dir.write(QStringLiteral("logo.SVG"), "<svg/>");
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
    EXPECT_FALSE(metadataOf(*saved).contains(QStringLiteral("Orientation")));
}

TEST(PhotoEditorSave, CopiesTakeTheNextFreeNumberAndNeverReplaceOne) {
    test::TempDir dir;
    const QString photo = dir.file(QStringLiteral("Beach.jpg"));
    test::quadrantImage(8, 8).save(photo, "JPEG");
    dir.write(QStringLiteral("Beach edited.jpg"), "first");
    const auto second = PhotoEditor::saveCopy(kWhole, photo);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, dir.file(QStringLiteral("Beach edited 2.jpg")));
    EXPECT_EQ(readFile(dir.file(QStringLiteral("Beach edited.jpg"))), "first");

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
    const QByteArray original = readFile(photo);

    const auto replaced = PhotoEditor::replaceOriginal(Edit{{0, 0, 1, 1}, 1, false, {}}, photo, trash);
    ASSERT_TRUE(replaced) << PhotoEditor::description(replaced.error()).toStdString();
    EXPECT_EQ(*replaced, photo);
    EXPECT_EQ(readImage(photo).size(), QSize(30, 40));
    struct stat st {};
    ::stat(QFile::encodeName(photo).constData(), &st);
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
        QRandomGenerator random(24);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random.generate() | 0xFF000000u);
        noise.save(photo, "JPEG", 95);
        original = readFile(photo);
    }
    void expectUntouched() const {
        EXPECT_EQ(readFile(photo), original);
        EXPECT_TRUE(hiddenEntries(folder).isEmpty()) << hiddenEntries(folder).join(' ').toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    }
};

enum class Save { copy, replace };

std::optional<PhotoEditor::SaveError> save(Save kind, const QString& photo, Trash& trash) {
    const auto result = kind == Save::copy ? PhotoEditor::saveCopy(kWhole, photo)
                                           : PhotoEditor::replaceOriginal(kWhole, photo, trash);
    if (result) return std::nullopt;
    return result.error();
}

// A PNG that declares its size and holds no pixels: its size reads, nothing decodes.
QByteArray pngOfSize(quint32 width, quint32 height) {
    QByteArray bytes = test::pngHeaderOnly(width, height);
    for (const char* type : {"IDAT", "IEND"}) {
        bytes.append(QByteArray(4, '\0')).append(type);
        const quint32 crc = test::pngCrc(QByteArray(type));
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
            const rlimit limit{10'000, 10'000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            test::FakeTrash trash(f.dir.file(QStringLiteral("bin")));
            const auto failure = save(kind, f.photo, trash);
            return failure && std::get_if<EditError>(&*failure) &&
                           std::get<EditError>(*failure) == EditError::cannotWrite
                       ? 0
                       : 1;
        });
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
        const test::ChildOutcome outcome = test::runInChild([&] {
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
void moveThePhotoAway() {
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
        g_photo = f.photo;
        g_movedTo = rename ? f.folder + QStringLiteral("/renamed.jpg") : QString();
        const test::ChildOutcome outcome = test::runInChild([&] {
            setDiskStepHook(&moveThePhotoAway);
            const auto result = PhotoEditor::replaceOriginal(kWhole, f.photo, trash);
            return !result && PhotoEditor::description(result.error()) == QStringLiteral("“beach.jpg” couldn’t be replaced.")
                       ? 0
                       : 1;
        });
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.code, 0);
        EXPECT_FALSE(QFileInfo::exists(f.photo));
        if (rename) {
            EXPECT_EQ(readFile(g_movedTo), f.original);
        }
        EXPECT_TRUE(hiddenEntries(f.folder).isEmpty());
    }
}

}  // namespace
}  // namespace glimra
