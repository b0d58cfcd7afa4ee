// The rows, sections and flags made from a photo's properties: each value
// written as people read it, in the same way in every locale.

#include "info/photo_info.h"
#include "info/photo_info_rows.h"

#include "support/local_time_zone.h"
#include "support/qt_printers.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace glimra {
namespace {

using test::row;
using test::titles;

using namespace photoproperty;

// Feeds hand-made property maps to buildPhotoInfo and checks the text of the rows, the section
// order, the location and EXIF flags and the list of private items. The maps have the nested shape
// the builder expects: header values at the top level, and Exif, TIFF, GPS, IPTC and GIF values in
// a dictionary under its own key. Rows are looked up by their label, and an empty text stands for
// a row that is not there. Later tests change the default locale or the local time zone through
// guard objects, which put the old state back when they go out of scope, so their lifetime
// matters.
PhotoFileFacts facts() {
    PhotoFileFacts f;
    f.name = QStringLiteral("IMG_0042.JPG");
    f.path = QStringLiteral("/photos/IMG_0042.JPG");
    return f;
}

// Wraps the values in one dictionary and leaves the others out, so a row can only come from the
// dictionary under test.
QVariantMap withDictionary(QLatin1StringView dictionary, const QVariantMap& values) {
    return QVariantMap{{dictionary, values}};
}

// The British locale is passed in explicitly, so the expected texts do not depend on the machine's
// settings. Tests that need other file facts or another locale call buildPhotoInfo themselves.
PhotoInfo build(const QVariantMap& properties, int frameCount = 1, const XmpPrivacyScan& xmp = {}) {
    return buildPhotoInfo(properties, facts(), xmp, false, frameCount, QLocale(QLocale::English, QLocale::UnitedKingdom));
}

// Some rows are worked out rather than copied. An exposure of 0.004 s is written as 1/250 because
// 1 / 0.004 is 250, while 2.5 s stays a decimal. A bias of 0.04 rounds to zero and then loses its
// sign. In the Flash value the lowest bit tells whether it fired: 16 has it clear, 25 (16 + 8 + 1)
// has it set. An altitude of -3.4 without a reference becomes "3 m below sea level", with the sign
// turned into words. Values that make no sense give no row instead of a wrong one.
TEST(PhotoInfoBuild, WritesEachValueAsPeopleReadIt) {
    struct Case {
        const char* name;
        QLatin1StringView dictionary;
        // Types matter here as well as values: FNumber given as the text "2.8" yields no row,
        // while the number 2.8 yields "f/2.8".
        QVariantMap values;
        const char* label;
        const char* expected;  // "" : no row
    } cases[] = {
        {"a short exposure", kExifDictionary, {{"ExposureTime", 0.004}}, "Shutter speed", "1/250 s"},
        {"a long exposure", kExifDictionary, {{"ExposureTime", 2.5}}, "Shutter speed", "2.5 s"},
        {"one second", kExifDictionary, {{"ExposureTime", 1.0}}, "Shutter speed", "1 s"},
        {"no exposure", kExifDictionary, {{"ExposureTime", 0.0}}, "Shutter speed", ""},
        {"an exposure too short to write", kExifDictionary, {{"ExposureTime", 1e-16}}, "Shutter speed", ""},
        {"a tiny bias", kExifDictionary, {{"ExposureBiasValue", 0.04}}, "Exposure bias", "0 EV"},
        {"a negative bias", kExifDictionary, {{"ExposureBiasValue", -0.33}}, "Exposure bias", "-0.3 EV"},
        {"a positive bias", kExifDictionary, {{"ExposureBiasValue", 1.0}}, "Exposure bias", "+1.0 EV"},
        {"both focal lengths", kExifDictionary, {{"FocalLength", 4.25}, {"FocalLenIn35mmFilm", 26.0}}, "Focal length",
         "4.25 mm (26 mm in 35 mm)"},
        {"only the 35 mm one", kExifDictionary, {{"FocalLenIn35mmFilm", 26.0}}, "Focal length", "26 mm in 35 mm"},
        {"only the real one", kExifDictionary, {{"FocalLength", 50.0}, {"FocalLenIn35mmFilm", 0.0}}, "Focal length",
         "50 mm"},
        {"an aperture", kExifDictionary, {{"FNumber", 2.8}}, "Aperture", "f/2.8"},
        {"a flash that did not fire", kExifDictionary, {{"Flash", 16.0}}, "Flash", "Did not fire"},
        {"a flash that fired", kExifDictionary, {{"Flash", 25.0}}, "Flash", "Fired"},
        {"metering mode 0", kExifDictionary, {{"MeteringMode", 0.0}}, "Metering", ""},
        {"centre-weighted metering", kExifDictionary, {{"MeteringMode", 2.0}}, "Metering", "Centre-weighted"},
        {"other metering", kExifDictionary, {{"MeteringMode", 255.0}}, "Metering", "Other"},
        {"manual white balance", kExifDictionary, {{"WhiteBalance", 1.0}}, "White balance", "Manual"},
        {"white balance 2", kExifDictionary, {{"WhiteBalance", 2.0}}, "White balance", ""},
        {"an ISO array", kExifDictionary, {{"ISOSpeedRatings", QVariantList{400.0, 100.0}}}, "ISO", "ISO 400"},
        {"an empty ISO array", kExifDictionary, {{"ISOSpeedRatings", QVariantList{}}}, "ISO", ""},
        {"a number stored as text", kExifDictionary, {{"FNumber", QStringLiteral("2.8")}}, "Aperture", ""},
        {"a make of spaces", kTiffDictionary, {{"Make", QStringLiteral("   \n ")}}, "Make", ""},
        {"a make with spaces around", kTiffDictionary, {{"Make", QStringLiteral("  Canon \n")}}, "Make", "Canon"},
        {"a southern latitude", kGpsDictionary, {{"Latitude", 48.8584}, {"LatitudeRef", QStringLiteral("s")}},
         "Latitude", "48.85840° S"},
        {"a reference of X", kGpsDictionary, {{"Latitude", 51.5}, {"LatitudeRef", QStringLiteral("X")}}, "Latitude",
         "51.50000° N"},
        {"a western longitude", kGpsDictionary, {{"Longitude", 0.1278}, {"LongitudeRef", QStringLiteral("W")}},
         "Longitude", "0.12780° W"},
        {"an altitude below the sea", kGpsDictionary, {{"Altitude", 12.0}, {"AltitudeRef", 1.0}}, "Altitude",
         "12 m below sea level"},
        {"a negative altitude", kGpsDictionary, {{"Altitude", -3.4}}, "Altitude", "3 m below sea level"},
        {"a direction without reference", kGpsDictionary, {{"ImgDirection", 123.0}}, "Direction", "123° true north"},
        {"a magnetic direction", kGpsDictionary, {{"ImgDirection", 10.4}, {"ImgDirectionRef", QStringLiteral("m")}},
         "Direction", "10° magnetic north"},
        {"an offset", kExifDictionary,
         {{"DateTimeOriginal", QStringLiteral("2024:01:02 14:05:33")}, {"OffsetTimeOriginal", QStringLiteral("+02:00")}},
         "Date taken", "2 Jan 2024, 14:05:33 (UTC+02:00)"},
        {"an offset without colon", kExifDictionary,
         {{"DateTimeOriginal", QStringLiteral("2024:01:02 14:05:33")}, {"OffsetTimeOriginal", QStringLiteral("+0200")}},
         "Date taken", "2 Jan 2024, 14:05:33"},
        {"an offset of Z", kExifDictionary,
         {{"DateTimeOriginal", QStringLiteral("2024:01:02 14:05:33")}, {"OffsetTimeOriginal", QStringLiteral("Z")}},
         "Date taken", "2 Jan 2024, 14:05:33"},
        {"a date that does not parse", kExifDictionary, {{"DateTimeOriginal", QStringLiteral("2024-01-02 14:05")}},
         "Date taken", ""},
        {"an owner", kExifDictionary, {{"CameraOwnerName", QStringLiteral("Jane Doe")}}, "Camera owner", "Jane Doe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null QString equals an empty one, so the comparison holds for a missing row in either
        // form. fromUtf8 is needed because expected texts contain characters such as the degree
        // sign.
        EXPECT_EQ(row(build(withDictionary(c.dictionary, c.values)), c.label), QString::fromUtf8(c.expected));
    }
}

TEST(PhotoInfoBuild, ImageRowsFromTheHeader) {
    struct Case {
        const char* name;
        // These values sit at the top level of the map, not inside a dictionary, so build() gets
        // them without withDictionary.
        QVariantMap properties;
        const char* label;
        const char* expected;
    } cases[] = {
        {"grey", {{kColorModel, QStringLiteral("Gray")}}, "Colour model", "Grey"},
        {"CMYK", {{kColorModel, QStringLiteral("CMYK")}}, "Colour model", "CMYK"},
        {"dimensions", {{kPixelWidth, 4032}, {kPixelHeight, 3024}}, "Dimensions", "4032 × 3024 pixels"},
        {"a zero side", {{kPixelWidth, 4032}, {kPixelHeight, 0}}, "Dimensions", ""},
        {"16 bits", {{kDepth, 16}}, "Bit depth", "16 bits per component"},
        {"65 bits", {{kDepth, 65}}, "Bit depth", ""},
        {"a profile", {{kProfileName, QStringLiteral("Display P3")}}, "Colour profile", "Display P3"},
    };
    // One bad value drops the whole row: a height of 0 leaves no "Dimensions" at all, not a lone
    // width. A depth of 65 is refused where 16 is accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(row(build(c.properties), c.label), QString::fromUtf8(c.expected));
    }
}

TEST(PhotoInfoBuild, AnimationNeedsTwoFramesAndAPlausibleDelay) {
    const QVariantMap gif = withDictionary(kGifDictionary, {{kDelayTime, 0.1}});
    // The delay is written with two decimals, so 0.1 becomes "0.10 s".
    EXPECT_EQ(row(build(gif, 2), "Frame delay"), QStringLiteral("0.10 s"));
    // With one frame the whole section has to go, so the titles are checked and not just the row.
    EXPECT_FALSE(titles(build(gif, 1)).contains(QStringLiteral("Animation")));
    EXPECT_EQ(row(build(withDictionary(kGifDictionary, {{kDelayTime, 0.0}}), 5), "Frame delay"), QString());
    // 2e6 seconds is over 23 days between two frames, which is treated like a missing delay.
    EXPECT_EQ(row(build(withDictionary(kGifDictionary, {{kDelayTime, 2e6}}), 5), "Frame delay"), QString());
}

TEST(PhotoInfoBuild, SectionsComeInTheirOrderWithOnlyTheRightRowsCopyable) {
    // The map keeps its keys sorted and knows nothing of display order, so the section order
    // checked below must come from the builder.
    QVariantMap properties{{kPixelWidth, 10}, {kPixelHeight, 20}};
    properties.insert(kExifDictionary, QVariantMap{{"FNumber", 4.0}, {"LensModel", QStringLiteral("Lens")},
                                                   {"DateTimeOriginal", QStringLiteral("2024:01:02 14:05:33")}});
    properties.insert(kTiffDictionary, QVariantMap{{"Software", QStringLiteral("Editor")}});
    properties.insert(kGpsDictionary, QVariantMap{{"Latitude", 1.0}, {"Longitude", 2.0}, {"Altitude", 3.0}});
    PhotoFileFacts f = facts();
    f.kind = QStringLiteral("JPEG image");
    // Sizes are shown in decimal units: 2097152 / 1,000,000 is 2.097, written as 2.1 MB, although
    // it is exactly 2 MiB.
    f.fileSize = 2097152;
    const PhotoInfo info = buildPhotoInfo(properties, f, {}, false, 1, QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(titles(info), (QStringList{"File", "Image", "EXIF", "Date", "Location", "Software and rights"}));
    // Sections and rows are walked in display order, so these two lists pin the order of the rows
    // as well as the copyable flag. A new row in the builder has to be added to one of them.
    QStringList copyable, plain;
    for (const PhotoInfoSection& s : info.sections)
        for (const PhotoInfoRow& r : s.rows) (r.copyable ? copyable : plain) << r.label;
    EXPECT_EQ(copyable, (QStringList{"File name", "Path", "Dimensions", "Lens", "Date taken", "Latitude", "Longitude"}));
    EXPECT_EQ(plain, (QStringList{"Kind", "File size", "Aperture", "Altitude", "Software"}));
    EXPECT_EQ(row(info, "File size"), QStringLiteral("2.1 MB (2,097,152 bytes)"));
    ASSERT_TRUE(info.coordinate);
    // No LatitudeRef or LongitudeRef is given, so the values keep their own sign and count as
    // north and east.
    EXPECT_EQ(*info.coordinate, (PhotoCoordinate{1.0, 2.0}));
    EXPECT_TRUE(info.hasEXIF);
}

TEST(PhotoInfoBuild, LocationFlagsAndThePrivateItems) {
    {
        SCOPED_TRACE("a GPS time stamp only");
        // The flags follow the data in the file, not what can be shown. A time stamp gives no row
        // and no coordinate, yet the GPS dictionary is there and must be reported as private.
        const PhotoInfo info = build(withDictionary(kGpsDictionary, {{"GPSTimeStamp", QVariantList{1.0, 2.0, 3.0}}}));
        EXPECT_TRUE(info.hasLocation);
        EXPECT_TRUE(info.hasEXIF);
        EXPECT_FALSE(info.coordinate);
        EXPECT_FALSE(titles(info).contains(QStringLiteral("Location")));
        // value(0) returns an empty string for an empty list, so a missing item fails the
        // comparison instead of stopping the test program.
        EXPECT_EQ(info.privateItems.value(0), QStringLiteral("Location (GPS)"));
    }
    {
        SCOPED_TRACE("a latitude alone");
        // Half a position is still worth a row, but a coordinate needs both numbers; otherwise the
        // map would open at a made-up place.
        const PhotoInfo info = build(withDictionary(kGpsDictionary, {{"Latitude", 10.0}}));
        EXPECT_EQ(row(info, "Latitude"), QStringLiteral("10.00000° N"));
        EXPECT_FALSE(info.coordinate);
    }
    {
        SCOPED_TRACE("nothing but the file");
        const PhotoInfo info = build({});
        EXPECT_EQ(titles(info), QStringList{"File"});
        EXPECT_FALSE(info.hasLocation || info.hasEXIF);
        EXPECT_TRUE(info.privateItems.isEmpty());
    }
    {
        SCOPED_TRACE("private keys in every dictionary and in XMP");
        QVariantMap properties;
        properties.insert(kExifDictionary, QVariantMap{{"MakerNote", QVariantList()},
                                                       {"BodySerialNumber", QStringLiteral("1")},
                                                       {"FNumber", 2.0}});
        properties.insert(kTiffDictionary, QVariantMap{{"Artist", QStringLiteral("J")},
                                                       {"Software", QStringLiteral("S")}});
        properties.insert(kIptcDictionary, QVariantMap{{"City", QStringLiteral("Paris")},
                                                       {"Keywords", QStringLiteral("k")}});
        // Four keys give three labels: City and LocationShown share "Location details", which is
        // listed once. The labels here follow the order of the keys.
        const XmpPrivacyScan xmp = locationMetadataFlag({"CreatorTool", "City", "LocationShown", "PersonInImage"});
        EXPECT_TRUE(xmp.hasLocation);
        EXPECT_EQ(xmp.labels, (QStringList{"Software", "Location details", "People in the photo"}));
        const PhotoInfo info = build(properties, 1, xmp);
        EXPECT_TRUE(info.hasLocation);  // from XMP alone
        EXPECT_FALSE(info.coordinate);
        // The items from the dictionaries and from XMP are merged without repeats. Software comes
        // from both TIFF and XMP, and "Location details" from IPTC City and XMP, yet each stands
        // here once. The order is the builder's own, as "Software" now follows "Location details".
        // "Location (GPS)" is listed although no GPS dictionary was given, because the XMP scan
        // reported a location.
        EXPECT_EQ(info.privateItems, (QStringList{"Location (GPS)", "Artist", "Camera serial number",
                                                  "Location details", "Keywords", "Software", "People in the photo"}));
    }
}

// The user's locale as the default for one test.
class DefaultLocale {
public:
    // Members are initialised before the constructor's body runs, so m_saved already holds the old
    // default when setDefault replaces it.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    // Runs on any way out of the test, including the early return of a failed ASSERT, so later
    // tests do not inherit the German locale.
    ~DefaultLocale() { QLocale::setDefault(m_saved); }

private:
    // A default-constructed QLocale is a copy of the current default, which is what makes this the
    // saved value without an explicit initialiser.
    QLocale m_saved;
};

TEST(PhotoInfoBuild, NumbersStayTheSameInAGermanLocaleAndDatesAndSizesFollowIt) {
    const QLocale german(QLocale::German, QLocale::Germany);
    // German is both the process default and the argument further down. Number formatting that
    // picks up either of them by mistake would write "5,6" and be caught.
    const DefaultLocale useGerman(german);
    QVariantMap properties;
    // The longitude is negative and has no reference, so the sign alone must give W, with the
    // number itself written as positive.
    properties.insert(kGpsDictionary, QVariantMap{{"Latitude", 51.5}, {"Longitude", -0.12}});
    properties.insert(kExifDictionary, QVariantMap{{"FNumber", 5.6}, {"ExposureBiasValue", -0.7},
                                                   {"DateTimeOriginal", QStringLiteral("2024:03:02 14:05:33")}});
    PhotoFileFacts f = facts();
    f.fileSize = 1234567;
    const PhotoInfo info = buildPhotoInfo(properties, f, {}, false, 1, german);
    EXPECT_EQ(row(info, "Latitude"), QStringLiteral("51.50000° N"));
    EXPECT_EQ(row(info, "Longitude"), QStringLiteral("0.12000° W"));
    EXPECT_EQ(row(info, "Aperture"), QStringLiteral("f/5.6"));
    EXPECT_EQ(row(info, "Exposure bias"), QStringLiteral("-0.7 EV"));
    // 1234567 / 1,000,000 rounds to 1.2; the comma, and the dots between the thousands, are the
    // German forms.
    EXPECT_EQ(row(info, "File size"), QStringLiteral("1,2 MB (1.234.567 bytes)"));
    // Only the month's name is checked, which leaves the rest of the German date format open.
    EXPECT_TRUE(row(info, "Date taken").contains(QStringLiteral("März"))) << row(info, "Date taken").toStdString();
    ASSERT_TRUE(info.coordinate);
    // The link needs a point as decimal mark and six decimals whatever the locale. It keeps the
    // minus sign that the row above turned into W.
    EXPECT_EQ(photoMapUrl(*info.coordinate, QStringLiteral("maps.example.org")).toString(),
              QStringLiteral("https://maps.example.org/?ll=51.500000,-0.120000"));
}

// A camera's clock time must not pass through the computer's time zone. Read as Berlin time, 02:30
// on the day of the spring change does not exist and would be shifted, and in autumn it would
// stand for two moments.
TEST(PhotoInfoBuild, DatesTakenShowTheRecordedClockTimeInEveryLocalZone) {
    // Berlin skips 02:00-03:00 on 31 March 2024 and repeats it on 27 October.
    struct Case {
        const char* name;
        const char* date;
        const char* offset;  // nullptr: no offset tag
        const char* expected;
        // With an offset the moment is the clock time minus that offset. 02:30 at +01:00 is 01:30
        // UTC, so 1711848600 is 3600 less than the 1711852200 of the first case; -05:30 adds 19800
        // seconds to the autumn value instead.
        qint64 utcSeconds;  // the moment, read as UTC when there is no offset
    } cases[] = {
        {"spring gap", "2024:03:31 02:30:00", nullptr, "31 Mar 2024, 02:30:00", 1711852200},
        {"autumn repeated hour", "2024:10:27 02:30:00", nullptr, "27 Oct 2024, 02:30:00", 1729996200},
        {"spring gap with an offset", "2024:03:31 02:30:00", "+01:00", "31 Mar 2024, 02:30:00 (UTC+01:00)",
         1711848600},
        {"autumn hour with a summer offset", "2024:10:27 02:30:00", "+02:00", "27 Oct 2024, 02:30:00 (UTC+02:00)",
         1729989000},
        {"a western offset", "2024:10:27 02:30:00", "-05:30", "27 Oct 2024, 02:30:00 (UTC-05:30)", 1730016000},
    };
    for (const char* zone : {"Europe/Berlin", "UTC"}) {
        // The guard lives for one turn of the outer loop, so each zone is undone before the next
        // is set. It must stay a named variable: a temporary would end at once.
        const test::LocalTimeZone local(zone);
        const bool berlin = QByteArray(zone) == "Europe/Berlin";
        // The zone took effect (tzdata is there): midsummer noon is two hours ahead in Berlin.
        ASSERT_EQ(QDateTime(QDate(2024, 7, 1), QTime(12, 0)).offsetFromUtc(), berlin ? 7200 : 0) << zone;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zone) + ": " + c.name);
            QVariantMap exif{{"DateTimeOriginal", QString::fromLatin1(c.date)}};
            if (c.offset) exif.insert(QStringLiteral("OffsetTimeOriginal"), QString::fromLatin1(c.offset));
            const PhotoInfo info = build(withDictionary(kExifDictionary, exif));
            // The expected text does not depend on the zone, so the same table has to pass in
            // both.
            EXPECT_EQ(row(info, "Date taken"), QString::fromUtf8(c.expected));
            // The date alone is EXIF enough for the clean copy to remove.
            EXPECT_TRUE(info.hasEXIF);
            // A missing offset is passed as nullopt and not as an empty string, matching the tag
            // that was left out of the map above.
            const auto when = exifDateTime(QString::fromLatin1(c.date),
                                           c.offset ? std::optional(QString::fromLatin1(c.offset)) : std::nullopt);
            // Must come before the next line, which reads through the optional.
            ASSERT_TRUE(when);
            EXPECT_EQ(when->toSecsSinceEpoch(), c.utcSeconds);
        }
    }
}

