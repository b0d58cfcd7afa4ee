/*
 * Paints symbols into two image masks and supplies the path geometry they are built from. Both
 * painters share the same grid scaling, so a glyph drawn in one lands exactly on the hole cut in
 * the other. Painting is cumulative and order matters: erasing and cutting affect only what the
 * body already holds, so the body is filled first and the glyph cut afterwards. The helpers only
 * compute points and paths and touch no painter.
 */
#include "ui/shared/symbol_drawing.h"

#include <QLineF>
#include <QTransform>

#include <cmath>
#include <vector>

namespace glimra::symbols {

namespace {

constexpr qreal kArrowArmDegrees = 45.0;

QPointF normalised(QPointF v) {
    const qreal length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF();
}

// With y growing downwards, positive degrees turn clockwise on screen: (1, 0) by 90 becomes (0,
// 1), which points down.
QPointF rotated(QPointF v, qreal degrees) {
    const qreal r = qDegreesToRadians(degrees);
    return {v.x() * std::cos(r) - v.y() * std::sin(r), v.x() * std::sin(r) + v.y() * std::cos(r)};
}

void beginMask(QPainter& painter, QImage& image) {
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 48-pixel mask gets 2 pixels a grid unit. Line widths scale along with the coordinates.
    painter.scale(image.width() / kGrid, image.height() / kGrid);
    painter.setBrush(Qt::NoBrush);
}

}  // namespace

// The painters stay active on both images until this object is destroyed, so the images must
// outlive it.
SymbolPainter::SymbolPainter(QImage& body, QImage& glyph, qreal lineWidth) : m_lineWidth(lineWidth) {
    beginMask(m_body, body);
    beginMask(m_glyph, glyph);
}

QPen SymbolPainter::pen(qreal width) const {
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void SymbolPainter::stroke(const QPainterPath& path, qreal widthFactor) {
    m_body.strokePath(path, pen(m_lineWidth * widthFactor));
}

void SymbolPainter::line(QPointF from, QPointF to, qreal widthFactor) {
    QPainterPath path(from);
    path.lineTo(to);
    stroke(path, widthFactor);
}

void SymbolPainter::fill(const QPainterPath& area) { m_body.fillPath(area, Qt::white); }

void SymbolPainter::fillAndStroke(const QPainterPath& area) {
    fill(area);
    stroke(area);
}

void SymbolPainter::dot(QPointF centre, qreal radius) { fill(circle(centre, radius)); }

void SymbolPainter::erase(const QPainterPath& area) {
    // DestinationOut removes body pixels by the alpha of what is painted, so the white only has to
    // be opaque. The mode must go back to SourceOver, or the next fill would erase too.
    m_body.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    m_body.fillPath(area, Qt::white);
    m_body.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// The width is in grid units here, not a factor of the line width as in stroke().
void SymbolPainter::eraseStroke(const QPainterPath& path, qreal width) {
    m_body.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    m_body.strokePath(path, pen(width));
    m_body.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void SymbolPainter::cutFill(const QPainterPath& glyph) {
    erase(glyph);
    m_glyph.fillPath(glyph, Qt::white);
}

void SymbolPainter::cutStroke(const QPainterPath& glyph, qreal widthFactor) {
    eraseStroke(glyph, m_lineWidth * widthFactor);
    m_glyph.strokePath(glyph, pen(m_lineWidth * widthFactor));
}

void SymbolPainter::cutDot(QPointF centre, qreal radius) { cutFill(circle(centre, radius)); }

QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& p : points) {
        if (first) path.moveTo(p);
        else path.lineTo(p);
        first = false;
    }
    return path;
}

QPainterPath circle(QPointF centre, qreal radius) { return ellipse(centre, radius, radius); }

QPainterPath ellipse(QPointF centre, qreal rx, qreal ry) {
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

QPainterPath roundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath roundedPolygon(std::initializer_list<QPointF> list, qreal radius) {
    const std::vector<QPointF> p(list);
    const size_t n = p.size();
    QPainterPath path;
    if (n < 3) return path;
    // How far each corner's rounding reaches along its two edges.
    std::vector<qreal> reach(n);
    for (size_t i = 0; i < n; ++i) {
        const QPointF prev = p[(i + n - 1) % n], next = p[(i + 1) % n];
        const QPointF a = normalised(prev - p[i]), b = normalised(next - p[i]);
        // Rounding errors can push the dot product just past 1, where acos gives NaN; the clamp
        // prevents that.
        const qreal angle = std::acos(std::clamp(QPointF::dotProduct(a, b), -1.0, 1.0));
        const qreal tangent = radius / std::tan(angle / 2);
        // A right angle reaches exactly the radius along each edge, and sharper corners reach
        // further: radius 1.2 at about 54 degrees gives roughly 2.3. Stopping at half an edge
        // keeps neighbouring corners from overlapping.
        reach[i] = std::min({tangent, QLineF(prev, p[i]).length() / 2, QLineF(p[i], next).length() / 2});
    }
    const auto towards = [&](size_t from, size_t to, qreal distance) {
        return p[from] + normalised(p[to] - p[from]) * distance;
    };
    path.moveTo(towards(0, 1, reach[0]));
    // Starts just past corner 0 and runs to k == n, which wraps round so that corner 0 is rounded
    // last. The corner itself is the curve's control point.
    for (size_t k = 1; k <= n; ++k) {
        const size_t i = k % n;
        path.lineTo(towards(i, (i + n - 1) % n, reach[i]));
        path.quadTo(p[i], towards(i, (i + 1) % n, reach[i]));
    }
    path.closeSubpath();
    return path;
}

QPainterPath arc(QPointF centre, qreal radius, qreal startDegrees, qreal sweepDegrees) {
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // Without this move, arcTo would first draw a line from the path's origin to the arc.
    path.arcMoveTo(box, startDegrees);
    path.arcTo(box, startDegrees, sweepDegrees);
    return path;
}

QPointF arcPoint(QPointF centre, qreal radius, qreal degrees) {
    const qreal r = qDegreesToRadians(degrees);
    // The sine is negated because y grows downwards: 90 degrees lies above the centre.
    return centre + QPointF(radius * std::cos(r), -radius * std::sin(r));
}

// The unit tangent at that angle: at 90 degrees it points left counter-clockwise and right
// clockwise.
QPointF arcHeading(qreal degrees, bool clockwise) {
    const qreal r = qDegreesToRadians(degrees);
    const QPointF counterclockwise(-std::sin(r), -std::cos(r));
    return clockwise ? -counterclockwise : counterclockwise;
}

QPainterPath arrowHead(QPointF tip, QPointF direction, qreal armLength) {
    const QPointF back = -normalised(direction) * armLength;
    // Each arm is the reversed direction swung 45 degrees to one side. Tip (12, 3) heading up with
    // length 4.6 puts the arm ends near (8.75, 6.25) and (15.25, 6.25).
    return polyline({tip + rotated(back, kArrowArmDegrees), tip, tip + rotated(back, -kArrowArmDegrees)});
}

// Maps x to 24 - x, so 4.5 becomes 19.5 and a clockwise arc turns counter-clockwise.
QPainterPath mirrored(const QPainterPath& path) { return QTransform(-1, 0, 0, 1, kGrid, 0).map(path); }

}  // namespace glimra::symbols
