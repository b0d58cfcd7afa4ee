// The view's side of photo loading: the photo document (model/photo_document.h)
// decodes, prefetches and upgrades; the view hands it the load key and the size
// the photo is shown at, and follows what it reports: the new pixels into the
// canvas, a new photo swapped in at rest with its animation, a failure to the
// unreadable-photo panel.

#include "ui/viewer/viewer_view.h"

#include "model/viewer_model.h"
#include "ui/viewer/photo_canvas.h"

namespace glimra {

PhotoLoadKey ViewerView::photoLoadKey() const {
    return {m_model->currentURL(), m_model->contentVersion(), QString()};
}

int ViewerView::windowBound() const { return m_services.windowBound(window()); }

void ViewerView::connectDocument() {
    connect(m_document, &PhotoDocument::imageChanged, this, [this] {
        const std::optional<DecodedImage>& shown = image();
        m_canvas->setBitmap(shown ? shown->bitmap : QImage());
        scheduleRender();
    });
    connect(m_document, &PhotoDocument::photoShown, this, &ViewerView::showLoadedPhoto);
    connect(m_document, &PhotoDocument::failed, this, [this] { scheduleRender(); });
}

double ViewerView::swapAnimationSeconds() const {
    if (m_model->slideshow()) {
        return m_model->slideshowKind() != SlideshowTransitionKind::none ? kSlideshowSwapSeconds : 0;
    }
    return m_model->travel() != 0 ? kTravelSwapSeconds : 0;
}

void ViewerView::showLoadedPhoto(const QString& url) {
    // The transition between the old and the new photo runs over this long.
    m_swapSeconds = swapAnimationSeconds();
    setOffsets({});
    presentZoom({m_model->zoom(), {}}, false);
    m_awaitingPaint = true;
    emit photoShown(url);
    scheduleRender();
}

void ViewerView::reportShownSize() {
    if (!image() || m_contentState != ContentState::canvas) return;
    const QSizeF shown = fittedImageRect(canvasSize()).size() * m_model->zoom() * devicePixelRatioF();
    m_document->shownAt(shown);
}

void ViewerView::photoWasPainted() {
    if (!m_awaitingPaint || !shownURL()) return;
    m_awaitingPaint = false;
    emit photoPainted(*shownURL());
}

}  // namespace glimra
