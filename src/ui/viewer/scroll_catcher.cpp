/*
 * An application-wide event filter, installed only while the area is visible, picks out wheel
 * events in the area's window and rectangle. Each accepted event is turned into a sample, run
 * through the browse tracker and offered to the handler, whose answer decides whether Qt delivers
 * the event further. Copies of an event already seen are let through before they reach the
 * tracker, since counting them would double the travel.
 */
#include "ui/viewer/scroll_catcher.h"

#include <QApplication>
#include <QWheelEvent>

#include "ui/shared/scroll_delta.h"

namespace glimra {

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

class ShowWatcher : public QObject {
public:
    ShowWatcher(QWidget* area, QObject* owner, std::function<void(bool)> shown)
        : QObject(owner), m_shown(std::move(shown)) {
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            // Reads the state rather than the event type: minimising the window sends a Hide while
            // isVisible() stays true, so monitoring stays on.
            m_shown(static_cast<QWidget*>(watched)->isVisible());
        }
        return false;
    }

private:
    std::function<void(bool)> m_shown;
};

ScrollPhase phaseOf(Qt::ScrollPhase phase) {
    switch (phase) {
    case Qt::ScrollBegin: return ScrollPhase::began;
    case Qt::ScrollUpdate: return ScrollPhase::changed;
    case Qt::ScrollEnd: return ScrollPhase::ended;
    case Qt::NoScrollPhase:
    case Qt::ScrollMomentum: break;
    }
    return ScrollPhase::none;
}

}  // namespace

ScrollSample scrollSample(const QWheelEvent& event) {
    const QPointF delta = scrollDelta(event);
    ScrollSample sample;
    sample.dx = delta.x();
    sample.dy = delta.y();
    sample.precise = isPreciseScroll(event);
    sample.phase = phaseOf(event.phase());
    // Momentum has no phase of its own after phaseOf(), so without this mark the tracker would
    // take it for a plain wheel.
    if (event.phase() == Qt::ScrollMomentum) sample.momentumPhase = ScrollPhase::changed;
    // Milliseconds become seconds, 1500 to 1.5, the unit of the tracker's wheel interval.
    sample.time = double(event.timestamp()) / kMillisecondsPerSecond;
    return sample;
}

ScrollCatcher::ScrollCatcher(QWidget* area, Handler handler)
    : QObject(area),
      m_area(area),
      m_areaWatcher(new ShowWatcher(area, this, [this](bool shown) { setMonitoring(shown); })),
      m_handler(std::move(handler)) {
    setMonitoring(area->isVisible());
}

ScrollCatcher::~ScrollCatcher() { setMonitoring(false); }

void ScrollCatcher::setMonitoring(bool on) {
    // Keeps the filter's installs and removals paired when the same state is reported twice.
    if (on == m_monitoring) return;
    m_monitoring = on;
    if (on) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

bool ScrollCatcher::eventFilter(QObject* watched, QEvent* event) {
    // The application filter also sees events sent to objects that are not widgets, such as
    // windows; the cast below needs a widget.
    if (event->type() != QEvent::Wheel || !m_monitoring || !watched->isWidgetType()) return false;
    return handleScroll(static_cast<QWidget*>(watched), *static_cast<QWheelEvent*>(event));
}

bool ScrollCatcher::seenBefore(const QWheelEvent& event) {
    // Events sent by the program itself are never treated as copies, so identical ones each count.
    if (!event.spontaneous()) return false;
    const Seen seen{event.timestamp(), event.globalPosition(), event.angleDelta(), event.pixelDelta(),
                    int(event.phase())};
    if (m_lastSeen == seen) return true;
    m_lastSeen = seen;
    return false;
}

bool ScrollCatcher::handleScroll(QWidget* receiver, const QWheelEvent& event) {
    if (!m_area || !m_area->window() || receiver->window() != m_area->window()) return false;
    const QPointF point = m_area->mapFromGlobal(event.globalPosition());
    if (!QRectF(m_area->rect()).contains(point)) return false;
    // Returning false lets the copy travel on to the parents, just as the first pass left it
    // unused.
    if (seenBefore(event)) return false;
    // The tracker follows every scroll over the area, used or not.
    const ScrollSample sample = scrollSample(event);
    const std::optional<int> step = m_tracker.step(sample);
    if (!m_handler) return false;
    return m_handler(ScrollEvent{sample, point, QSizeF(m_area->size()), step, event.modifiers()});
}

}  // namespace glimra
