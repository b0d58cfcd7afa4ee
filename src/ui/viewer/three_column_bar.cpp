/*
 * Computes the column rectangles from the bounds and the wanted centre width alone, without any
 * state.
 */
#include "ui/viewer/three_column_bar.h"

#include <algorithm>

namespace glimra {

ThreeColumnBar::Columns ThreeColumnBar::layout(const QRectF& bounds, double centreWidth) {
    const double centre = std::clamp(centreWidth, 0.0, bounds.width());
    const double side = (bounds.width() - centre) / 2;
    Columns c;
    c.leading = QRectF(bounds.left(), bounds.top(), side, bounds.height());
    c.centre = QRectF(bounds.left() + side, bounds.top(), centre, bounds.height());
    c.trailing = QRectF(bounds.left() + side + centre, bounds.top(), side, bounds.height());
    const double content = std::max(0.0, side - kColumnGap);
    c.leadingContent = QRectF(c.leading.left(), bounds.top(), content, bounds.height());
    // Measured from the right edge, so the gap lies towards the centre: bounds from 0 to 400 with
    // a centre of 100 give sides of 150, and this content runs from 262 to 400.
    c.trailingContent = QRectF(c.trailing.right() - content, bounds.top(), content, bounds.height());
    return c;
}

}  // namespace glimra
