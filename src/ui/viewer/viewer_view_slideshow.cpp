// The slideshow in the window: the slide timer that moves it on when an item's
// time is up, the progress line that counts that time down, the control capsule
// and the pause badge, and the idle hiding of the bars and the pointer.

#include <QGraphicsOpacityEffect>
#include <QPointer>

#include "model/viewer_model.h"
#include "platform/preferences.h"
#include "ui/viewer/bar_auto_hide.h"
#include "ui/viewer/photo_canvas.h"
#include "ui/viewer/photo_transition.h"
#include "ui/viewer/slide_timer.h"
#include "ui/viewer/slideshow_controls.h"
#include "ui/viewer/slideshow_transition_view.h"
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
    m_transitionView = new SlideshowTransitionView(clock, this);
    connect(this, &ViewerView::photoShown, this, [this] { slideShown(); });
    connect(m_model, &ViewerModel::slideshowChanged, this, [this] {
        m_lastSlide.reset();
        m_transitionView->stop();
        if (m_model->slideshow()) rememberSlide();
    });
    m_progressLine = new SlideshowProgressLine(clock, this);
    m_progressLine->setAppearance(m_appearance.appearance());
    m_progressLine->hide();
    const auto render = [this] { scheduleRender(); };
    connect(m_model, &ViewerModel::slideshowPausedChanged, this, render);
    connect(m_model, &ViewerModel::slideshowTicksChanged, this, render);
    // A new time per photo from the Settings window or the slideshow menu
    // restarts the slide timer with it.
    m_model->services().preferences->onChange(prefs::slideshowInterval, this, render);

    BarAutoHide::Sources sources;
    sources.slideshow = [this] { return m_model->slideshow(); };
    sources.toolFocused = [this] { return m_model->focusedTool().has_value(); };
    sources.contextMenuOpen = [this] { return m_model->contextMenuOpen(); };
    sources.reduceMotion = [this] { return traits().reduceMotion; };
    m_barAutoHide = new BarAutoHide(clock, sources, this);
    connect(m_model, &ViewerModel::slideshowChanged, m_barAutoHide,
            [this] { m_barAutoHide->slideshowChanged(m_model->slideshow()); });
    connect(m_model, &ViewerModel::focusedToolChanged, m_barAutoHide,
            [this] { m_barAutoHide->focusedToolChanged(m_model->focusedTool().has_value()); });
    connect(m_barAutoHide, &BarAutoHide::barVisibleChanged, this, [this](bool visible) {
        m_barVisible = visible;
        layoutOverlays();
        applyNavigationArrows();
    });
    connect(m_barAutoHide, &BarAutoHide::barOpacityChanged, this, [this](double opacity) { barOpacityChanged(opacity); });
    // The canvas sets a cursor of its own for the pointer over the photo, which
    // would win over the view's: it follows too.
    connect(m_barAutoHide, &BarAutoHide::pointerHiddenChanged, this, [this](bool hidden) {
        if (hidden) setCursor(Qt::BlankCursor);
        else unsetCursor();
        m_canvas->setCursor(hoverCursor());
    });
}

void ViewerView::buildSlideshowOverlays() {
    const QPointer<ViewerModel> model(m_model);
    SlideshowControlActions actions;
    actions.navigate = [model](int delta) {
        if (model) model->run(delta > 0 ? Command::nextPhoto : Command::previousPhoto);
    };
    // Each button is its command: nothing answers behind a question.
    actions.togglePause = [model] {
        if (model && model->slideshow()) model->run(Command::playPause);
    };
    actions.stop = [model] {
        if (model) model->run(Command::leaveSlideshow);
    };
    m_slideshowControls = new SlideshowControls(std::move(actions), m_appearance.appearance(), this);
    m_slideshowControls->setGraphicsEffect(new QGraphicsOpacityEffect(m_slideshowControls));
    setOverlay(Overlay::slideshowControls, m_slideshowControls);
    connect(m_slideshowControls, &SlideshowControls::hoveredChanged, m_barAutoHide,
            [this](bool inside) { m_barAutoHide->setBarHovered(inside); });
    m_slideshowBadge = new SlideshowBadge(m_appearance.appearance(), m_clock, this);
    setOverlay(Overlay::slideshowIndicator, m_slideshowBadge);

    const auto follow = [this] {
        m_slideshowControls->setPaused(m_model->slideshowPaused());
        m_slideshowControls->setHeld(!m_model->commandState(Command::leaveSlideshow).enabled);
        m_slideshowBadge->setSymbol(m_model->slideshowIndicator());
    };
    connect(m_model, &ViewerModel::slideshowPausedChanged, this, follow);
    connect(m_model, &ViewerModel::commandStatesChanged, this, follow);
    connect(m_model, &ViewerModel::slideshowIndicatorChanged, this, follow);
    connect(m_model, &ViewerModel::cropSessionChanged, this, follow);
    follow();
}

void ViewerView::rememberSlide() {
    if (!image() || isVideo()) {
        m_lastSlide.reset();
        return;
    }
    m_lastSlide = image();
}

// A new photo on the canvas during a slideshow comes in as the slideshow's kind
// says, from the one it replaces.
void ViewerView::slideShown() {
    if (!m_model->slideshow()) return;
    const std::optional<DecodedImage> outgoing = m_lastSlide;
    rememberSlide();
    if (!outgoing || !m_lastSlide) {
        m_transitionView->stop();
        return;
    }
    PhotoChange change;
    change.slideshow = true;
    change.slideshowKind = m_model->slideshowKind();
    change.slideshowStep = m_model->slideshowStep();
    change.reduceMotion = traits().reduceMotion;
    change.photoTransitionSetting = m_services.preferences->value(prefs::photoTransition);
    // Both fitted to the canvas as it is now (the bars leave as a slideshow
    // starts), as screen-sized renditions.
    const QSizeF canvas = canvasSize();
    const double ratio = devicePixelRatioF();
    const auto fitted = [canvas](const DecodedImage& image) {
        return zoom::fittedImageRect(image.size, canvas, 0, false);
    };
    PhotoTransitionPlayer::Scene scene;
    scene.outgoing = transitionLayer(outgoing->bitmap, fitted(*outgoing), ratio);
    scene.incoming = transitionLayer(m_lastSlide->bitmap, fitted(*m_lastSlide), ratio);
    scene.transition = photoTransition(change);
    scene.area = QRectF(QPointF(), canvas);
    scene.devicePixelRatio = ratio;
    scene.direction = layoutDirection();
    m_transitionView->setGeometry(m_canvas->geometry());
    m_transitionView->play(std::move(scene));
}

void ViewerView::barOpacityChanged(double opacity) {
    m_barOpacity = opacity;
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_slideshowControls->graphicsEffect())) {
        effect->setOpacity(opacity);
    }
    layoutOverlays();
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
        // The count starts when the photo is on screen, not when its load starts.
        m_progressLine->setPhotoKey(SlideshowKey{shownURL(), tick.ticks});
    }
    if (m_progressLine->isVisible() != shown) m_progressLine->setVisible(shown);
}

}  // namespace glimra
