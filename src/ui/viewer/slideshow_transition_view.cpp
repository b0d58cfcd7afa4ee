/*
 * Overlays the canvas while its player runs: play starts the player and shows the widget, and the
 * player's finished signal or a call to stop hides it again.
 */
#include "ui/viewer/slideshow_transition_view.h"

#include <QPainter>

namespace glimra {

SlideshowTransitionView::SlideshowTransitionView(Clock& clock, QWidget* parent) : QWidget(parent), m_player(clock) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt no longer clears the background first, so paintEvent has to cover the whole rectangle;
    // its black fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    connect(&m_player, &PhotoTransitionPlayer::frameDue, this, qOverload<>(&QWidget::update));
    connect(&m_player, &PhotoTransitionPlayer::finished, this, &QWidget::hide);
}

void SlideshowTransitionView::play(PhotoTransitionPlayer::Scene scene) {
    m_player.start(std::move(scene));
    if (!m_player.isRunning()) return;
    show();
    update();
}

void SlideshowTransitionView::stop() {
    m_player.stop();
    hide();
}

void SlideshowTransitionView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    m_player.paint(painter);
}

}  // namespace glimra
