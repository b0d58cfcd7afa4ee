/*
 * Scales normalised marks into the photo's rectangle and draws them in list order, so later marks
 * cover earlier ones. For each mark, paintMarks clamps the geometry, prepares one pen for
 * polylines and one for closed shapes, and strokes the outlines from the geometry code. Text has
 * no outlines and is filled as glyph shapes instead. Positions, line widths and text sizes all
 * derive from the same rectangle, which keeps their proportions when it grows or shrinks.
 */
#include "edit/mark_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "edit/mark_geometry.h"

namespace glimra {

namespace {

const QString kMarkTextFamily = QStringLiteral("DejaVu Sans");
constexpr double kMiterLimit = 10;
// Text is laid out once at this size and scaled, so its shape is the same
// fraction of the photo at any size (whole-pixel font sizes would not be).
constexpr double kReferenceTextSize = 256;

// The rectangle's origin may be negative, as with a crop shift: (0.5, 0.25) in a rectangle at
// (-100, 0) of 800 by 600 lands at (300, 150).
QPointF mapPoint(QPointF p, const QRectF& photoRect) {
    return {photoRect.left() + p.x() * photoRect.width(), photoRect.top() + p.y() * photoRect.height()};
}

QRectF mapRect(const QRectF& r, const QRectF& photoRect) {
    return QRectF(mapPoint(r.topLeft(), photoRect), mapPoint(r.bottomRight(), photoRect)).normalized();
}

void strokePath(QPainter& painter, const MarkupPath& path, const QRectF& photoRect, const QPen& roundPen,
                const QPen& shapePen) {
    std::visit(
        [&](const auto& shape) {
            using S = std::decay_t<decltype(shape)>;
            if constexpr (std::is_same_v<S, MarkupPath::Polyline>) {
                // first() needs at least one point.
                if (shape.points.isEmpty()) return;
                QPainterPath line(mapPoint(shape.points.first(), photoRect));
                for (qsizetype i = 1; i < shape.points.size(); ++i) line.lineTo(mapPoint(shape.points[i], photoRect));
                painter.strokePath(line, roundPen);
            } else {
                // A rectangle clamped to nothing (it lay outside the photo) draws nothing.
                if (shape.rect.isNull()) return;
                QPainterPath outline;
                if constexpr (std::is_same_v<S, MarkupPath::Ellipse>) {
                    outline.addEllipse(mapRect(shape.rect, photoRect));
                } else {
                    outline.addRect(mapRect(shape.rect, photoRect));
                }
                // strokePath uses just the pen it is given, so the shape stays unfilled whatever
                // brush the painter holds.
                painter.strokePath(outline, shapePen);
            }
        },
        path.shape);
}

void paintText(QPainter& painter, const Mark::Text& text, double size, const QColor& colour, const QRectF& photoRect) {
    const QFont font = markTextFont(kReferenceTextSize);
    const QFontMetricsF metrics(font);
    QPainterPath glyphs;
    // addText places a line by its baseline, so starting one ascent down puts the top of the first
    // line at the anchor.
    double baseline = metrics.ascent();
    // split keeps empty parts, so a blank line still moves the baseline down.
    for (const QString& line : text.string.split(QLatin1Char('\n'))) {
        glyphs.addText(QPointF(0, baseline), font, line);
        baseline += metrics.lineSpacing();
    }
    const QPointF anchor = mapPoint(text.at, photoRect);
    const double scale = size / kReferenceTextSize;
    QTransform place;
    // QTransform applies the last call first: glyphs are scaled around their own origin, then
    // moved. In the other order the anchor would be scaled too, and at scale 0.25 an anchor at x
    // 400 would end up at 100.
    place.translate(anchor.x(), anchor.y());
    place.scale(scale, scale);
    painter.fillPath(place.map(glyphs), colour);
}

}  // namespace

QFont markTextFont(double pixelSize) {
    QFont font(kMarkTextFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Bold);
    // Pixel sizes are whole numbers above 0, so 12.6 becomes 13 and 0.4 becomes 1.
    font.setPixelSize(std::max(1, int(std::round(pixelSize))));
    // Hinting fits outlines to the pixel grid of one size, which would distort glyphs that are
    // scaled afterwards.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void paintMarks(QPainter& painter, const QList<Mark>& marks, const QRectF& photoRect, MarkPaintStyle style) {
    const double shorterSide = std::min(photoRect.width(), photoRect.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const Mark& original : marks) {
        // Clamps a copy for drawing; the caller's marks keep their geometry.
        const Mark mark = clampMark(original);
        const QColor colour = markColourValue(mark.colour);
        QPen roundPen(colour, markLineWidth(mark.width, shorterSide), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // Set before the pen is copied so that shapePen inherits it. The limit takes effect just
        // with mitred joins, so round joins ignore it.
        roundPen.setMiterLimit(kMiterLimit);
        QPen shapePen = roundPen;
        if (style == MarkPaintStyle::screen) {
            shapePen.setCapStyle(Qt::FlatCap);
            shapePen.setJoinStyle(Qt::MiterJoin);
        }
        for (const MarkupPath& path : markOutlinePaths(mark)) strokePath(painter, path, photoRect, roundPen, shapePen);
        if (const auto* text = std::get_if<Mark::Text>(&mark.kind)) {
            paintText(painter, *text, markTextSize(mark.width, shorterSide), colour, photoRect);
        }
    }
    painter.restore();
}

}  // namespace glimra
