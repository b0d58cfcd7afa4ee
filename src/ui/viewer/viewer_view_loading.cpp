// The view's side of photo loading: the model's photo document
// (model/photo_document.h) decodes, prefetches and upgrades what the model tells
// it; the view reports the window's decode bound and the size the photo is shown
// at, and follows what the document publishes: the new pixels into the canvas, a
// new photo swapped in at rest with its animation, a failure to the
// unreadable-photo panel.

#include "ui/viewer/viewer_view.h"

#include "model/viewer_model.h"
#include "platform/preferences.h"
#include "ui/viewer/photo_canvas.h"
#include "ui/viewer/photo_transition.h"

namespace glimra {

PhotoDocument* ViewerView::document() const { return m_model->photo(); }

int ViewerView::windowBound() const {
    return m_services.windowBound ? m_services.windowBound(window()) : kLargestDecodeBound;
}

void ViewerView::connectDocument() {
    PhotoDocument* document = m_model->photo();
    connect(document, &PhotoDocument::imageChanged, this, [this] {
        const std::optional<DecodedImage>& shown = image();
        m_canvas->setBitmap(shown ? shown->bitmap : QImage());
        scheduleRender();
    });
    connect(document, &PhotoDocument::photoShown, this, &ViewerView::showLoadedPhoto);
    connect(document, &PhotoDocument::failed, this, [this] {
        m_stepLayer = {};
        m_canvas->stopStep();
        scheduleRender();
    });
    // The model sets the travel before it moves to the next file.
    connect(m_model, &ViewerModel::travelChanged, this, [this] {
        if (m_model->travel() != 0) takeStepPicture();
    });
}

// Moving pictures are widgets of their own over the canvas: a step from or to
// one changes at once.
void ViewerView::takeStepPicture() {
    m_stepLayer = {};
    if (m_model->slideshow() || m_contentState != ContentState::canvas || !image() || isVideo() ||
        animationCovers() || m_videoPicture) {
        return;
    }
    m_stepLayer = m_canvas->stepLayer();
}

void ViewerView::playStepTransition() {
    const TransitionLayer outgoing = std::exchange(m_stepLayer, TransitionLayer());
    PhotoChange change;
    change.travel = m_model->travel();
    change.reduceMotion = traits().reduceMotion;
    change.photoTransitionSetting = m_services.preferences->value(prefs::photoTransition);
    if (m_model->slideshow() || outgoing.isNull() || isVideo()) change.travel = 0;
    m_canvas->playStep(outgoing, photoTransition(change));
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
    playStepTransition();
    m_awaitingPaint = true;
    emit photoShown(url);
    scheduleRender();
}

void ViewerView::reportPhotoSize() {
    m_model->setPhotoBound(windowBound());
    m_model->setPhotoFrame(canvasSize(), m_canvas->devicePixelRatioF());
    if (!image() || m_contentState != ContentState::canvas) return;
    const QSizeF shown = fittedImageRect(canvasSize()).size() * m_model->zoom() * devicePixelRatioF();
    m_model->setPhotoShownSize(shown);
}

void ViewerView::photoWasPainted() {
    if (!m_awaitingPaint || !shownURL()) return;
    m_awaitingPaint = false;
    emit photoPainted(*shownURL());
}

}  // namespace glimra
