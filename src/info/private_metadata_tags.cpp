/*
 * Turns metadata keys into bare tag names and sorts those names into private, location-like and
 * date or time. A key goes through metadataTagName first, and the resulting name is then put to
 * the lookups and tests below. The constant tables are the single source: the hashes are built
 * from them on first use, the lower-cased one out of the label one, and stay unchanged for the
 * rest of the program.
 */
#include "info/private_metadata_tags.h"

#include <array>

namespace glimra {
namespace {

// These names match whole, not in part: "city" finds "City", but "CityName" finds nothing. Several
// names may share a label. Two names that differ only in case would fall together in the
// lower-cased table, and the hash order would decide whose label stays.
constexpr std::array kPrivateTags{
    PrivateTag{"CameraOwnerName", "Camera owner name"},
    PrivateTag{"OwnerName", "Owner name"},
    PrivateTag{"BodySerialNumber", "Camera serial number"},
    PrivateTag{"SerialNumber", "Serial number"},
    PrivateTag{"CameraSerialNumber", "Camera serial number"},
    PrivateTag{"LensSerialNumber", "Lens serial number"},
    PrivateTag{"CopyrightOwnerName", "Copyright owner"},
    PrivateTag{"Regions", "People in the photo"},
    PrivateTag{"RegionInfo", "People in the photo"},
    PrivateTag{"PersonDisplayName", "People in the photo"},
    PrivateTag{"hierarchicalSubject", "Keywords"},
    PrivateTag{"Software", "Software"},
    PrivateTag{"CreatorTool", "Software"},
    PrivateTag{"History", "Editing history"},
    PrivateTag{"DerivedFrom", "Editing history"},
    PrivateTag{"ProcessingSoftware", "Software"},
    PrivateTag{"ImageUniqueID", "Unique photo ID"},
    PrivateTag{"MakerNote", "Maker notes"},
    PrivateTag{"UserComment", "Comment"},
    PrivateTag{"Credit", "Credit line"},
    PrivateTag{"Source", "Source"},
    PrivateTag{"Artist", "Artist"},
    PrivateTag{"Copyright", "Copyright"},
    PrivateTag{"creator", "Creator"},
    PrivateTag{"rights", "Rights"},
    PrivateTag{"Byline", "Contact details"},
    PrivateTag{"BylineTitle", "Contact details"},
    PrivateTag{"CreatorContactInfo", "Contact details"},
    PrivateTag{"City", "Location details"},
    PrivateTag{"State", "Location details"},
    PrivateTag{"ProvinceState", "Location details"},
    PrivateTag{"Country", "Location details"},
    PrivateTag{"CountryCode", "Location details"},
    PrivateTag{"CountryPrimaryLocationName", "Location details"},
    PrivateTag{"Location", "Location details"},
    PrivateTag{"LocationCreated", "Location details"},
    PrivateTag{"LocationShown", "Location details"},
    PrivateTag{"PersonInImage", "People in the photo"},
    PrivateTag{"subject", "Keywords"},
    PrivateTag{"Keywords", "Keywords"},
};

// Exiv2 keys whose tag name is not the one this vocabulary (and the info
// reader's property names) use. Every other key stands for its last part.
struct TagAlias {
    const char* exiv2Key;
    const char* tagName;
};
// The whole key must match, case included. An alias can change the verdict: "CountryName" is not
// in the private table, while "CountryPrimaryLocationName" is, and it also counts as a location
// because it contains "location".
constexpr std::array kTagAliases{
    TagAlias{"Exif.Photo.FocalLengthIn35mmFilm", "FocalLenIn35mmFilm"},
    TagAlias{"Exif.GPSInfo.GPSLatitude", "Latitude"},
    TagAlias{"Exif.GPSInfo.GPSLatitudeRef", "LatitudeRef"},
    TagAlias{"Exif.GPSInfo.GPSLongitude", "Longitude"},
    TagAlias{"Exif.GPSInfo.GPSLongitudeRef", "LongitudeRef"},
    TagAlias{"Exif.GPSInfo.GPSAltitude", "Altitude"},
    TagAlias{"Exif.GPSInfo.GPSAltitudeRef", "AltitudeRef"},
    TagAlias{"Exif.GPSInfo.GPSImgDirection", "ImgDirection"},
    TagAlias{"Exif.GPSInfo.GPSImgDirectionRef", "ImgDirectionRef"},
    TagAlias{"Exif.GPSInfo.GPSVersionID", "GPSVersion"},
    TagAlias{"Iptc.Application2.CountryName", "CountryPrimaryLocationName"},
    // IPTC's contact field names the creator's contact details.
    TagAlias{"Iptc.Application2.Contact", "CreatorContactInfo"},
};

// Kept in lower case because they are searched for in a lower-cased name; a capital letter here
// would never match.
constexpr std::array kLocationNameParts{"gps", "latitude", "longitude", "altitude", "location", "iso6709"};

}  // namespace

std::span<const PrivateTag> privateTags() { return kPrivateTags; }

const QHash<QString, QString>& privateTagLabels() {
    // A function-local static is initialised once even when several threads arrive together, and
    // the returned reference stays valid until the program ends.
    static const QHash<QString, QString> labels = [] {
        QHash<QString, QString> table;
        for (const PrivateTag& tag : kPrivateTags)
            table.insert(QString::fromLatin1(tag.name), QString::fromLatin1(tag.label));
        return table;
    }();
    return labels;
}

const QHash<QString, QString>& privateTagLabelsLowercased() {
    static const QHash<QString, QString> labels = [] {
        QHash<QString, QString> table;
        for (auto it = privateTagLabels().cbegin(); it != privateTagLabels().cend(); ++it)
            table.insert(it.key().toLower(), it.value());
        return table;
    }();
    return labels;
}

std::optional<QString> privateTagLabel(const QString& name) {
    const auto it = privateTagLabelsLowercased().constFind(name.toLower());
    // Both calls return the same static table, which is what makes comparing the two iterators
    // valid.
    if (it == privateTagLabelsLowercased().cend()) return std::nullopt;
    return *it;
}

bool isLocationTagName(const QString& name) {
    const QString lower = name.toLower();
    if (lower == QLatin1String("makernote")) return true;
    // A part may stand anywhere in the name, so "LocationShown" matches. "City" and "Country" hold
    // none of the parts: they are private but not location-like, and a copy that loses only its
    // location keeps them.
    for (const char* part : kLocationNameParts)
        if (lower.contains(QLatin1String(part))) return true;
    return false;
}

bool isDateTimeTagName(const QString& name) {
    const QString lower = name.toLower();
    // A plain search inside the name, so "ExposureTime" counts just as "DateTimeOriginal" does.
    return lower.contains(QLatin1String("date")) || lower.contains(QLatin1String("time"));
}

QString metadataTagName(const QString& exiv2Key) {
    static const QHash<QString, QString> aliases = [] {
        QHash<QString, QString> table;
        for (const TagAlias& alias : kTagAliases)
            table.insert(QString::fromLatin1(alias.exiv2Key), QString::fromLatin1(alias.tagName));
        return table;
    }();
    // Aliases come first, since the general rule below would give the Exiv2 name instead of the
    // vocabulary's.
    if (const auto it = aliases.constFind(exiv2Key); it != aliases.cend()) return *it;
    // "Family.Group.Name", where an XMP name may go on into a structure or an
    // array ("Xmp.xmpMM.History[1]/stEvt:action"): the top-level part only.
    const qsizetype groupEnd = exiv2Key.indexOf(QLatin1Char('.'), exiv2Key.indexOf(QLatin1Char('.')) + 1);
    // Without a second dot the key comes back whole. In "Exif.Image.Artist" the dots stand at 4
    // and 10, so the name starts at 11 and is "Artist". A key with no dot at all also ends here,
    // because the failed inner search gives -1 and the outer one starts at 0.
    if (groupEnd < 0) return exiv2Key;
    QString name = exiv2Key.mid(groupEnd + 1);
    // Cuts at whichever mark comes first: "History[1]/stEvt:action" ends before index 7 and leaves
    // "History".
    for (qsizetype i = 0; i < name.size(); ++i)
        if (name[i] == QLatin1Char('[') || name[i] == QLatin1Char('/')) return name.left(i);
    return name;
}

}  // namespace glimra
