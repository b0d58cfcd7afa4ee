/*
 * Passes a mark's points and rectangle through small coordinate functions; clamping, turning and
 * mirroring a whole mark share one traversal, mapMark, and differ just in the functions they hand
 * it. The turned versions build on the single-point functions, so a mark and a lone point such as
 * a text anchor move alike. The rest derives what a painter needs: outlines to stroke, arrow
 * heads, and line and text sizes. Nothing here keeps state, and inputs are left unchanged.
 */
#include "edit/mark_geometry.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace glimra {

namespace {

constexpr QRectF kUnitSquare(0, 0, 1, 1);
constexpr double kArrowHeadLength = 0.22;     // of the arrow's length
constexpr double kArrowHeadAngle = M_PI / 7;  // either side of the shaft
constexpr double kMinimumLineWidth = 1;

// The % of C++ keeps the sign of the dividend: -1 % 4 is -1, and adding 4 before the second %
// gives 3. Without that, a negative count would run the turning loops zero times.
int normalisedTurns(int quarterTurns) { return ((quarterTurns % 4) + 4) % 4; }

// y grows downward, so the top left corner (0, 0) goes to the top right, (1, 0). A point (0.2,
// 0.1) becomes (0.9, 0.2), and turnAnticlockwise takes it back to (0.2, 0.1).
QPointF turnClockwise(QPointF p) { return {1 - p.y(), p.x()}; }
QPointF turnAnticlockwise(QPointF p) { return {p.y(), 1 - p.x()}; }
QPointF mirror(QPointF p) { return {1 - p.x(), p.y()}; }

using PointMap = std::function<QPointF(QPointF)>;
using RectMap = std::function<QRectF(const QRectF&)>;

// The point map applied to every point of a mark, the rectangle map to its
// rectangle; text, id, colour and width stay.
Mark mapMark(const Mark& mark, const PointMap& mapPoint, const RectMap& mapRect) {
    Mark result = mark;
    std::visit(
        [&](auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, Mark::Pen>) {
                for (QPointF& p : kind.points) p = mapPoint(p);
            } else if constexpr (std::is_same_v<K, Mark::Arrow>) {
                kind.from = mapPoint(kind.from);
                kind.to = mapPoint(kind.to);
            } else if constexpr (std::is_same_v<K, Mark::Text>) {
                kind.at = mapPoint(kind.at);
            } else {
                // Rectangles and ellipses both land here because both keep their shape in rect. A
                // new kind of mark without such a member fails to compile until it gets its own
                // branch.
                kind.rect = mapRect(kind.rect);
            }
        },
        result.kind);
    return result;
}

// A turn or mirror maps both corners; the rectangle is standardised again.
Mark mapMarkCorners(const Mark& mark, const PointMap& map) {
    // A turned top left corner is no longer the top left one. Corners (0.1, 0.2) and (0.4, 0.6)
    // turn clockwise into (0.8, 0.1) and (0.4, 0.4), a width of -0.4; normalized() makes that x
    // 0.4 to 0.8, y 0.1 to 0.4.
    return mapMark(mark, map,
                   [&](const QRectF& r) { return QRectF(map(r.topLeft()), map(r.bottomRight())).normalized(); });
}

}  // namespace

QPointF clampToPhoto(QPointF point) { return {std::clamp(point.x(), 0.0, 1.0), std::clamp(point.y(), 0.0, 1.0)}; }

Mark clampMark(const Mark& mark) {
    // A rectangle wholly outside the unit square becomes a null rectangle here, which the painter
    // recognises and skips.
    return mapMark(mark, clampToPhoto, [](const QRectF& r) { return r.normalized().intersected(kUnitSquare); });
}

