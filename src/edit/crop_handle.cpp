/*
 * Answers where a crop handle lies, which way it grows the box, what it is called and where it
 * stands among the keyboard stops. The four side tests decide which edges a handle owns, and
 * direction and anchor build on them, so a corner combines two sides while move owns none. The
 * stop functions look handles up in kCropStopOrder instead.
 */
#include "edit/crop_handle.h"

#include <algorithm>

namespace glimra {

// Each axis is settled on its own: topRight gives (1, -1), left gives (-1, 0) and move gives (0,
// 0).
QPointF direction(CropHandle handle) {
    const double x = isLeftSide(handle) ? -1 : isRightSide(handle) ? 1 : 0;
    const double y = isTopSide(handle) ? -1 : isBottomSide(handle) ? 1 : 0;
    return {x, y};
}

// An axis on which the handle owns no edge takes the centre: top on the rectangle (0, 0, 100, 60)
// gives (50, 0).
QPointF anchor(CropHandle handle, const QRectF& rect) {
    const double x = isLeftSide(handle) ? rect.left() : isRightSide(handle) ? rect.right() : rect.center().x();
    const double y = isTopSide(handle) ? rect.top() : isBottomSide(handle) ? rect.bottom() : rect.center().y();
    return {x, y};
}

QString spokenName(CropHandle handle) {
    switch (handle) {
        case CropHandle::move:
            return QStringLiteral("crop area");
        case CropHandle::topLeft:
            return QStringLiteral("top-left corner");
        case CropHandle::top:
            return QStringLiteral("top edge");
        case CropHandle::topRight:
            return QStringLiteral("top-right corner");
        case CropHandle::right:
            return QStringLiteral("right edge");
        case CropHandle::bottomRight:
            return QStringLiteral("bottom-right corner");
        case CropHandle::bottom:
            return QStringLiteral("bottom edge");
        case CropHandle::bottomLeft:
            return QStringLiteral("bottom-left corner");
        case CropHandle::left:
            return QStringLiteral("left edge");
    }
    return {};
}

// move is not in the stop order, so its search ends at end() and it shares 0 with topLeft; the
// result cannot tell the two apart.
int stopIndex(CropHandle handle) {
    const auto found = std::find(kCropStopOrder.begin(), kCropStopOrder.end(), handle);
    return found == kCropStopOrder.end() ? 0 : int(found - kCropStopOrder.begin());
}

int handleNumber(CropHandle handle) { return stopIndex(handle) + 1; }

bool isLeftSide(CropHandle handle) {
    return handle == CropHandle::topLeft || handle == CropHandle::left || handle == CropHandle::bottomLeft;
}

bool isRightSide(CropHandle handle) {
    return handle == CropHandle::topRight || handle == CropHandle::right || handle == CropHandle::bottomRight;
}

bool isTopSide(CropHandle handle) {
    return handle == CropHandle::topLeft || handle == CropHandle::top || handle == CropHandle::topRight;
}

bool isBottomSide(CropHandle handle) {
    return handle == CropHandle::bottomLeft || handle == CropHandle::bottom || handle == CropHandle::bottomRight;
}

}  // namespace glimra
