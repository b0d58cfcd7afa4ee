/*
 * Runs a timed change between two pictures by chaining one-shot clock callbacks. Each tick asks
 * for a repaint and books the next, until the time is used up and end() settles on the incoming
 * picture. Painting derives the poses from the clock, not from a frame count, so late frames skip
 * ahead without lengthening the animation.
 */
#include "ui/viewer/photo_transition_player.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/shared/animation_curves.h"

namespace glimra {

namespace {

// Rounding of the clock's sums must not cost a frame past the end.
constexpr double kEndTolerance = 1e-9;

}  // namespace

PhotoTransitionPlayer::PhotoTransitionPlayer(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_curve(easeInOutCurve()) {}

void PhotoTransitionPlayer::start(Scene scene) {
    // The snapshot reads m_scene, so it has to be taken before the new scene replaces it.
    if (m_running) {
        // Cut in: the new change starts from the picture on screen, not from a
        // jump back to the old photo at rest.
        scene.outgoing = {snapshot(), m_scene.area};
    }
    m_scene = std::move(scene);
    // A frame still booked for the previous change would otherwise tick into this one.
    m_nextFrame.cancel();
    if (!m_scene.transition.animates()) {
        end();
        return;
    }
    m_running = true;
    m_startUptime = m_clock.uptime();
    emit frameDue();
    scheduleFrame();
}

void PhotoTransitionPlayer::stop() {
    if (!m_running) return;
    m_nextFrame.cancel();
    end();
}

void PhotoTransitionPlayer::setFrameSeconds(double seconds) {
    if (seconds > 0) m_frameSeconds = seconds;
}

void PhotoTransitionPlayer::end() {
    // Cleared before the signals, so their receivers already see progress at its end.
    m_running = false;
    // The outgoing picture is no longer needed.
    m_scene.outgoing = {};
    m_scratch = QImage();
    emit frameDue();
    emit finished();
}

void PhotoTransitionPlayer::tick() {
    if (remainingSeconds() <= kEndTolerance) {
        end();
        return;
    }
    emit frameDue();
    scheduleFrame();
}

// The last frame falls on the end itself.
void PhotoTransitionPlayer::scheduleFrame() {
    // With 0.01 s left and frames of 1/60 s, the wait is 0.01 s.
    m_nextFrame = m_clock.schedule(std::min(m_frameSeconds, remainingSeconds()), this, [this] { tick(); });
}

double PhotoTransitionPlayer::remainingSeconds() const {
    return m_scene.transition.seconds - (m_clock.uptime() - m_startUptime);
}

double PhotoTransitionPlayer::timeFraction() const {
    // Also keeps a scene of zero seconds from reaching the division below.
    if (!m_running) return 1;
    const double seconds = m_scene.transition.seconds;
    return std::clamp((m_clock.uptime() - m_startUptime) / seconds, 0.0, 1.0);
}

double PhotoTransitionPlayer::progress() const { return m_curve.valueForProgress(timeFraction()); }

TransitionPoses PhotoTransitionPlayer::poses() const {
    return transitionPoses(m_scene.transition, progress(), m_scene.outgoing.frame, m_scene.incoming.frame,
                           m_scene.direction, m_scene.devicePixelRatio);
}

void PhotoTransitionPlayer::paint(QPainter& painter) const {
    const TransitionPoses now = poses();
    // After the end the outgoing layer is empty and only the incoming one is drawn, at rest.
    if (m_running) paintLayer(painter, m_scene.outgoing, now.outgoing, &m_scratch);
    paintLayer(painter, m_scene.incoming, now.incoming, &m_scratch);
}

QImage PhotoTransitionPlayer::snapshot() const {
    const QSize device(int(std::lround(m_scene.area.width() * m_scene.devicePixelRatio)),
                       int(std::lround(m_scene.area.height() * m_scene.devicePixelRatio)));
    if (device.isEmpty()) return {};
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_scene.devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Layer frames are in canvas coordinates, so the area's corner is moved to the image's origin.
    painter.translate(-m_scene.area.topLeft());
    paint(painter);
    return image;
}

}  // namespace glimra
