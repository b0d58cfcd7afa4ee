#include "settings/default_offer_facts.h"

namespace glimra {

OfferBarDecision offerBarDecision(const DefaultOfferFacts& facts) {
    using enum OfferBarDecision;
    if (facts.onVolumes) return runsFromVolume;
    if (!facts.format) return noFormat;
    // Accepting once ends the offers for good, even after another program took over.
    if (facts.madeDefault) return acceptedBefore;
    if (facts.isDefault) return alreadyDefault;
    if (facts.ignores >= kOfferIgnoresForGood) return declined;
    if (facts.ignores == 1 && facts.lastOfferedSession) {
        // session < last + 3, exact for stored values at the limits of 64 bits.
        const qint64 last = *facts.lastOfferedSession;
        if (facts.session < last || quint64(facts.session) - quint64(last) < quint64(kOfferSessionsBetweenShowings))
            return offeredRecently;
    }
    if (facts.offeredThisRun) return offeredThisRun;
    if (facts.slideshow || facts.cropping || facts.markup || facts.renaming || facts.fullScreen) return userBusy;
    if (facts.toastShowing) return toastShowing;
    if (facts.fromOutside) return show;
    if (facts.shownSeconds < kOfferMinimumShownSeconds) return shownTooBriefly;
    return show;
}

}  // namespace glimra
