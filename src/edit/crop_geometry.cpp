/*
 * Stateless rectangle arithmetic for the crop box: dragging, hit testing, changing the aspect and
 * mapping pixels to view points. resizeCropRect chooses a helper by handle and ratio, and each
 * helper computes from the start box and the total translation, so rounding does not build up over
 * a drag. Tops are smaller than bottoms throughout, meaning y grows downwards. Ratios are width
 * divided by height and must be positive.
 */
#include "edit/crop_geometry.h"

#include <algorithm>
#include <cmath>

namespace glimra {

namespace {

// Only the position changes. A box 100 wide at x = 50, moved by 80 within bounds from 0 to 200,
// stops at 100 instead of 130.
QRectF moveRect(const QRectF& s, QPointF d, const QRectF& b) {
    // The upper limit first: a box larger than the bounds sits at their minimum.
    const double x = std::max(b.left(), std::min(s.left() + d.x(), b.right() - s.width()));
    const double y = std::max(b.top(), std::min(s.top() + d.y(), b.bottom() - s.height()));
    return {x, y, s.width(), s.height()};
}

// Only the edges the handle belongs to move, and the minimum m keeps an edge from passing its
// opposite. With a box from 100 to 200 and m = 20, dragging the left edge by 150 stops it at 180.
QRectF freeformRect(CropHandle h, const QRectF& s, QPointF d, const QRectF& b, double m) {
    double minX = s.left(), maxX = s.right(), minY = s.top(), maxY = s.bottom();
    if (isLeftSide(h)) minX = std::max(b.left(), std::min(s.left() + d.x(), s.right() - m));
    if (isRightSide(h)) maxX = std::max(s.left() + m, std::min(b.right(), s.right() + d.x()));
    if (isTopSide(h)) minY = std::max(b.top(), std::min(s.top() + d.y(), s.bottom() - m));
    if (isBottomSide(h)) maxY = std::max(s.top() + m, std::min(b.bottom(), s.bottom() + d.y()));
    return {minX, minY, maxX - minX, maxY - minY};
}

// The opposite corner stays; the proposal that gives the larger box wins.
QRectF ratioCornerRect(CropHandle h, double r, const QRectF& s, QPointF d, const QRectF& b, double m, double minW) {
    const bool right = isRightSide(h);
    const bool bottom = isBottomSide(h);
    const QPointF fixed(right ? s.left() : s.right(), bottom ? s.top() : s.bottom());
    const QPointF moving(right ? s.right() : s.left(), bottom ? s.bottom() : s.top());
    const double alongX = moving.x() + d.x() - fixed.x();
    const double alongY = moving.y() + d.y() - fixed.y();
    // The sign is turned for left and top handles so that pulling outwards counts as growth at
    // each corner. The floor of m also covers a pointer dragged past the fixed corner, where the
    // distance is negative.
    const double wc = std::max(m, right ? alongX : -alongX);
    const double hc = std::max(m, bottom ? alongY : -alongY);
    // Both proposals are compared as widths. With r = 2, a width of 100 and a height of 80 give
    // max(100, 160), so the box becomes 160 by 80.
    double w = std::max(wc, hc * r);
    const double roomW = right ? b.right() - fixed.x() : fixed.x() - b.left();
    const double roomH = bottom ? b.bottom() - fixed.y() : fixed.y() - b.top();
    // The widest box of this ratio that fits between the fixed corner and the bounds: with 300
    // across, 100 down and r = 1.5 it is 150.
    const double cap = std::min(roomH * r, roomW);
    // When the room is smaller than the minimum, the room wins, so the box goes below minW rather
    // than past the bounds.
    w = std::max(std::min(cap, w), std::min(cap, minW));
    const double height = w / r;
    return {right ? fixed.x() : fixed.x() - w, bottom ? fixed.y() : fixed.y() - height, w, height};
}

// The other axis follows the ratio and stays centred on the start box.
QRectF ratioEdgeRect(CropHandle h, double r, const QRectF& s, QPointF d, const QRectF& b, double minW) {
    double x = 0, y = 0, w = 0, height = 0;
    if (h == CropHandle::top || h == CropHandle::bottom) {
        const bool bottom = h == CropHandle::bottom;
        const double room = bottom ? b.bottom() - s.top() : s.bottom() - b.top();
        const double step = bottom ? d.y() : -d.y();
        const double lo = minW / r;
        // Dividing the bounds' width by r limits the height to one whose matching width still
        // fits. Here the minimum takes precedence over the room, unlike in ratioCornerRect.
        const double hmax = std::max(lo, std::min(room, b.width() / r));
        height = std::max(lo, std::min(hmax, s.height() + step));
        w = r * height;
        x = s.center().x() - w / 2;
        y = bottom ? s.top() : s.bottom() - height;
    } else {
        const bool right = h == CropHandle::right;
        const double room = right ? b.right() - s.left() : s.right() - b.left();
        const double step = right ? d.x() : -d.x();
        const double wmax = std::max(minW, std::min(room, b.height() * r));
        w = std::max(minW, std::min(wmax, s.width() + step));
        height = w / r;
        x = right ? s.left() : s.right() - w;
        y = s.center().y() - height / 2;
    }
    // Growing around the start centre can push the box over a side edge. It is shifted back
    // without resizing, so the ratio holds: a box centred on x = 30 and grown to 100 wide starts
    // at -20 and moves to 0.
    x = std::max(b.left(), std::min(x, b.right() - w));
    y = std::max(b.top(), std::min(y, b.bottom() - height));
    return {x, y, w, height};
}

// Lower limit first, then the upper one.
QRectF centredAndShiftedInto(const QRectF& around, double w, double h, const QRectF& b) {
    double x = around.center().x() - w / 2;
    double y = around.center().y() - h / 2;
    x = std::max(b.left(), x);
    // The upper limit comes last, so a rectangle wider than the bounds lines up with their right
    // edge and sticks out on the left, the reverse of moveRect.
    if (b.right() - w < x) x = b.right() - w;
    y = std::max(b.top(), y);
    if (b.bottom() - h < y) y = b.bottom() - h;
    return {x, y, w, h};
}

}  // namespace

QRectF resizeCropRect(CropHandle handle, std::optional<double> ratio, const QRectF& start, QPointF translation,
                      const QRectF& bounds, double minimum) {
    // Moving comes first because it applies with or without a ratio and needs no minimum.
    if (handle == CropHandle::move) return moveRect(start, translation, bounds);
    if (!ratio) return freeformRect(handle, start, translation, bounds, minimum);
    const double r = *ratio;
    // The smallest width at which both sides reach the minimum. For a minimum of 40, r = 2 needs
    // 80 by 40, while r = 0.5 needs 40 by 80.
    const double minW = std::max(minimum, minimum * r);
    const bool corner = (isLeftSide(handle) || isRightSide(handle)) && (isTopSide(handle) || isBottomSide(handle));
    if (corner) return ratioCornerRect(handle, r, start, translation, bounds, minimum, minW);
    return ratioEdgeRect(handle, r, start, translation, bounds, minW);
}

std::optional<CropHandle> hitTestCropHandle(QPointF point, const QRectF& box) {
    const double t = kCropHitTolerance;
    const double px = point.x(), py = point.y();
    const bool nearLeft = std::abs(px - box.left()) <= t;
    const bool nearRight = std::abs(px - box.right()) <= t;
    const bool nearTop = std::abs(py - box.top()) <= t;
    const bool nearBottom = std::abs(py - box.bottom()) <= t;
    const bool withinX = box.left() - t <= px && px <= box.right() + t;
    const bool withinY = box.top() - t <= py && py <= box.bottom() + t;
    // The order of the tests decides overlaps. A point near a corner is also near two edges, so
    // corners come first; edges come before the interior so that the strip just inside the border
    // resizes instead of moving.
    if (nearLeft && nearTop) return CropHandle::topLeft;
    if (nearRight && nearTop) return CropHandle::topRight;
    if (nearLeft && nearBottom) return CropHandle::bottomLeft;
    if (nearRight && nearBottom) return CropHandle::bottomRight;
    if (withinX && nearTop) return CropHandle::top;
    if (withinX && nearBottom) return CropHandle::bottom;
    if (nearLeft && withinY) return CropHandle::left;
    if (nearRight && withinY) return CropHandle::right;
    if (box.left() <= px && px < box.right() && box.top() <= py && py < box.bottom()) return CropHandle::move;
    return std::nullopt;
}

QRectF aspectRectKeepingArea(const QRectF& rect, double ratio, const QRectF& bounds) {
    const double area = rect.width() * rect.height();
    // Follows from w * h = area and w / h = ratio. A 200 by 100 box turned to ratio 0.5 has area
    // 20000, giving a width of 100 and a height of 200.
    double w = std::sqrt(area * ratio);
    double h = w / ratio;
    if (w > bounds.width()) {
        const double scale = bounds.width() / w;
        w *= scale;
        h *= scale;
    }
    // This second step can only shrink the box, so the width limit met above still holds. When
    // either step applies, the area is no longer kept.
    if (h > bounds.height()) {
        const double scale = bounds.height() / h;
        w *= scale;
        h *= scale;
    }
    return centredAndShiftedInto(rect, w, h, bounds);
}

QRectF swapCropRectSides(const QRectF& rect, const QRectF& bounds) {
    // A box without area has nothing to shrink (and would divide by zero).
    const bool hasArea = rect.width() > 0 && rect.height() > 0;
    // The old width becomes the height and must fit the bounds' height, and likewise the other way
    // round; the 1.0 prevents enlarging. A 300 by 100 box in bounds of 400 by 200 is scaled by 2/3
    // to about 67 by 200.
    const double scale =
        hasArea ? std::min(bounds.height() / rect.width(), std::min(bounds.width() / rect.height(), 1.0)) : 1.0;
    return centredAndShiftedInto(rect, rect.height() * scale, rect.width() * scale, bounds);
}

QRectF wholePixelAspectRect(double ratio, const QRectF& bounds) {
    // Written as a negation so that a NaN ratio is caught too.
    if (!(ratio > 0) || bounds.width() < 1 || bounds.height() < 1) return bounds;
    const double maxW = std::floor(bounds.width());
    const double maxH = std::floor(bounds.height());
    double w = maxW;
    // Full width is tried first, then full height if the result does not fit. For ratio 1.5 in 100
    // by 50, the height would be 67, so the box becomes 75 by 50.
    double h = std::round(w / ratio);
    if (h < 1 || h > maxH) {
        h = maxH;
        w = std::round(ratio * h);
    }
    // Rounding an extreme ratio can give 0: ratio 0.001 in 100 by 100 yields a width of 0, raised
    // here to 1. The result then only approximates the ratio.
    w = std::min(std::max(w, 1.0), maxW);
    h = std::min(std::max(h, 1.0), maxH);
    double x = std::round(bounds.left() + (bounds.width() - w) / 2);
    double y = std::round(bounds.top() + (bounds.height() - h) / 2);
    // Rounding the centred position can carry the box over an edge, so it is limited to the bounds
    // again.
    x = std::min(std::max(bounds.left(), x), bounds.right() - w);
    y = std::min(std::max(bounds.top(), y), bounds.bottom() - h);
    return {x, y, w, h};
}

double cropPixelsPerPoint(QSizeF shownSize, const QRectF& imageRect) {
    // An empty photo would give 0 and make every mapped rectangle infinite.
    if (!(imageRect.width() > 0) || !(shownSize.width() > 0)) return 1.0;
    // The factor comes from the widths alone and is used for both axes, so imageRect needs the
    // same proportions as shownSize. A photo 4000 pixels wide shown across 1000 points gives 4.
    return shownSize.width() / imageRect.width();
}

QRectF cropRectInView(const QRectF& pixelRect, QSizeF shownSize, const QRectF& imageRect) {
    const double k = cropPixelsPerPoint(shownSize, imageRect);
    // Sizes are only divided by k, while positions also get the image's offset. At k = 4 with the
    // image at x = 20, a box at pixel 400 and 800 wide appears at 120 and 200 wide.
    return {imageRect.left() + pixelRect.left() / k, imageRect.top() + pixelRect.top() / k, pixelRect.width() / k,
            pixelRect.height() / k};
}

}  // namespace glimra
