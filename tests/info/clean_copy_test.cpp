// Clean copies read back with exiftool: what each mode leaves, the compressed
// image kept byte for byte, the names, the refusals, and the hostile layouts
// that must end in a verified copy or a clear refusal with the original intact.

#include "info/clean_copy.h"
#include "info/jpeg_metadata_rewrite.h"
#include "platform/file_paths.h"
#include "platform/iso_media.h"

#include "info/metadata_fixtures.h"
#include "support/exif_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <unistd.h>
#include <zlib.h>

namespace glimra {
namespace {

using namespace test;
using CleanCopy::Mode;

// Every tag exiftool finds, as "Group:Name" (family 1 groups).
QJsonObject exifTags(const QString& path) {
    // -G1 puts the group in front of each name and -a keeps tags that occur more than once.
    // exiftool answers with an array of one object per file, and only one path is passed, so the
    // first element is the whole answer.
    QByteArray output;
    runTool(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-G1"), QStringLiteral("-a"), path},
            &output);
    return QJsonDocument::fromJson(output).array().first().toObject();
}

// The colon is part of the prefix, so a group matches whole: "GPS" finds GPS:GPSLatitude but not
// XMP-exif:GPSLatitude. Tests compare the result with an empty list, so a failure prints the tags
// that stayed.
QStringList tagsOfGroups(const QJsonObject& tags, const QStringList& groups) {
    QStringList found;
    for (auto it = tags.begin(); it != tags.end(); ++it)
        for (const QString& group : groups)
            if (it.key().startsWith(group + QLatin1Char(':'))) found << it.key();
    return found;
}

// Hidden files are listed too, or a temporary file left behind by a save would go unseen. The
// order by name lets tests compare two listings as plain lists; folders are left out.
QStringList folderNames(const TempDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(CleanCopy, EachModeLeavesWhatItPromisesAndKeepsTheImageDataOfAJpeg) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const TempDir dir;
    const QString original = cameraJpeg(dir);
    // A location in XMP as well, as photo libraries write it.
    ASSERT_TRUE(exiftool(original, {"-XMP-exif:GPSLatitude=48.8584", "-XMP-exif:GPSLongitude=2.2945"}));
    // Read only after exiftool has added the XMP location, because that edit rewrites the file and
    // earlier bytes would no longer match.
    const QByteArray originalBytes = fileBytes(original);

    struct Case {
        Mode mode;
        const char* suffix;
        QStringList gone;  // never in the copy
        QStringList kept;  // still there
    };
    const QStringList privateTags{"ExifIFD:SerialNumber", "ExifIFD:OwnerName", "IFD0:Artist", "IFD0:Copyright",
                                  "IFD0:Software",        "IPTC:City",         "IPTC:By-line", "IPTC:Keywords",
                                  "XMP-photoshop:City",   "XMP-dc:Subject"};
    // Mode::noLocation has no gone list of its own, since the checks on GPS and IFD1 run for every
    // mode. It must keep the IPTC city: coordinates go in this mode, while a place name in text
    // stays.
    const Case cases[] = {
        {Mode::noLocation, " - no GPS location", {}, {"IFD0:Make", "ExifIFD:SerialNumber", "IPTC:City"}},
        {Mode::noPrivateData, " - no private EXIF", privateTags, {"IFD0:Make", "ExifIFD:DateTimeOriginal"}},
        {Mode::noEXIF, " - no EXIF", privateTags + QStringList{"IFD0:Make", "ExifIFD:DateTimeOriginal"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        const auto saved = CleanCopy::saveCopy(original, c.mode);
        ASSERT_TRUE(saved) << saved.error().description().toStdString();
        EXPECT_EQ(fileNameOf(saved->path), QStringLiteral("camera") + QLatin1String(c.suffix) + QStringLiteral(".jpg"));
        EXPECT_FALSE(saved->previewKept);
        const QJsonObject tags = exifTags(saved->path);
        EXPECT_EQ(tagsOfGroups(tags, {"GPS", "IFD1"}), QStringList()) << "location and the thumbnail always go";
        // The group check above finds the GPS directory of the Exif block. This one looks at the
        // tag name after the colon, so it also finds the coordinates written to XMP-exif at the
        // start and positions exiftool derives from others.
        EXPECT_EQ(tags.keys().filter(QStringLiteral(":GPS")), QStringList()) << "in any namespace";
        for (const QString& tag : c.gone) EXPECT_FALSE(tags.contains(tag)) << tag.toStdString();
        for (const QString& tag : c.kept) EXPECT_TRUE(tags.contains(tag)) << tag.toStdString();
        // An empty IFD0 is right for this photo but not for each one: an orientation that turns
        // the picture stays there, as the next test shows.
        if (c.mode == Mode::noEXIF) {
            EXPECT_EQ(tagsOfGroups(tags, {"ExifIFD", "IFD0"}), QStringList());
        }
        // Comparing the compressed data shows that the JPEG was not encoded again, which equal
        // pixels alone could not prove.
        EXPECT_EQ(jpegImageData(fileBytes(saved->path)), jpegImageData(originalBytes));
        EXPECT_EQ(QImage(saved->path), QImage(original)) << "the copy shows the same pixels";
    }
    EXPECT_EQ(fileBytes(original), originalBytes);

    // The loop has already made a copy in this mode, so its name is taken. The new one gets a
    // number before the extension instead of replacing the earlier copy.
    const auto second = CleanCopy::saveCopy(original, Mode::noLocation);
    ASSERT_TRUE(second);
    EXPECT_EQ(fileNameOf(second->path), QStringLiteral("camera - no GPS location 2.jpg"));
    EXPECT_EQ(QFileInfo(second->path).lastModified(), QFileInfo(original).lastModified());
    EXPECT_FALSE(folderNames(dir).join(' ').contains(QLatin1String(".glimra-copy-"))) << "no hidden file is left";
}

// Removing all Exif would also remove the orientation, and a viewer would then show the photo
// lying on its side. The copy therefore keeps this value while the make beside it goes.
TEST(CleanCopy, KeepsTheOrientationWhenItRemovesAllExif) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const TempDir dir;
    const QString original = dir.write(QStringLiteral("turned.jpg"), plainJpeg(40, 20));
    // The # after the tag name makes exiftool write the plain number; 6 is the value it prints as
    // "Rotate 90 CW". The two XMP tags mark both sides of the rule: the creation date goes, the
    // title stays.
    ASSERT_TRUE(exiftool(original, {"-EXIF:Orientation#=6", "-EXIF:Make=Glimra", "-XMP-xmp:CreateDate=2024:01:02",
                                    "-XMP-dc:Title=Holiday"}));
    const auto saved = CleanCopy::saveCopy(original, Mode::noEXIF);
    ASSERT_TRUE(saved) << saved.error().description().toStdString();
    const QJsonObject tags = exifTags(saved->path);
    EXPECT_EQ(tags.value("IFD0:Orientation").toString(), QStringLiteral("Rotate 90 CW"));
    EXPECT_FALSE(tags.contains("IFD0:Make"));
    EXPECT_FALSE(tags.contains("XMP-xmp:CreateDate"));
    EXPECT_TRUE(tags.contains("XMP-dc:Title")) << "XMP outside the Exif namespaces keeps what is not private";
}

TEST(CleanCopy, RefusesBeforeWritingAnything) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const TempDir dir;
    const QString bare = dir.write(QStringLiteral("bare.jpg"), plainJpeg());
    const QString camera = cameraJpeg(dir);
    const QString png = dir.writeImage(QStringLiteral("picture.png"), 8, 8);
    const QStringList before = folderNames(dir);

    // The save is a function so that it runs inside the loop, under the trace with its name, and
    // not while the table is built.
    struct Case {
        const char* name;
        std::function<CleanCopy::Result()> save;
        QString message;
    };
    const Case cases[] = {
        {"no location to remove", [&] { return CleanCopy::saveCopy(bare, Mode::noLocation); },
         "No GPS location in this photo"},
        {"no EXIF to remove", [&] { return CleanCopy::saveCopy(bare, Mode::noEXIF); }, "No EXIF in this photo"},
        {"the original's own path", [&] { return CleanCopy::saveCopyTo(camera, Mode::noEXIF, camera); },
         "The original cannot be replaced."},
        {"another spelling of it", [&] { return CleanCopy::saveCopyTo(camera, Mode::noEXIF, dir.path() + "/./camera.jpg"); },
         "The original cannot be replaced."},
        {"another extension", [&] { return CleanCopy::saveCopyTo(camera, Mode::noEXIF, dir.file("copy.png")); },
         "The copy keeps the format of the original (.jpg)."},
        {"a video", [&] { return CleanCopy::saveCopy(dir.write("clip.mov", "x"), Mode::noEXIF); },
         "Videos cannot be copied this way."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = c.save();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().description(), c.message);
    }
    // The video case writes clip.mov itself when its lambda runs, which is after the first
    // listing. Taking that name out leaves just what the refused saves might have added.
    QStringList after = folderNames(dir);
    after.removeAll(QStringLiteral("clip.mov"));
    EXPECT_EQ(after, before);
    (void)png;
}

// Through a symbolic link, a hard link or a second name of the folder, the
// "copy" would replace the original with no backup.
TEST(CleanCopy, RefusesADestinationThatIsTheOriginalByAnotherName) {
    // The three destinations are different strings from the original's path, so comparing paths as
    // text would let them through. The save must find out that they lead to the same file.
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const TempDir dir;
    const QString original = cameraJpeg(dir);
    const QByteArray bytes = fileBytes(original);
    const QString symlink = dir.file(QStringLiteral("link.jpg"));
    const QString hardLink = dir.file(QStringLiteral("hard.jpg"));
    const QString folderLink = dir.file(QStringLiteral("same-folder"));
    ASSERT_EQ(::symlink(QFile::encodeName(original).constData(), QFile::encodeName(symlink).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(original).constData(), QFile::encodeName(hardLink).constData()), 0);
    // This link points to the folder and not to the photo, so in same-folder/camera.jpg the last
    // part is no link at all; the folder in front of it must be resolved.
    ASSERT_EQ(::symlink(QFile::encodeName(dir.path()).constData(), QFile::encodeName(folderLink).constData()), 0);
    for (const QString& destination : {symlink, hardLink, folderLink + QStringLiteral("/camera.jpg")}) {
        SCOPED_TRACE(destination.toStdString());
        const auto result = CleanCopy::saveCopyTo(original, Mode::noLocation, destination);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().description(), QStringLiteral("The original cannot be replaced."));
    }
    EXPECT_EQ(fileBytes(original), bytes);
}

TEST(CleanCopy, SavesToAChosenPlaceReplacingAFileThere) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const TempDir dir;
    const QString original = cameraJpeg(dir);
    // Two rules meet here: saveCopyTo replaces a file already at the destination, and the
    // extension check ignores case, since .JPG is accepted for a .jpg original.
    const QString destination = dir.write(QStringLiteral("chosen.JPG"), "old");
    const auto saved = CleanCopy::saveCopyTo(original, Mode::noPrivateData, destination);
    ASSERT_TRUE(saved) << saved.error().description().toStdString();
    EXPECT_EQ(saved->path, destination);
    EXPECT_FALSE(exifTags(destination).contains("ExifIFD:SerialNumber"));
    EXPECT_EQ(folderNames(dir), QStringList({"camera.jpg", "chosen.JPG", "thumb-source.jpg"}));
}

