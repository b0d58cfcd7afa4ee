#include "media/checkerboard_fill.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace glimra {

void CheckerboardFill::paint(QPainter& painter, const QRectF& frame) const {
    if (frame.width() <= 0 || frame.height() <= 0) return;
    // Each pixel is painted once, in its final colour, so a painter opacity fades
    // the board as one layer (the second colour never shows the first through it).
    const int columns = int(std::ceil(frame.width() / kSquare));
    const int rows = int(std::ceil(frame.height() / kSquare));
    QPainterPath firstSquares;
    QPainterPath secondSquares;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const QRectF square(frame.left() + kSquare * x, frame.top() + kSquare * y, kSquare, kSquare);
            ((x + y) % 2 == 0 ? secondSquares : firstSquares).addRect(square);
        }
    }
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(firstSquares, first.toColor());
    painter.fillPath(secondSquares, second.toColor());
    painter.restore();
}

}  // namespace glimra
