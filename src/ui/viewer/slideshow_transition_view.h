#pragma once
// The change of photo in a slideshow, played over the canvas: the outgoing and
// the incoming picture as the slideshow's kind moves them, on the slideshow's
// black ground, from screen-sized renditions. It shows only while a change
// runs and takes no clicks.

#include <QWidget>

#include "ui/viewer/photo_transition_player.h"

namespace glimra {

class SlideshowTransitionView : public QWidget {
    Q_OBJECT
public:
    explicit SlideshowTransitionView(Clock& clock, QWidget* parent = nullptr);

    // Plays the change from what was shown to what is shown now; a change that
    // does not animate shows nothing.
    void play(PhotoTransitionPlayer::Scene scene);
    void stop();
    const PhotoTransitionPlayer& player() const { return m_player; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PhotoTransitionPlayer m_player;
};

}  // namespace glimra
