#pragma once
// Time and delayed work behind one interface, so the model's timing rules
// (0.3 s video start, 0.5 s loading screen, 2 s toasts...) run in milliseconds
// under a manual clock in tests.

#include <QDateTime>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

namespace glimra {

// A pending piece of delayed work. Move-only; cancelling or destroying the handle
// drops the work if it has not run yet.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<std::atomic<bool>> cancelled) : m_cancelled(std::move(cancelled)) {}
    TimerHandle(TimerHandle&&) noexcept = default;
    TimerHandle& operator=(TimerHandle&& other) noexcept {
        if (this != &other) {
            cancel();
            m_cancelled = std::move(other.m_cancelled);
        }
        return *this;
    }
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle() { cancel(); }

    void cancel() {
        if (m_cancelled) m_cancelled->store(true);
        m_cancelled.reset();
    }
    // True while the work is scheduled and neither cancelled nor run.
    bool isPending() const { return m_cancelled && !m_cancelled->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary start, monotonic, like the system's uptime.
    virtual double uptime() const = 0;
    // Wall-clock time.
    virtual QDateTime now() const = 0;
    // Runs the action on the context's thread after the delay, unless the handle is
    // cancelled or destroyed first, or the context is destroyed.
    [[nodiscard]] virtual TimerHandle schedule(double seconds, QObject* context, std::function<void()> action) = 0;
};

// The real clock over QElapsedTimer and QTimer.
Clock& systemClock();

}  // namespace glimra
