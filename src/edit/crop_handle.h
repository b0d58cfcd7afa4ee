#pragma once
// The eight handles of the crop box plus the whole box. Coordinates have y
// growing downwards, so the top edge is the minimum y.

#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>

namespace glimra {

enum class CropHandle { move, topLeft, top, topRight, right, bottomRight, bottom, bottomLeft, left };

// The keyboard stops in reading order; a handle's stop index is its place here.
inline constexpr std::array<CropHandle, 8> kCropStopOrder{
    CropHandle::topLeft, CropHandle::top,        CropHandle::topRight, CropHandle::left,
    CropHandle::right,   CropHandle::bottomLeft, CropHandle::bottom,   CropHandle::bottomRight,
};
inline constexpr int kCropStopCount = int(kCropStopOrder.size());

// The outward unit step: growing the box at the handle moves it by +direction.
QPointF direction(CropHandle handle);
// The handle's point on a rectangle (its corner, the middle of its edge, or the
// centre for move).
QPointF anchor(CropHandle handle, const QRectF& rect);
// "top-left corner", "right edge", "crop area", ...
QString spokenName(CropHandle handle);
// Place in the stop order, 0 to 7; move counts as 0.
int stopIndex(CropHandle handle);
// The stop index plus one, as read out ("handle 4 of 8").
int handleNumber(CropHandle handle);

// Which edges a handle owns: a corner owns two, an edge one, move none.
bool isLeftSide(CropHandle handle);
bool isRightSide(CropHandle handle);
bool isTopSide(CropHandle handle);
bool isBottomSide(CropHandle handle);

}  // namespace glimra
