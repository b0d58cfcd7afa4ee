#pragma once
// Plays an animated GIF, WebP or PNG frame by frame at the size it is shown.
// Two frames are decoded ahead, off the main thread, while the current one shows
// for its delay on the clock; no other frame is kept, so a long animation costs
// three frames at the size shown, whatever its length. It loops as the file asks.
// Pausing keeps the frame on screen and where it stands; playing again shows it
// for its delay and goes on from there. A new file shows its first frame as
// soon as it is decoded, and a load generation drops whatever the previous file
// still had on its way.

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "platform/animation_decoder.h"
#include "platform/clock.h"

class QThreadPool;

namespace glimra {

// How long a frame shows: its stored delay, where delays of 10 ms or less play
// at 100 ms as browsers do (the file layer reads them so), and 100 ms for a
// frame without a delay or with none above 0.
double framePlaybackDelay(const FrameDelays& delays);

class AnimationPlayback : public QObject {
    Q_OBJECT
public:
    struct Services {
        Clock* clock = &systemClock();
        // The frames of a file; AnimationDecoder::open in the program.
        std::function<std::unique_ptr<AnimationDecoder>(const QString& path)> open;
        // Where frames are decoded; none decodes on the calling thread.
        QThreadPool* pool = nullptr;

        // The real clock, the real decoders and a pool of their own.
        static Services standard();
    };

    explicit AnimationPlayback(Services services = Services::standard(), QObject* parent = nullptr);
    ~AnimationPlayback() override;

    // What the view shows: a new file replaces the old one and its first frame
    // comes up; then it plays, or pauses where it stands.
    void update(const QString& url, bool playing);
    // Back to nothing: the frame is cleared and the file let go.
    void stop();
    // The size frames are decoded at, in pixels (fitted, never enlarged).
    void setFrameSize(QSize pixels);

    const QString& url() const { return m_url; }
    const QImage& frame() const { return m_frame; }
    // The index of the frame shown (counted from 0 in each pass).
    int frameIndex() const { return m_frameIndex; }
    bool isRunning() const { return m_running; }
    // Raised by every start and every stop or pause.
    int generation() const { return m_generation; }
    // The picture's size in the file; empty until the first frame is decoded.
    QSize canvasSize() const { return m_canvasSize; }
    // The file gives no frame at all.
    bool failed() const { return m_failed; }
    // The last pass has ended and the last frame stays.
    bool isFinished() const { return m_decodedAll && m_ahead.empty(); }

signals:
    void frameChanged();

private:
    struct Decoded {
        QImage image;
        int index = 0;
        double delay = 0;
        // The file began again for this frame.
        bool restarted = false;
    };
    struct Loaded;

    void start();
    void pause();
    void load();
    void loaded(Loaded result);
    void scheduleNext();
    void frameDue();
    void decodeAhead();
    void show(QImage image, int index, double delay);
    template <typename Work, typename Done>
    void run(Work work, Done done);

    Services m_services;
    QString m_url;
    int m_load = 0;
    std::shared_ptr<AnimationDecoder> m_decoder;
    QSize m_size;
    QSize m_canvasSize;

    QImage m_frame;
    int m_frameIndex = 0;
    double m_frameDelay = 0;
    // When the frame shown began on the file's timeline (clock uptime).
    double m_frameTime = 0;
    // The frames after the one shown, once decoded.
    std::deque<Decoded> m_ahead;
    bool m_decoding = false;
    // No frame is left to decode: the last pass has been read.
    bool m_decodedAll = false;
    // The shown frame's time is up but the next one is still being decoded.
    bool m_due = false;
    int m_passesDone = 0;
    bool m_failed = false;

    bool m_running = false;
    int m_generation = 0;
    TimerHandle m_timer;
};

}  // namespace glimra
