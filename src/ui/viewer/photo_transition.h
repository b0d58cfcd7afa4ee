#pragma once
// How the canvas changes one photo for the next: what the incoming and the
// outgoing picture do (fade, move from an edge, zoom, wipe, flip, or nothing)
// and for how long. The slideshow's kinds and the ordinary step's short
// fade-and-slide are both described here; photo_transition_painter.h draws them.

#include <QString>

#include <optional>

#include "model/slideshow_transition_kind.h"

namespace glimra {

// The resting look of a picture is the identity; an effect holds the other
// end. An incoming picture animates from its effect to the identity, an
// outgoing one from the identity to its effect.
struct TransitionEffect {
    double opacity = 1;
    // Along the layout: +1 is one width of the picture toward the trailing edge.
    double edgeShift = 0;
    // To the right, in points (the step's short slide).
    double pointShift = 0;
    // About the picture's centre.
    double scale = 1;
    // Share of the picture's width left showing; the rest is masked off from
    // the edge opposite the wipe's start.
    double wipeShown = 1;
    bool wipeFromLeading = true;
    // Turn about the vertical axis through the centre, in degrees; past 90 the
    // picture faces away and is hidden.
    double flipDegrees = 0;

    friend bool operator==(const TransitionEffect&, const TransitionEffect&) = default;
};

struct PhotoTransition {
    TransitionEffect insertion;
    TransitionEffect removal;
    // Length of the swap's ease-in-out animation; 0 swaps at once.
    double seconds = 0;

    bool animates() const { return seconds > 0; }
    friend bool operator==(const PhotoTransition&, const PhotoTransition&) = default;
};

// The slideshow swaps photos over this long (kind none: at once).
inline constexpr double kSlideshowTransitionSeconds = 0.6;
// A step outside a slideshow that carries travel.
inline constexpr double kStepTransitionSeconds = 0.15;

// The transition of one slideshow step in the direction's sense (below 0:
// backward). Its length is the slideshow's.
PhotoTransition slideshowTransition(SlideshowTransitionKind kind, int direction);

// What decides the transition of a change of photo.
struct PhotoChange {
    bool slideshow = false;
    // The slideshow's kind in use and the sign of its last step.
    SlideshowTransitionKind slideshowKind = SlideshowTransitionKind::fade;
    int slideshowStep = 1;
    // The step's travel outside a slideshow (0: a pick, an open, a reload).
    int travel = 0;
    // Every moving kind becomes a cross-fade; none stays none.
    bool reduceMotion = false;
    // The "photoTransition" setting as Preferences reads it (prefs::photoTransition):
    // "fadeSlide" (also for anything unknown), "fade" or "none".
    QString photoTransitionSetting;
};

// The transition and animation length for any change of the shown photo, in
// or outside a slideshow.
PhotoTransition photoTransition(const PhotoChange& change);

}  // namespace glimra
