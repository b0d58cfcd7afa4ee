#pragma once
// What the info panel and the clean copy know of one photo: its file facts and
// metadata as titled sections of label and value rows, its GPS coordinate, and
// the facts the clean copy decides on (location, private items, an embedded
// preview, any Exif-type metadata at all). Texts are fixed British English;
// numbers are written the same in every locale, dates in the user's.

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace glimra {

struct PhotoInfoRow {
    QString label;
    QString value;
    bool copyable = false;  // the panel copies the value on a click
    bool operator==(const PhotoInfoRow&) const = default;
};

struct PhotoInfoSection {
    QString title;
    QList<PhotoInfoRow> rows;
    bool operator==(const PhotoInfoSection&) const = default;
};

// Decimal degrees; south and west are negative.
struct PhotoCoordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const PhotoCoordinate&) const = default;
};

struct PhotoFileFacts {
    QString name;                     // the last path component
    std::optional<QString> kind;      // the type's description ("JPEG image")
    std::optional<qint64> fileSize;   // bytes
    std::optional<QDateTime> created;
    std::optional<QDateTime> modified;  // content modification
    std::optional<QString> path;
    bool operator==(const PhotoFileFacts&) const = default;

    // Never fails: what cannot be read is absent (name and path always set).
    static PhotoFileFacts read(const QString& path);
};

struct PhotoInfo {
    // Non-empty sections in the order "File", "Image", "Animation", "EXIF",
    // "Date", "Location", "Software and rights".
    QList<PhotoInfoSection> sections;
    // Present only when both a latitude and a longitude were read.
    std::optional<PhotoCoordinate> coordinate;
    // The GPS data has any entry, or an XMP tag names a location.
    bool hasLocation = false;
    // Labels of the private data the file carries, without duplicates.
    QStringList privateItems;
    // The file holds an embedded preview image (a HEIC thumbnail item).
    bool hasPreview = false;
    // Any of the EXIF, Date, Location and "Software and rights" sections has a
    // row, or hasLocation.
    bool hasEXIF = false;
    bool operator==(const PhotoInfo&) const = default;

    // The whole read for one file. Blocks on the disk: call it off the main
    // thread. None when the file is not a video and cannot be opened as an
    // image, or gives no properties for its first image.
    static std::optional<PhotoInfo> read(const QString& path);
};

// The property names of image 0, as the reader fills them and buildPhotoInfo
// reads them: top-level values and one dictionary per metadata family.
namespace photoproperty {
inline constexpr QLatin1StringView kExifDictionary("{Exif}");
inline constexpr QLatin1StringView kTiffDictionary("{TIFF}");
inline constexpr QLatin1StringView kGpsDictionary("{GPS}");
inline constexpr QLatin1StringView kIptcDictionary("{IPTC}");
inline constexpr QLatin1StringView kGifDictionary("{GIF}");
inline constexpr QLatin1StringView kPixelWidth("PixelWidth");
inline constexpr QLatin1StringView kPixelHeight("PixelHeight");
inline constexpr QLatin1StringView kColorModel("ColorModel");
inline constexpr QLatin1StringView kDepth("Depth");
inline constexpr QLatin1StringView kProfileName("ProfileName");
inline constexpr QLatin1StringView kDelayTime("DelayTime");
}  // namespace photoproperty

// What the XMP tags say: labels of private tags (in tag order, once each) and
// whether a tag names a location.
struct XmpPrivacyScan {
    QStringList labels;
    bool hasLocation = false;
};
// Runs the scan over the top-level tag names of a photo's XMP, in order.
XmpPrivacyScan locationMetadataFlag(const QStringList& xmpTagNames);

// Pure: builds the sections and flags from the properties of image 0 (see
// photoproperty; possibly empty), the file facts, the XMP scan, whether the
// file holds a preview and its frame count. Dates are written in `locale`.
PhotoInfo buildPhotoInfo(const QVariantMap& properties, const PhotoFileFacts& facts, const XmpPrivacyScan& xmp,
                         bool hasPreview, int frameCount, const QLocale& locale = QLocale());

// An EXIF date ("2024:03:31 02:30:00", as DateTimeOriginal, DateTimeDigitized
// and DateTime hold them) is the camera's wall-clock time, in no time zone. With
// its offset tag (OffsetTimeOriginal and the like, "+02:00") the result is that
// clock time at that offset; without one it holds the clock time in UTC, so that
// it never falls into a local daylight-saving gap or repeated hour. None when
// the text is no such date.
std::optional<QDateTime> exifDateTime(const QString& text, const std::optional<QString>& offset = std::nullopt);

// The address of a web map centred on the coordinate: the secure scheme, the
// host, the path "/" and the query "ll=" with six decimals, whatever the locale.
QUrl photoMapUrl(const PhotoCoordinate& coordinate, const QString& host);

}  // namespace glimra
