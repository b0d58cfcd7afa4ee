#include "ui/viewer/slideshow_progress_line.h"

#include <QPainter>
#include <QShowEvent>

#include <algorithm>
#include <cmath>

#include "ui/shared/accessible_roles.h"
#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

// Redraws follow the display without Reduce Motion.
constexpr double kFrameSeconds = 1.0 / 60;

}  // namespace

SlideshowProgressLine::SlideshowProgressLine(Clock& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_appearance(this), m_progress(SlideshowProgress::startingAt(clock.uptime())) {
    // Decoration: nothing for assistive technology to read or reach.
    hideFromAccessibility(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void SlideshowProgressLine::setPhotoKey(const SlideshowKey& key) {
    if (key == m_key) return;
    m_key = key;
    restart();  // paused or not
}

void SlideshowProgressLine::setInterval(double seconds) {
    if (seconds == m_interval) return;
    m_interval = seconds;
    redrawBar();
}

void SlideshowProgressLine::setPaused(bool paused) {
    if (paused == m_paused) return;
    m_paused = paused;
    if (paused) {
        m_progress.freeze(m_clock.uptime());
        redrawBar();
    } else if (m_progress.frozen) {
        // The slide timer waits a whole hold time again after a pause; so does the bar.
        restart();
    } else {
        redrawBar();
    }
}

void SlideshowProgressLine::setTransition(double seconds) {
    if (seconds == m_transition) return;
    m_transition = seconds;
    redrawBar();
}

double SlideshowProgressLine::drawnElapsed() const {
    const double at = slideshowProgressDrawnAt(m_clock.uptime(), m_progress.start, m_interval, reduceMotion());
    return m_progress.elapsed(at);
}

double SlideshowProgressLine::shownFraction() const { return slideshowProgressFraction(drawnElapsed(), m_interval); }

bool SlideshowProgressLine::barShown() const { return slideshowProgressShown(drawnElapsed(), m_transition); }

QRectF SlideshowProgressLine::barRect() const {
    return slideshowProgressBar(QRectF(rect()), shownFraction(), layoutDirection());
}

void SlideshowProgressLine::restart() {
    m_progress = SlideshowProgress::startingAt(m_clock.uptime());
    m_nextFrame.cancel();
    redrawBar();
}

void SlideshowProgressLine::redrawBar() {
    const QRectF strip = slideshowProgressBar(QRectF(rect()), 1, layoutDirection());
    update(strip.toAlignedRect());
    scheduleFrame();
}

void SlideshowProgressLine::scheduleFrame() {
    if (m_nextFrame.isPending()) return;
    const double elapsed = drawnElapsed();
    // Nothing moves once the bar is shown and full, while a pause holds it, or
    // (without Reduce Motion) while the slideshow is paused at all.
    const bool settled = elapsed >= std::max(m_interval, m_transition);
    const bool still = m_progress.frozen || (m_paused && !reduceMotion());
    if (!isVisible() || settled || still) return;

    double wait = kFrameSeconds;
    if (reduceMotion()) {
        const double now = m_clock.uptime();
        const double step = slideshowProgressStepSeconds(m_interval);
        const double drawn = slideshowProgressDrawnAt(now, m_progress.start, m_interval, true);
        wait = std::max(0.0, drawn + step - now);
    }
    m_nextFrame = m_clock.schedule(wait, this, [this] { redrawBar(); });
}

void SlideshowProgressLine::paintEvent(QPaintEvent*) {
    scheduleFrame();  // a change of Reduce Motion repaints; the redraws follow it
    if (!barShown()) return;
    const QRectF bar = barRect();
    if (bar.isEmpty()) return;
    QPainter painter(this);
    painter.fillRect(bar, withOpacity(SystemColours::accent(), kBarOpacity));
}

void SlideshowProgressLine::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    // Appearing starts a count; a line that appears paused holds it at once.
    restart();
    if (m_paused) m_progress.freeze(m_clock.uptime());
}

void SlideshowProgressLine::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_nextFrame.cancel();
}

void SlideshowProgressLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

}  // namespace glimra
