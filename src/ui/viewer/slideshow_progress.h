#pragma once
// The timing of the slideshow's progress line: when the count for a photo
// began, what is held while paused, how full and how visible the bar is at a
// moment, and which moments are drawn. Times are clock uptime seconds.

#include <QRectF>

#include <optional>

namespace glimra {

struct SlideshowProgress {
    // When the count for this photo began.
    double start = 0;
    // Seconds held while the slideshow is paused.
    std::optional<double> frozen;

    static SlideshowProgress startingAt(double now) { return {now, std::nullopt}; }
    double elapsed(double now) const;
    // Holds the elapsed time, unless it is held already.
    void freeze(double now);

    friend bool operator==(const SlideshowProgress&, const SlideshowProgress&) = default;
};

// The share of the photo's hold time that has passed: 0...1, or 1 without a hold time.
double slideshowProgressFraction(double elapsed, double interval);
// The bar stays out of sight while the photo is still coming in.
bool slideshowProgressShown(double elapsed, double transitionSeconds);
// The bar along the bottom of the area, growing from the leading edge.
QRectF slideshowProgressBar(const QRectF& area, double fraction, Qt::LayoutDirection direction);

// With Reduce Motion the line moves in tenths of the hold time (at least a
// tenth of a second apart), on a timeline that begins with the count.
double slideshowProgressStepSeconds(double interval);
// The moment drawn at `now`: `now` itself, or with Reduce Motion the last
// step of the timeline at or before it.
double slideshowProgressDrawnAt(double now, double start, double interval, bool reduceMotion);

}  // namespace glimra
