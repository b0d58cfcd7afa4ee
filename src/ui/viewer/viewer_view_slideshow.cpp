// The slideshow's timing in the window: the slide timer that moves the
// slideshow on when an item's time is up, and the progress line over the
// content that counts that time down.

#include <QPointer>

#include "model/viewer_model.h"
#include "ui/viewer/photo_transition.h"
#include "ui/viewer/slide_timer.h"
#include "ui/viewer/slideshow_progress_line.h"
#include "ui/viewer/viewer_view.h"
#include "video/video_session.h"

namespace glimra {

void ViewerView::buildSlideshow() {
    Clock& clock = *m_model->services().clock;
    m_slideTimer = new SlideTimer(
        clock,
        [model = QPointer<ViewerModel>(m_model)] {
            if (model) model->advanceSlideshow();
        },
        this);
    m_progressLine = new SlideshowProgressLine(clock, this);
    m_progressLine->setAppearance(m_appearance.appearance());
    m_progressLine->hide();
    const auto render = [this] { scheduleRender(); };
    connect(m_model, &ViewerModel::slideshowPausedChanged, this, render);
    connect(m_model, &ViewerModel::slideshowTicksChanged, this, render);
}

// Only a video that will end by itself is left to move the slideshow on; one
// whose player failed, or that has no player, is timed like a photo.
SlideshowTick ViewerView::slideshowTick() const {
    SlideshowTick tick;
    tick.active = m_model->slideshow();
    tick.paused = m_model->slideshowPaused();
    tick.url = m_model->currentURL();
    const VideoSession* session = m_model->videoSession();
    tick.isVideo = isVideo() && session && !session->failed();
    tick.hold = m_model->slideshowInterval();
    tick.ticks = m_model->slideshowTicks();
    return tick;
}

void ViewerView::applySlideshow() {
    const SlideshowTick tick = slideshowTick();
    m_slideTimer->setTick(tick);
    const bool shown = tick.active;
    if (shown) {
        m_progressLine->setInterval(tick.hold);
        m_progressLine->setTransition(slideshowTransition(m_model->slideshowKind(), m_model->slideshowStep()).seconds);
        m_progressLine->setPaused(tick.paused);
        m_progressLine->setPhotoKey(SlideshowKey{tick.url, tick.ticks});
    }
    if (m_progressLine->isVisible() != shown) m_progressLine->setVisible(shown);
}

}  // namespace glimra
