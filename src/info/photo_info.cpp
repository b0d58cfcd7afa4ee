/*
 * Turns an image's property dictionaries, the facts about its file and a scan of its XMP tag names
 * into titled rows of text, some flags and a list of private items. buildPhotoInfo() unpacks the
 * dictionaries and sends one SectionBuilder through the row helpers, whose calling order sets the
 * order on display. The typed readers number(), integer() and text() answer none for a missing or
 * wrongly typed value, and a row without a value is left out. The XMP names pass through
 * locationMetadataFlag() beforehand, and its labels are merged here with those from the
 * dictionaries.
 */
#include "info/photo_info.h"

#include "info/private_metadata_tags.h"
#include "platform/byte_count_text.h"
#include "platform/file_resource_values.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <charconv>
#include <cmath>

namespace glimra {
namespace {

using namespace photoproperty;

// Integers beyond this magnitude are not trusted (nor shown).
constexpr double kMaxInteger = 1e15;
// In seconds; a delay must be below this and above 0 to be shown.
constexpr double kMaxFrameDelay = 1'000'000;
constexpr int kMinBitDepth = 1;
constexpr int kMaxBitDepth = 64;
// With one decimal, a smaller bias would be written as +0.0 or -0.0, so it is shown as a plain
// zero.
constexpr double kZeroExposureBias = 0.05;
// A sign, two digits, a colon and two digits, as in "+02:00".
constexpr int kUtcOffsetLength = 6;
// The fifth decimal of a degree of latitude is about a metre; the map link below carries one
// decimal more.
constexpr int kCoordinateDecimals = 5;
constexpr int kMapDecimals = 6;
constexpr qint64 kBytesShownExactlyFrom = 1000;  // from here on the size is in kilobytes and up
constexpr int kGifFramesForAnimation = 2;
const QString kExifDateFormat = QStringLiteral("yyyy:MM:dd");
const QString kExifTimeFormat = QStringLiteral("HH:mm:ss");
// This is also the index of the space between the date and the time.
constexpr qsizetype kExifDateLength = 10;  // "yyyy:MM:dd", then one space and the time
constexpr qsizetype kExifDateTimeLength = 19;
constexpr int kMaxOffsetHours = 14;  // the widest offset any zone uses
constexpr int kMinutesPerHour = 60;
constexpr int kSecondsPerMinute = 60;

// C number formats, written the same in every locale (printf would follow the
// process locale, which Qt sets from the environment: "51,5" in German).
QString formatted(double value, std::chars_format format, int precision) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    // std::to_chars writes no closing NUL, so the length comes from the end pointer it returns.
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}
// Six significant digits without trailing zeros: 2.80 becomes "2.8" and 50.0 becomes "50".
QString percentG(double value) { return formatted(value, std::chars_format::general, 6); }
QString fixed(double value, int decimals) { return formatted(value, std::chars_format::fixed, decimals); }

// Values as the reading rules take them: a number is a stored number (text
// never counts) that is finite; an integer a number below 1e15 in magnitude,
// truncated; a text a string not empty once trimmed.
std::optional<double> numberOf(const QVariant& v) {
    // The stored type decides, not whether a conversion would work: QVariant would also turn the
    // text "50" into a number.
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d)) return std::nullopt;
        return d;
    }
    default: return std::nullopt;
    }
}

std::optional<double> number(const QVariantMap& dict, QLatin1StringView key) { return numberOf(dict.value(key)); }

std::optional<qint64> integerOf(const QVariant& v) {
    const auto d = numberOf(v);
    // The limit also keeps the cast below within the range of qint64. Truncation goes towards
    // zero: 2.9 gives 2 and -2.9 gives -2.
    if (!d || std::abs(*d) >= kMaxInteger) return std::nullopt;
    return qint64(std::trunc(*d));
}

std::optional<qint64> integer(const QVariantMap& dict, QLatin1StringView key) { return integerOf(dict.value(key)); }

