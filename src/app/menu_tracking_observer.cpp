#include "app/menu_tracking_observer.h"

#include <QEvent>
#include <QMenu>

namespace glimra {

MenuTrackingObserver::MenuTrackingObserver(double intervalSeconds, Clock& clock, std::function<void()> action,
                                           QObject* parent)
    : QObject(parent), m_interval(intervalSeconds), m_clock(clock), m_action(std::move(action)) {}

bool MenuTrackingObserver::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !qobject_cast<QMenu*>(watched)) return false;
    const double now = m_clock.uptime();
    if (now - m_lastCheck <= m_interval) return false;
    m_lastCheck = now;
    if (m_action) m_action();
    return false;
}

}  // namespace glimra