// The layouts the thumbnail stripper refuses and the blocks a plain metadata
// copy would carry along: each copy comes out clean, or the save is refused.
TEST(CleanCopy, HostileJpegLayoutsGiveACleanCopyOrARefusal) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const TempDir dir;
    const QByteArray jpeg = plainJpeg(32, 24);
    const QByteArray camera = exifSegment(buildTiff(cameraLayout(false)));
    TiffLayout makerAfterThumbnail = cameraLayout(false);
    // 0x927C is the Exif maker note. Its 64 bytes do not fit in the four an entry has for its
    // value, so they are stored elsewhere in the block, here behind the thumbnail, which then
    // cannot just be cut off the end.
    makerAfterThumbnail.directories[1].entries.append({0x927C, kUndefined, 64, QByteArray(64, 'm'), -1, true});
    TiffLayout pastTheEnd = cameraLayout(true);
    // The owner name claims 400 bytes at 0x7FFFFFF0. That is far beyond a JPEG segment, which
    // holds less than 64 KB, and only 15 below the largest signed 32-bit number, so offset plus
    // length overflows in such arithmetic.
    pastTheEnd.directories[1].entries.append({0xA430, kAscii, 400, {}, -1, false, 0x7FFFFFF0});
    const QByteArray mpf = jpegSegment(0xE2, QByteArray("MPF\0", 4) + buildTiff(cameraLayout(false)));
    // A single Photoshop resource: the signature 8BIM, the id 0x0409 for a thumbnail, an empty
    // name of two bytes, then the length 4 for the four bytes "thmb".
    const QByteArray photoshop =
        jpegSegment(0xED, QByteArray("Photoshop 3.0\0", 14) + "8BIM" + QByteArray::fromHex("0409000000000004") + "thmb");
    const QByteArray comment = jpegSegment(0xFE, "taken at 12 Rue Example");
    // A complete JPEG with its own Exif, to be appended behind the end of the first image. Walking
    // the segments of the first image alone would not reach it.
    const QByteArray secondImage = withSegments(jpeg, camera);

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"two Exif blocks", withSegments(jpeg, camera + exifSegment(buildTiff(cameraLayout(true))))},
        {"a multi-picture second image", withSegments(jpeg, camera + mpf) + secondImage},
        {"big-endian Exif", withSegments(jpeg, exifSegment(buildTiff(cameraLayout(true))))},
        {"a maker note after the thumbnail", withSegments(jpeg, exifSegment(buildTiff(makerAfterThumbnail)))},
        {"offsets past the end", withSegments(jpeg, exifSegment(buildTiff(pastTheEnd)))},
        {"a comment and Photoshop resources", withSegments(jpeg, camera + comment + photoshop)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString original = dir.write(QStringLiteral("hostile.jpg"), c.bytes);
        for (const Mode mode : {Mode::noLocation, Mode::noPrivateData, Mode::noEXIF}) {
            const auto saved = CleanCopy::saveCopy(original, mode);
            EXPECT_EQ(fileBytes(original), c.bytes) << "the original is never changed";
            // Each of these layouts is expected to be copied, so a refusal counts as a failure
            // here. It does not stop the test: the remaining modes and layouts still run.
            if (!saved) {
                ADD_FAILURE() << "refused: " << saved.error().description().toStdString();
                continue;
            }
            const QJsonObject tags = exifTags(saved->path);
            EXPECT_EQ(tagsOfGroups(tags, {"GPS", "IFD1", "MPF0", "MPImage2", "Photoshop"}), QStringList());
            EXPECT_FALSE(tags.contains("ExifIFD:MakerNoteUnknown") || tags.contains("ExifIFD:MakerNote"));
            if (mode != Mode::noLocation) {
                EXPECT_FALSE(tags.contains("ExifIFD:SerialNumber"));
                EXPECT_FALSE(tags.contains("File:Comment"));
                // exiftool lists what a tag points to. Searching the raw bytes also finds text
                // left in unused space, in a second Exif block or behind the end of the image.
                EXPECT_FALSE(fileBytes(saved->path).contains("SN-0042")) << "no copy of the serial number anywhere";
            }
            EXPECT_EQ(jpegImageData(fileBytes(saved->path)), jpegImageData(jpeg));
            QFile::remove(saved->path);
        }
    }
}

