#pragma once
// The delayed, cancellable start of a window's video: the model asks for a start
// a moment after a video becomes current, and every move to another file
// cancels it, so browsing quickly through videos creates no players.

#include <QObject>

#include <functional>

#include "platform/clock.h"

namespace glimra {

class VideoStartScheduler {
public:
    explicit VideoStartScheduler(Clock& clock) : m_clock(&clock) {}

    // Replaces the pending start: after the delay, on the context's thread (the
    // main thread), runs the action when the condition still holds. Nothing runs
    // once cancelled or rescheduled, or when the context is gone.
    void schedule(double seconds, QObject* context, std::function<bool()> condition, std::function<void()> action);
    void cancel() { m_task.cancel(); }
    bool isPending() const { return m_task.isPending(); }

private:
    Clock* m_clock;
    TimerHandle m_task;
};

}  // namespace glimra