std::optional<QString> text(const QVariantMap& dict, QLatin1StringView key) {
    const QVariant v = dict.value(key);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    const QString trimmed = v.toString().trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

QVariantMap dictionary(const QVariantMap& properties, QLatin1StringView key) {
    // A missing key or a value that is no map gives an empty map, so later lookups in it simply
    // find nothing.
    return properties.value(key).toMap();
}

// Dates in the user's locale, in the medium style of date formatters: the month
// abbreviated, no weekday.
QString mediumDateFormat(const QLocale& locale) {
    // Takes the separator along with the weekday: "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy", and
    // the next replacement makes it "MMM d, yyyy".
    static const QRegularExpression weekday(QStringLiteral("\\s*dddd[,.،]?\\s*"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.replace(weekday, QString());
    format.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    return format.trimmed();
}

QString timeFormat(const QLocale& locale, bool withSeconds) {
    if (!withSeconds) {
        // Hours and minutes: the C locale's short time still carries seconds.
        static const QRegularExpression seconds(QStringLiteral("[:.]?s{1,2}(?![A-Za-z])"));
        QString format = locale.timeFormat(QLocale::ShortFormat);
        // "HH:mm:ss" becomes "HH:mm"; a format without seconds passes unchanged.
        format.replace(seconds, QString());
        return format.trimmed();
    }
    // Removes the time zone that long formats carry: "HH:mm:ss t" becomes "HH:mm:ss". The tests on
    // both sides spare a t that is part of a word or stands next to a quote.
    static const QRegularExpression zone(QStringLiteral("\\s*(?<![A-Za-z'])t{1,4}(?![A-Za-z'])"));
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.replace(zone, QString());
    return format.trimmed();
}

// Writes the clock time of the zone that when carries and converts nothing. A caller that wants
// local time has to convert first, as the file dates do; the date taken must not be converted.
QString dateAndTime(const QDateTime& when, const QLocale& locale, bool withSeconds) {
    return locale.toString(when, mediumDateFormat(locale)) + QStringLiteral(", ") +
           locale.toString(when, timeFormat(locale, withSeconds));
}

// t must be above 0, and 1/t small enough for a qint64; addExifRows() tests both. An exposure of
// 0.008 gives "1/125 s" and 2.5 gives "2.5 s".
QString exposureText(double t) {
    if (t >= 1) return percentG(t) + QStringLiteral(" s");
    const double n = std::round(1 / t);
    return QStringLiteral("1/") + QString::number(qint64(n)) + QStringLiteral(" s");
}

// A length of 0 or less counts as missing. Lengths of 50 and 75 give "50 mm (75 mm in 35 mm)";
// with only one of them valid, that one stands alone.
std::optional<QString> focalLengthText(std::optional<double> f, std::optional<double> e) {
    const bool fValid = f && *f > 0, eValid = e && *e > 0;
    if (fValid && eValid)
        return percentG(*f) + QStringLiteral(" mm (") + percentG(*e) + QStringLiteral(" mm in 35 mm)");
    if (fValid) return percentG(*f) + QStringLiteral(" mm");
    if (eValid) return percentG(*e) + QStringLiteral(" mm in 35 mm");
    return std::nullopt;
}

std::optional<QString> meteringText(qint64 code) {
    switch (code) {
    case 1: return QStringLiteral("Average");
    case 2: return QStringLiteral("Centre-weighted");
    case 3: return QStringLiteral("Spot");
    case 4: return QStringLiteral("Multi-spot");
    case 5: return QStringLiteral("Pattern");
    case 6: return QStringLiteral("Partial");
    case 255: return QStringLiteral("Other");
    // An unknown code gives none, and so no row, instead of a bare number.
    default: return std::nullopt;
    }
}

// "+02:00" or "-05:30" as seconds east of UTC; none for any other text.
std::optional<int> utcOffsetSeconds(const QString& offset) {
    static const QRegularExpression form(QStringLiteral("^([+-])([0-9]{2}):([0-9]{2})$"));
    const QRegularExpressionMatch match = form.match(offset);
    if (!match.hasMatch()) return std::nullopt;
    const int hours = match.captured(2).toInt();
    const int minutes = match.captured(3).toInt();
    // Refuses what has the right form but is no offset, such as "+15:00" or "+02:75".
    if (hours > kMaxOffsetHours || minutes >= kMinutesPerHour) return std::nullopt;
    // "+05:30" is (5 * 60 + 30) * 60 = 19800 seconds, and "-05:30" is the same below zero.
    const int seconds = (hours * kMinutesPerHour + minutes) * kSecondsPerMinute;
    return match.captured(1) == QLatin1String("-") ? -seconds : seconds;
}

std::optional<QString> dateTakenText(const QVariantMap& exif, const QLocale& locale) {
    const auto date = text(exif, QLatin1StringView("DateTimeOriginal"));
    if (!date) return std::nullopt;
    const auto offset = text(exif, QLatin1StringView("OffsetTimeOriginal"));
    const std::optional<QDateTime> when = exifDateTime(*date, offset);
    if (!when) return std::nullopt;
    // Written in its own zone (the offset's, or UTC): the clock time as recorded.
    QString value = dateAndTime(*when, locale, true);
    if (offset && offset->size() == kUtcOffsetLength &&
        (offset->startsWith(QLatin1Char('+')) || offset->startsWith(QLatin1Char('-'))))
        value += QStringLiteral(" (UTC") + *offset + QLatin1Char(')');
    return value;
}

// A GPS number made negative when its reference names the other hemisphere.
std::optional<double> signedCoordinate(const QVariantMap& gps, QLatin1StringView key, QLatin1StringView refKey,
                                       QLatin1StringView negativeRef) {
    const auto value = number(gps, key);
    if (!value) return std::nullopt;
    const auto ref = text(gps, refKey);
    // The absolute value comes first so that a number already stored as negative does not turn
    // positive: both 33.9 and -33.9 with "S" give -33.9. With no matching reference the stored
    // sign stands.
    if (ref && ref->toUpper() == negativeRef) return -std::abs(*value);
    return *value;
}

QString coordinateText(double value, const char* positive, const char* negative) {
    // The letter replaces the sign: -33.86 is written "33.86000° S". Zero takes the positive
    // letter.
    return fixed(std::abs(value), kCoordinateDecimals) + QStringLiteral("° ") +
           QLatin1String(value < 0 ? negative : positive);
}

// Collects rows under section titles. A section comes into being with its first row, so an empty
// one cannot appear, and a later row with a known title joins the existing section even when
// others were added in between.
class SectionBuilder {
public:
    void add(const char* section, const char* label, std::optional<QString> value, bool copyable) {
        // Accepting none here lets callers pass a reader's result straight in, without a test of
        // their own.
        if (!value) return;
        const QString title = QString::fromLatin1(section);
        auto it = std::find_if(m_sections.begin(), m_sections.end(),
                               [&](const PhotoInfoSection& s) { return s.title == title; });
        // The iterator has to be taken from insert(), because growing the list may move its
        // sections and leave the old iterator pointing nowhere.
        if (it == m_sections.end()) it = m_sections.insert(m_sections.end(), PhotoInfoSection{title, {}});
        it->rows.append({QString::fromUtf8(label), *value, copyable});
    }
    // True only when at least one row was added under this title, which buildPhotoInfo() uses to
    // tell whether any such data exists.
    bool has(const char* section) const {
        return std::any_of(m_sections.begin(), m_sections.end(),
                           [&](const PhotoInfoSection& s) { return s.title == QLatin1String(section); });
    }
    QList<PhotoInfoSection> sections() const { return m_sections; }

private:
    QList<PhotoInfoSection> m_sections;  // in the order rows first arrive, which is the table's
};

// The size as the status row writes it (in the user's locale), and from a
// kilobyte on the exact count grouped the same way: "1.2 MB (1,234,567 bytes)".
void addFileRows(SectionBuilder& b, const PhotoFileFacts& facts, const QLocale& locale) {
    b.add("File", "File name", facts.name, true);
    b.add("File", "Path", facts.path, true);
    b.add("File", "Kind", facts.kind, false);
    if (facts.fileSize) {
        QString size = byteCountText(*facts.fileSize);
        if (*facts.fileSize >= kBytesShownExactlyFrom)
            size += QStringLiteral(" (") + locale.toString(*facts.fileSize) + QStringLiteral(" bytes)");
        b.add("File", "File size", size, false);
    }
    // File dates are points in time and are shown in the user's own zone, unlike the date taken,
    // which keeps the zone of the recording.
    if (facts.created) b.add("File", "Created", dateAndTime(facts.created->toLocalTime(), locale, false), false);
    if (facts.modified) b.add("File", "Modified", dateAndTime(facts.modified->toLocalTime(), locale, false), false);
}

void addImageRows(SectionBuilder& b, const QVariantMap& properties, const QVariantMap& gif, int frameCount) {
    const auto width = integer(properties, kPixelWidth), height = integer(properties, kPixelHeight);
    // Both sides are needed: a single valid one gives no row.
    if (width && height && *width > 0 && *height > 0)
        b.add("Image", "Dimensions",
              QString::number(*width) + QStringLiteral(" × ") + QString::number(*height) + QStringLiteral(" pixels"),
              true);
    if (auto model = text(properties, kColorModel)) {
        // Only this one name is respelled; every other colour model is shown as it was read.
        if (*model == QLatin1String("Gray")) *model = QStringLiteral("Grey");
        b.add("Image", "Colour model", model, false);
    }
    if (const auto depth = integer(properties, kDepth); depth && *depth >= kMinBitDepth && *depth <= kMaxBitDepth)
        b.add("Image", "Bit depth", QString::number(*depth) + QStringLiteral(" bits per component"), false);
    b.add("Image", "Colour profile", text(properties, kProfileName), false);
    const auto delay = number(gif, kDelayTime);
    // A GIF with a single frame gets no delay row even when a delay is stored. A delay of 0.1 is
    // written "0.10 s".
    if (frameCount >= kGifFramesForAnimation && !gif.isEmpty() && delay && *delay > 0 && *delay < kMaxFrameDelay)
        b.add("Animation", "Frame delay", fixed(*delay, 2) + QStringLiteral(" s"), false);
}

void addExifRows(SectionBuilder& b, const QVariantMap& exif, const QVariantMap& tiff) {
    b.add("EXIF", "Make", text(tiff, QLatin1StringView("Make")), true);
    b.add("EXIF", "Model", text(tiff, QLatin1StringView("Model")), true);
    b.add("EXIF", "Lens", text(exif, QLatin1StringView("LensModel")), true);
    b.add("EXIF", "Focal length",
          focalLengthText(number(exif, QLatin1StringView("FocalLength")), number(exif, QLatin1StringView("FocalLenIn35mmFilm"))),
          false);
    if (const auto f = number(exif, QLatin1StringView("FNumber")); f && *f > 0)
        b.add("EXIF", "Aperture", QStringLiteral("f/") + percentG(*f), false);
    // The order matters: a positive t is established before the division. The last test keeps 1/t
    // within what exposureText() can cast; an exposure of 1e-20 would give 1e20 and gets no row.
    if (const auto t = number(exif, QLatin1StringView("ExposureTime")); t && *t > 0 && (*t >= 1 || std::round(1 / *t) < kMaxInteger))
        b.add("EXIF", "Shutter speed", exposureText(*t), false);
    // The ratings are expected as a list, of which the first is shown. A plain number gives an
    // empty list here and so no row.
    const QVariantList iso = exif.value(QLatin1StringView("ISOSpeedRatings")).toList();
    if (const auto value = iso.isEmpty() ? std::nullopt : integerOf(iso.first()); value && *value > 0)
        b.add("EXIF", "ISO", QStringLiteral("ISO ") + QString::number(*value), false);
    if (const auto bias = number(exif, QLatin1StringView("ExposureBiasValue"))) {
        // The plus sign is added by hand, while a minus comes with the number: 0.333 gives "+0.3
        // EV", -0.667 gives "-0.7 EV" and 0.04 gives "0 EV".
        const QString value = std::abs(*bias) < kZeroExposureBias
                                  ? QStringLiteral("0 EV")
                                  : (*bias >= 0 ? QStringLiteral("+") : QString()) + fixed(*bias, 1) + QStringLiteral(" EV");
        b.add("EXIF", "Exposure bias", value, false);
    }
    // Only the lowest bit says whether the flash fired; the higher bits are ignored. So 25 reads
    // as fired and 16 as not fired.
    if (const auto flash = integer(exif, QLatin1StringView("Flash")))
        b.add("EXIF", "Flash", (*flash & 1) ? QStringLiteral("Fired") : QStringLiteral("Did not fire"), false);
    if (const auto metering = integer(exif, QLatin1StringView("MeteringMode")))
        b.add("EXIF", "Metering", meteringText(*metering), false);
    if (const auto balance = integer(exif, QLatin1StringView("WhiteBalance")); balance && (*balance == 0 || *balance == 1))
        b.add("EXIF", "White balance", *balance == 0 ? QStringLiteral("Auto") : QStringLiteral("Manual"), false);
}

}  // namespace

PhotoFileFacts PhotoFileFacts::read(const QString& path) {
    PhotoFileFacts facts;
    // Without a slash lastIndexOf() gives -1, so the name starts at 0 and is the whole path.
    facts.name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    facts.path = path;
    // The name and path are already set, so a file whose values cannot be read still shows those
    // two.
    const auto values = readFileResourceValues(path, true);
    if (!values) return facts;
    // An empty description stays none, since an empty text would produce a row with nothing in it.
    if (values->localizedTypeDescription && !values->localizedTypeDescription->isEmpty())
        facts.kind = values->localizedTypeDescription;
    facts.fileSize = values->fileSize;
    // Turns seconds since the start of 1970 into a date, rounded to the nearest millisecond: 1.5
    // becomes 1500. A missing time stays missing.
    auto date = [](std::optional<double> seconds) -> std::optional<QDateTime> {
        if (!seconds) return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(*seconds * 1000)));
    };
    facts.created = date(values->creationDate);
    facts.modified = date(values->contentModificationDate);
    return facts;
}