QList<QPointF> arrowHeadPoints(QPointF from, QPointF to) {
    const QPointF d = to - from;
    const double squared = d.x() * d.x() + d.y() * d.y();
    // Written as a negation so that NaN coordinates, for which each comparison is false, also end
    // here instead of reaching atan2.
    if (!(squared > 0)) return {};
    const double angle = std::atan2(d.y(), d.x());
    const double length = kArrowHeadLength * std::sqrt(squared);
    // Steps back from the tip along the shaft's direction, rotated by the head angle. An arrow
    // from (0.2, 0.5) to (0.7, 0.5) has angle 0 and length 0.11, so its head ends near (0.601,
    // 0.548) and (0.601, 0.452).
    const QPointF first = to - QPointF(std::cos(angle - kArrowHeadAngle), std::sin(angle - kArrowHeadAngle)) * length;
    const QPointF second = to - QPointF(std::cos(angle + kArrowHeadAngle), std::sin(angle + kArrowHeadAngle)) * length;
    return {clampToPhoto(first), clampToPhoto(second)};
}

double polylineLength(const QList<QPointF>& points) {
    double length = 0;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF d = points[i] - points[i - 1];
        length += std::hypot(d.x(), d.y());
    }
    return length;
}

QList<MarkupPath> markOutlinePaths(const Mark& mark) {
    return std::visit(
        [](const auto& kind) -> QList<MarkupPath> {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, Mark::Pen>) {
                return {MarkupPath{MarkupPath::Polyline{kind.points}}};
            } else if constexpr (std::is_same_v<K, Mark::Arrow>) {
                QList<MarkupPath> paths{MarkupPath{MarkupPath::Polyline{{kind.from, kind.to}}}};
                const QList<QPointF> head = arrowHeadPoints(kind.from, kind.to);
                // An arrow without length has no head points, and head[0] would then be out of
                // range. The head is one polyline through the tip, so its two sides meet in a
                // proper line join.
                if (head.size() == 2) paths.append(MarkupPath{MarkupPath::Polyline{{head[0], kind.to, head[1]}}});
                return paths;
            } else if constexpr (std::is_same_v<K, Mark::Rectangle>) {
                return {MarkupPath{MarkupPath::Rectangle{kind.rect}}};
            } else if constexpr (std::is_same_v<K, Mark::Ellipse>) {
                return {MarkupPath{MarkupPath::Ellipse{kind.rect}}};
            } else {
                return {};
            }
        },
        mark.kind);
}

double markTextSize(MarkWidth width, double shorterSide) {
    return shorterSide * kMarkTextSizeFactor * textFactor(width);
}

double markLineWidth(MarkWidth width, double shorterSide) {
    // The floor is in the units of shorterSide, so it keeps lines visible when the photo is shown
    // very small.
    return std::max(kMinimumLineWidth, strokeFactor(width) * shorterSide);
}

QPointF orientPoint(QPointF point, int quarterTurns, bool flipped) {
    if (flipped) point = mirror(point);
    // The mirror has to come before the turns. With one turn and a mirror, (0.2, 0.1) goes to
    // (0.8, 0.1) and then (0.9, 0.8).
    for (int i = 0; i < normalisedTurns(quarterTurns); ++i) point = turnClockwise(point);
    return point;
}

QPointF unorientPoint(QPointF point, int quarterTurns, bool flipped) {
    // Undoes the steps of orientPoint in reverse order: (0.9, 0.8) turns back to (0.8, 0.1) and
    // mirrors to (0.2, 0.1). Mirroring first would give (0.8, 0.9) instead.
    for (int i = 0; i < normalisedTurns(quarterTurns); ++i) point = turnAnticlockwise(point);
    if (flipped) point = mirror(point);
    return point;
}

Mark orientMark(const Mark& mark, int quarterTurns, bool flipped) {
    return mapMarkCorners(mark, [=](QPointF p) { return orientPoint(p, quarterTurns, flipped); });
}

Mark unorientMark(const Mark& mark, int quarterTurns, bool flipped) {
    return mapMarkCorners(mark, [=](QPointF p) { return unorientPoint(p, quarterTurns, flipped); });
}

}  // namespace glimra
