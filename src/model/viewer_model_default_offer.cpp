// The model's side of the default-app offer: when a shown photo is considered,
// the facts handed to the decision, and the showing.

#include <utility>

#include "model/viewer_model.h"
#include "settings/default_offer_facts.h"
#include "settings/default_offer_record.h"

namespace glimra {

void ViewerModel::currentURLMayHaveChanged() {
    const std::optional<QString> current = currentURL();
    // A repeated notice for the same item changes nothing, so the delay already running is not
    // started over. Having no item is remembered too, so coming back to the same photo after that
    // counts as a new showing.
    if (current == m_offerURL) return;
    m_offerURL = current;
    scheduleDefaultOffer();
}

void ViewerModel::scheduleDefaultOffer() {
    // Cancelled before the test for a photo, so that leaving the last one also drops its pending
    // offer.
    m_offerWork.cancel();
    const std::optional<QString> url = currentURL();
    if (!url) return;
    // Reads the mark and clears it in one step, so it counts for one showing only. With no photo
    // the return above leaves it set for the next one shown.
    const bool fromOutside = std::exchange(m_nextShowIsFromOutside, false);
    const double shownAt = m_clock.uptime();
    const double delay = fromOutside ? kOfferDelayFromOutsideSeconds : kOfferDelaySeconds;
    m_offerWork = m_clock.schedule(delay, this, [this, url = *url, fromOutside, shownAt] {
        // An item left before the delay ran out is not offered.
        if (currentURL() != url) return;
        // Passes the time measured on the clock, not the delay asked for, as a timer can fire
        // late.
        evaluateDefaultOffer(url, fromOutside, m_clock.uptime() - shownAt);
    });
}

void ViewerModel::evaluateDefaultOffer(const QString& url, bool fromOutside, double shownSeconds) {
    Preferences& preferences = *m_services.preferences;
    DefaultOfferFacts facts;
    facts.format = offerFormatForURL(url);
    if (facts.format) {
        // Without a way to ask the system, the format counts as already default.
        facts.isDefault = !m_services.isDefaultViewer || m_services.isDefaultViewer(contentType(*facts.format));
        const DefaultOfferRecord record = offerRecord(*facts.format, preferences);
        facts.ignores = record.ignores;
        facts.lastOfferedSession = record.lastOfferedSession;
        facts.madeDefault = record.madeDefault;
    }
    facts.session = defaultOfferSession(preferences);
    facts.offeredThisRun = s_offerShownThisRun;
    facts.slideshow = slideshow();
    facts.cropping = cropSession() != nullptr;
    facts.markup = markupSession() != nullptr;
    facts.renaming = renameDraft().has_value();
    facts.fullScreen = windowIsFullScreen();
    facts.toastShowing = toast().has_value();
    facts.fromOutside = fromOutside;
    facts.shownSeconds = shownSeconds;
    facts.onVolumes = m_services.runsFromMountedVolume && m_services.runsFromMountedVolume();
    if (offerBarDecision(facts) != OfferBarDecision::show) return;

    // Marks this run before the bar appears, so a later evaluation carries offeredThisRun.
    s_offerShownThisRun = true;
    // Reads the format without a test, so offerBarDecision() must not answer show when there is
    // none.
    recordOfferShown(*facts.format, preferences, defaultOfferSession(preferences));
    setDefaultOffer(facts.format);
}

}  // namespace glimra
