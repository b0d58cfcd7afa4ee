// Reading real files: the rows a camera JPEG, a bare JPEG, PNG text chunks, a
// HEIC, a GIF, a TIFF and a video give, and which private items each carries.

#include "info/photo_info.h"
#include "info/photo_info_rows.h"

#include "info/clean_copy.h"
#include "info/metadata_fixtures.h"
#include "support/local_time_zone.h"

#include <QColorSpace>
#include <QImage>

#include <algorithm>

namespace glimra {
namespace {

using namespace test;

// Takes the list by value, so the caller's own list keeps its order. Sorting both sides lets a
// test compare contents without fixing their order; an entry that occurs twice still counts twice.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// Both strings are UTF-8, since values such as "64 × 48 pixels" and "48.85840° N" hold characters
// beyond ASCII. They have to be decoded with fromUtf8 before they are compared.
struct ExpectedRow {
    const char* label;
    const char* value;
};

// The camera rows every container that carries the camera's Exif must show.
const ExpectedRow kCameraRows[] = {
    {"Dimensions", "64 × 48 pixels"},
    {"Make", "Glimra Optics"},
    {"Model", "GX-1"},
    {"Lens", "GX 24-70mm"},
    {"Focal length", "35 mm (56 mm in 35 mm)"},
    {"Aperture", "f/2.8"},
    {"Shutter speed", "1/250 s"},
    {"ISO", "ISO 400"},
    {"Exposure bias", "-0.3 EV"},
    {"Flash", "Fired"},
    {"Metering", "Pattern"},
    {"White balance", "Manual"},
    {"Latitude", "48.85840° N"},
    {"Longitude", "2.29450° E"},
    {"Altitude", "35 m above sea level"},
    {"Direction", "270° magnetic north"},
    {"Artist", "Jane Doe"},
    {"Copyright", "(c) Jane Doe"},
    {"Software", "Glimra Test 1.0"},
    {"Camera owner", "Jane Doe"},
};

// Shared by the JPEG and HEIC tests, so both containers have to give the same text for the same
// Exif. Of the date row only the end is compared, the clock time with its offset; how the day is
// written before it is left open.
void expectCameraRows(const PhotoInfo& info) {
    for (const ExpectedRow& r : kCameraRows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(row(info, r.label), QString::fromUtf8(r.value));
    }
    EXPECT_TRUE(row(info, "Date taken").endsWith(QStringLiteral("14:05:33 (UTC+02:00)"))) << row(info, "Date taken").toStdString();
    // Stops before the optional is dereferenced. A failed ASSERT leaves only this helper, so the
    // calling test still runs its remaining checks.
    ASSERT_TRUE(info.coordinate);
    // Exif stores an angle as fractions for degrees, minutes and seconds, so the decimal value can
    // come back slightly rounded. A tolerance of 1e-6 degrees is about a tenth of a metre.
    EXPECT_NEAR(info.coordinate->latitude, 48.8584, 1e-6);
    EXPECT_NEAR(info.coordinate->longitude, 2.2945, 1e-6);
    EXPECT_TRUE(info.hasLocation);
    EXPECT_TRUE(info.hasEXIF);
}

TEST(PhotoInfoRead, CameraJpegShowsItsRowsAndPrivateItems) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    TempDir dir;
    const auto info = PhotoInfo::read(cameraJpeg(dir));
    ASSERT_TRUE(info);
    // The lists are compared whole: a missing section, an extra one or a changed order fails.
    EXPECT_EQ(titles(*info), (QStringList{"File", "Image", "EXIF", "Date", "Location", "Software and rights"}));
    expectCameraRows(*info);
    EXPECT_EQ(row(*info, "File name"), QStringLiteral("camera.jpg"));
    EXPECT_EQ(row(*info, "Colour model"), QStringLiteral("RGB"));
    EXPECT_EQ(row(*info, "Bit depth"), QStringLiteral("8 bits per component"));
    // Location has to come first, which the sorted comparison below cannot tell. value(0) gives an
    // empty string for an empty list, so a photo without private items fails here instead of
    // crashing.
    EXPECT_EQ(info->privateItems.value(0), QStringLiteral("Location (GPS)"));
    // Beyond the first place the order is left open, but the contents are exact: an item that is
    // missing, unexpected or listed twice makes the lists differ.
    EXPECT_EQ(sorted(info->privateItems),
              sorted({"Location (GPS)", "Artist", "Camera serial number", "Camera owner name", "Contact details",
                      "Copyright", "Keywords", "Location details", "Software"}));
    // An Exif thumbnail is no preview item: only HEIC items count.
    EXPECT_FALSE(info->hasPreview);
}

// The counterpart of the camera test: with no metadata in the file, the sections made from
// metadata have to be absent altogether, not present and empty.
TEST(PhotoInfoRead, BareJpegHasOnlyFileAndImageFacts) {
    TempDir dir;
    const auto info = PhotoInfo::read(dir.write(QStringLiteral("bare.jpg"), plainJpeg(40, 30)));
    ASSERT_TRUE(info);
    EXPECT_EQ(titles(*info), (QStringList{"File", "Image"}));
    EXPECT_EQ(row(*info, "Dimensions"), QStringLiteral("40 × 30 pixels"));
    // One expectation covers three flags; it fails as soon as one of them is set.
    EXPECT_FALSE(info->hasLocation || info->hasEXIF || info->hasPreview);
    EXPECT_TRUE(info->privateItems.isEmpty());
    EXPECT_FALSE(info->coordinate);
}

TEST(PhotoInfoRead, ADateTakenInTheSpringGapIsShownAndCleanedAway) {
    // Berlin has no 02:30 on 31 March 2024; the camera's clock did.
    const test::LocalTimeZone berlin("Europe/Berlin");
    // Confirms that the zone really took effect: Berlin is two hours ahead of UTC in July, 2 ×
    // 3600 = 7200 seconds. Without this, a machine lacking the zone would have no gap on that
    // night and the test would pass without testing it.
    ASSERT_EQ(QDateTime(QDate(2024, 7, 1), QTime(12, 0)).offsetFromUtc(), 7200);
    TempDir dir;
    TiffLayout layout;
    TiffDirectory ifd0;
    // The pointer's 1 matches the place of exif in layout.directories below, where ifd0 is 0.
    // Changing the order of that list means changing this number too.
    ifd0.entries = {pointerEntry(0x8769, 1)};
    TiffDirectory exif;
    // The text carries no UTC offset and no other entry gives one, so the time can only be taken
    // as local clock time, which is what leads it into the gap.
    exif.entries = {asciiEntry(0x9003, "2024:03:31 02:30:00")};
    layout.directories = {ifd0, exif};
    const QString path =
        dir.write(QStringLiteral("gap.jpg"), withSegments(plainJpeg(40, 30), exifSegment(buildTiff(layout))));
    const auto info = PhotoInfo::read(path);
    ASSERT_TRUE(info);
    // Clocks in Berlin jump from 02:00 to 03:00 that night, so a local time of 02:30 does not
    // exist. The row has to keep the time as the camera wrote it, neither moved to 03:30 nor
    // dropped.
    EXPECT_TRUE(row(*info, "Date taken").contains(QStringLiteral("02:30:00"))) << row(*info, "Date taken").toStdString();
    EXPECT_TRUE(info->hasEXIF);
    // The date is the only Exif entry besides the pointer, so the offer to remove Exif depends on
    // this odd date still being counted as metadata.
    EXPECT_TRUE(CleanCopy::availability(path, CleanCopy::Mode::noEXIF, info).available);
    const CleanCopy::Result copy = CleanCopy::saveCopy(path, CleanCopy::Mode::noEXIF);
    // The streamed message is evaluated only when the assertion fails, so error() is asked for
    // only when there is no copy. Past this line copy.value() can be used.
    ASSERT_TRUE(copy) << copy.error().description().toStdString();
    // The saved copy is read back from disk, so the check rests on what the new file holds and not
    // on what saveCopy reports.
    const auto copied = PhotoInfo::read(copy.value().path);
    ASSERT_TRUE(copied);
    EXPECT_FALSE(copied->hasEXIF);
}

TEST(PhotoInfoRead, HeicCarriesTheCameraExifAndTellsItsThumbnail) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    TempDir dir;
    // The same photo with and without the extra item: every row has to stay the same and only
    // hasPreview may change. The two file names keep the second file from replacing the first in
    // the shared directory.
    for (const bool thumbnail : {false, true}) {
        SCOPED_TRACE(thumbnail ? "with a thumbnail item" : "without");
        const auto info = PhotoInfo::read(cameraHeic(dir, thumbnail, thumbnail ? "t.heic" : "n.heic"));
        ASSERT_TRUE(info);
        expectCameraRows(*info);
        EXPECT_EQ(row(*info, "Bit depth"), QStringLiteral("8 bits per component"));
        EXPECT_EQ(info->hasPreview, thumbnail);
        EXPECT_TRUE(info->privateItems.contains(QStringLiteral("Location details")));  // XMP city
    }
}

