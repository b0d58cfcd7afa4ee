/*
 * Signed travel is summed per axis until the larger sum reaches the threshold, then its sign picks
 * the step. Phased gestures latch after a step until they end or a new one begins; samples without
 * a phase are limited by time instead.
 */
#include "ui/viewer/scroll_browse_tracker.h"

#include <cmath>

namespace glimra {

// Leaves m_lastFire alone, so the wheel interval outlasts a gesture.
void ScrollBrowseTracker::reset() {
    m_accumulatedX = 0;
    m_accumulatedY = 0;
    m_fired = false;
}

std::optional<int> ScrollBrowseTracker::step(const ScrollSample& sample) {
    // Inertia after the fingers left never steps, nor does a gesture that may begin.
    if (sample.momentumPhase != ScrollPhase::none) return std::nullopt;
    if (hasPhase(sample.phase, ScrollPhase::mayBegin)) return std::nullopt;
    const bool ending = hasPhase(sample.phase, ScrollPhase::ended) || hasPhase(sample.phase, ScrollPhase::cancelled);
    if (hasPhase(sample.phase, ScrollPhase::began)) {
        reset();
    } else if (m_fired) {
        if (ending) reset();
        return std::nullopt;
    }

    m_accumulatedX += sample.dx;
    m_accumulatedY += sample.dy;
    // A tie goes to the vertical travel.
    const double dominant = std::abs(m_accumulatedX) > std::abs(m_accumulatedY) ? m_accumulatedX : m_accumulatedY;
    const double threshold = sample.precise ? kPreciseThreshold : kWheelThreshold;
    // With dy of -12 and then -9, the sum of -21 passes 20 and gives +1.
    if (std::abs(dominant) < threshold) {
        if (ending) reset();
        return std::nullopt;
    }
    // Scrolling down or left moves on.
    const int step = dominant < 0 ? +1 : -1;

    // Travel is dropped even when the step is held back: steps due at 1.00, 1.05 and 1.13 seconds
    // fire at the first and third.
    if (sample.phase == ScrollPhase::none) {
        m_accumulatedX = 0;
        m_accumulatedY = 0;
        if (sample.time - m_lastFire < kWheelInterval) return std::nullopt;
        m_lastFire = sample.time;
        return step;
    }
    m_lastFire = sample.time;
    m_accumulatedX = 0;
    m_accumulatedY = 0;
    // If the ending sample itself steps, nothing is left to latch.
    m_fired = !ending;
    return step;
}

}  // namespace glimra
