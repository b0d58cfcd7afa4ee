/*
 * Keeps scheduled work unsorted and runs it from advance(), on the caller's thread; the flag
 * shared with the handle marks work as cancelled or already run.
 */
#include "support/manual_clock.h"

#include <algorithm>

namespace glimra::test {

TimerHandle ManualClock::schedule(double seconds, QObject* context, std::function<void()> action) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_entries.push_back(
        {m_uptime + std::max(0.0, seconds), m_sequence++, context, context != nullptr, cancelled, std::move(action)});
    return TimerHandle(cancelled);
}

void ManualClock::advance(double seconds) {
    const double target = m_uptime + seconds;
    for (;;) {
        // Searched anew each round, since an action may schedule more work; equal due times run in
        // scheduling order.
        auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        });
        // The tolerance absorbs rounding: ten steps of 0.1 still reach work due after 1.0.
        if (next == m_entries.end() || next->due > target + 1e-9) break;
        // Moved out first, because the action may add to the vector.
        Entry entry = std::move(*next);
        m_entries.erase(next);
        m_uptime = std::max(m_uptime, entry.due);
        if (entry.hadContext && !entry.context) continue;
        if (entry.cancelled->exchange(true)) continue;
        entry.action();
    }
    m_uptime = target;
}

int ManualClock::pendingCount() const {
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) {
        return !e.cancelled->load() && (!e.hadContext || e.context);
    }));
}

}  // namespace glimra::test
