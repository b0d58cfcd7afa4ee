#pragma once
// The thin accent bar along the bottom of the canvas that fills over the
// current photo's hold time during a slideshow. It restarts on every new
// photo key and on resume, holds still while paused, stays out of sight while
// the photo comes in, and moves in tenths with Reduce Motion. It takes no
// clicks and is not spoken.

#include <QWidget>

#include "platform/clock.h"
#include "ui/shared/appearance_follower.h"
#include "ui/viewer/photo_load_key.h"
#include "ui/viewer/slideshow_progress.h"

namespace glimra {

class SlideshowProgressLine : public QWidget {
    Q_OBJECT
public:
    static constexpr double kBarOpacity = 0.45;

    explicit SlideshowProgressLine(Clock& clock = systemClock(), QWidget* parent = nullptr);

    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }

    // The photo being timed: a different key starts the count again.
    void setPhotoKey(const SlideshowKey& key);
    // The photo's hold time in seconds.
    void setInterval(double seconds);
    void setPaused(bool paused);
    // How long the bar stays hidden at the start of a photo.
    void setTransition(double seconds);

    const SlideshowProgress& progress() const { return m_progress; }
    // What the bar shows at the clock's time.
    double shownFraction() const;
    bool barShown() const;
    QRectF barRect() const;
    // A redraw is scheduled.
    bool isTicking() const { return m_nextFrame.isPending(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool reduceMotion() const { return m_appearance.traits().reduceMotion; }
    double drawnElapsed() const;
    void restart();
    // Keeps the redraws going while the bar can still change, and only then.
    void scheduleFrame();
    void redrawBar();

    Clock& m_clock;
    AppearanceFollower m_appearance;
    SlideshowKey m_key;
    double m_interval = 0;
    bool m_paused = false;
    double m_transition = 0;
    SlideshowProgress m_progress;
    TimerHandle m_nextFrame;
};

}  // namespace glimra
