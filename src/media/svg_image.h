#pragma once
// SVG files are listed like photos but drawn, never decoded: their natural size,
// a bitmap at a scale of it, and the image the decoded-image cache hands out for
// a bound. Every function here may be slow on a complex drawing; callers run them
// under runWithTimeout. All block and may run on any thread.

#include "media/decoded_image.h"
#include "platform/cancel_flag.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

namespace glimra::SVGImage {

// Natural size of a drawing whose root tag states no size.
inline constexpr double kUnsizedSide = 1024;
// No side of a natural size or a bitmap exceeds this.
inline constexpr double kMaxSide = 65536;
// A preview above the thumbnail bound is test-drawn no larger than this.
inline constexpr int kMaxTestDrawSide = 2048;

// The natural size in pixels; none when the file cannot be loaded or has no
// usable size.
std::optional<QSizeF> pixelSize(const QString& path);
// A bitmap of the natural size times the scale.
QImage render(const QString& path, double scale);
// The image for a bound: at 512 and under a bitmap whose long side is exactly the
// bound (also when that enlarges the drawing); above it the drawing itself at its
// natural size, with a test drawing of at most 2048 pixels as its bitmap.
DecodeResult<DecodedImage> preview(const QString& path, int maxPixel, const CancelFlag& cancel = {});

// Steps of the above, exposed for their own rules.
// True when the root <svg ...> tag carries "width=", "height=" or "viewBox=".
bool svgHasSizeAttributes(const QString& path);
std::optional<QSizeF> naturalSize(const SvgDocument& document, const QString& path);
QImage rasterize(const SvgDocument& document, QSizeF naturalSize, double width, double height);

}  // namespace glimra::SVGImage
