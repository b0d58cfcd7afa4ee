/*
 * Turns the floating-point sizes reported by the video, SVG and image readers into whole-pixel
 * dimensions, or none. The path's extension alone picks the reader, and the result then passes one
 * shared check, so a returned pair has both sides between 1 and kMaxDimension.
 */
#include "media/pixel_dimensions.h"

#include "media/image_decoding.h"
#include "media/media_extensions.h"
#include "media/svg_image.h"
#include "platform/content_type.h"
#include "platform/run_with_timeout.h"
#include "platform/video_asset.h"

#include <QSizeF>

#include <cmath>

namespace glimra {
namespace {

std::optional<PixelDimensions> fromSize(const std::optional<QSizeF>& size) {
    if (!size) return std::nullopt;
    const auto w = roundedDimension(size->width()), h = roundedDimension(size->height());
    // A side under half a pixel rounds to 0, so 0.4 by 300 gives none.
    if (!w || !h || *w < 1 || *h < 1) return std::nullopt;
    return PixelDimensions{*w, *h};
}

}  // namespace

std::optional<int> roundedDimension(double value) {
    const double magnitude = std::abs(value);
    // Tested before the cast, because converting NaN or an out-of-range double to int is
    // undefined.
    if (!std::isfinite(magnitude) || magnitude > kMaxDimension) return std::nullopt;
    return int(std::round(magnitude));
}

std::optional<PixelDimensions> readDimensions(const QString& path) {
    const QString extension = lowercasedExtensionOf(path);
    if (isVideoExtension(extension)) return videoPixelDimensions(path);
    if (extension == QLatin1String("svg"))
        return fromSize(runWithTimeout<QSizeF>([path] { return SVGImage::pixelSize(path); }));
    return imagePixelDimensions(path);
}

std::optional<PixelDimensions> videoPixelDimensions(const QString& path) { return fromSize(videoDisplaySize(path)); }

std::optional<PixelDimensions> imagePixelDimensions(const QString& path) { return fromSize(orientedPixelSize(path)); }

}  // namespace glimra
