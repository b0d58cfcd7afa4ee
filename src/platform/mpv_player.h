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

#include <QString>

#include <atomic>

#include "platform/regular_file.h"
#include "platform/video_player.h"

struct mpv_event;
struct mpv_handle;
struct mpv_render_context;

namespace glimra {

// mpv's volume control is cubic (its gain is (volume / 100)^3): the mpv volume,
// 0 to 100, that gives the linear gain, 0 to 1. Out-of-range gains are clamped.
double mpvVolumeForGain(double gain);

class MpvPlayer final : public VideoPlayer {
    Q_OBJECT
public:
    struct Options {
        // mpv's audio output driver; empty for mpv's own choice, "null" in tests.
        QString audioOutput;
        // Draw frames for renderFrame() through mpv's software render API; off,
        // the video is decoded and timed but drawn nowhere.
        bool renderFrames = false;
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
    QImage renderFrame(QSize size) override;

    // An mpv instance runs (until unload or failure to start).
    bool isRunning() const { return m_handle != nullptr; }
    bool hasFailed() const { return m_failed; }
    // Starts opening libmpv off the main thread and returns at once. Opening it
    // loads a few hundred libraries, long enough to freeze the window when the
    // first player is made; asked as soon as a video may soon play.
    static void prepare();
    // mpv instances alive in the process, for tests and diagnostics.
    static int liveInstances();
    // mpv's current value of a numeric or flag property ("volume", "mute",
    // "pause"), for tests and diagnostics; none when there is no such value.
    std::optional<double> mpvProperty(const char* name) const;

private:
    void start(const QString& path, const Options& options);
    void drainEvents();
    void handleEvent(const mpv_event& event);
    void setPlayingState(bool playing);
    void reportFailure();
    void setFlag(const char* name, bool on);
    void shutDown();

    mpv_handle* m_handle = nullptr;
    mpv_render_context* m_render = nullptr;
    // Kept open while mpv plays: mpv opens the checked file through it.
    RegularFile m_file;
    bool m_playing = false;
    bool m_muted = false;
    bool m_failed = false;
    bool m_atEnd = false;
    std::optional<double> m_position;
    // Seeks asked for and not yet taken up by mpv; positions reported meanwhile
    // are older than the seek.
    int m_pendingSeeks = 0;
    // Set by mpv's threads: a queued drain or frame notice is waiting.
    std::atomic<bool> m_wakeupPending{false};
    std::atomic<bool> m_framePending{false};
};

}  // namespace glimra
