// Things: documents, folder, bin, magnifier, crop marks, pen, pin, letters, speaker.

#include "ui/shared/symbol_drawing.h"

#include <QTransform>

namespace glimra::symbols::objects {

namespace {

const QPointF kLensCentre(10.3, 10.3);
constexpr qreal kLensRadius = 6.7;

void magnifier(SymbolPainter& s) {
    s.stroke(circle(kLensCentre, kLensRadius));
    // On the diagonal the lens ring passes through about 15.04 (10.3 + 6.7 x 0.707), so a handle
    // starting at 15.3 meets the ring's stroke without entering the glass.
    s.line({15.3, 15.3}, {20.4, 20.4}, 1.3);
}

// The nib of a pen pointing down: collar, cone and a filled lead.
struct PenNib {
    QPainterPath outline;
    QPainterPath collar;
    // Shares its tip, (12, 20.8), with the outline.
    QPainterPath lead;
};

// The lead's upper corners sit on the sides of the cone: at y 16.2 the side from (16.5, 9) to (12,
// 20.8) has come in to x 13.75. Moving the outline's shoulders or tip means recomputing the lead.
PenNib penNib() {
    PenNib nib;
    nib.outline = roundedPolygon({{7.5, 3.2}, {16.5, 3.2}, {16.5, 9}, {12, 20.8}, {7.5, 9}}, 1.0);
    nib.collar = polyline({{7.5, 9}, {16.5, 9}});
    nib.lead = roundedPolygon({{10.25, 16.2}, {13.75, 16.2}, {12, 20.8}}, 0.6);
    return nib;
}

// Symmetric about y 12, the height on which speaker() centres its waves.
QPainterPath speakerBody() {
    return roundedPolygon({{2.6, 8.8}, {6.1, 8.8}, {10.6, 4.6}, {10.6, 19.4}, {6.1, 15.2}, {2.6, 15.2}}, 1.1);
}

// The speaker with as many sound waves as the level asks for.
void speaker(SymbolPainter& s, int waves) {
    s.fillAndStroke(speakerBody());
    const QPointF centre(10.6, 12);
    constexpr qreal kRadii[] = {4.0, 7.2, 10.4};
    constexpr qreal kSpans[] = {40, 46, 50};
    // Each arc starts at its span and sweeps back twice as far, for example from 40 through 0 to
    // -40, so it is even above and below the axis. The tables hold three entries, so waves must
    // stay between 0 and 3.
    for (int i = 0; i < waves; ++i) s.stroke(arc(centre, kRadii[i], kSpans[i], -2 * kSpans[i]));
}

}  // namespace

// A document in front of the one it copies.
void docOnDoc(SymbolPainter& s) {
    const QRectF back(3.5, 2.5, 11.5, 14.5), front(9, 7, 11.5, 14.5);
    s.stroke(roundedRect(back, 2.5));
    // The order matters: the back sheet is drawn first, then an area 2 units larger than the front
    // sheet is cleared, then the front sheet is drawn. This hides the covered part of the back
    // outline and leaves a gap between the sheets.
    s.erase(roundedRect(front.adjusted(-2, -2, 2, 2), 4));
    s.stroke(roundedRect(front, 2.5));
}

void folder(SymbolPainter& s) {
    // The path runs clockwise from the top left. Each outer corner is a quadTo() whose control
    // point is the sharp corner itself, with both ends 2.3 units away from it; the slanted step
    // from (10.4, 5.3) to (11.8, 7) forms the tab.
    QPainterPath outline(QPointF(4.8, 4.5));
    outline.lineTo(8.7, 4.5);
    outline.quadTo(9.7, 4.5, 10.4, 5.3);
    outline.lineTo(11.8, 7);
    outline.lineTo(19.2, 7);
    outline.quadTo(21.5, 7, 21.5, 9.3);
    outline.lineTo(21.5, 17.2);
    outline.quadTo(21.5, 19.5, 19.2, 19.5);
    outline.lineTo(4.8, 19.5);
    outline.quadTo(2.5, 19.5, 2.5, 17.2);
    outline.lineTo(2.5, 6.8);
    outline.quadTo(2.5, 4.5, 4.8, 4.5);
    outline.closeSubpath();
    s.stroke(outline);
    s.line({2.5, 10.2}, {21.5, 10.2});
}

void trash(SymbolPainter& s) {
    s.line({3.5, 6}, {20.5, 6});
    // The handle is left open, as both its ends rest on the lid line at y 6.
    QPainterPath handle(QPointF(9, 6));
    handle.lineTo(9, 4.6);
    handle.quadTo(9, 3.2, 10.4, 3.2);
    handle.lineTo(13.6, 3.2);
    handle.quadTo(15, 3.2, 15, 4.6);
    handle.lineTo(15, 6);
    s.stroke(handle);
    // Also open at the top, where the lid closes it. The walls lean inwards by 1 unit on the way
    // down, and the two inner lines lean the same way by 0.2.
    QPainterPath body(QPointF(5.6, 6));
    body.lineTo(6.6, 19);
    body.quadTo(6.8, 21, 8.8, 21);
    body.lineTo(15.2, 21);
    body.quadTo(17.2, 21, 17.4, 19);
    body.lineTo(18.4, 6);
    s.stroke(body);
    s.line({10, 10}, {10.2, 17.2});
    s.line({14, 10}, {13.8, 17.2});
}

void magnifyingglass(SymbolPainter& s) { magnifier(s); }

void plusMagnifyingglass(SymbolPainter& s) {
    magnifier(s);
    // Arms of 3.1 inside a lens of radius 6.7 leave 3.6 units to the ring's centre line.
    s.line(kLensCentre + QPointF(0, -3.1), kLensCentre + QPointF(0, 3.1));
    s.line(kLensCentre + QPointF(-3.1, 0), kLensCentre + QPointF(3.1, 0));
}

void minusMagnifyingglass(SymbolPainter& s) {
    magnifier(s);
    s.line(kLensCentre + QPointF(-3.1, 0), kLensCentre + QPointF(3.1, 0));
}

// Two interlocking corner marks.
void crop(SymbolPainter& s) {
    // The second mark is the first with x and y swapped, so the two cross at (7, 7) and (17, 17).
    s.stroke(polyline({{7, 2.5}, {7, 17}, {21.5, 17}}));
    s.stroke(polyline({{2.5, 7}, {17, 7}, {17, 21.5}}));
}

void pencilTip(SymbolPainter& s) {
    const PenNib nib = penNib();
    s.stroke(nib.outline);
    s.stroke(nib.collar);
    s.fillAndStroke(nib.lead);
}

void pencilTipCropCircle(SymbolPainter& s) {
    s.stroke(circle({12, 12}, 9.25));
    // The nib at under two thirds of its size, keeping the line width; the
    // collar line would close it up at bar sizes.
    QTransform small;
    // QTransform applies the last call first: a point is moved so that (12, 12) becomes the
    // origin, scaled, then placed around (12, 12.2). The tip at y 20.8 ends at 12.2 + 8.8 x 0.62 =
    // 17.66, well inside the ring.
    small.translate(12, 12.2);
    small.scale(0.62, 0.62);
    small.translate(-12, -12);
    const PenNib nib = penNib();
    s.stroke(small.map(nib.outline));
    s.fill(small.map(nib.lead));
}

void mappinAndEllipse(SymbolPainter& s) {
    s.stroke(ellipse({12, 17.8}, 8.5, 3.2));
    // Clears the ground ellipse's upper arc around the pin, so it has to come after that ellipse
    // and before the head and needle. The cleared area ends at y 17.2, which leaves the lower arc
    // whole.
    s.erase(ellipse({12, 12}, 4.4, 5.2));
    s.fillAndStroke(circle({12, 7.4}, 3.7));
    s.line({12, 11}, {12, 17.8});
}

// "Aa": the text tool.
void textformat(SymbolPainter& s) {
    s.stroke(polyline({{2.5, 19}, {7.9, 5}, {13.3, 19}}));
    // At y 14.2 the legs of the "A" are at x 4.35 and 11.45, so the bar ends just within them.
    s.line({4.5, 14.2}, {11.3, 14.2});
    // The bowl's right edge, 18 + 2.9 = 20.9, is the x of the stem, and its bottom, 15.6 + 3.4 =
    // 19, is the baseline of both letters.
    s.stroke(ellipse({18, 15.6}, 2.9, 3.4));
    s.line({20.9, 11.2}, {20.9, 19});
}

void speakerWave1Fill(SymbolPainter& s) { speaker(s, 1); }

void speakerWave2Fill(SymbolPainter& s) { speaker(s, 2); }

void speakerWave3Fill(SymbolPainter& s) { speaker(s, 3); }

void speakerSlashFill(SymbolPainter& s) {
    s.fillAndStroke(speakerBody());
    const QPainterPath slash = polyline({{3, 3.5}, {19.5, 20}});
    // A band 3.2 lines wide is cleared before the one-line slash is drawn in it, leaving 1.1 lines
    // of gap on either side at any weight.
    s.eraseStroke(slash, s.lineWidth() * 3.2);
    s.stroke(slash);
}

}  // namespace glimra::symbols::objects