TEST(PhotoInfoRead, PngTextChunksGiveTheirExifXmpAndHeader) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    TempDir dir;
    // Sixteen-bit grey differs from the RGB and 8 bits that the JPEG tests expect, so an answer
    // that ignored the PNG header would fail.
    QImage grey(20, 10, QImage::Format_Grayscale16);
    grey.fill(Qt::gray);
    const QString path = dir.file(QStringLiteral("text.png"));
    ASSERT_TRUE(grey.save(path));
    // The numbers are written without a sign and the hemisphere goes into the Ref tags, so south
    // and west have to be worked out from S and W.
    ASSERT_TRUE(exiftool(path, {"-EXIF:Artist=Jane Doe", "-EXIF:GPSLatitude=10", "-EXIF:GPSLatitudeRef=S",
                                "-EXIF:GPSLongitude=20", "-EXIF:GPSLongitudeRef=W", "-XMP-photoshop:City=Oslo",
                                "-PNG:Author=Jane", "-PNG:Comment=hello"}));
    const auto info = PhotoInfo::read(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(row(*info, "Colour model"), QStringLiteral("Grey"));
    EXPECT_EQ(row(*info, "Bit depth"), QStringLiteral("16 bits per component"));
    EXPECT_EQ(row(*info, "Artist"), QStringLiteral("Jane Doe"));
    // The row shows the hemisphere as a letter and the number without a sign, while the coordinate
    // below carries it as a sign: 20 with W becomes -20.
    EXPECT_EQ(row(*info, "Latitude"), QStringLiteral("10.00000° S"));
    ASSERT_TRUE(info->coordinate);
    // An exact comparison works here because 20 whole degrees have no minutes or seconds that
    // could bring in rounding.
    EXPECT_EQ(info->coordinate->longitude, -20);
    EXPECT_TRUE(info->privateItems.contains(QStringLiteral("Location details")));

    // The colour space named by an sRGB chunk.
    QImage rgb(8, 8, QImage::Format_RGB32);
    rgb.fill(Qt::blue);
    // Has to be set before save, since the colour space is written into the PNG together with the
    // picture.
    rgb.setColorSpace(QColorSpace::SRgb);
    const QString srgb = dir.file(QStringLiteral("srgb.png"));
    ASSERT_TRUE(rgb.save(srgb));
    const auto srgbInfo = PhotoInfo::read(srgb);
    ASSERT_TRUE(srgbInfo);
    // Only the presence of a name is checked, so the test does not depend on its wording.
    EXPECT_FALSE(row(*srgbInfo, "Colour profile").isEmpty());
}

