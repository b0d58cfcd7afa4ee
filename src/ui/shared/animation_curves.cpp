/*
 * Builds each curve as one Bezier segment from (0, 0) to (1, 1), the end point QEasingCurve needs.
 */
#include "ui/shared/animation_curves.h"

#include <QPointF>

namespace glimra {

namespace {

// The standard curves' control points.
constexpr double kEaseOutControlX = 0.58;
constexpr double kEaseInControlX = 0.42;

}  // namespace

QEasingCurve easeOutCurve() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The first control point lies on the start, so the curve sets off towards (0.58, 1) at a
    // slope of about 1.7.
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(kEaseOutControlX, 1), QPointF(1, 1));
    return curve;
}

QEasingCurve easeInOutCurve() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // 0.42 and 0.58 add up to 1, so the curve is symmetric: half the time gives half the way.
    curve.addCubicBezierSegment(QPointF(kEaseInControlX, 0), QPointF(kEaseOutControlX, 1), QPointF(1, 1));
    return curve;
}

}  // namespace glimra
