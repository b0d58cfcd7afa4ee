/*
 * Two kinds of pinch event are folded into one begin, magnify, finish sequence by an event filter
 * on the target widget. Native zoom events multiply the running scale, while a QPinchGesture
 * already supplies the total. An update that arrives without a start begins the pinch itself, so
 * change always has an anchor.
 */
#include "ui/viewer/pinch_zoom.h"

#include <QGestureEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QWidget>

#include <cmath>

namespace glimra {

PinchZoom::PinchZoom(QWidget* target, Actions actions) : QObject(target), m_target(target), m_actions(std::move(actions)) {
    target->grabGesture(Qt::PinchGesture);
    target->installEventFilter(this);
}

bool PinchZoom::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_target) return false;
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            begin(gesture->position());
            return true;
        case Qt::ZoomNativeGesture:
            // Each event carries the change since the previous one.
            if (!m_active) begin(gesture->position());
            // Small steps still add up: three values of 0.004 give 1.004, 1.008 and 1.012, and
            // only the third is reported.
            magnify(m_scale * (1.0 + gesture->value()));
            return true;
        case Qt::EndNativeGesture:
            finish();
            return true;
        default:
            return false;
        }
    }
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture));
        if (!pinch) return false;
        switch (pinch->state()) {
        case Qt::GestureStarted:
            begin(m_target->mapFromGlobal(pinch->startCenterPoint()));
            break;
        case Qt::GestureUpdated:
            if (!m_active) begin(m_target->mapFromGlobal(pinch->startCenterPoint()));
            magnify(pinch->totalScaleFactor());
            break;
        // Finished and cancelled pinches end alike; a cancel does not restore the earlier scale.
        default:
            finish();
            break;
        }
        gestures->accept(pinch);
        return true;
    }
    return false;
}

void PinchZoom::begin(QPointF point) {
    m_active = true;
    m_scale = 1;
    m_reported = 1;
    // A point of exactly (0, 0) counts as no position, so the pointer is asked instead.
    m_start = point.isNull() && m_actions.pointer ? m_actions.pointer() : point;
}

void PinchZoom::magnify(double scale) {
    // A value of -1 would make the scale 0, and every later product would stay 0; such input
    // leaves the last good scale standing.
    if (!std::isfinite(scale) || scale <= 0) return;
    m_scale = scale;
    if (std::abs(m_scale - m_reported) < kMinimumScaleDelta) return;
    m_reported = m_scale;
    if (m_actions.change) m_actions.change(m_scale, m_start);
}

void PinchZoom::finish() {
    // Reports the end once per begun pinch, however many end events arrive.
    if (!m_active) return;
    m_active = false;
    if (m_actions.end) m_actions.end();
}

}  // namespace glimra
