/*
 * Maps the photo formats the offer can name to their display words, their stored keys and the
 * program's content types. The reverse lookups scan kAllDefaultOfferFormats and compare forward
 * results, so there is no second table to keep in step. A new format has to go into the enum, that
 * array and both switches.
 */
#include "settings/default_offer_format.h"

namespace glimra {

// The stored key comes from the display word, so WebP gives "webp". Changing a label therefore
// changes the key, and records saved under the old word are no longer found.
QString rawValue(DefaultOfferFormat format) { return label(format).toLower(); }

std::optional<DefaultOfferFormat> defaultOfferFormatFromRawValue(const QString& raw) {
    for (DefaultOfferFormat format : kAllDefaultOfferFormats) {
        if (rawValue(format) == raw) return format;
    }
    return std::nullopt;
}

QString label(DefaultOfferFormat format) {
    switch (format) {
        case DefaultOfferFormat::jpeg: return QStringLiteral("JPEG");
        case DefaultOfferFormat::png: return QStringLiteral("PNG");
        case DefaultOfferFormat::heic: return QStringLiteral("HEIC");
        case DefaultOfferFormat::heif: return QStringLiteral("HEIF");
        case DefaultOfferFormat::gif: return QStringLiteral("GIF");
        case DefaultOfferFormat::tiff: return QStringLiteral("TIFF");
        case DefaultOfferFormat::bmp: return QStringLiteral("BMP");
        case DefaultOfferFormat::webp: return QStringLiteral("WebP");
    }
    return {};
}

ContentType contentType(DefaultOfferFormat format) {
    switch (format) {
        case DefaultOfferFormat::jpeg: return ContentType::jpeg;
        case DefaultOfferFormat::png: return ContentType::png;
        case DefaultOfferFormat::heic: return ContentType::heic;
        case DefaultOfferFormat::heif: return ContentType::heif;
        case DefaultOfferFormat::gif: return ContentType::gif;
        case DefaultOfferFormat::tiff: return ContentType::tiff;
        case DefaultOfferFormat::bmp: return ContentType::bmp;
        case DefaultOfferFormat::webp: return ContentType::webp;
    }
    return ContentType::unknown;
}

std::optional<DefaultOfferFormat> offerFormatForURL(const QString& path) {
    const ContentType type = contentTypeForExtension(lowercasedExtensionOf(path));
    if (type == ContentType::unknown) return std::nullopt;
    for (DefaultOfferFormat format : kAllDefaultOfferFormats) {
        // A known type outside the eight formats matches nothing here and ends in nullopt.
        if (contentType(format) == type) return format;
    }
    return std::nullopt;
}

}  // namespace glimra