// PNG and TIFF copies are written anew from the pixels, so even Mode::noLocation loses the make
// and the artist, although a JPEG copy in that mode keeps its make.
TEST(CleanCopy, WritesPngAndTiffAgainWithoutMetadata) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const TempDir dir;
    const QString png = dir.writeImage(QStringLiteral("drawing.png"), 30, 20, Qt::blue);
    const QString tiff = dir.writeImage(QStringLiteral("scan.tif"), 30, 20, Qt::darkGreen);
    ASSERT_TRUE(exiftoolEach({{png, {"-PNG:Author=Jane Doe", "-PNG:Comment=at home", "-XMP-photoshop:City=Paris",
                                     "-EXIF:GPSLatitude=51.5", "-EXIF:GPSLatitudeRef=N"}},
                              {tiff, {"-EXIF:Artist=Jane Doe", "-EXIF:Make=Glimra", "-EXIF:GPSLatitude=51.5",
                                      "-EXIF:GPSLatitudeRef=N", "-IPTC:City=Paris"}}}));
    for (const QString& original : {png, tiff}) {
        SCOPED_TRACE(original.toStdString());
        const auto saved = CleanCopy::saveCopy(original, Mode::noLocation);
        ASSERT_TRUE(saved) << saved.error().description().toStdString();
        const QJsonObject tags = exifTags(saved->path);
        EXPECT_EQ(tagsOfGroups(tags, {"GPS", "XMP-photoshop", "IPTC"}), QStringList());
        for (const char* tag : {"IFD0:Artist", "IFD0:Make", "PNG:Author", "PNG:Comment"})
            EXPECT_FALSE(tags.contains(tag)) << tag;
        // The copy may be stored in another pixel format, and QImage treats images of different
        // formats as unequal. Converting both compares the colours alone.
        EXPECT_EQ(QImage(saved->path).convertToFormat(QImage::Format_RGB32),
                  QImage(original).convertToFormat(QImage::Format_RGB32));
    }
}