XmpPrivacyScan locationMetadataFlag(const QStringList& xmpTagNames) {
    XmpPrivacyScan scan;
    for (const QString& name : xmpTagNames) {
        // A location name only raises the flag and adds no label; buildPhotoInfo() adds the
        // location label itself when it sees the flag.
        if (isLocationTagName(name)) {
            scan.hasLocation = true;
            continue;
        }
        // Names that are not private have no label and are passed over. Each label is kept once,
        // in the order of its first appearance.
        if (const auto label = privateTagLabel(name); label && !scan.labels.contains(*label)) scan.labels.append(*label);
    }
    return scan;
}

PhotoInfo buildPhotoInfo(const QVariantMap& properties, const PhotoFileFacts& facts, const XmpPrivacyScan& xmp,
                         bool hasPreview, int frameCount, const QLocale& locale) {
    const QVariantMap exif = dictionary(properties, kExifDictionary), tiff = dictionary(properties, kTiffDictionary),
                      gps = dictionary(properties, kGpsDictionary), iptc = dictionary(properties, kIptcDictionary),
                      gif = dictionary(properties, kGifDictionary);
    SectionBuilder b;
    addFileRows(b, facts, locale);
    addImageRows(b, properties, gif, frameCount);
    addExifRows(b, exif, tiff);
    b.add("Date", "Date taken", dateTakenText(exif, locale), true);

    // Kept as signed numbers and not only as text, because the coordinate for the map further down
    // is built from the same values.
    const auto latitude = signedCoordinate(gps, QLatin1StringView("Latitude"), QLatin1StringView("LatitudeRef"),
                                           QLatin1StringView("S"));
    const auto longitude = signedCoordinate(gps, QLatin1StringView("Longitude"), QLatin1StringView("LongitudeRef"),
                                            QLatin1StringView("W"));
    if (latitude) b.add("Location", "Latitude", coordinateText(*latitude, "N", "S"), true);
    if (longitude) b.add("Location", "Longitude", coordinateText(*longitude, "E", "W"), true);
    if (const auto altitude = number(gps, QLatin1StringView("Altitude"))) {
        const auto ref = number(gps, QLatin1StringView("AltitudeRef"));
        // Either sign of depth is enough: a reference of 1 or a negative number. The amount is
        // then written without its sign, so -12.4 becomes "12 m below sea level".
        const bool below = (ref && *ref == 1) || *altitude < 0;
        b.add("Location", "Altitude",
              fixed(std::abs(*altitude), 0) + QStringLiteral(" m ") + (below ? QStringLiteral("below") : QStringLiteral("above")) +
                  QStringLiteral(" sea level"),
              false);
    }
    if (const auto direction = number(gps, QLatin1StringView("ImgDirection"))) {
        const auto ref = text(gps, QLatin1StringView("ImgDirectionRef"));
        // Only the reference "M" gives magnetic north; a missing or different one is written as
        // true north.
        const bool magnetic = ref && ref->toUpper() == QLatin1String("M");
        b.add("Location", "Direction",
              fixed(*direction, 0) + QStringLiteral("° ") + (magnetic ? QStringLiteral("magnetic") : QStringLiteral("true")) +
                  QStringLiteral(" north"),
              false);
    }
    b.add("Software and rights", "Artist", text(tiff, QLatin1StringView("Artist")), true);
    b.add("Software and rights", "Copyright", text(tiff, QLatin1StringView("Copyright")), true);
    b.add("Software and rights", "Software", text(tiff, QLatin1StringView("Software")), false);
    b.add("Software and rights", "Camera owner", text(exif, QLatin1StringView("CameraOwnerName")), false);

    PhotoInfo info;
    info.sections = b.sections();
    // Any GPS entry is enough, even one that produces no row, and so is a location name in the XMP
    // alone. The flag can therefore be set while no Location section exists.
    info.hasLocation = !gps.isEmpty() || xmp.hasLocation;
    // A map needs both numbers; with only one, its row is shown but there is no coordinate.
    if (latitude && longitude) info.coordinate = PhotoCoordinate{*latitude, *longitude};
    info.hasPreview = hasPreview;
    // Must come after all rows have been added, since it asks the builder which sections exist. A
    // location known only from XMP counts here as well.
    info.hasEXIF = info.hasLocation || b.has("EXIF") || b.has("Date") || b.has("Location") || b.has("Software and rights");

    // Keeps the first of equal labels, because several tags and sources can lead to the same one.
    auto addItem = [&info](const QString& label) {
        if (!info.privateItems.contains(label)) info.privateItems.append(label);
    };
    if (info.hasLocation) addItem(kLocationItemLabel);
    QStringList keys = exif.keys() + tiff.keys() + iptc.keys();
    // Sorting makes the order of the items depend on the tag names alone and not on which
    // dictionary held them; a tag found in two of them is then looked at once.
    keys.sort();
    keys.removeDuplicates();
    for (const QString& key : keys) {
        const auto label = privateTagLabel(key);
        if (!label) continue;
        // All location tags share one label, so they merge with the item added above instead of
        // listing each tag's own label.
        addItem(isLocationTagName(key) ? QString(kLocationItemLabel) : *label);
    }
    for (const QString& label : xmp.labels) addItem(label);
    return info;
}

