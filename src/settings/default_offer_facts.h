#pragma once
// Whether a window may offer, right now, to make the program the default viewer
// of the shown photo's format. The viewer model gathers the facts; the rule is a
// pure function of them, so every case of it is testable without a window.

#include <optional>

#include "settings/default_offer_format.h"

namespace glimra {

struct DefaultOfferFacts {
    std::optional<DefaultOfferFormat> format;
    bool isDefault = false;
    qint64 ignores = 0;
    std::optional<qint64> lastOfferedSession;
    bool madeDefault = false;
    qint64 session = 1;
    bool offeredThisRun = false;
    bool slideshow = false;
    bool cropping = false;
    bool markup = false;
    bool renaming = false;
    bool fullScreen = false;
    bool toastShowing = false;
    bool fromOutside = false;
    double shownSeconds = 0;
    bool onVolumes = false;
};

// The reason for the answer, first matching rule first. Only the two "show"
// answers put up the bar.
enum class OfferBarDecision {
    runsFromVolume = 1,
    noFormat = 2,
    alreadyDefault = 3,
    acceptedBefore = 4,
    declined = 5,
    offeredRecently = 6,
    offeredThisRun = 7,
    userBusy = 8,
    toastShowing = 9,
    shownTooBriefly = 10,
    show = 11,
};

// A photo reached by browsing must have been on screen this long; one opened
// from outside is offered as soon as its shorter delay ends.
inline constexpr double kOfferMinimumShownSeconds = 1.0;
// Shown this often, or declined with "Don't Ask Again": never offered again.
inline constexpr qint64 kOfferIgnoresForGood = 2;
// A format shown once is offered again only this many launches later.
inline constexpr qint64 kOfferSessionsBetweenShowings = 3;

OfferBarDecision offerBarDecision(const DefaultOfferFacts& facts);

}  // namespace glimra
