#pragma once
// Runs an action whenever a menu opens (menu bar, context or button menus), at
// most once per interval: the recent folders are probed again this way, since
// a menu is where they show.

#include <QObject>

#include <functional>
#include <limits>

#include "platform/clock.h"

namespace glimra {

class MenuTrackingObserver : public QObject {
    Q_OBJECT
public:
    MenuTrackingObserver(double intervalSeconds, Clock& clock, std::function<void()> action,
                         QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double m_interval;
    Clock& m_clock;
    std::function<void()> m_action;
    double m_lastCheck = -std::numeric_limits<double>::infinity();
};

}  // namespace glimra
