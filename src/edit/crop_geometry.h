#pragma once
// The rectangle arithmetic behind every change of the crop box: resizing or
// moving it by a handle under an optional fixed ratio, finding the handle under
// the pointer, fitting a preset ratio into the photo, turning a preset's
// orientation, and the mapping between photo pixels and view points. Pure
// functions; rectangles are (x, y, width, height) with y growing downwards.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

#include "edit/crop_handle.h"

namespace glimra {

// The smallest side a keyboard step leaves, in photo pixels.
inline constexpr double kCropKeyboardMinimum = 20;
// The smallest side a mouse drag leaves, in view points.
inline constexpr double kCropDragMinimumPoints = 24;
// How far from an edge or corner the pointer still takes it, in view points.
inline constexpr double kCropHitTolerance = 14;

// The box after moving the handle by the translation since `start` (for a drag,
// the box when it began). ratio = width / height, none for freeform. minimum is
// the smallest side, in the rectangle's units. Not rounded. A right or bottom
// edge keeps the minimum even when the photo is smaller; the editor clamps the
// crop when it saves.
QRectF resizeCropRect(CropHandle handle, std::optional<double> ratio, const QRectF& start, QPointF translation,
                      const QRectF& bounds, double minimum);

// The handle under a point, both in view points: corners before edges, edges
// before the inside; none away from the box.
std::optional<CropHandle> hitTestCropHandle(QPointF point, const QRectF& box);

// The same area at a new ratio around the same centre, shrunk to fit and
// shifted into the bounds. Not rounded.
QRectF aspectRectKeepingArea(const QRectF& rect, double ratio, const QRectF& bounds);

// Width and height exchanged around the same centre, shrunk to fit (never
// enlarged) and shifted into the bounds. Not rounded.
QRectF swapCropRectSides(const QRectF& rect, const QRectF& bounds);

// The largest rectangle of the ratio in whole pixels, centred in the bounds
// (halves rounded away from zero). The bounds themselves for a ratio that is
// not positive or bounds narrower than a pixel.
QRectF wholePixelAspectRect(double ratio, const QRectF& bounds);

// Photo pixels per view point for a photo of shownSize pixels drawn into
// imageRect (1 for an empty imageRect). One factor serves both axes: the photo
// is shown at its own aspect.
double cropPixelsPerPoint(QSizeF shownSize, const QRectF& imageRect);
// A rectangle in photo pixels as drawn in the view.
QRectF cropRectInView(const QRectF& pixelRect, QSizeF shownSize, const QRectF& imageRect);

}  // namespace glimra
