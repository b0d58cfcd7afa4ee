/*
 * Turns a wheel event into scroll travel and tells whether that travel is pixel-precise, looking
 * first at the pixel delta in both cases.
 */
#include "ui/shared/scroll_delta.h"

#include <QApplication>
#include <QInputDevice>
#include <QWheelEvent>

namespace glimra {

namespace {

// A wheel notch, in eighths of a degree.
constexpr double kWheelNotch = 120.0;

}  // namespace

QPointF scrollDelta(const QWheelEvent& event) {
    if (!event.pixelDelta().isNull()) return QPointF(event.pixelDelta());
    // At 3 lines a notch, an angle of 120 gives 3.0 and a half notch of 60 gives 1.5.
    return QPointF(event.angleDelta()) / kWheelNotch * QApplication::wheelScrollLines();
}

bool isPreciseScroll(const QWheelEvent& event) {
    if (!event.pixelDelta().isNull()) return true;
    const QInputDevice* device = event.device();
    return device && device->type() == QInputDevice::DeviceType::TouchPad;
}

}  // namespace glimra
