#pragma once
// The video player of the program: one libmpv instance per video file. mpv
// reports from its own threads; those reports are queued to the main thread and
// leave as the player's signals there. The instance and every thread of it end
// in unload() or with the object. libmpv is opened with the first player; when
// it is missing every player fails at once.
//
// mpv is set up for one local file and nothing else: no configuration files,
// scripts, key bindings, on-screen controls, external subtitle or audio files,
// remembered positions or network lookups, and only the ISO media demuxer
// (MOV, MP4, M4V) is used, the same one that reads the file's facts.
//
// Once the file is open and before any frame is decoded, the player looks at
// its video track: one whose frames are larger than the bound fails as too
// large, and one recorded turned (a phone held upright) gets a filter that
// turns every frame upright, so each renderer draws a picture that needs no
// turning (mpv's software renderer cannot turn one and aborts the process on
// a quarter-turned frame).
//
// The picture goes through mpv's render API. mpv needs a render context before
// it sets up its video output, and an OpenGL one can only be made in the
// view's context, which comes later; so every player starts drawing images in
// software (on a thread of its own, MpvImageRenderer) and moves to the view's
// OpenGL surface when one is lent (attachGLSurface), which restarts the video
// output once, at the current position.

#include <QString>

#include <atomic>
#include <memory>

#include "platform/regular_file.h"
#include "platform/video_player.h"

struct mpv_event;
struct mpv_handle;
struct mpv_render_context;

namespace glimra {

class MpvImageRenderer;

// mpv's volume control is cubic (its gain is (volume / 100)^3): the mpv volume,
// 0 to 100, that gives the linear gain, 0 to 1. Out-of-range gains are clamped.
double mpvVolumeForGain(double gain);

class MpvPlayer final : public VideoPlayer {
    Q_OBJECT
public:
    // Where frames are drawn when a view shows them.
    enum class Renderer {
        // OpenGL in the view where the graphics hardware draws it, else software.
        automatic,
        software,
        // OpenGL whenever a context can be made, even a software rasterizer's;
        // software where none can.
        openGL,
    };

    struct Options {
        // mpv's audio output driver; empty for mpv's own choice, "null" in tests.
        QString audioOutput;
        // Draw frames for a view; off, the video is decoded and timed but drawn
        // nowhere. Drawing costs nothing while no view asks for frames.
        bool renderFrames = false;
        Renderer renderer = Renderer::automatic;
        // Frames of more pixels than this are never decoded: the file fails as
        // too large. 0 sets no bound.
        qint64 maxFramePixels = 0;
    };

    // Starts mpv paused on the file. A file that is not a readable regular file
    // fails at once (failed() follows from the event loop).
    MpvPlayer(const QString& path, Options options, QObject* parent = nullptr);
    ~MpvPlayer() override;

    bool isPlaying() const override { return m_playing; }
    void play() override;
    void pause() override;
    void seek(double seconds) override;
    bool isMuted() const override { return m_muted; }
    void setMuted(bool muted) override;
    void setVolume(double gain) override;
    std::optional<double> position() const override { return m_position; }
    void unload() override;
    DecodeFailure failure() const override { return m_failure; }

    VideoPicture picture() const override;
    bool wantsGLSurface() const override { return m_handle && m_wantsGL && !m_glSurface; }
    std::optional<QSize> displaySize() const override { return m_displaySize; }
    void setImageSize(QSize size) override;
    QImage currentImage() override;
    bool attachGLSurface(VideoGLSurface* surface) override;
    void detachGLSurface(VideoGLSurface* surface) override;
    bool renderOpenGL(unsigned framebuffer, QSize size) override;

    // An mpv instance runs (until unload or failure to start).
    bool isRunning() const { return m_handle != nullptr; }
    bool hasFailed() const { return m_failed; }
    // Frames drawn for the view, and frames drawn but replaced by a newer one
    // before the view showed them (benchmarks and diagnostics).
    quint64 framesDrawn() const;
    quint64 framesReplaced() const;
    // Starts opening libmpv off the main thread and returns at once. Opening it
    // loads a few hundred libraries, long enough to freeze the window when the
    // first player is made; asked as soon as a video may soon play. The OpenGL
    // probe follows on the main thread's next turn.
    static void prepare();
    // mpv instances alive in the process, for tests and diagnostics.
    static int liveInstances();
    // mpv's current value of a numeric or flag property ("volume", "mute",
    // "pause", "frame-drop-count"), for tests and diagnostics; none when there
    // is no such value.
    std::optional<double> mpvProperty(const char* name) const;

private:
    void start(const QString& path, const Options& options);
    void drainEvents();
    void handleEvent(const mpv_event& event);
    void handleVideoOutput(quint64 which, std::optional<qint64> value);
    void setPlayingState(bool playing);
    void reportFailure(DecodeFailure reason = DecodeFailure::corrupt);
    void prepareVideoTrack(uint64_t hook);
    void setFlag(const char* name, bool on);
    bool makeImageContext();
    void freeContext();
    void startOutputSwitch();
    void selectVideoAgain();
    void reloadAtPosition();
    void shutDown();

    mpv_handle* m_handle = nullptr;
    mpv_render_context* m_render = nullptr;
    // Exactly one of these draws while there is a render context.
    std::unique_ptr<MpvImageRenderer> m_images;
    VideoGLSurface* m_glSurface = nullptr;
    bool m_wantsGL = false;
    bool m_glHasFrame = false;
    QSize m_imageSize;
    // The last image, kept across a move between images and OpenGL.
    QImage m_lastImage;
    quint64 m_glFramesDrawn = 0;
    quint64 m_earlierFramesDrawn = 0;
    quint64 m_earlierFramesReplaced = 0;

    // Kept open while mpv plays: mpv opens the checked file through it.
    RegularFile m_file;
    bool m_playing = false;
    bool m_muted = false;
    bool m_failed = false;
    DecodeFailure m_failure = DecodeFailure::corrupt;
    qint64 m_maxFramePixels = 0;
    bool m_atEnd = false;
    std::optional<double> m_position;
    // Seeks asked for and not yet taken up by mpv; positions reported meanwhile
    // are older than the seek.
    int m_pendingSeeks = 0;

    // The video output's size as mpv last reported it, upright.
    qint64 m_outputWidth = 0;
    qint64 m_outputHeight = 0;
    std::optional<QSize> m_displaySize;
    // The video track mpv plays ("1"), to select again after a new render
    // context; mpv drops the video when its context goes.
    QByteArray m_videoTrack;
    int m_reselectsLeft = 0;
    // Between a new render context and the video's return; a file mpv ends
    // meanwhile is opened again once.
    bool m_outputSwitching = false;
    bool m_reloadedForSwitch = false;

    // Set by mpv's threads: a queued drain or frame notice is waiting.
    std::atomic<bool> m_wakeupPending{false};
    std::atomic<bool> m_framePending{false};
};

}  // namespace glimra