TEST(CleanCopy, RefusesAPngTooLargeToDecodeByItsHeader) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const TempDir dir;
    // A real header stating 12,000 x 9,000 pixels on a file of a few bytes.
    QByteArray png = fileBytes(dir.writeImage(QStringLiteral("small.png"), 1, 1));
    // Writes a new size into the header of the captured bytes. After the 8-byte signature come the
    // chunk's length and, at 12, its type, so the width lies at 16 and the height at 20, both
    // big-endian: 12000 is 0x2EE0 and becomes 00 00 2E E0.
    auto setSize = [&](quint32 w, quint32 h) {
        for (int i = 0; i < 4; ++i) {
            png[16 + i] = char(w >> (24 - 8 * i));
            png[20 + i] = char(h >> (24 - 8 * i));
        }
        // The checksum covers the type and the 13 bytes of header data, 17 bytes from position 12,
        // and sits right behind them at 29. Left stale, it could make a reader reject the file
        // before the size is looked at.
        const quint32 crc = quint32(::crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17));
        for (int i = 0; i < 4; ++i) png[29 + i] = char(crc >> (24 - 8 * i));
    };
    setSize(12000, 9000);
    const QString huge = dir.write(QStringLiteral("huge.png"), png);
    const auto refused = CleanCopy::saveCopy(huge, Mode::noEXIF);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(),
              QStringLiteral("This photo is too large to be copied without re-encoding (more than 100 megapixels). "
                             "The original is unchanged."));
    // 10000 x 9000 is 90 megapixels, under the limit that the 108 megapixels above exceeded. The
    // different message shows that this file got past the size check and failed in decoding.
    setSize(10000, 9000);
    const auto tried = CleanCopy::saveCopy(dir.write(QStringLiteral("big.png"), png), Mode::noEXIF);
    ASSERT_FALSE(tried) << "within the limit, but the bytes do not hold the image";
    EXPECT_EQ(tried.error().description(), QStringLiteral("The photo could not be read."));
}