// Takes only the exact form "2024:05:01 14:30:00", with surrounding blanks allowed. Anything else
// gives none, and so do digits that are no real date, such as all zeros.
std::optional<QDateTime> exifDateTime(const QString& text, const std::optional<QString>& offset) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() != kExifDateTimeLength || trimmed.at(kExifDateLength) != QLatin1Char(' ')) return std::nullopt;
    // Date and time apart: a QDateTime parsed whole is local time, in which a
    // spring-forward hour does not exist.
    const QDate date = QDate::fromString(trimmed.left(kExifDateLength), kExifDateFormat);
    const QTime time = QTime::fromString(trimmed.mid(kExifDateLength + 1), kExifTimeFormat);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    // An offset that cannot be read is treated like a missing one: the time is then held as UTC.
    // The clock digits stay as recorded in both cases, but the point in time they stand for is
    // exact only with a valid offset.
    const std::optional<int> seconds = offset ? utcOffsetSeconds(*offset) : std::nullopt;
    const QDateTime when(date, time, seconds ? QTimeZone(*seconds) : QTimeZone::utc());
    if (!when.isValid()) return std::nullopt;
    return when;
}

QUrl photoMapUrl(const PhotoCoordinate& coordinate, const QString& host) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(QStringLiteral("/"));
    // The numbers always have a decimal point, whatever the locale, so the comma between them
    // stays unambiguous: 51.5 and -0.1 give "ll=51.500000,-0.100000".
    url.setQuery(QStringLiteral("ll=") + fixed(coordinate.latitude, kMapDecimals) + QLatin1Char(',') +
                 fixed(coordinate.longitude, kMapDecimals));
    return url;
}

}  // namespace glimra
