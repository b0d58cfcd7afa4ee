// Chevrons, arrows and the arrows that turn or flip something.

#include "ui/shared/symbol_drawing.h"

namespace glimra::symbols::arrows {

namespace {

constexpr qreal kHead = 5.0;  // arm length of an arrowhead

// An arc with an arrowhead at its end.
void curvedArrow(SymbolPainter& s, QPointF centre, qreal radius, qreal start, qreal sweep, qreal head = kHead) {
    s.stroke(arc(centre, radius, start, sweep));
    const qreal end = start + sweep;
    s.stroke(arrowHead(arcPoint(centre, radius, end), arcHeading(end, sweep < 0), head));
}

void rotateArrow(SymbolPainter& s, bool clockwise) {
    const QPointF centre(12, 13.1);
    constexpr qreal radius = 7.8;
    // Open at the upper right; the arrowhead sits at the top of the circle.
    QPainterPath path = arc(centre, radius, 48, -318);
    if (!clockwise) path = mirrored(path);
    s.stroke(path);
    QPainterPath head = arrowHead(arcPoint(centre, radius, 90), arcHeading(90, true), 4.3);
    s.stroke(clockwise ? head : mirrored(head));
}

void uturn(SymbolPainter& s, bool backward) {
    QPainterPath path(QPointF(4.5, 8.5));
    path.lineTo(14, 8.5);
    path.arcTo(QRectF(8.75, 8.5, 10.5, 10.5), 90, -180);
    path.lineTo(9.5, 19);
    QPainterPath head = arrowHead(QPointF(4.5, 8.5), QPointF(-1, 0), kHead);
    s.stroke(backward ? path : mirrored(path));
    s.stroke(backward ? head : mirrored(head));
}

}  // namespace

void chevronLeft(SymbolPainter& s) { s.stroke(polyline({{15.5, 4.5}, {8, 12}, {15.5, 19.5}})); }

void chevronRight(SymbolPainter& s) { s.stroke(polyline({{8.5, 4.5}, {16, 12}, {8.5, 19.5}})); }

void chevronDown(SymbolPainter& s) { s.stroke(polyline({{4.5, 8.5}, {12, 16}, {19.5, 8.5}})); }

void arrowUpRight(SymbolPainter& s) {
    s.line({6, 18}, {17.5, 6.5});
    s.stroke(polyline({{8.5, 6}, {18, 6}, {18, 15.5}}));
}

void arrowUpArrowDown(SymbolPainter& s) {
    s.line({7.5, 4}, {7.5, 19});
    s.stroke(arrowHead({7.5, 4}, {0, -1}, 4.8));
    s.line({16.5, 5}, {16.5, 20});
    s.stroke(arrowHead({16.5, 20}, {0, 1}, 4.8));
}

void arrowClockwise(SymbolPainter& s) { rotateArrow(s, true); }

void arrowCounterclockwise(SymbolPainter& s) { rotateArrow(s, false); }

void arrowUturnBackward(SymbolPainter& s) { uturn(s, true); }

void arrowUturnForward(SymbolPainter& s) { uturn(s, false); }

// Two right triangles mirrored about the middle, under a two-way arrow: the
// outlined one becomes the filled one.
void flipHorizontal(SymbolPainter& s) {
    constexpr qreal kCorner = 1.2;
    s.stroke(roundedPolygon({{10, 9.5}, {10, 20}, {2.5, 20}}, kCorner));
    s.fillAndStroke(roundedPolygon({{14, 9.5}, {14, 20}, {21.5, 20}}, kCorner));
    s.line({4.5, 4.5}, {19.5, 4.5});
    s.stroke(arrowHead({4.5, 4.5}, {-1, 0}, 3.4));
    s.stroke(arrowHead({19.5, 4.5}, {1, 0}, 3.4));
}

void rectanglePortraitRotate(SymbolPainter& s) {
    s.stroke(roundedRect(QRectF(3, 4, 10, 16), 2.5));
    curvedArrow(s, {13.2, 12}, 7.6, 62, -124, 4.2);
}

void rectangleLandscapeRotate(SymbolPainter& s) {
    s.stroke(roundedRect(QRectF(4, 11, 16, 10), 2.5));
    curvedArrow(s, {12, 11.4}, 7.6, 152, -124, 4.2);
}

// An open box with an arrow leaving it upwards.
void squareAndArrowUp(SymbolPainter& s) {
    QPainterPath box(QPointF(9, 9.5));
    box.lineTo(7.5, 9.5);
    box.quadTo(5, 9.5, 5, 12);
    box.lineTo(5, 18.5);
    box.quadTo(5, 21, 7.5, 21);
    box.lineTo(16.5, 21);
    box.quadTo(19, 21, 19, 18.5);
    box.lineTo(19, 12);
    box.quadTo(19, 9.5, 16.5, 9.5);
    box.lineTo(15, 9.5);
    s.stroke(box);
    s.line({12, 3}, {12, 15});
    s.stroke(arrowHead({12, 3}, {0, -1}, 4.6));
}

}  // namespace glimra::symbols::arrows
