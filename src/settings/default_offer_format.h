#pragma once
// The photo formats the in-window offer to become the default viewer can name.
// The words are the keys of the stored offer records.

#include <QString>

#include <array>
#include <optional>

#include "platform/content_type.h"

namespace glimra {

enum class DefaultOfferFormat { jpeg, png, heic, heif, gif, tiff, bmp, webp };

inline constexpr std::array<DefaultOfferFormat, 8> kAllDefaultOfferFormats{
    DefaultOfferFormat::jpeg, DefaultOfferFormat::png,  DefaultOfferFormat::heic, DefaultOfferFormat::heif,
    DefaultOfferFormat::gif,  DefaultOfferFormat::tiff, DefaultOfferFormat::bmp,  DefaultOfferFormat::webp,
};

// "jpeg", "png", ...
QString rawValue(DefaultOfferFormat format);
std::optional<DefaultOfferFormat> defaultOfferFormatFromRawValue(const QString& raw);
// "JPEG", "PNG", "HEIC", "HEIF", "GIF", "TIFF", "BMP", "WebP"
QString label(DefaultOfferFormat format);
// The entry of the program's content-type table the format stands for.
ContentType contentType(DefaultOfferFormat format);

// The format of a file by its lower-cased extension: the first format whose type
// is exactly the extension's type. A raw photo that is TIFF inside, an SVG or a
// video gives none.
std::optional<DefaultOfferFormat> offerFormatForURL(const QString& path);

}  // namespace glimra
