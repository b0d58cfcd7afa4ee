#pragma once
// Turns a stream of scroll samples into browse steps: at most one step per
// trackpad gesture once its dominant travel reaches a threshold, and at most
// one per short interval for a mouse wheel however fast it turns.

#include <limits>
#include <optional>

#include "ui/viewer/scroll_event.h"

namespace glimra {

class ScrollBrowseTracker {
public:
    // Travel a trackpad gesture needs before it steps, in points; a wheel steps on any turn.
    static constexpr double kPreciseThreshold = 20.0;
    static constexpr double kWheelThreshold = 0.0001;
    // A wheel steps at most once within this many seconds.
    static constexpr double kWheelInterval = 0.12;

    // +1 (next), -1 (previous) or none for this sample.
    std::optional<int> step(const ScrollSample& sample);

    double accumulatedX() const { return m_accumulatedX; }
    double accumulatedY() const { return m_accumulatedY; }
    bool fired() const { return m_fired; }

private:
    void reset();

    double m_accumulatedX = 0;
    double m_accumulatedY = 0;
    // A step was already taken in the running gesture.
    bool m_fired = false;
    // The first wheel step is never held back.
    double m_lastFire = -std::numeric_limits<double>::infinity();
};

}  // namespace glimra
