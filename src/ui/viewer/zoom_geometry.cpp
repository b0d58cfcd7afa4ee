/*
 * Stateless arithmetic that starts from the photo fitted at zoom 1 and derives its place on screen
 * from a zoom factor and a centre offset. Zooming and panning both end in clampedOffset, so the
 * offsets they return already respect the pan limits. The zoom targets computed for the wheel and
 * for actual size are not limited themselves; zoomedAbout brings them into range.
 */
#include "ui/viewer/zoom_geometry.h"

#include <algorithm>
#include <cmath>

namespace glimra::zoom {

namespace {

constexpr double kPreciseWheelFactor = 1.0;
constexpr double kLineWheelFactor = 10.0;
constexpr double kPreciseZoomRate = 0.01;
constexpr double kLineZoomRate = 0.1;
// The share of the zoomed photo that must stay inside the canvas.
constexpr double kVisibleShare = 0.25;

bool isOdd(int rotation) { return (rotation & 1) != 0; }

// With a canvas of 1000 and a zoomed photo of 2000, visible is 500 and the offset runs from -1000
// to 1000; at 1000 the photo's near edge lies at 500, leaving 500 in view.
double clampAxis(double offset, double canvas, double zoomed) {
    const double visible = std::min(canvas, zoomed * kVisibleShare);
    const double lower = visible - canvas / 2 - zoomed / 2;
    const double upper = canvas / 2 + zoomed / 2 - visible;
    return std::min(upper, std::max(lower, offset));
}

}  // namespace

QRectF fittedImageRect(QSizeF imageSize, QSizeF canvas, int rotation, bool cropping) {
    const double inset = cropping ? kCropInset : 0.0;
    const double w = imageSize.width(), h = imageSize.height();
    if (w <= 0 || h <= 0) return {canvas.width() / 2, canvas.height() / 2, 0, 0};
    double width, height;
    if (!isOdd(rotation)) {
        // A 4000 x 3000 photo in a 1000 x 600 canvas gets min(0.2, 0.25, 1) and becomes 800 x 600;
        // after an odd turn it gets 0.15 and becomes 450 x 600.
        const double s = std::min({(canvas.height() - inset) / h, (canvas.width() - inset) / w, 1.0});
        width = w * s;
        height = h * s;
    } else {
        const double s = std::min({(canvas.height() - inset) / w, (canvas.width() - inset) / h, 1.0});
        width = h * s;
        height = w * s;
    }
    // A canvas smaller than the crop inset gives a negative scale, which ends here as an empty
    // rectangle.
    width = std::max(0.0, width);
    height = std::max(0.0, height);
    return {(canvas.width() - width) / 2, (canvas.height() - height) / 2, width, height};
}

QRectF displayedImageRect(const QRectF& fitted, QSizeF canvas, double zoom, QPointF offset) {
    const double width = fitted.width() * zoom, height = fitted.height() * zoom;
    return {canvas.width() / 2 + offset.x() - width / 2, canvas.height() / 2 + offset.y() - height / 2, width, height};
}

QPointF clampedOffset(QPointF offset, double zoom, QSizeF canvas, QSizeF fittedSize, bool hasImage) {
    if (zoom <= 1.0 || !hasImage) return {};
    return {clampAxis(offset.x(), canvas.width(), fittedSize.width() * zoom),
            clampAxis(offset.y(), canvas.height(), fittedSize.height() * zoom)};
}

ZoomState zoomedAbout(const ZoomState& current, double target, QPointF point, QSizeF canvas, QSizeF fittedSize) {
    // NaN would pass through clamp, so a target that is not finite becomes the minimum first.
    double n = std::clamp(std::isfinite(target) ? target : kMinZoom, kMinZoom, kMaxZoom);
    if (n <= 1.0) return {1.0, {}};
    const QPointF c(canvas.width() / 2, canvas.height() / 2);
    const QPointF p = point - c;
    const double ratio = current.zoom > 0 ? n / current.zoom : n;
    // The photo point under p lies at (p - offset) / zoom from the photo's centre. Going from 1 to
    // 2 at p = 100 with no offset gives -100. Clamping afterwards can still shift that point near
    // the limits.
    const QPointF offset = p - ratio * (p - current.offset);
    return {n, clampedOffset(offset, n, canvas, fittedSize)};
}

double actualSizeZoom(QSizeF imageSize, int rotation, const QRectF& fitted) {
    const double imageWidth = isOdd(rotation) ? imageSize.height() : imageSize.width();
    if (imageWidth <= 0 || fitted.width() <= 0) return 1.0;
    return imageWidth / fitted.width();
}

QPointF wheelPannedOffset(QPointF offset, double dx, double dy, bool precise, double zoom, QSizeF canvas,
                          QSizeF fittedSize) {
    const double f = precise ? kPreciseWheelFactor : kLineWheelFactor;
    return clampedOffset(offset + QPointF(dx * f, dy * f), zoom, canvas, fittedSize);
}

double wheelZoomTarget(double zoom, double dy, bool precise) {
    const double k = precise ? kPreciseZoomRate : kLineZoomRate;
    // The exponential makes equal scrolls up and down cancel out, whatever the zoom.
    return zoom * std::exp(dy * k);
}

}  // namespace glimra::zoom