TEST(PhotoInfoRead, TwoFrameGifShowsItsFrameDelay) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    TempDir dir;
    const QString gif = dir.file(QStringLiteral("two.gif"));
    // convert takes the delay in hundredths of a second, so 25 has to appear as 0.25 s. The two
    // colours become the two frames.
    ASSERT_EQ(runTool(QStringLiteral("convert"), {"-delay", "25", "-size", "8x8", "xc:red", "xc:blue", gif}), 0);
    const auto info = PhotoInfo::read(gif);
    ASSERT_TRUE(info);
    EXPECT_EQ(row(*info, "Frame delay"), QStringLiteral("0.25 s"));
    EXPECT_EQ(row(*info, "Colour model"), QStringLiteral("RGB"));
    EXPECT_FALSE(info->hasEXIF);
}

TEST(PhotoInfoRead, TiffStatesItsColourModel) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    TempDir dir;
    const QString cmyk = dir.file(QStringLiteral("cmyk.tif"));
    // The conversion has to give a file that really stores CMYK; the orange picture starts out as
    // RGB.
    ASSERT_EQ(runTool(QStringLiteral("convert"), {"-size", "8x8", "xc:orange", "-colorspace", "CMYK", cmyk}), 0);
    ASSERT_TRUE(exiftool(cmyk, {"-EXIF:Make=Scanner Co", "-XMP-dc:Creator=Jane"}));
    const auto info = PhotoInfo::read(cmyk);
    ASSERT_TRUE(info);
    EXPECT_EQ(row(*info, "Colour model"), QStringLiteral("CMYK"));
    EXPECT_EQ(row(*info, "Make"), QStringLiteral("Scanner Co"));
    EXPECT_TRUE(info->privateItems.contains(QStringLiteral("Creator")));
}

TEST(PhotoInfoRead, VideoAndUnreadableFiles) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    TempDir dir;
    const QString video = dir.file(QStringLiteral("clip.mp4"));
    ASSERT_EQ(runTool(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "color=c=red:s=16x16:d=0.2",
                                                  "-pix_fmt", "yuv420p", video}),
              0);
    // Whatever a video holds, it gets its file facts only; so does a photo named .mov.
    const QString photoAsMovie = dir.write(QStringLiteral("photo.mov"), fileBytes(cameraJpeg(dir)));
    // The .mov file holds the same bytes that give six sections as camera.jpg. Here they give one,
    // so the file's name decides and its GPS data must not show up.
    for (const QString& path : {video, photoAsMovie}) {
        SCOPED_TRACE(path.toStdString());
        const auto info = PhotoInfo::read(path);
        ASSERT_TRUE(info);
        EXPECT_EQ(titles(*info), QStringList{"File"});
        EXPECT_FALSE(info->hasLocation || info->hasEXIF || info->hasPreview);
        EXPECT_TRUE(info->privateItems.isEmpty());
    }
    // Noise under a photo's name, a file that was never created and a folder all have to give no
    // value at all, not an info with empty sections.
    EXPECT_FALSE(PhotoInfo::read(dir.write(QStringLiteral("noise.jpg"), QByteArray(500, 'x'))));
    EXPECT_FALSE(PhotoInfo::read(dir.file(QStringLiteral("missing.jpg"))));
    EXPECT_FALSE(PhotoInfo::read(dir.mkdir(QStringLiteral("folder.jpg"))));
}

