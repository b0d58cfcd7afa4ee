#include "ui/viewer/slide_timer.h"

namespace glimra {

SlideTimer::SlideTimer(Clock& clock, std::function<void()> advance, QObject* parent)
    : QObject(parent), m_clock(clock), m_advance(std::move(advance)) {}

void SlideTimer::setTick(const SlideshowTick& tick) {
    if (tick == m_tick) return;
    m_tick = tick;
    start();
}

void SlideTimer::start() {
    m_wait.cancel();
    // A paused slideshow waits for nothing; a video moves on when it ends.
    if (!m_tick.active || m_tick.paused || m_tick.isVideo) return;
    m_wait = m_clock.schedule(m_tick.hold, this, [this] { m_advance(); });
}

}  // namespace glimra
