/*
 * Keeps at most one delayed start on the clock: scheduling cancels the earlier task first, and the
 * condition is tested only when the delay ends.
 */
#include "video/video_start_scheduler.h"

namespace glimra {

void VideoStartScheduler::schedule(double seconds, QObject* context, std::function<bool()> condition,
                                   std::function<void()> action) {
    m_task.cancel();
    m_task = m_clock->schedule(seconds, context, [condition = std::move(condition), action = std::move(action)] {
        if (condition && !condition()) return;
        if (action) action();
    });
}

}  // namespace glimra
