// The moving pictures of the canvas: an animated image plays over the photo as
// displayed; a video plays in its poster frame's rectangle while the model's
// session plays the file the canvas shows (the poster until then), and its
// control bar floats over the bottom bar while the session plays the current
// file outside a slideshow. Each goes at once when its file or session does, so
// stepping away removes the bar before the next photo has loaded.

#include "ui/viewer/viewer_view.h"

#include "model/viewer_model.h"
#include "ui/shared/animated_image_view.h"
#include "ui/viewer/photo_canvas.h"
#include "ui/viewer/video_area.h"
#include "video/video_session.h"

namespace glimra {

bool ViewerView::animationIsPlaying() const {
    return m_model->currentMedia().kind == MediaKind::animated && !m_model->animationPaused() &&
           !(m_model->slideshow() && m_model->slideshowPaused());
}

bool ViewerView::animationCovers() const {
    return m_animatedView && m_animatedView->isVisible() && !m_animatedView->playback().frame().isNull();
}

void ViewerView::applyMedia() {
    const MediaKind kind = m_model->currentMedia().kind;
    VideoSession* session = m_model->videoSession();

    // An animated image plays where its still picture would be.
    const bool animated = kind == MediaKind::animated && shownURL() && shownURL() == m_model->currentURL() &&
                          m_contentState == ContentState::canvas && !showsLoadFailure();
    if (!animated) {
        m_animatedView.reset();
    } else {
        if (!m_animatedView) {
            m_animatedView = std::make_unique<AnimatedImageView>(m_canvas, m_services.animations);
            // The canvas keeps its pointer: pan, zoom and the drag out work over the animation.
            m_animatedView->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The still picture goes once the first frame is up.
            connect(&m_animatedView->playback(), &AnimationPlayback::frameChanged, m_canvas,
                    qOverload<>(&QWidget::update));
            placeMovingPictures();
            m_animatedView->show();
        }
        m_animatedView->updateAnimation(*shownURL(), animationIsPlaying());
    }

    // The player view, framed as its poster frame: never larger than the video.
    const bool picture =
        m_contentState == ContentState::canvas && showsVideoPicture(session, kind, shownURL().value_or(QString()));
    if (!picture || m_videoPictureSession != session) {
        m_videoPicture.reset();
        m_videoPictureSession = nullptr;
    }
    if (picture && !m_videoPicture && m_services.makeVideoPicture) {
        m_videoPicture.reset(m_services.makeVideoPicture(session, m_canvas));
        m_videoPictureSession = session;
        m_videoPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeMovingPictures();
        m_videoPicture->show();
    }

    // The control bar follows one session, and goes with a video that cannot play.
    const bool bar = showsVideoControlBar(session, kind, m_model->currentURL().value_or(QString()),
                                          m_model->slideshow()) &&
                     !showsLoadFailure();
    if (!bar || m_videoBarSession != session) {
        setOverlay(Overlay::videoBar, nullptr);
        m_videoBar.reset();
        m_videoBarSession = nullptr;
    }
    if (bar && !m_videoBar && m_services.makeVideoControlBar) {
        m_videoBar.reset(m_services.makeVideoControlBar(session, this));
        m_videoBarSession = session;
        setOverlay(Overlay::videoBar, m_videoBar.get());
    }
    followVideoControls();
}

// The bar's controls are the window's: none answers behind a question.
void ViewerView::followVideoControls() {
    if (m_videoBar) m_videoBar->setEnabled(m_model->commandState(Command::videoControls).enabled);
}

void ViewerView::placeMovingPictures() {
    if (!m_animatedView && !m_videoPicture) return;
    const QSizeF canvas = canvasSize();
    const QRectF shown = zoom::displayedImageRect(fittedImageRect(canvas), canvas, m_presented.zoom, m_presented.offset);
    const QRect rect = shown.toAlignedRect();
    for (QWidget* picture : {static_cast<QWidget*>(m_animatedView.get()), m_videoPicture.get()})
        if (picture && picture->geometry() != rect) picture->setGeometry(rect);
}

}  // namespace glimra
