// The system clock: monotonic uptime and QTimer-driven delayed work.

#include "platform/clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cmath>

namespace glimra {

namespace {

class SystemClock final : public Clock {
public:
    SystemClock() { m_elapsed.start(); }

    double uptime() const override { return double(m_elapsed.nsecsElapsed()) / 1e9; }
    QDateTime now() const override { return QDateTime::currentDateTime(); }

    // The lambda and the handle share one flag, so either may go first: a cancelled action finds
    // it true and does nothing.
    TimerHandle schedule(double seconds, QObject* context, std::function<void()> action) override {
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        // NaN, infinite, zero and negative delays become 0 ms, which still waits for the event
        // loop; 0.3 s becomes 300.
        const int ms = std::isfinite(seconds) && seconds > 0 ? int(std::lround(seconds * 1000.0)) : 0;
        QTimer::singleShot(ms, Qt::PreciseTimer, context, [cancelled, action = std::move(action)] {
            // Setting the flag before the action also makes isPending false while it runs.
            if (cancelled->exchange(true)) return;
            action();
        });
        return TimerHandle(cancelled);
    }

private:
    QElapsedTimer m_elapsed;
};

}  // namespace

Clock& systemClock() {
    // Built on the first call, which is where uptime starts.
    static SystemClock clock;
    return clock;
}

}  // namespace glimra
