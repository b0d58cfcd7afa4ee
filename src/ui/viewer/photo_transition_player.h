#pragma once
// Plays one change of photo on the canvas: holds the two renditions, measures
// the animation on the clock and paints the moment the clock says. The canvas
// starts it when it swaps a photo in, repaints on frameDue() and, while
// isRunning(), paints through it instead of its resting photo.

#include <QEasingCurve>
#include <QObject>

#include "platform/clock.h"
#include "ui/viewer/photo_transition_painter.h"

namespace glimra {

class PhotoTransitionPlayer : public QObject {
    Q_OBJECT
public:
    // Repaints are asked for at the display's usual rate unless told the display's own.
    static constexpr double kFrameSeconds = 1.0 / 60;

    struct Scene {
        TransitionLayer outgoing;
        TransitionLayer incoming;
        PhotoTransition transition;
        // The canvas. A change that cuts into a running one starts from what
        // shows in it at that moment.
        QRectF area;
        double devicePixelRatio = 1;
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };

    explicit PhotoTransitionPlayer(Clock& clock = systemClock(), QObject* parent = nullptr);

    // Starts the change; one that does not animate ends at once (finished()).
    void start(Scene scene);
    // Ends at once on the incoming picture.
    void stop();
    // The time between repaints: the display's refresh period.
    void setFrameSeconds(double seconds);
    double frameSeconds() const { return m_frameSeconds; }

    bool isRunning() const { return m_running; }
    // Share of the animation's time gone (0...1) and the eased progress of the pictures.
    double timeFraction() const;
    double progress() const;
    TransitionPoses poses() const;
    const Scene& scene() const { return m_scene; }

    // The moment the clock says, over whatever the painter has drawn.
    void paint(QPainter& painter) const;
    // That moment alone on a clear picture the size of the area.
    QImage snapshot() const;

signals:
    // Time for a repaint.
    void frameDue();
    void finished();

private:
    void tick();
    void scheduleFrame();
    double remainingSeconds() const;
    void end();

    Clock& m_clock;
    QEasingCurve m_curve;
    Scene m_scene;
    double m_startUptime = 0;
    double m_frameSeconds = kFrameSeconds;
    bool m_running = false;
    TimerHandle m_nextFrame;
    // The flip's working picture, kept while the change runs.
    mutable QImage m_scratch;
};

}  // namespace glimra
