#pragma once
// The platform player behind a video session, as a small interface so the
// session's rules can be tested against a fake (FakeVideoPlayer) and run on mpv
// in the program (MpvPlayer). Main thread only; what the player reports comes
// back through the signals, on the main thread.

#include <QImage>
#include <QObject>
#include <QSize>

#include <optional>

namespace glimra {

class VideoPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~VideoPlayer() override = default;

    // Playing or about to play (the rate is not 0). Follows play() and pause()
    // at once; the player itself only stops at the end of the file or on failure.
    virtual bool isPlaying() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Exact seek to the position in seconds.
    virtual void seek(double seconds) = 0;
    virtual bool isMuted() const = 0;
    virtual void setMuted(bool muted) = 0;
    // Linear gain, 0 (silent) to 1 (the file's own level).
    virtual void setVolume(double gain) = 0;
    // The playback position in seconds as last reported; none before the file
    // has started.
    virtual std::optional<double> position() const = 0;
    // Drops the file and stops the player for good; it plays nothing afterwards.
    virtual void unload() = 0;

    // The current frame drawn into an image of the size, for an on-screen view;
    // null when the player draws no frames.
    virtual QImage renderFrame(QSize) { return {}; }

signals:
    // The player stopped by itself (end, failure) or started or stopped on request.
    void playingChanged(bool playing);
    // Playback reached the end of the file; the player pauses on the last frame.
    void reachedEnd();
    // The file cannot be opened or played; the player plays nothing any more.
    void failed();
    // A new frame is ready for renderFrame.
    void frameReady();
};

}  // namespace glimra
