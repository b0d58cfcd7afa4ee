// Which metadata names count as private, location-like or dates, whatever their
// case, and which tag name each Exiv2 key stands for.

#include "info/private_metadata_tags.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace glimra {
namespace {

// Pins how metadata names are classified and translated. Each test runs a table of cases through
// the lookup functions and names the failing case with SCOPED_TRACE. A name either has a label
// shown to the user or counts as not private, and separate questions ask whether it tells a place
// or a time. Keys in Exiv2's dotted form are first reduced to a tag name, in the same vocabulary
// that the label table uses.
TEST(PrivateMetadataTags, LabelsAnyCaseAndNothingOutsideTheTable) {
    struct Case {
        const char* name;
        const char* label;  // null: not private
    } cases[] = {
        {"SerialNumber", "Serial number"},   {"SERIALNUMBER", "Serial number"}, {"serialnumber", "Serial number"},
        {"BodySerialNumber", "Camera serial number"}, {"CameraSerialNumber", "Camera serial number"},
        {"Subject", "Keywords"},             {"subject", "Keywords"},           {"hierarchicalSubject", "Keywords"},
        {"Location", "Location details"},    {"CountryPrimaryLocationName", "Location details"},
        {"CreatorTool", "Software"},         {"MakerNote", "Maker notes"},      {"Make", nullptr},
        {"Orientation", nullptr},            {"", nullptr},                     {"SerialNumberX", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto label = privateTagLabel(QString::fromLatin1(c.name));
        // A name without a label tests as false, so "Make", the empty name and "SerialNumberX"
        // take the other branch. The last shows that a longer name is not matched by its
        // beginning.
        if (c.label) EXPECT_EQ(label, QString::fromLatin1(c.label));
        else EXPECT_FALSE(label);
    }
    // No two names of the table meet when lower-cased.
    EXPECT_EQ(privateTagLabelsLowercased().size(), qsizetype(privateTags().size()));
    EXPECT_EQ(privateTagLabels().size(), qsizetype(privateTags().size()));
}

// The two answers are independent: "GPSTimeStamp" is both, "Orientation" is neither. "makernote"
// counts as a location but "MakerNoteSafety" does not, so a shared beginning is not enough there.
TEST(PrivateMetadataTags, TellsLocationAndDateNames) {
    struct Case {
        const char* name;
        bool location;
        bool dateTime;
    } cases[] = {
        {"GPSLatitude", true, false},     {"GPSAltitude", true, false},       {"LocationShown", true, false},
        {"LocationCreated", true, false}, {"Location", true, false},          {"makernote", true, false},
        {"MakerNoteSafety", false, false}, {"GPSTimeStamp", true, true},      {"LATITUDE", true, false},
        {"Iso6709", true, false},         {"DateTimeOriginal", false, true},  {"CreateDate", false, true},
        {"SubSecTimeOriginal", false, true}, {"OffsetTime", false, true},     {"Orientation", false, false},
        {"Make", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isLocationTagName(QString::fromLatin1(c.name)), c.location);
        EXPECT_EQ(isDateTimeTagName(QString::fromLatin1(c.name)), c.dateTime);
    }
}

// The result is not always the key's last part. "GPSLatitude" loses its prefix while
// "GPSTimeStamp" keeps it, and a nested XMP path gives its outermost property:
// "LocationCreated[1]/Iptc4xmpExt:City" becomes "LocationCreated", without index or inner field.
TEST(PrivateMetadataTags, NamesExiv2KeysInTheSharedVocabulary) {
    struct Case {
        const char* key;
        const char* name;
    } cases[] = {
        {"Exif.Image.Artist", "Artist"},
        {"Exif.Photo.BodySerialNumber", "BodySerialNumber"},
        {"Exif.Photo.FocalLengthIn35mmFilm", "FocalLenIn35mmFilm"},
        {"Exif.GPSInfo.GPSLatitude", "Latitude"},
        {"Exif.GPSInfo.GPSTimeStamp", "GPSTimeStamp"},
        {"Iptc.Application2.CountryName", "CountryPrimaryLocationName"},
        {"Iptc.Application2.Byline", "Byline"},
        {"Xmp.photoshop.City", "City"},
        {"Xmp.iptcExt.LocationCreated[1]/Iptc4xmpExt:City", "LocationCreated"},
        {"Xmp.xmpMM.History[2]/stEvt:action", "History"},
        {"Xmp.mwg-rs.Regions/mwg-rs:RegionList", "Regions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(metadataTagName(QString::fromLatin1(c.key)), QString::fromLatin1(c.name));
    }
}

}  // namespace
}  // namespace glimra
