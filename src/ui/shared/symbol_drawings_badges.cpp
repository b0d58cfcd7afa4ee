// Plain shapes and the badges built on them: circles, triangles, play and pause.

#include "ui/shared/symbol_drawing.h"

namespace glimra::symbols::badges {

namespace {

const QPointF kCentre(12, 12);
// Rings are stroked along this radius, so their ink reaches half a line further: 9.25 + 0.875 =
// 10.125 at the medium width of 1.75.
constexpr qreal kRingRadius = 9.25;
// A filled disc as wide as a stroked ring: the ring's centre line plus half a line.
constexpr qreal kDiscRadius = 9.25;

// The outlined and the filled warning sign share this path, which keeps their silhouettes aligned.
QPainterPath warningTriangle() { return roundedPolygon({{12, 3.4}, {21.6, 19.8}, {2.4, 19.8}}, 2.4); }

// With cut set, the same geometry goes to the cutting calls instead of the inking ones, so the
// plain and filled badges carry an identical glyph. The disc has to be painted before the cut, or
// its fill would cover the opening.
void infoGlyph(SymbolPainter& s, bool cut) {
    const QPainterPath stem = polyline({{10.4, 10.6}, {12.2, 10.6}, {12.2, 16.9}});
    const QPainterPath foot = polyline({{10.2, 16.9}, {14.2, 16.9}});
    if (cut) {
        s.cutStroke(stem);
        s.cutStroke(foot);
        s.cutDot({12, 7.4}, 1.35);
    } else {
        s.stroke(stem);
        s.stroke(foot);
        s.dot({12, 7.4}, 1.35);
    }
}

QPainterPath playTriangle(QPointF centre, qreal height, qreal corner) {
    // An equilateral-ish triangle whose visual middle sits at the centre.
    const qreal width = height * 0.86;
    // The factor 0.42 lies between the triangle's centroid, at a third of its width, and the
    // middle of its box, at half. For height 15 at x 12.4 the width is 12.9 and the corners lie at
    // x 6.98 and 19.88 before rounding.
    const qreal left = centre.x() - width * 0.42;
    return roundedPolygon({{left, centre.y() - height / 2}, {left + width, centre.y()}, {left, centre.y() + height / 2}},
                          corner);
}

}  // namespace

void xmark(SymbolPainter& s) {
    s.line({5.5, 5.5}, {18.5, 18.5});
    s.line({18.5, 5.5}, {5.5, 18.5});
}

void circleOutline(SymbolPainter& s) { s.stroke(circle(kCentre, kRingRadius)); }

void rectangleOutline(SymbolPainter& s) { s.stroke(roundedRect(QRectF(2.5, 5.5, 19, 13), 3)); }

void infoCircle(SymbolPainter& s) {
    circleOutline(s);
    infoGlyph(s, false);
}

void infoCircleFill(SymbolPainter& s) {
    s.fillAndStroke(circle(kCentre, kDiscRadius));
    infoGlyph(s, true);
}

void checkmarkCircleFill(SymbolPainter& s) {
    s.fillAndStroke(circle(kCentre, kDiscRadius));
    s.cutStroke(polyline({{7.6, 12.4}, {10.7, 15.4}, {16.4, 8.9}}), 1.15);
}

void xmarkCircleFill(SymbolPainter& s) {
    s.fillAndStroke(circle(kCentre, kDiscRadius));
    s.cutStroke(polyline({{8.9, 8.9}, {15.1, 15.1}}), 1.15);
    s.cutStroke(polyline({{15.1, 8.9}, {8.9, 15.1}}), 1.15);
}

void exclamationmarkTriangle(SymbolPainter& s) {
    s.stroke(warningTriangle());
    s.line({12, 9.2}, {12, 13.6});
    s.dot({12, 16.6}, 1.3);
}

void exclamationmarkTriangleFill(SymbolPainter& s) {
    s.fillAndStroke(warningTriangle());
    s.cutStroke(polyline({{12, 9.2}, {12, 13.6}}));
    s.cutDot({12, 16.6}, 1.3);
}

void ellipsisCircle(SymbolPainter& s) {
    circleOutline(s);
    for (const qreal x : {7.7, 12.0, 16.3}) s.dot({x, 12}, 1.4);
}

// The corners span y 4.5 to 19.5, the same as the bars of pauseFill(), so the two can replace each
// other without a jump in height.
void playFill(SymbolPainter& s) { s.fillAndStroke(playTriangle({12.4, 12}, 15, 2.0)); }

void pauseFill(SymbolPainter& s) {
    // The bars cover x 6.5 to 9.7 and 14.3 to 17.5, mirrored about x 12.
    s.fillAndStroke(roundedRect(QRectF(6.5, 4.5, 3.2, 15), 1.0));
    s.fillAndStroke(roundedRect(QRectF(14.3, 4.5, 3.2, 15), 1.0));
}

void playCircleFill(SymbolPainter& s) {
    s.fillAndStroke(circle(kCentre, kDiscRadius));
    const QPainterPath play = playTriangle({12.3, 12}, 8.4, 1.2);
    // Cutting the outline as well as the inside widens the opening slightly, much as
    // fillAndStroke() widens a filled shape.
    s.cutFill(play);
    s.cutStroke(play, 0.6);
}

void playRectangle(SymbolPainter& s) {
    s.stroke(roundedRect(QRectF(2.5, 4.5, 19, 15), 3.5));
    s.fillAndStroke(playTriangle({12.3, 12}, 6.4, 0.9));
}

// A frame holding a checker pattern: the transparent-background switch.
void checkerboardRectangle(SymbolPainter& s) {
    const QRectF frame(2.5, 4.5, 19, 15);
    s.stroke(roundedRect(frame, 3));
    constexpr int kColumns = 4;
    constexpr int kRows = 3;
    const qreal w = frame.width() / kColumns, h = frame.height() / kRows;
    QPainterPath squares;
    // Starting at row % 2 shifts the middle row by one cell: columns 0 and 2, then 1 and 3, then 0
    // and 2. Each cell is 19 / 4 = 4.75 by 15 / 3 = 5 units.
    for (int row = 0; row < kRows; ++row)
        for (int column = row % 2; column < kColumns; column += 2)
            squares.addRect(QRectF(frame.left() + column * w, frame.top() + row * h, w, h));
    // The first cells of the top and bottom rows reach into the frame's rounded left corners; the
    // intersection trims them so that they don't poke out.
    s.fill(squares.intersected(roundedRect(frame, 3)));
}

}  // namespace glimra::symbols::badges
