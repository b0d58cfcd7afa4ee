#include "ui/viewer/photo_transition.h"

namespace glimra {

namespace {

// The zoom kind's incoming photo starts this much larger.
constexpr double kZoomStartScale = 1.08;
// The outgoing photo of a slide or wipe stays practically unchanged until the
// animation ends, under the incoming one.
constexpr double kHoldOpacity = 0.99;
constexpr double kFlipHalfTurnDegrees = 180;
// The step's short slide, per unit of travel.
constexpr double kStepSlidePoints = 24;

const QString kFadeSetting = QStringLiteral("fade");
const QString kNoneSetting = QStringLiteral("none");

constexpr TransitionEffect kFadedOut{.opacity = 0};

}  // namespace

PhotoTransition slideshowTransition(SlideshowTransitionKind kind, int direction) {
    const double forward = direction >= 0 ? 1 : -1;
    PhotoTransition t;
    t.seconds = kSlideshowTransitionSeconds;
    switch (kind) {
        case SlideshowTransitionKind::fade:
        case SlideshowTransitionKind::random:  // the model picks a real kind first; this is the fallback
            t.insertion = kFadedOut;
            t.removal = kFadedOut;
            break;
        case SlideshowTransitionKind::slide:
            t.insertion.edgeShift = forward;
            t.removal.opacity = kHoldOpacity;
            break;
        case SlideshowTransitionKind::push:
            t.insertion.edgeShift = forward;
            t.removal.edgeShift = -forward;
            break;
        case SlideshowTransitionKind::zoom:
            t.insertion = {.opacity = 0, .scale = kZoomStartScale};
            t.removal = kFadedOut;
            break;
        case SlideshowTransitionKind::wipe:
            t.insertion.wipeShown = 0;
            t.insertion.wipeFromLeading = forward > 0;
            t.removal.opacity = kHoldOpacity;
            break;
        case SlideshowTransitionKind::flip:
            t.insertion.flipDegrees = -forward * kFlipHalfTurnDegrees;
            t.removal.flipDegrees = forward * kFlipHalfTurnDegrees;
            break;
        case SlideshowTransitionKind::none:
            t.seconds = 0;
            break;
    }
    return t;
}

PhotoTransition photoTransition(const PhotoChange& change) {
    if (change.slideshow) {
        // The model picks fade under Reduce Motion; a change of the setting
        // during a slide counts at once. None stays none.
        const bool reduced = change.reduceMotion && change.slideshowKind != SlideshowTransitionKind::none;
        return slideshowTransition(reduced ? SlideshowTransitionKind::fade : change.slideshowKind,
                                   change.slideshowStep);
    }
    if (change.travel == 0) return {};
    PhotoTransition t{.insertion = kFadedOut, .removal = kFadedOut, .seconds = kStepTransitionSeconds};
    const bool plainFade = change.reduceMotion || change.photoTransitionSetting == kFadeSetting ||
                           change.photoTransitionSetting == kNoneSetting;
    if (!plainFade) {
        t.insertion.pointShift = change.travel * kStepSlidePoints;
        t.removal.pointShift = -change.travel * kStepSlidePoints;
    }
    return t;
}

}  // namespace glimra