TEST(CleanCopy, HeicCopiesKeepTheirCodedImage) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const TempDir dir;
    struct Case {
        Mode mode;
        QStringList gone;
        QStringList kept;
    };
    const Case cases[] = {
        {Mode::noLocation, {}, {"IFD0:Make", "ExifIFD:SerialNumber"}},
        {Mode::noPrivateData, {"ExifIFD:SerialNumber", "ExifIFD:OwnerName", "IFD0:Artist", "XMP-photoshop:City"},
         {"IFD0:Make"}},
        {Mode::noEXIF, {"IFD0:Make", "ExifIFD:SerialNumber", "ExifIFD:DateTimeOriginal", "XMP-photoshop:City"}, {}},
    };
    for (const bool thumbnail : {false, true}) {
        SCOPED_TRACE(thumbnail ? "with a thumbnail" : "without");
        const QString original = cameraHeic(dir, thumbnail, thumbnail ? QStringLiteral("t.heic") : QStringLiteral("p.heic"));
        const QByteArray bytes = fileBytes(original);
        const MemoryByteSource before(bytes);
        const auto metaBefore = readIsoMeta(before);
        ASSERT_TRUE(metaBefore && metaBefore->primaryItem);
        const quint32 primary = *metaBefore->primaryItem;
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.mode));
            const auto saved = CleanCopy::saveCopy(original, c.mode);
            ASSERT_TRUE(saved) << saved.error().description().toStdString();
            // A thumbnail inside a HEIC stays in the copy, and the result says so; it must be true
            // exactly for the original made with one.
            EXPECT_EQ(saved->previewKept, thumbnail);
            const QJsonObject tags = exifTags(saved->path);
            EXPECT_EQ(tags.keys().filter(QStringLiteral(":GPS")), QStringList());
            for (const QString& tag : c.gone) EXPECT_FALSE(tags.contains(tag)) << tag.toStdString();
            for (const QString& tag : c.kept) EXPECT_TRUE(tags.contains(tag)) << tag.toStdString();

            const QByteArray copy = fileBytes(saved->path);
            const MemoryByteSource after(copy);
            const auto metaAfter = readIsoMeta(after);
            ASSERT_TRUE(metaAfter);
            // Each file is read through its own item table, because the data may have moved in the
            // copy, but with the original's item id, which must not change. 1 << 24 bounds the
            // read to 16 MB.
            EXPECT_EQ(readIsoItemData(after, *metaAfter, primary, 1 << 24),
                      readIsoItemData(before, *metaBefore, primary, 1 << 24));
            EXPECT_EQ(QImage(saved->path).size(), QImage(original).size()) << "the copy still decodes";
        }
        EXPECT_EQ(fileBytes(original), bytes);
    }
}

