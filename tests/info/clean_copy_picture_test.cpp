// Clean copies of PNG and TIFF photos hold the very same picture: channels,
// bit depth, palette, transparency and every sample, checked with independent
// tools (exiftool for the structure, ImageMagick's exact comparison at 16 bits
// for the pixels), or they are refused; and the copy's own check cannot pass a
// copy that differs in any of these.

#include "info/clean_copy.h"

#include "info/metadata_fixtures.h"
#include "support/exif_fixture.h"
#include "support/png_crc.h"

#include <QColorSpace>
#include <QDir>
#include <QHash>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace glimra {
namespace {

using namespace test;
using CleanCopy::Mode;

// Sample values that use every bit of the depth, alpha from clear to opaque.
QByteArray samples(int count, int depth, bool bigEndian) {
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const quint32 value = quint32(i * 40503 + 977) % (1u << depth);
        if (depth == 16) {
            const char hi = char(value >> 8), lo = char(value & 0xFF);
            if (bigEndian) out.append(hi).append(lo);
            else out.append(lo).append(hi);
        } else if (depth == 8) {
            out.append(char(value));
        }
    }
    return out;
}

QByteArray be32(quint32 v) {
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray chunk(const QByteArray& type, const QByteArray& data) {
    return be32(quint32(data.size())) + type + data + be32(pngCrc(type + data));
}

// Exif as a camera writes it: owner, orientation and a GPS position.
QByteArray cameraExif(int orientation) {
    const TiffWriter w(true);
    TiffLayout layout;
    layout.bigEndian = true;
    TiffDirectory ifd0, gps;
    ifd0.entries = {asciiEntry(0x013B, "Jane Doe"), shortEntry(w, 0x0112, quint32(orientation)),
                    pointerEntry(0x8825, 1)};
    gps.entries = {asciiEntry(0x0001, "N"),
                   {0x0002, kRational, 3, w.rational(51, 1) + w.rational(30, 1) + w.rational(0, 1)}};
    layout.directories = {ifd0, gps};
    return buildTiff(layout);
}

const QByteArray kXmpWithPlace =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\" photoshop:City=\"Paris\"/>"
    "</rdf:RDF></x:xmpmeta>";

int channelsOf(int colourType) {
    switch (colourType) {
    case 2: return 3;  // RGB
    case 4: return 2;  // grey and alpha
    case 6: return 4;  // RGBA
    default: return 1;  // grey, palette
    }
}

// A PNG of the given colour type and depth, with every kind of metadata a user's
// tools leave in one: Exif with GPS, texts, XMP, a time, a private chunk, and
// bytes after the end.
QByteArray pngWithMetadata(int width, int height, int colourType, int depth, const QByteArray& picture,
                           int orientation) {
    const qsizetype rowBytes = (qsizetype(width) * channelsOf(colourType) * depth + 7) / 8;
    QByteArray raw;
    for (int y = 0; y < height; ++y) raw += '\0' + picture.mid(y * rowBytes, rowBytes);  // no filter
    QByteArray header = be32(quint32(width)) + be32(quint32(height));
    header += char(depth);
    header += char(colourType);
    header += QByteArray(3, '\0');
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    png += chunk("IHDR", header);
    png += chunk("tIME", QByteArray("\x07\xE8\x05\x01\x0A\x00\x00", 7));
    png += chunk("eXIf", cameraExif(orientation));
    png += chunk("tEXt", QByteArray("Author\0Jane Doe", 15));
    if (colourType == 3) {
        QByteArray palette, alpha;
        for (int i = 0; i < (1 << depth); ++i) {
            palette.append(char(i * 3)).append(char(255 - i)).append(char(i * 7));
            alpha.append(char(i * 17));
        }
        png += chunk("PLTE", palette);
        png += chunk("tRNS", alpha.left(5));
    }
    png += chunk("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + kXmpWithPlace);
    png += chunk("prVt", "serial SN-0042");
    const QByteArray compressed = qCompress(raw).mid(4);
    png += chunk("IDAT", compressed.left(compressed.size() / 2));
    png += chunk("IDAT", compressed.mid(compressed.size() / 2));
    png += chunk("zTXt", QByteArray("Comment\0\0", 9) + qCompress(QByteArray("taken at home")).mid(4));
    png += chunk("IEND", {});
    return png + "secret trailer";
}

struct TiffPicture {
    int width = 0;
    int height = 0;
    int samplesPerPixel = 0;
    int depth = 8;
    int photometric = 2;
    std::optional<int> extraSample;  // 1 associated alpha, 2 unassociated alpha
    bool cmyk = false;
    bool bigEndian = false;
};

// An uncompressed TIFF with the picture in two strips, a colour profile when
// given, and a camera's metadata around it: owner, dates, software, GPS, XMP,
// and a second page.
QByteArray tiffWithMetadata(const TiffPicture& p, const QByteArray& icc, int orientation) {
    const TiffWriter w(p.bigEndian);
    TiffLayout layout;
    layout.bigEndian = p.bigEndian;
    QByteArray bits;
    for (int s = 0; s < p.samplesPerPixel; ++s) bits += w.u16(quint32(p.depth));
    const qsizetype rowBytes = qsizetype(p.width) * p.samplesPerPixel * p.depth / 8;
    const QByteArray pixels = samples(int(rowBytes * p.height * 8 / p.depth), p.depth, p.bigEndian);
    const int firstRows = (p.height + 1) / 2;  // rows per strip: the last strip may be shorter
    TiffDirectory ifd0;
    ifd0.entries = {longEntry(w, 256, quint32(p.width)), longEntry(w, 257, quint32(p.height)),
                    {258, kShort, quint32(p.samplesPerPixel), bits}, shortEntry(w, 259, 1),
                    shortEntry(w, 262, quint32(p.photometric)), asciiEntry(270, "Our house"),
                    asciiEntry(271, "Glimra Camera Co"), {273, kLong, 2, QByteArray(8, '\0')},
                    shortEntry(w, 274, quint32(orientation)), shortEntry(w, 277, quint32(p.samplesPerPixel)),
                    longEntry(w, 278, quint32(firstRows)),
                    {279, kLong, 2, w.u32(quint32(rowBytes * firstRows)) +
                                        w.u32(quint32(rowBytes * (p.height - firstRows)))},
                    rationalEntry(w, 282, 300, 1), rationalEntry(w, 283, 300, 1), shortEntry(w, 284, 1),
                    shortEntry(w, 296, 2), asciiEntry(305, "Glimra Tests 1.0"), asciiEntry(306, "2024:05:01 10:00:00"),
                    asciiEntry(315, "Jane Doe"), {700, kByte, quint32(kXmpWithPlace.size()), kXmpWithPlace},
                    pointerEntry(0x8825, 1)};
    if (p.cmyk) ifd0.entries << shortEntry(w, 332, 1);
    if (p.extraSample) ifd0.entries << shortEntry(w, 338, quint32(*p.extraSample));
    if (!icc.isEmpty()) ifd0.entries << TiffEntry{34675, kUndefined, quint32(icc.size()), icc};
    std::sort(ifd0.entries.begin(), ifd0.entries.end(),
              [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    TiffDirectory gps;
    gps.entries = {asciiEntry(0x0001, "N"),
                   {0x0002, kRational, 3, w.rational(51, 1) + w.rational(30, 1) + w.rational(0, 1)}};
    layout.directories = {ifd0, gps};
    // The strips go last: lay the file out once to learn where they start.
    const qsizetype stripsAt = buildTiff(layout).size();
    for (TiffEntry& e : layout.directories[0].entries)
        if (e.tag == 273) e.data = w.u32(quint32(stripsAt)) + w.u32(quint32(stripsAt + rowBytes * firstRows));
    QByteArray tiff = buildTiff(layout);
    EXPECT_EQ(tiff.size(), stripsAt);
    return tiff + pixels;
}

// The structure exiftool reads from each PNG or TIFF, by path: what says
// channels, depth, palette, transparency, orientation and colour profile.
QHash<QString, QJsonObject> structuresOf(const QStringList& paths) {
    QByteArray output;
    runTool(QStringLiteral("exiftool"),
            QStringList{QStringLiteral("-q"), QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-n"), QStringLiteral("-G"), QStringLiteral("-PNG:all"),
                        QStringLiteral("-IFD0:BitsPerSample"), QStringLiteral("-IFD0:SamplesPerPixel"),
                        QStringLiteral("-IFD0:PhotometricInterpretation"), QStringLiteral("-IFD0:ExtraSamples"),
                        QStringLiteral("-IFD0:InkSet"), QStringLiteral("-IFD0:ImageWidth"),
                        QStringLiteral("-IFD0:ImageHeight"), QStringLiteral("-Orientation"),
                        QStringLiteral("-ICC_Profile:ProfileDescription")}
                << paths,
            &output);
    QHash<QString, QJsonObject> structures;
    const QStringList pictureKeys{"PNG:ImageWidth", "PNG:ImageHeight", "PNG:BitDepth",  "PNG:ColorType",
                                  "PNG:Interlace",  "PNG:Compression", "PNG:Filter",    "PNG:Palette",
                                  "PNG:Transparency"};
    for (const QJsonValue value : QJsonDocument::fromJson(output.mid(output.indexOf('['))).array()) {
        QJsonObject tags = value.toObject();
        const QString path = tags.take(QStringLiteral("SourceFile")).toString();
        // Texts are what the copy removes; the rest must match.
        for (const QString& key : tags.keys())
            if (key.startsWith(QLatin1String("PNG:")) && !pictureKeys.contains(key)) tags.remove(key);
        // No orientation tag is orientation 1.
        if (!tags.contains(QStringLiteral("EXIF:Orientation"))) tags.insert(QStringLiteral("EXIF:Orientation"), 1);
        structures.insert(path, tags);
    }
    return structures;
}

// Every sample of both files equal, as ImageMagick reads them at 16 bits a
// channel (grey, alpha, palette and CMYK included).
::testing::AssertionResult samePixels(const QString& a, const QString& b) {
    QByteArray output;
    const int status = runTool(QStringLiteral("compare"),
                               {QStringLiteral("-metric"), QStringLiteral("AE"), a, b, QStringLiteral("null:")},
                               &output);
    if (status == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "ImageMagick finds " << output.trimmed().toStdString()
                                         << " differing pixels (status " << status << ")";
}

// The metadata each file holds that a clean copy must not, as exiftool finds it, by path.
QHash<QString, QStringList> privateTagsOf(const QStringList& paths) {
    QByteArray output;
    runTool(QStringLiteral("exiftool"),
            QStringList{QStringLiteral("-q"), QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-G1"), QStringLiteral("-a")} << paths, &output);
    const QStringList named{"PNG:Author", "PNG:Comment", "PNG:ModifyDate", "IFD0:Artist", "IFD0:Make",
                            "IFD0:Software", "IFD0:ModifyDate", "IFD0:ImageDescription"};
    QHash<QString, QStringList> found;
    for (const QJsonValue value : QJsonDocument::fromJson(output.mid(output.indexOf('['))).array()) {
        const QJsonObject tags = value.toObject();
        QStringList& list = found[tags.value(QStringLiteral("SourceFile")).toString()];
        for (const QString& key : tags.keys())
            if (named.contains(key) || key.startsWith(QLatin1String("GPS:")) || key.startsWith(QLatin1String("XMP")) ||
                key.startsWith(QLatin1String("IFD1:")) || key.startsWith(QLatin1String("ExifIFD:")))
                list << key;
    }
    return found;
}

QStringList hiddenFiles(const TempDir& dir) {
    return QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
}

TEST(CleanCopyPicture, PngAndTiffCopiesHoldTheSamePictureWithoutTheMetadata) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const TempDir dir;
    const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    auto png = [](int w, int h, int colourType, int depth, int orientation = 1) {
        const int bytes = (w * channelsOf(colourType) * depth + 7) / 8 * h;
        QByteArray picture = depth == 16 ? samples(bytes / 2, 16, true) : samples(bytes, 8, true);
        // Palette indices stay inside the part of the palette with transparency.
        if (colourType == 3)
            for (char& c : picture) c = char(quint8(c) % 5);
        return pngWithMetadata(w, h, colourType, depth, picture, orientation);
    };
    const QList<Case> cases{
        {"grey 8.png", png(7, 5, 0, 8)},
        {"grey 16.png", png(7, 5, 0, 16)},
        {"grey 2-bit.png", png(9, 5, 0, 2)},
        {"grey alpha 8.png", png(7, 5, 4, 8)},
        {"grey alpha 16.png", png(7, 5, 4, 16, 6)},
        {"rgb 8.png", png(7, 5, 2, 8)},
        {"rgb 16.png", png(7, 5, 2, 16)},
        {"rgba 8.png", png(7, 5, 6, 8)},
        {"rgba 16.png", png(7, 5, 6, 16, 8)},
        {"palette with transparency.png", png(7, 5, 3, 8)},
        {"rgb.tif", tiffWithMetadata({7, 5, 3, 8, 2, {}, false, false}, adobe, 1)},
        {"rgb big-endian.tif", tiffWithMetadata({7, 5, 3, 8, 2, {}, false, true}, {}, 6)},
        {"grey alpha.tif", tiffWithMetadata({7, 5, 2, 8, 1, 2, false, false}, {}, 1)},
        {"cmyk.tif", tiffWithMetadata({7, 5, 4, 8, 5, {}, true, false}, {}, 1)},
        {"rgb 16.tif", tiffWithMetadata({7, 5, 3, 16, 2, {}, false, true}, adobe, 3)},
        {"rgba 16.tif", tiffWithMetadata({7, 5, 4, 16, 2, 1, false, false}, {}, 1)},
        {"grey alpha 16.tif", tiffWithMetadata({7, 5, 2, 16, 1, 2, false, true}, {}, 8)},
    };
    QStringList originals, copies;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString original = dir.write(QString::fromUtf8(c.name), c.bytes);
        ASSERT_FALSE(QImage(original).isNull()) << "the fixture is a readable picture";
        // PNG and TIFF copies are the same in every mode.
        const auto saved = CleanCopy::saveCopy(original, i % 2 ? Mode::noLocation : Mode::noEXIF);
        ASSERT_TRUE(saved) << saved.error().description().toStdString();
        EXPECT_TRUE(samePixels(saved->path, original));
        const QByteArray copy = readFile(saved->path);
        for (const char* text : {"Jane Doe", "SN-0042", "Paris", "secret trailer", "Glimra", "Our house", "2024"})
            EXPECT_FALSE(copy.contains(text)) << text;
        EXPECT_EQ(readFile(original), c.bytes);
        originals << original;
        copies << saved->path;
    }
    const auto structures = structuresOf(originals + copies);
    const auto privateTags = privateTagsOf(originals + copies);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(structures.contains(originals[i]) && structures.contains(copies[i])) << structures.keys().join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(structures[copies[i]], structures[originals[i]]);
        EXPECT_FALSE(privateTags[originals[i]].isEmpty()) << "the fixture holds what a copy removes";
        EXPECT_EQ(privateTags[copies[i]], QStringList());
    }
    EXPECT_EQ(hiddenFiles(dir), QStringList());
}

TEST(CleanCopyPicture, CopiesThatCannotKeepThePictureUntouchedAreRefused) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const TempDir dir;
    // Old-style JPEG compression keeps its image behind offsets of its own.
    QByteArray oldJpeg = tiffWithMetadata({4, 4, 3, 8, 2, {}, false, false}, {}, 1);
    const QByteArray plainCompression = TiffWriter(false).u16(259) + TiffWriter(false).u16(kShort) +
                                        TiffWriter(false).u32(1) + TiffWriter(false).u16(1);
    const qsizetype at = oldJpeg.indexOf(plainCompression);
    ASSERT_GT(at, 0);
    oldJpeg[at + 8] = 6;
    // A chunk that every reader must understand and this program does not.
    QByteArray unknownCritical = pngWithMetadata(4, 4, 0, 8, samples(16, 8, true), 1);
    unknownCritical.insert(unknownCritical.indexOf("IEND") - 4, chunk("QUUX", "x"));
    for (const auto& [name, bytes] : {std::pair{"old jpeg.tif", oldJpeg}, std::pair{"unknown.png", unknownCritical}}) {
        SCOPED_TRACE(name);
        const QString original = dir.write(QString::fromUtf8(name), bytes);
        const auto refused = CleanCopy::saveCopy(original, Mode::noEXIF);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().description(), QStringLiteral("This format cannot be copied without re-encoding."));
        EXPECT_EQ(readFile(original), bytes);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(CleanCopyPicture, TheCopysCheckFindsEveryDifferenceInThePicture) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const TempDir dir;
    const QByteArray deepGreyAlpha = pngWithMetadata(5, 4, 4, 16, samples(40, 16, true), 1);
    const QByteArray cmyk = tiffWithMetadata({5, 4, 4, 8, 5, {}, true, false}, {}, 1);
    const QString png = dir.write(QStringLiteral("deep.png"), deepGreyAlpha);
    const QString tiff = dir.write(QStringLiteral("cmyk.tif"), cmyk);
    const auto pngCopy = CleanCopy::saveCopy(png, Mode::noEXIF);
    const auto tiffCopy = CleanCopy::saveCopy(tiff, Mode::noEXIF);
    ASSERT_TRUE(pngCopy && tiffCopy);
    EXPECT_TRUE(CleanCopy::samePicture(png, pngCopy->path, ContentType::png));
    EXPECT_TRUE(CleanCopy::samePicture(tiff, tiffCopy->path, ContentType::tiff));

    // The same picture as an 8-bit grey PNG and an RGB TIFF, as a plain re-encode writes them.
    QImage reencoded(png);
    reencoded.convertTo(QImage::Format_Grayscale8);
    ASSERT_TRUE(reencoded.save(dir.file(QStringLiteral("eight.png"))));
    ASSERT_TRUE(QImage(tiff).convertToFormat(QImage::Format_RGB32).save(dir.file(QStringLiteral("rgb.tif"))));
    EXPECT_FALSE(CleanCopy::samePicture(png, dir.file(QStringLiteral("eight.png")), ContentType::png));
    EXPECT_FALSE(CleanCopy::samePicture(tiff, dir.file(QStringLiteral("rgb.tif")), ContentType::tiff));

    // One low byte of one 16-bit sample, one alpha sample, one black (K) sample.
    auto changedAt = [](QByteArray bytes, qsizetype at) {
        bytes[at] = char(bytes[at] ^ 1);
        return bytes;
    };
    const QByteArray copied = readFile(tiffCopy->path);
    const qsizetype lastK = copied.size() - 1;  // the last sample of the last pixel
    EXPECT_FALSE(CleanCopy::samePicture(tiff, dir.write(QStringLiteral("k.tif"), changedAt(copied, lastK)),
                                        ContentType::tiff));
    // A PNG's samples are compressed: write each wrong picture whole.
    QByteArray lowByte = samples(40, 16, true), alpha = samples(40, 16, true);
    lowByte[1] = char(lowByte[1] ^ 1);
    alpha[2] = char(alpha[2] ^ 0x80);
    for (const auto& [name, picture] : {std::pair{"low byte.png", lowByte}, std::pair{"alpha.png", alpha}}) {
        SCOPED_TRACE(name);
        const QString wrong = dir.write(QString::fromUtf8(name), pngWithMetadata(5, 4, 4, 16, picture, 1));
        EXPECT_FALSE(CleanCopy::samePicture(png, wrong, ContentType::png));
    }
}

}  // namespace
}  // namespace glimra
