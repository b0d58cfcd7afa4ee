/*
 * Showing the widget puts an event filter on the application and hiding or destroying it takes the
 * filter off; the filter hands accepted wheel deltas to the callback.
 */
#include "video/views/scroll_volume_catcher.h"

#include <QApplication>

#include "ui/shared/scroll_delta.h"

namespace glimra {

double verticalScrollDelta(const QWheelEvent& event) { return scrollDelta(event).y(); }

ScrollVolumeCatcher::ScrollVolumeCatcher(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

ScrollVolumeCatcher::~ScrollVolumeCatcher() { setMonitoring(false); }

void ScrollVolumeCatcher::setCatchWidth(int width) {
    if (width != this->width()) resize(width, height());
}

void ScrollVolumeCatcher::setMonitoring(bool on) {
    if (on == m_monitoring) return;
    m_monitoring = on;
    if (on) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

void ScrollVolumeCatcher::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setMonitoring(true);
}

void ScrollVolumeCatcher::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    setMonitoring(false);
}

bool ScrollVolumeCatcher::eventFilter(QObject* watched, QEvent* event) {
    // The filter also sees events of objects that are no widgets, such as windows, so this test
    // must come before the cast below.
    if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return false;
    if (static_cast<QWidget*>(watched)->window() != window()) return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // The event's local position belongs to the watched widget, so the global one is mapped here.
    if (!rect().contains(mapFromGlobal(wheel->globalPosition()).toPoint())) return false;
    const double delta = verticalScrollDelta(*wheel);
    if (delta == 0) return false;
    if (m_onScroll) m_onScroll(delta);
    // The scroll is swallowed even when no callback is set.
    return true;
}

}  // namespace glimra
