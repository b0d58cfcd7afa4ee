/*
 * Pure arithmetic on times passed in by the caller, with no clock or widget of its own, so equal
 * arguments give equal results.
 */
#include "ui/viewer/slideshow_progress.h"

#include <algorithm>
#include <cmath>

namespace glimra {

namespace {

constexpr double kBarHeight = 3;
// Reduce Motion: steps per hold time, for hold times of at least this long.
constexpr double kReducedSteps = 10;
constexpr double kReducedShortestHold = 1;
// A wake-up exactly on a step counts that step despite rounding.
constexpr double kStepTolerance = 1e-9;

}  // namespace

double SlideshowProgress::elapsed(double now) const { return frozen ? *frozen : std::max(0.0, now - start); }

void SlideshowProgress::freeze(double now) {
    if (!frozen) frozen = std::max(0.0, now - start);
}

double slideshowProgressFraction(double elapsed, double interval) {
    // Written as a negation so that NaN, like zero and negative values, counts as no hold time and
    // is never divided by.
    if (!(interval > 0)) return 1;
    return std::clamp(elapsed / interval, 0.0, 1.0);
}

bool slideshowProgressShown(double elapsed, double transitionSeconds) { return elapsed >= transitionSeconds; }

QRectF slideshowProgressBar(const QRectF& area, double fraction, Qt::LayoutDirection direction) {
    const double width = area.width() * std::clamp(fraction, 0.0, 1.0);
    // Right to left, a quarter of an area spanning 0 to 200 is 50 wide and starts at 150.
    const double left = direction == Qt::RightToLeft ? area.right() - width : area.left();
    return {left, area.bottom() - kBarHeight, width, kBarHeight};
}

double slideshowProgressStepSeconds(double interval) {
    // A hold of 5 s gives steps of 0.5 s; a hold of 0.5 s is raised to 1 and gives 0.1 s.
    return std::max(kReducedShortestHold, interval) / kReducedSteps;
}

double slideshowProgressDrawnAt(double now, double start, double interval, bool reduceMotion) {
    if (!reduceMotion || now <= start) return now;
    const double step = slideshowProgressStepSeconds(interval);
    // With start 100 and interval 5, the time 101.3 is 2.6 steps in, so the moment drawn is 101.0.
    return start + std::floor((now - start) / step + kStepTolerance) * step;
}

}  // namespace glimra