// Each private tag, written alone by exiftool under its usual family, shows
// with its label (location-like names as the location item).
TEST(PhotoInfoRead, PrivateTagTableMatchesWhatToolsWrite) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    TempDir dir;
    // The tag is a complete exiftool argument. A null label means that the tag must not be
    // reported as private, as with the camera make or a title.
    struct Case {
        const char* tag;
        const char* label;
    } cases[] = {
        {"-EXIF:OwnerName=J", "Camera owner name"},
        {"-XMP-aux:OwnerName=J", "Owner name"},
        {"-EXIF:SerialNumber=1", "Camera serial number"},
        {"-XMP-aux:SerialNumber=1", "Serial number"},
        {"-EXIF:LensSerialNumber=1", "Lens serial number"},
        {"-XMP-lr:HierarchicalSubject=a|b", "Keywords"},
        {"-EXIF:Software=S", "Software"},
        {"-XMP-xmp:CreatorTool=S", "Software"},
        {"-EXIF:ProcessingSoftware=S", "Software"},
        {"-XMP-xmpMM:HistoryAction=saved", "Editing history"},
        {"-XMP-xmpMM:DerivedFromDocumentID=xmp.did:1", "Editing history"},
        {"-EXIF:ImageUniqueID=0123456789abcdef0123456789abcdef", "Unique photo ID"},
        {"-EXIF:UserComment=hello", "Comment"},
        {"-IPTC:Credit=C", "Credit line"},
        {"-IPTC:Source=S", "Source"},
        {"-EXIF:Artist=A", "Artist"},
        {"-EXIF:Copyright=C", "Copyright"},
        {"-XMP-dc:Creator=C", "Creator"},
        {"-XMP-dc:Rights=R", "Rights"},
        {"-IPTC:By-line=B", "Contact details"},
        {"-IPTC:By-lineTitle=T", "Contact details"},
        {"-XMP-iptcCore:CreatorCity=Oslo", "Contact details"},
        {"-XMP-photoshop:City=Oslo", "Location details"},
        {"-IPTC:City=Oslo", "Location details"},
        {"-XMP-photoshop:State=S", "Location details"},
        {"-IPTC:Province-State=S", "Location details"},
        {"-XMP-photoshop:Country=N", "Location details"},
        {"-XMP-iptcCore:CountryCode=NO", "Location details"},
        // The name holds "Location": it counts as location data, not a detail.
        {"-IPTC:Country-PrimaryLocationName=Norway", "Location (GPS)"},
        {"-XMP-iptcCore:Location=Harbour", "Location (GPS)"},
        {"-XMP-iptcExt:LocationCreatedCity=Oslo", "Location (GPS)"},
        {"-XMP-iptcExt:PersonInImage=P", "People in the photo"},
        {"-XMP-dc:Subject=s", "Keywords"},
        {"-IPTC:Keywords=k", "Keywords"},
        {"-EXIF:GPSTimeStamp=10:00:00", "Location (GPS)"},
        {"-EXIF:Make=M", nullptr},
        {"-XMP-dc:Title=T", nullptr},
    };
    // One picture for each tag, so no item can come from another case. Jobs are added in the order
    // of cases, which is what lets the loop below use one index for both.
    QList<std::pair<QString, QStringList>> jobs;
    // The size before each append numbers the file: p0.jpg, p1.jpg and so on, so no two cases
    // share a path.
    for (const Case& c : cases)
        jobs.append({dir.write(QStringLiteral("p%1.jpg").arg(jobs.size()), plainJpeg(8, 8)), {QString::fromLatin1(c.tag)}});
    ASSERT_TRUE(exiftoolEach(jobs));
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.tag);
        const auto info = PhotoInfo::read(jobs[i].first);
        ASSERT_TRUE(info);
        // The whole list is compared, so a tag may give its one label and nothing else.
        // "-IPTC:City=Oslo" has to give exactly "Location details", and "-EXIF:Make=M" an empty
        // list.
        EXPECT_EQ(info->privateItems, c.label ? QStringList{QString::fromUtf8(c.label)} : QStringList());
    }
}

}  // namespace
}  // namespace glimra
