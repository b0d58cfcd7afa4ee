/*
 * Turns input events into two outputs: whether the bars show, and an opacity computed from the
 * clock on request. Events that bring the bars back go through scheduleBarHide, which also starts
 * the idle time; idleTimeUp then hides them unless something holds them. Visibility changes in
 * setBarVisible alone, and the frame timer merely announces opacities, so a late frame cannot
 * distort the fade.
 */
#include "ui/viewer/bar_auto_hide.h"

#include <algorithm>

#include "ui/shared/animation_curves.h"

namespace glimra {

namespace {

// Rounding of the clock's sums must not cost a frame past the fade's end.
constexpr double kEndTolerance = 1e-9;

// A source that was not supplied counts as "no".
bool ask(const std::function<bool()>& source) { return source && source(); }

}  // namespace

BarAutoHide::BarAutoHide(Clock& clock, Sources sources, QObject* parent)
    : QObject(parent), m_clock(clock), m_sources(std::move(sources)), m_curve(easeInOutCurve()) {}

void BarAutoHide::scheduleBarHide() {
    if (!m_barVisible) setBarVisible(true, true);
    m_idle = m_clock.schedule(kIdleSeconds, this, [this] { idleTimeUp(); });
}

void BarAutoHide::pointerMoved() {
    setPointerHidden(false);
    scheduleBarHide();
}

void BarAutoHide::setBarHovered(bool inside) {
    m_barHovered = inside;
    if (!inside) scheduleBarHide();
}

void BarAutoHide::focusedToolChanged(bool onATool) {
    if (onATool) scheduleBarHide();
}

void BarAutoHide::slideshowChanged(bool running) {
    if (running) {
        scheduleBarHide();
        return;
    }
    // Leaving a slideshow shows everything at once and forgets the idle time;
    // outside a slideshow the pointer is never hidden.
    m_idle.cancel();
    setBarVisible(true, false);
    setPointerHidden(false);
}

void BarAutoHide::idleTimeUp() {
    // Nothing is rescheduled here: held bars stay until another event starts the idle time anew.
    if (m_barHovered || ask(m_sources.contextMenuOpen) || ask(m_sources.toolFocused)) return;
    setBarVisible(false, true);
    if (ask(m_sources.slideshow)) setPointerHidden(true);
}

void BarAutoHide::setBarVisible(bool visible, bool fade) {
    if (visible == m_barVisible) return;
    // Must be read before m_barVisible flips, because barOpacity() takes its target from it. Bars
    // turned back at opacity 0.4 fade from 0.4 to 1, without a jump.
    const double from = barOpacity();
    m_barVisible = visible;
    m_fadeFrame.cancel();
    m_fading = fade && !ask(m_sources.reduceMotion);
    if (m_fading) {
        m_fadeStart = m_clock.uptime();
        m_fadeFrom = from;
        scheduleFadeFrame();
    }
    emit barVisibleChanged(visible);
    emit barOpacityChanged(barOpacity());
}

double BarAutoHide::fadeRemaining() const { return kFadeSeconds - (m_clock.uptime() - m_fadeStart); }

// The last frame falls on the fade's end itself, so the bars settle exactly.
void BarAutoHide::scheduleFadeFrame() {
    m_fadeFrame = m_clock.schedule(std::min(kFrameSeconds, fadeRemaining()), this, [this] { fadeFrame(); });
}

void BarAutoHide::fadeFrame() {
    // Cleared before the signal, so the last frame reports the exact target and schedules no
    // successor.
    if (!isFading()) m_fading = false;
    emit barOpacityChanged(barOpacity());
    if (m_fading) scheduleFadeFrame();
}

bool BarAutoHide::isFading() const { return m_fading && fadeRemaining() > kEndTolerance; }

double BarAutoHide::barOpacity() const {
    const double target = m_barVisible ? 1 : 0;
    if (!isFading()) return target;
    const double share = std::clamp((m_clock.uptime() - m_fadeStart) / kFadeSeconds, 0.0, 1.0);
    // Fading out from 1, a curve value of 0.25 gives 1 + (0 - 1) * 0.25 = 0.75.
    return m_fadeFrom + (target - m_fadeFrom) * m_curve.valueForProgress(share);
}

void BarAutoHide::setPointerHidden(bool hidden) {
    if (hidden == m_pointerHidden) return;
    m_pointerHidden = hidden;
    emit pointerHiddenChanged(hidden);
}

}  // namespace glimra
