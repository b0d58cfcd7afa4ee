// Reading one file into a PhotoInfo: the file facts, the image header (through
// the program's own image source), the metadata blocks of its container decoded
// by Exiv2, turned into the property dictionaries that buildPhotoInfo reads.

#include "info/photo_info.h"

#include "info/icc_profile_description.h"
#include "info/photo_metadata_blocks.h"
#include "info/private_metadata_tags.h"
#include "media/media_extensions.h"
#include "platform/image_source.h"
#include "platform/metadata_items.h"
#include "platform/regular_file.h"

#include <cmath>

namespace glimra {
namespace {

using namespace photoproperty;

// The family and group of an Exiv2 key decide its dictionary.
QLatin1StringView dictionaryOf(const QString& key) {
    if (key.startsWith(QLatin1String("Exif.Image."))) return kTiffDictionary;
    if (key.startsWith(QLatin1String("Exif.Photo."))) return kExifDictionary;
    if (key.startsWith(QLatin1String("Exif.GPSInfo."))) return kGpsDictionary;
    if (key.startsWith(QLatin1String("Iptc.Application2."))) return kIptcDictionary;
    return {};
}

// Degrees, minutes and seconds as decimal degrees; none when a part is not finite.
QVariant decimalDegrees(const QList<double>& parts) {
    double value = 0, scale = 1;
    for (const double part : parts.first(std::min<qsizetype>(parts.size(), 3))) {
        if (!std::isfinite(part)) return {};
        value += part / scale;
        scale *= 60;
    }
    return value;
}

// A value as the dictionaries hold it: text, one number, a list of numbers, or
// an empty list for opaque data (only its presence counts).
QVariant valueOf(const MetadataItem& item, const QString& name, QLatin1StringView dictionary) {
    if (item.isText()) return item.text;
    if (item.numbers.isEmpty()) return QVariantList();
    if (dictionary == kGpsDictionary && (name == QLatin1String("Latitude") || name == QLatin1String("Longitude")))
        return decimalDegrees(item.numbers);
    // Arrays by nature, even with one element.
    if (item.numbers.size() == 1 && name != QLatin1String("ISOSpeedRatings")) return item.numbers.first();
    QVariantList list;
    for (const double n : item.numbers) list.append(n);
    return list;
}

void addItems(QVariantMap& properties, const QList<MetadataItem>& items) {
    QHash<QString, QVariantMap> dictionaries;
    for (const MetadataItem& item : items) {
        const QLatin1StringView dictionary = dictionaryOf(item.key);
        if (dictionary.isEmpty()) continue;
        const QString name = metadataTagName(item.key);
        QVariantMap& dict = dictionaries[dictionary];
        if (dict.contains(name)) continue;  // repeated IPTC data sets: the first stands
        const QVariant value = valueOf(item, name, dictionary);
        if (value.isValid()) dict.insert(name, value);
    }
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it) {
        QVariantMap merged = properties.value(it.key()).toMap();
        merged.insert(it.value());
        properties.insert(it.key(), merged);
    }
}

// The colour model and depth a TIFF's first directory states.
void addTiffPixelFormat(QVariantMap& properties, const QList<MetadataItem>& exif) {
    for (const MetadataItem& item : exif) {
        if (item.numbers.isEmpty()) continue;
        const double first = item.numbers.first();
        if (item.key == QLatin1String("Exif.Image.BitsPerSample")) properties.insert(kDepth, first);
        if (item.key == QLatin1String("Exif.Image.PhotometricInterpretation")) {
            switch (int(first)) {
            case 0: case 1: properties.insert(kColorModel, QStringLiteral("Gray")); break;
            case 2: case 3: case 6: properties.insert(kColorModel, QStringLiteral("RGB")); break;
            case 5: properties.insert(kColorModel, QStringLiteral("CMYK")); break;
            case 8: case 9: case 10: properties.insert(kColorModel, QStringLiteral("Lab")); break;
            default: break;
            }
        }
    }
}

QStringList topLevelXmpNames(const QList<MetadataItem>& xmp) {
    QStringList names;
    for (const MetadataItem& item : xmp) {
        const QString name = metadataTagName(item.key);
        if (!names.contains(name)) names.append(name);
    }
    return names;
}

}  // namespace

std::optional<PhotoInfo> PhotoInfo::read(const QString& path) {
    const PhotoFileFacts facts = PhotoFileFacts::read(path);
    const QString extension = lowercasedExtension(facts.name);
    if (videoExtensions().contains(extension)) return buildPhotoInfo({}, facts, {}, false, 1);

    const RegularFile file(path);
    if (!file.isOpen()) return std::nullopt;
    const ContentType type = sniffContentType(file, extension);
    const FileByteSource bytes(file);
    const PhotoMetadataBlocks blocks = readPhotoMetadataBlocks(bytes, type);

    QVariantMap properties;
    int frameCount = 1;
    const ImageSource::Opened opened = ImageSource::open(path);
    ImageSource* const source = opened ? opened.value().get() : nullptr;
    if (const auto image = source ? source->properties(0) : std::nullopt) {
        properties.insert(kPixelWidth, image->pixelWidth);
        properties.insert(kPixelHeight, image->pixelHeight);
        if (image->gif && image->gif->delayTime)
            properties.insert(kGifDictionary, QVariantMap{{kDelayTime, *image->gif->delayTime}});
        frameCount = source->count();
    } else if (blocks.format.width > 0 && blocks.format.height > 0) {
        // The decoder refuses the whole file (libheif does when any item lies
        // outside it), yet the container still says what it holds.
        properties.insert(kPixelWidth, blocks.format.width);
        properties.insert(kPixelHeight, blocks.format.height);
    } else {
        return std::nullopt;
    }
    const QList<MetadataItem> exif = blocks.exif ? decodeExifItems(*blocks.exif) : QList<MetadataItem>();
    addItems(properties, exif);
    addItems(properties, decodeIptcItems(blocks.iptc));
    if (blocks.exif && blocks.exif->hasMakerNote) {
        QVariantMap exifDictionary = properties.value(kExifDictionary).toMap();
        exifDictionary.insert(QStringLiteral("MakerNote"), QVariantList());
        properties.insert(kExifDictionary, exifDictionary);
    }

    if (type == ContentType::tiff) addTiffPixelFormat(properties, exif);
    if (!blocks.format.colorModel.isEmpty()) properties.insert(kColorModel, blocks.format.colorModel);
    if (blocks.format.depth > 0) properties.insert(kDepth, blocks.format.depth);
    QString profile = blocks.format.profileName;
    if (!blocks.format.iccProfile.isEmpty()) profile = iccProfileDescription(blocks.format.iccProfile);
    if (!profile.isEmpty()) properties.insert(kProfileName, profile);

    const XmpPrivacyScan xmp = locationMetadataFlag(topLevelXmpNames(decodeXmpItems(blocks.xmp)));
    const bool isHeif = extension == QLatin1String("heic") || extension == QLatin1String("heif");
    return buildPhotoInfo(properties, facts, xmp, isHeif && blocks.hasThumbnailReference, frameCount);
}

}  // namespace glimra
