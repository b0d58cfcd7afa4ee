#pragma once
// The mascot's walk: twelve pictures shown one after another every 0.15 s while
// a folder opens. The pictures are drawn once per pixel height and shared by
// every window; they are given back a minute after the last walk left the
// screen. The walk on screen has them drawn off the main thread: drawing twelve
// SVG pictures takes long enough on a busy machine to hold up the photo the
// loading screen waits for. The first picture is drawn and handed over before
// the others, so the loading screen shows the mascot at once and walks when the
// rest come. The picture on screen always follows a clock that counts only the
// time the walk was really visible, so a late timer tick skips a picture
// instead of slowing the walk, and a hidden walk resumes where it stopped.

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

#include "platform/clock.h"

namespace glimra {

class MascotArt;

// The part of each walk picture that is shown, in the picture's pixels.
inline constexpr QRectF kWalkCropRect{143, 0, 1224, 1024};
// Width over height of every walk or still picture.
inline constexpr double kWalkAspect = 1224.0 / 1024.0;
inline constexpr double kWalkFrameSeconds = 0.15;
inline constexpr int kWalkFrameCount = 12;
inline constexpr double kWalkReleaseSeconds = 60.0;
// The pixel height the pictures of a walk `height` points high are drawn at, on
// a screen of that device pixel ratio (below 1 counts as 1): drawn for the
// pixels shown, never more, since each picture drawn costs its pixels' worth.
int walkPixelHeight(double height, double pixelRatio);

// The walk clock: time of earlier runs plus the current run, if any.
struct ToloWalkPlayer {
    double played = 0;
    std::optional<double> runStart;

    friend bool operator==(const ToloWalkPlayer&, const ToloWalkPlayer&) = default;

    // Starts a run at `now` unless one runs; pauses, adding the run to `played`.
    void resume(double now);
    void pause(double now);
};

// The picture to show at `now` (0...11): a clock that reads nonsense or runs
// backwards never makes a run negative.
int walkFrameIndex(const ToloWalkPlayer& player, double now);

class ToloWalkFrames {
public:
    ToloWalkFrames(MascotArt& art, Clock& clock);

    // The walk pictures of the program, over its pictures and the system clock.
    static ToloWalkFrames& shared();

    // The pictures at that pixel height, in walk order; a picture that is missing
    // or does not draw is left out (the loop gets shorter). Cancels a pending
    // release; drawn again only when the height differs from the kept one.
    QList<QImage> frames(int pixelHeight);
    // The same without drawing on this thread: the kept pictures when they are of
    // that height (cancelling a pending release); otherwise none, and the pictures
    // are drawn in the background, once however many ask. `drawn` runs on the
    // main thread when the first picture is there (see firstFrame) and again when
    // all are, unless the context is gone by then; one call per context is kept.
    std::optional<QList<QImage>> framesOrDraw(int pixelHeight, QObject* context, std::function<void()> drawn);
    // The first picture at that height once drawn, before the others are; null
    // until then.
    QImage firstFrame(int pixelHeight) const;
    // Forgets the kept pictures now (memory pressure, tests).
    void releaseNow();
    // Forgets them after `seconds`, unless asked for frames before.
    void scheduleRelease(double seconds);

    bool holdsFrames() const { return m_decodedHeight != 0; }
    bool releasePending() const { return m_releaseTask.isPending(); }

    // A background drawing is under way (tests).
    bool drawing() const { return m_drawingHeight != 0; }

private:
    struct Waiting {
        QPointer<QObject> context;
        std::function<void()> drawn;
    };
    void keep(QList<QImage> pictures, int pixelHeight);
    // Runs the waiting calls; the last time (all pictures there) forgets them.
    void tellWaiting(bool last);

    MascotArt& m_art;
    Clock& m_clock;
    std::optional<QList<QImage>> m_decoded;
    int m_decodedHeight = 0;
    // The height being drawn in the background (0: none), and who waits for it.
    int m_drawingHeight = 0;
    int m_drawGeneration = 0;
    std::vector<Waiting> m_waiting;
    // The first picture of the drawing under way.
    QImage m_first;
    TimerHandle m_releaseTask;
    QObject m_context;
};

// The still shown instead of the walk under Reduce Motion: the loading picture
// of the appearance, cropped like the walk; null when missing.
QImage walkStillFrame(MascotArt& art, bool dark, int pixelHeight);
// The same drawn on the walk's drawing thread from the pictures in `art`'s
// folder; `drawn` gets it on the main thread unless the context is gone.
void drawWalkStill(const MascotArt& art, bool dark, int pixelHeight, QObject* context,
                   std::function<void(QImage)> drawn);

}  // namespace glimra
