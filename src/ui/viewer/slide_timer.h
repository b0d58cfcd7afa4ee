#pragma once
// The slideshow's wait on the current photo: one wait per SlideshowTick, and
// any change of the tick (a step, a pause or resume, a new hold time, the
// model's tick count) drops the running wait and starts a whole one. When a
// wait runs out, the slideshow is asked to move on.
//
// A video is not timed here: it moves the slideshow on when it ends. Only a
// video that will end by itself counts as one in the tick; the window gives
// `isVideo` false for a video that cannot play (undecodable, a player error)
// or that the user holds paused, so such a slide is timed by its hold and
// never stalls the slideshow.

#include <QObject>

#include <functional>

#include "platform/clock.h"
#include "ui/viewer/photo_load_key.h"

namespace glimra {

class SlideTimer : public QObject {
    Q_OBJECT
public:
    // advance: the slideshow's move to the next slide.
    SlideTimer(Clock& clock, std::function<void()> advance, QObject* parent = nullptr);

    void setTick(const SlideshowTick& tick);
    const SlideshowTick& tick() const { return m_tick; }
    // A wait is running.
    bool isWaiting() const { return m_wait.isPending(); }

private:
    void start();

    Clock& m_clock;
    std::function<void()> m_advance;
    SlideshowTick m_tick;
    TimerHandle m_wait;
};

}  // namespace glimra