// The file's dates give the day and the clock time to the minute, whatever the
// user's locale keeps in its short time.
TEST(PhotoInfoBuild, FileDatesShowHoursAndMinutesInEveryLocale) {
    // With the local zone set to UTC, the times below read the same whether or not the builder
    // converts them to local time.
    const test::LocalTimeZone local("UTC");
    PhotoFileFacts f = facts();
    // The seconds are there to be dropped: 01:45:37 must appear as 01:45, cut off and not rounded
    // up to 01:46.
    f.created = QDateTime(QDate(2026, 12, 18), QTime(1, 45, 37), QTimeZone::utc());
    f.modified = QDateTime(QDate(2026, 12, 19), QTime(13, 5, 9), QTimeZone::utc());
    const struct Case {
        const char* name;
        QLocale locale;
        const char* created;
        const char* modified;
    } cases[] = {
        {"no locale set (C)", QLocale::c(), "18 Dec 2026, 01:45", "19 Dec 2026, 13:05"},
        {"British", QLocale(QLocale::English, QLocale::UnitedKingdom), "18 Dec 2026, 01:45", "19 Dec 2026, 13:05"},
        {"American", QLocale(QLocale::English, QLocale::UnitedStates), "Dec 18, 2026, 1:45 AM", "Dec 19, 2026, 1:05 PM"},
        {"Finnish", QLocale(QLocale::Finnish, QLocale::Finland), "18. jouluk. 2026, 1.45", "19. jouluk. 2026, 13.05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The properties are empty, so these rows come from the file facts alone, and the locale
        // is the only thing that differs between the cases.
        const PhotoInfo info = buildPhotoInfo({}, f, {}, false, 1, c.locale);
        EXPECT_EQ(row(info, "Created"), QString::fromUtf8(c.created));
        EXPECT_EQ(row(info, "Modified"), QString::fromUtf8(c.modified));
    }
}

TEST(PhotoInfoBuild, OnlyAWholeExifDateParses) {
    // The texts fail for different reasons: a day that February does not have, an hour of 24, all
    // zeros, blanks between the colons, no time, a T instead of the space, and text after a
    // complete date. The last one shows that the whole string has to match, not just its start.
    for (const char* text : {"2024:02:30 10:00:00", "2024:03:31 24:00:00", "0000:00:00 00:00:00",
                             "    :  :     :  :  ", "2024:03:31", "2024:03:31T02:30:00", "2024:03:31 02:30:00 extra"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(exifDateTime(QString::fromLatin1(text)));
    }
    // An offset that is no offset leaves the clock time as recorded.
    EXPECT_EQ(exifDateTime(QStringLiteral("2024:03:31 02:30:00"), QStringLiteral("+25:00")),
              QDateTime(QDate(2024, 3, 31), QTime(2, 30), QTimeZone::utc()));
}

}  // namespace
}  // namespace glimra
