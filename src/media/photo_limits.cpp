/*
 * Finds a photo's displayed size, measuring SVG files under a time limit and others from their
 * properties, and tests sizes against the side and area limits.
 */
#include "media/photo_limits.h"

#include "media/image_decoding.h"
#include "media/svg_image.h"
#include "platform/content_type.h"
#include "platform/run_with_timeout.h"

#include <cmath>

namespace glimra {

std::optional<QSizeF> photoPixelSize(const QString& path) {
    if (lowercasedExtensionOf(path) == QLatin1String("svg"))
        return runWithTimeout<QSizeF>([path] { return SVGImage::pixelSize(path); });
    return orientedPixelSize(path);
}

bool isWithinLimit(double width, double height) {
    if (!std::isfinite(width) || !std::isfinite(height)) return false;
    if (width < 1 || width > kMaxPhotoSide || height < 1 || height > kMaxPhotoSide) return false;
    // The side checks above keep this product within 1,000,000,000,000, which fits 64 bits.
    // Fractions are dropped first, so 10000.9 x 10000 still passes.
    return qint64(std::trunc(width)) * qint64(std::trunc(height)) <= kMaxPhotoPixels;
}

}  // namespace glimra