// A HEIC whose Exif item lies outside the file cannot be patched safely: the
// save is refused and nothing is written.
TEST(CleanCopy, RefusesAHeicWhoseExifItemLiesOutsideTheFile) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const TempDir dir;
    QByteArray bytes = fileBytes(cameraHeic(dir, false));
    const MemoryByteSource source(bytes);
    const auto meta = readIsoMeta(source);
    ASSERT_TRUE(meta);
    const IsoItemLocation* exif = nullptr;
    for (const IsoItemInfo& item : meta->items)
        if (item.type == "Exif") exif = meta->location(item.id);
    // The loop below overwrites four bytes, so the offset field must be that wide. With a single
    // extent, this one field decides where the whole item lies.
    ASSERT_TRUE(exif && exif->extents.size() == 1 && exif->extents.first().offsetField.size == 4);
    const qsizetype field = qsizetype(exif->extents.first().offsetField.position);
    // Gives the offset 0x7F7F7F7F, about 2 GB, far past the end of this small file. Only the item
    // table changes; the Exif data itself stays where it was.
    for (int i = 0; i < 4; ++i) bytes[field + i] = char(0x7F);
    const QString original = dir.write(QStringLiteral("outside.heic"), bytes);
    const QStringList before = folderNames(dir);
    const auto result = CleanCopy::saveCopy(original, Mode::noEXIF);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().description(), QStringLiteral("This format cannot be copied without re-encoding."));
    EXPECT_EQ(folderNames(dir), before);
    EXPECT_EQ(fileBytes(original), bytes);
}

