#include "ui/shared/animation_curves.h"

#include <QPointF>

namespace glimra {

namespace {

// The standard ease-out curve's control point.
constexpr double kEaseOutControlX = 0.58;

}  // namespace

QEasingCurve easeOutCurve() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(kEaseOutControlX, 1), QPointF(1, 1));
    return curve;
}

}  // namespace glimra
