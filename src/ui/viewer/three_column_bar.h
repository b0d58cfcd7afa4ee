#pragma once
// The layout of a bar with three columns: the centre column at its own width
// stays in the middle of the bar whatever the sides hold, the two side columns
// share the rest equally, each keeps 12 px clear towards the centre, and what
// does not fit in a side column is cut off at its edge, never wrapped.

#include <QRectF>

namespace glimra {

struct ThreeColumnBar {
    static constexpr double kColumnGap = 12;

    struct Columns {
        // Each side column, including the gap towards the centre: its content is
        // clipped here.
        QRectF leading;
        QRectF trailing;
        QRectF centre;
        // Where each side's content is laid out: the column less its gap.
        QRectF leadingContent;
        QRectF trailingContent;
    };

    // The columns in the given bounds (the bar less its own padding).
    static Columns layout(const QRectF& bounds, double centreWidth);
};

}  // namespace glimra