TEST(CleanCopy, SupportAndAvailabilityFollowTheFileTypeAndItsInformation) {
    const TempDir dir;
    const QString jpeg = dir.write(QStringLiteral("a.jpg"), plainJpeg());
    // TIFF content under a .nef name: the extension makes it Camera RAW, though a TIFF named .tif
    // can be copied.
    const QString nef = dir.write(QStringLiteral("raw.nef"), fileBytes(dir.writeImage(QStringLiteral("t.tif"), 4, 4)));
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {dir.write("clip.mp4", "x"), "Videos cannot be copied this way."},
        {dir.write("layers.psd", "8BPS"), "PSD and SVG files cannot be copied without re-encoding."},
        {dir.write("drawing.svg", "<svg/>"), "PSD and SVG files cannot be copied without re-encoding."},
        {dir.write("noise.jpg", "not a photo"), "This file is not a readable photo."},
        {nef, "Camera RAW files cannot be copied without re-encoding."},
        {dir.write("anim.gif", QByteArray::fromHex("474946383961010001000000002c000000000100010000020144003b")), "GIF, WebP and BMP files cannot be copied without re-encoding."},
        {dir.writeImage("pic.bmp", 4, 4), "GIF, WebP and BMP files cannot be copied without re-encoding."},
        {dir.writeImage("pic.webp", 4, 4), "GIF, WebP and BMP files cannot be copied without re-encoding."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_FALSE(CleanCopy::support(c.path).isCopyable());
        EXPECT_EQ(CleanCopy::support(c.path).reason, c.reason);
        // The empty information would give "No EXIF in this photo"; the reason from the file type
        // must win over it.
        EXPECT_EQ(CleanCopy::availability(c.path, Mode::noEXIF, PhotoInfo{}).reason, c.reason);
    }
    EXPECT_EQ(CleanCopy::support(jpeg).copyableAs, ContentType::jpeg);
    EXPECT_EQ(CleanCopy::availability(std::nullopt, Mode::noEXIF, std::nullopt).reason, "Open a photo first.");
    EXPECT_EQ(CleanCopy::availability(jpeg, Mode::noEXIF, std::nullopt).reason,
              "No information available for this photo.");
    // Nothing is set in this information, so each mode gives its own reason. The fields are then
    // filled step by step: hasEXIF alone opens Mode::noEXIF, while Mode::noLocation stays closed
    // until hasLocation is set.
    PhotoInfo info;
    EXPECT_EQ(CleanCopy::availability(jpeg, Mode::noLocation, info).reason, "No GPS location in this photo");
    EXPECT_EQ(CleanCopy::availability(jpeg, Mode::noPrivateData, info).reason, "No private EXIF in this photo");
    EXPECT_EQ(CleanCopy::availability(jpeg, Mode::noEXIF, info).reason, "No EXIF in this photo");
    info.hasEXIF = true;
    EXPECT_TRUE(CleanCopy::availability(jpeg, Mode::noEXIF, info).available);
    EXPECT_FALSE(CleanCopy::availability(jpeg, Mode::noLocation, info).available);
    info.hasLocation = true;
    info.privateItems = {QStringLiteral("Location (GPS)")};
    EXPECT_TRUE(CleanCopy::availability(jpeg, Mode::noLocation, info).available);
    EXPECT_TRUE(CleanCopy::availability(jpeg, Mode::noPrivateData, info).available);
}

}  // namespace
}  // namespace glimra
