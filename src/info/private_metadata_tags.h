#pragma once
// The vocabulary of private metadata that the info reader and the clean copy
// share: which tag names count as private (with the label people see), which
// are location-like and which name a date or time. Names are compared without
// their namespace prefix and without regard to case.
//
// Metadata arrives from Exiv2 under its own keys ("Exif.Photo.BodySerialNumber",
// "Iptc.Application2.CountryName", "Xmp.photoshop.City"); metadataTagName turns a
// key into the bare tag name this vocabulary speaks, through one table of the
// keys whose Exiv2 name differs.

#include <QHash>
#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <span>

namespace glimra {

// The label of every location-like item in a photo's list of private items.
inline constexpr QLatin1StringView kLocationItemLabel("Location (GPS)");

struct PrivateTag {
    const char* name;
    const char* label;
};

// The private tag names with their labels, in table order.
std::span<const PrivateTag> privateTags();

// Tag name to label; built once, on first use, from the table.
const QHash<QString, QString>& privateTagLabels();
// The same, keyed by the lower-cased name; every lookup goes through this.
const QHash<QString, QString>& privateTagLabelsLowercased();

// The label of a private tag name in any case; none for a name that is not private.
std::optional<QString> privateTagLabel(const QString& name);
// The name is the maker note or holds "gps", "latitude", "longitude",
// "altitude", "location" or "iso6709" in any case. Maker notes count as location
// data: many cameras keep a position in them.
bool isLocationTagName(const QString& name);
// The name holds "date" or "time" in any case.
bool isDateTimeTagName(const QString& name);

// The tag name an Exiv2 key stands for: the table's alias when there is one,
// else the last part of the key ("Exif.Image.Artist" gives "Artist"). For an
// XMP key it is the top-level property ("Xmp.iptcExt.LocationCreated[1]/
// Iptc4xmpExt:City" gives "LocationCreated"): only top-level tags are judged.
QString metadataTagName(const QString& exiv2Key);

}  // namespace glimra
