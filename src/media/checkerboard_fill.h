#pragma once
// A checkerboard of 8-point squares in two colours, the top-left square in the
// second colour, clipped at the right and bottom edges. Pure painting, so the
// viewer and the filmstrip can draw it wherever they need it.

#include "media/rgb.h"

#include <QRectF>

class QPainter;

namespace glimra {

struct CheckerboardFill {
    static constexpr double kSquare = 8.0;

    RGB first;
    RGB second;

    // Paints into the frame, in the painter's logical coordinates (points).
    void paint(QPainter& painter, const QRectF& frame) const;
};

}  // namespace glimra
