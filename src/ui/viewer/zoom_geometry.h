#pragma once
// The photo canvas's geometry as pure functions: where the fitted photo lies, how
// far it may be panned, how zoom changes about a fixed point. The canvas view calls
// these and animates what they give. Coordinates are canvas-local, origin top left;
// the offset is the photo centre's displacement from the canvas centre.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace glimra::zoom {

inline constexpr double kMinZoom = 1.0;
inline constexpr double kMaxZoom = 8.0;
// Taken once from each dimension while a crop is open (24 points per side).
inline constexpr double kCropInset = 48.0;
inline constexpr double kAnimationSeconds = 0.18;

struct ZoomState {
    double zoom = 1.0;
    QPointF offset;  // width in x, height in y
    friend bool operator==(const ZoomState&, const ZoomState&) = default;
};

// The photo fitted into the canvas, never enlarged; rotation in quarter turns.
QRectF fittedImageRect(QSizeF imageSize, QSizeF canvas, int rotation, bool cropping);

// Where the zoomed and panned photo lies.
QRectF displayedImageRect(const QRectF& fitted, QSizeF canvas, double zoom, QPointF offset);

// Keeps at least a quarter of the zoomed photo (or the whole canvas, when smaller)
// visible on each axis. Zero at zoom 1 or without an image.
QPointF clampedOffset(QPointF offset, double zoom, QSizeF canvas, QSizeF fittedSize, bool hasImage = true);

// Zoom to target about a canvas point, keeping the photo point under it fixed.
ZoomState zoomedAbout(const ZoomState& current, double target, QPointF point, QSizeF canvas, QSizeF fittedSize);

// The zoom at which one image pixel is one screen point, within the zoom range
// (1 when either size is unknown).
double actualSizeZoom(QSizeF imageSize, int rotation, const QRectF& fitted);

// A wheel or trackpad pan; precise samples move by points, wheel lines by ten.
QPointF wheelPannedOffset(QPointF offset, double dx, double dy, bool precise, double zoom, QSizeF canvas,
                          QSizeF fittedSize);

// The zoom target of a scroll: e^(dy x k), k 0.01 precise, 0.1 per wheel line.
double wheelZoomTarget(double zoom, double dy, bool precise);

}  // namespace glimra::zoom
