#pragma once
// A wheel event's travel as the viewer's scroll routines read it: a trackpad's
// pixels, or a wheel's lines (a notch scrolls the desktop's number of lines, 3
// unless changed). Positive when scrolling up or left, away from the user.

#include <QPointF>

class QWheelEvent;

namespace glimra {

QPointF scrollDelta(const QWheelEvent& event);
// Pixel-precise travel: a trackpad or another smooth-scrolling device.
bool isPreciseScroll(const QWheelEvent& event);

}  // namespace glimra
