#pragma once
// What the symbol drawings are made with. Every symbol is drawn on a 24-unit
// square grid with round caps and joins; the weight only changes the line width,
// so the whole set keeps one stroke at every size.

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <initializer_list>

namespace glimra::symbols {

constexpr qreal kGrid = 24.0;

// Paints one symbol in grid units into two masks: the body, and the glyph cut out
// of a filled body (the check of "checkmark.circle.fill"). Monochrome rendering
// shows the body alone, so a cut glyph reads as a hole; two-colour rendering
// fills the glyph with the first colour and the body with the second.
class SymbolPainter {
public:
    SymbolPainter(QImage& body, QImage& glyph, qreal lineWidth);
    SymbolPainter(const SymbolPainter&) = delete;
    SymbolPainter& operator=(const SymbolPainter&) = delete;

    qreal lineWidth() const { return m_lineWidth; }

    // The outline of a centre line at the line width times factor.
    void stroke(const QPainterPath& path, qreal widthFactor = 1.0);
    void line(QPointF from, QPointF to, qreal widthFactor = 1.0);
    void fill(const QPainterPath& area);
    // A filled shape grown by half a line, so it lines up with stroked shapes.
    void fillAndStroke(const QPainterPath& area);
    void dot(QPointF centre, qreal radius);

    // Takes an area away from what the body holds so far (the gap beside a slash).
    void erase(const QPainterPath& area);
    void eraseStroke(const QPainterPath& path, qreal width);

    // A glyph cut out of the filled body.
    void cutFill(const QPainterPath& glyph);
    void cutStroke(const QPainterPath& glyph, qreal widthFactor = 1.0);
    void cutDot(QPointF centre, qreal radius);

private:
    QPen pen(qreal width) const;

    QPainter m_body;
    QPainter m_glyph;
    qreal m_lineWidth;
};

// Geometry helpers, all in grid units.
QPainterPath polyline(std::initializer_list<QPointF> points);
QPainterPath circle(QPointF centre, qreal radius);
QPainterPath ellipse(QPointF centre, qreal rx, qreal ry);
QPainterPath roundedRect(const QRectF& rect, qreal radius);
// A closed polygon whose corners are rounded by the radius.
QPainterPath roundedPolygon(std::initializer_list<QPointF> points, qreal radius);
// An arc of a circle; angles in degrees, counter-clockwise from three o'clock
// (Qt's convention), a negative sweep runs clockwise.
QPainterPath arc(QPointF centre, qreal radius, qreal startDegrees, qreal sweepDegrees);
// The two arms of an open arrowhead whose tip points along direction.
QPainterPath arrowHead(QPointF tip, QPointF direction, qreal armLength);
// Where an arc ends and which way it is heading there.
QPointF arcPoint(QPointF centre, qreal radius, qreal degrees);
QPointF arcHeading(qreal degrees, bool clockwise);
QPainterPath mirrored(const QPainterPath& path);

using SymbolDrawing = void (*)(SymbolPainter&);

// The drawings, one per symbol name, grouped by family.
namespace arrows {
void chevronLeft(SymbolPainter&);
void chevronRight(SymbolPainter&);
void chevronDown(SymbolPainter&);
void arrowUpRight(SymbolPainter&);
void arrowUpArrowDown(SymbolPainter&);
void arrowClockwise(SymbolPainter&);
void arrowCounterclockwise(SymbolPainter&);
void arrowUturnBackward(SymbolPainter&);
void arrowUturnForward(SymbolPainter&);
void flipHorizontal(SymbolPainter&);
void rectanglePortraitRotate(SymbolPainter&);
void rectangleLandscapeRotate(SymbolPainter&);
void squareAndArrowUp(SymbolPainter&);
}  // namespace arrows

namespace badges {
void xmark(SymbolPainter&);
void xmarkCircleFill(SymbolPainter&);
void circleOutline(SymbolPainter&);
void rectangleOutline(SymbolPainter&);
void infoCircle(SymbolPainter&);
void infoCircleFill(SymbolPainter&);
void checkmarkCircleFill(SymbolPainter&);
void exclamationmarkTriangle(SymbolPainter&);
void exclamationmarkTriangleFill(SymbolPainter&);
void ellipsisCircle(SymbolPainter&);
void playFill(SymbolPainter&);
void pauseFill(SymbolPainter&);
void playCircleFill(SymbolPainter&);
void playRectangle(SymbolPainter&);
void checkerboardRectangle(SymbolPainter&);
}  // namespace badges

namespace objects {
void docOnDoc(SymbolPainter&);
void folder(SymbolPainter&);
void trash(SymbolPainter&);
void magnifyingglass(SymbolPainter&);
void plusMagnifyingglass(SymbolPainter&);
void minusMagnifyingglass(SymbolPainter&);
void crop(SymbolPainter&);
void pencilTip(SymbolPainter&);
void pencilTipCropCircle(SymbolPainter&);
void mappinAndEllipse(SymbolPainter&);
void textformat(SymbolPainter&);
void speakerWave1Fill(SymbolPainter&);
void speakerWave2Fill(SymbolPainter&);
void speakerWave3Fill(SymbolPainter&);
void speakerSlashFill(SymbolPainter&);
}  // namespace objects

}  // namespace glimra::symbols
