#pragma once
// The player of the video a window shows, and what its views show of it
// (position, duration, playing, muted, volume, whether there is sound). Holds keep
// it paused while the application is in the background or a slideshow is paused,
// and let it play on afterwards only when it was playing. The session knows
// nothing of its model; the model sets onFinished and onUnmuted.

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "platform/clock.h"
#include "platform/preferences.h"
#include "platform/video_player.h"

namespace glimra {

class VideoSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY isMutedChanged)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool isPlayingNow READ isPlayingNow NOTIFY isPlayingNowChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(bool hasAudio READ hasAudio NOTIFY hasAudioChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)

public:
    enum class Hold { slideshowPaused, inactive };

    // The position is published this often while the video plays, and no more.
    static constexpr double kTimeUpdateSeconds = 0.1;

    struct Services {
        Clock* clock = &systemClock();
        // Where the volume and the mute state the user chose are kept.
        Preferences* preferences = &Preferences::shared();
        // The file's duration (none unless finite and positive) and whether it has
        // sound; blocking, run off the main thread.
        std::function<std::optional<double>(const QString& path)> duration;
        std::function<bool(const QString& path)> hasAudio;

        // The real clock and the video facts read through FFmpeg.
        static Services standard();
    };

    // Created paused with the mute state and the stored volume; starts reading
    // the duration and whether there is sound.
    VideoSession(QString url, bool muted, std::unique_ptr<VideoPlayer> player,
                 Services services = Services::standard(), QObject* parent = nullptr);
    ~VideoSession() override;

    const QString& url() const { return m_url; }
    VideoPlayer* player() const { return m_player.get(); }
    const QSet<Hold>& holds() const { return m_holds; }
    bool heldWhilePlaying() const { return m_heldWhilePlaying; }
    void setHeldWhilePlaying(bool held) { m_heldWhilePlaying = held; }
    bool reachedEnd() const { return m_reachedEnd; }
    bool isTornDown() const { return m_tornDown; }

    bool isMuted() const { return m_isMuted; }
    double currentTime() const { return m_currentTime; }
    // 0 until known; stays 0 when it cannot be read.
    double duration() const { return m_duration; }
    // Playing or about to play.
    bool isPlayingNow() const { return m_isPlayingNow; }
    double volume() const { return m_volume; }
    // True until the file's tracks are known.
    bool hasAudio() const { return m_hasAudio; }
    // The file could not be opened or played; the session plays nothing.
    bool failed() const { return m_failed; }
    // Why, once failed: frames too large to play, an unreadable or vanished
    // file, or anything else (corrupt).
    std::optional<DecodeFailure> failure() const {
        return m_failed ? std::optional<DecodeFailure>(m_player->failure()) : std::nullopt;
    }

    // Run when playback reaches the end (or the file turns out unplayable, so
    // that a slideshow moves on), and whenever the user unmutes.
    std::function<void()> onFinished;
    std::function<void()> onUnmuted;

    // While held only remembers the wish; after the end starts from the beginning.
    void play();
    // Clamped to 0 ... duration (when known); lands exactly.
    void seek(double seconds);
    // Nothing without sound. 0 mutes; above 0 unmutes a muted video.
    void setVolume(double volume);
    void setMuted(bool muted);
    // Nothing without sound. Unmuting at volume 0 sets the volume to 1.
    void toggleMute();
    // The first hold pauses (remembering whether it was playing); releasing the
    // last plays again when it was.
    void setHold(Hold hold, bool on);
    // Play/pause of the bar's button and the Space key. A pause while held keeps
    // the video paused after the holds end.
    void togglePlayback();
    // Pauses, stops observing the player, drops the actions and stops the player
    // for good; the session stays as an empty shell that plays nothing.
    void teardown();

signals:
    void isMutedChanged();
    void currentTimeChanged();
    void durationChanged();
    void isPlayingNowChanged();
    void volumeChanged();
    void hasAudioChanged();
    void failedChanged();

private:
    template <typename T>
    void publish(T& field, T value, void (VideoSession::*changed)()) {
        if (field == value) return;
        field = value;
        emit(this->*changed)();
    }
    double clampedTime(double seconds) const;
    void playerPlayingChanged(bool playing);
    void playerReachedEnd();
    void playerFailed();
    void publishPosition();
    void followPosition();
    void loadFacts();

    QString m_url;
    std::unique_ptr<VideoPlayer> m_player;
    Services m_services;

    bool m_isMuted = false;
    double m_currentTime = 0;
    double m_duration = 0;
    bool m_isPlayingNow = false;
    double m_volume = 1.0;
    bool m_hasAudio = true;
    bool m_failed = false;

    bool m_reachedEnd = false;
    QSet<Hold> m_holds;
    bool m_heldWhilePlaying = false;
    bool m_tornDown = false;
    // The periodic position update, running while the video plays.
    TimerHandle m_timeTick;
    // Cleared by teardown: the facts read in the background are then dropped.
    std::shared_ptr<bool> m_factsWanted;
};

inline size_t qHash(VideoSession::Hold hold, size_t seed = 0) { return ::qHash(int(hold), seed); }

}  // namespace glimra
