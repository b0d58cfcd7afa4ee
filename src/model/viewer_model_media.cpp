// What the model does with the current file's media (the MediaSession part owns
// it): the load on every new current file, the Space key, the end of a video.

#include "model/viewer_model.h"

namespace glimra {

namespace {

const QString kPauseSymbol = QStringLiteral("pause.fill");
const QString kPlaySymbol = QStringLiteral("play.fill");

}  // namespace

// Runs on every assignment of the list and of the position; nothing happens
// while the current file stays the same.
void ViewerModel::loadMedia() {
    const std::optional<QString> url = currentURL();
    // The open info panel follows the current file (the store reads off the
    // main thread and keeps a file it already shows).
    if (m_infoShown && url) m_photoInfo->show(*url);
    m_media->load(url);
}

bool ViewerModel::togglePlayPause() {
    if (slideshow() || m_cropSession) return false;
    const MediaKind kind = m_media->currentMedia().kind;
    if (kind == MediaKind::animated) {
        m_media->setAnimationPaused(!m_media->animationPaused());
        showSlideshowIndicator(m_media->animationPaused() ? kPauseSymbol : kPlaySymbol);
        return true;
    }
    const std::optional<QString> url = currentURL();
    if (kind != MediaKind::video || !url) return false;
    if (!m_media->videoSession()) {
        m_media->startVideo(*url, true);
        return true;
    }
    m_media->videoSession()->togglePlayback();
    return true;
}

void ViewerModel::videoDidFinish() {
    if (slideshow() && !slideshowPaused()) advanceSlideshow();
}

// A video its player cannot play (frames too large, unreadable, damaged) shows
// the unreadable panel with the reason where its poster frame was.
void ViewerModel::videoDidFail(VideoSession* session) {
    const std::optional<DecodeFailure> failure = session->failure();
    if (!failure || session != m_media->videoSession()) return;
    m_photo->showFailure(session->url(), *failure);
}

}  // namespace glimra
