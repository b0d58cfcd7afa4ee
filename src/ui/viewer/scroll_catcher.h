#pragma once
// Watches the scrolls over an area of a window and hands each one, with the
// browse tracker's verdict, to a handler that says whether it used it. A used
// scroll goes no further; any other goes on to the widget under the pointer.
// The area takes no clicks of its own: it watches the application's wheel
// events while it is shown in a window (a wheel event goes to the widget under
// the pointer, which is often some view laid over the area).

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "ui/viewer/scroll_browse_tracker.h"
#include "ui/viewer/scroll_event.h"

class QWheelEvent;

namespace glimra {

// The sample of a wheel event.
ScrollSample scrollSample(const QWheelEvent& event);

class ScrollCatcher : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(const ScrollEvent&)>;

    // Watches scrolls over the area (the area's own rectangle) while it is shown.
    ScrollCatcher(QWidget* area, Handler handler);
    ~ScrollCatcher() override;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    bool isMonitoring() const { return m_monitoring; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setMonitoring(bool on);
    // True when the event was used and goes no further.
    bool handleScroll(QWidget* receiver, const QWheelEvent& event);
    bool seenBefore(const QWheelEvent& event);

    QPointer<QWidget> m_area;
    // Tells when the area is shown or hidden (apart from this filter, which
    // the application calls for every event).
    QObject* m_areaWatcher;
    Handler m_handler;
    ScrollBrowseTracker m_tracker;
    bool m_monitoring = false;
    // A wheel event its widget leaves goes on to the widget's parents as a
    // copy; the copy must not count twice.
    struct Seen {
        quint64 timestamp;
        QPointF globalPosition;
        QPoint angleDelta;
        QPoint pixelDelta;
        int phase;
        bool operator==(const Seen&) const = default;
    };
    std::optional<Seen> m_lastSeen;
};

}  // namespace glimra
