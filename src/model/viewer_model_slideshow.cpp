// The slideshow: start, stop, pause, the interval, moving on, the transition and
// shuffle order of each move. The slideshow part (model/slideshow.h) holds its
// state; the window runs the slide timer and calls advanceSlideshow.

#include "model/viewer_model.h"
#include "platform/announcer.h"
#include "platform/preferences.h"

namespace glimra {

namespace {

const QString kPausedText = QStringLiteral("Paused");
const QString kPlayingText = QStringLiteral("Playing");
const QString kPauseSymbol = QStringLiteral("pause.fill");
const QString kPlaySymbol = QStringLiteral("play.fill");

}  // namespace

// A stored value that names no known transition falls back to a fade.
SlideshowTransitionKind slideshowTransitionSetting(const Preferences& preferences) {
    return slideshowTransitionKindFromRawValue(preferences.value(prefs::slideshowTransition))
        .value_or(SlideshowTransitionKind::fade);
}

bool slideshowLoopSetting(const Preferences& preferences) { return preferences.value(prefs::slideshowLoop); }

bool ViewerModel::shuffleOn() const { return m_services.preferences->value(prefs::slideshowShuffle); }

// Without a reduceMotion callback, motion counts as not reduced.
bool ViewerModel::reduceMotionOn() const { return m_services.reduceMotion && m_services.reduceMotion(); }

void ViewerModel::toggleSlideshow() {
    if (slideshow()) {
        stopSlideshow();
    } else {
        startSlideshow();
    }
}

void ViewerModel::startSlideshow() {
    // Needs a current file and no crop session; a second start while running changes nothing, so
    // the recorded full-screen state survives.
    if (!currentURL() || m_cropSession || slideshow()) return;
    m_slides->setPaused(false);
    setSlideshow(true);
    m_slides->holdDisplayAwake(m_services.displaySleepInhibitor);
    requestFit();
    // Shuffle order and last transition kind are dropped first, so nothing from an earlier run
    // carries into this one.
    m_slides->clearShuffle();
    m_slides->forgetLastKind();
    pickTransition(+1);
    if (shuffleOn()) m_slides->startShuffle(files(), currentURL());
    if (m_window) {
        const bool enter = !m_window->windowFullScreen();
        // Remembered so that stopSlideshow leaves full screen only when the slideshow entered it.
        // A window already in full screen gives false and stays there at the end.
        m_slides->setEnteredFullScreen(enter);
        if (enter) m_window->toggleFullScreen();
    }
}

void ViewerModel::stopSlideshow() {
    if (!slideshow()) return;
    setSlideshow(false);
    m_slides->releaseDisplay();
    m_slides->setPaused(false);
    // A pending hiding of the badge is left to run; it only hides it again.
    m_slides->hideIndicator();
    // Stopping while paused must lift this hold too, since toggleSlideshowPause does nothing once
    // the slideshow is off.
    if (VideoSession* video = m_media->videoSession()) video->setHold(VideoSession::Hold::slideshowPaused, false);
    m_slides->clearShuffle();
    // toggleFullScreen flips the state, so the window is asked again: if the user has left full
    // screen by hand meanwhile, a toggle here would put it back in.
    if (m_slides->enteredFullScreen() && m_window && m_window->windowFullScreen()) m_window->toggleFullScreen();
    m_slides->setEnteredFullScreen(false);
}

void ViewerModel::toggleSlideshowPause() {
    if (!slideshow()) return;
    const bool paused = !slideshowPaused();
    m_slides->setPaused(paused);
    showSlideshowIndicator(paused ? kPauseSymbol : kPlaySymbol);
    if (VideoSession* video = m_media->videoSession()) video->setHold(VideoSession::Hold::slideshowPaused, paused);
}

void ViewerModel::setSlideshowInterval(int seconds) {
    m_services.preferences->set(prefs::slideshowInterval, qint64(seconds));
    m_slides->restartTimer();
}

double ViewerModel::slideshowInterval() const {
    // The length depends on the current media as well as the stored seconds, so it can differ from
    // one item to the next.
    return Slideshow::itemSeconds(m_services.preferences->value(prefs::slideshowInterval), m_media->currentMedia());
}

void ViewerModel::showSlideshowIndicator(const QString& symbol) {
    m_slides->showIndicator(symbol);
    // The spoken text follows the symbol's prefix: "pause.fill" gives "Paused", and any symbol not
    // starting with "pause", such as "play.fill", gives "Playing".
    announce(symbol.startsWith(QStringLiteral("pause")) ? kPausedText : kPlayingText);
}

void ViewerModel::advanceSlideshow() {
    if (!slideshow() || slideshowPaused()) return;
    const bool atEnd = m_slides->atEnd(files(), index(), currentURL(), shuffleOn());
    // At the end with looping off the slideshow stops on the current item, without a further step
    // or timer restart.
    if (atEnd && !slideshowLoopSetting(*m_services.preferences)) {
        stopSlideshow();
        return;
    }
    m_slides->restartTimer();
    step(+1);
}

void ViewerModel::pickTransition(int delta) {
    m_slides->pickTransition(slideshowTransitionSetting(*m_services.preferences), reduceMotionOn(), delta);
}

std::optional<int> ViewerModel::nextShuffleIndex(int delta) {
    return m_slides->nextShuffleIndex(files(), currentURL(), delta);
}

}  // namespace glimra
