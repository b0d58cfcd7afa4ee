/*
 * Drives one player and mirrors its state in fields that publish() changes and announces only when
 * the value differs. Player signals and a self-renewing timer feed the position, while duration
 * and sound arrive later from a worker. Playback wishes pass through the holds: while any is set,
 * play() only records the wish, and releasing the last one acts on it. After teardown the
 * playback, seek and volume calls return at once.
 */
#include "video/video_session.h"

#include <algorithm>
#include <cmath>

#include "platform/background_work.h"
#include "platform/video_asset.h"
#include "platform/worker_pools.h"

namespace glimra {

namespace {

constexpr double kFullVolume = 1.0;

struct VideoFacts {
    double duration = 0;
    bool hasAudio = false;
};

}  // namespace

VideoSession::Services VideoSession::Services::standard() {
    Services services;
    services.duration = [](const QString& path) { return videoDuration(path); };
    services.hasAudio = [](const QString& path) { return videoHasAudio(path); };
    return services;
}

// The player, the clock and the preferences must not be null, as they are used without a check.
// Mute and volume are applied before the signals are connected, so this setup is not reported back
// to the session.
VideoSession::VideoSession(QString url, bool muted, std::unique_ptr<VideoPlayer> player, Services services,
                           QObject* parent)
    : QObject(parent), m_url(std::move(url)), m_player(std::move(player)), m_services(std::move(services)) {
    m_isMuted = muted;
    m_volume = m_services.preferences->value(prefs::videoVolume);
    m_player->setMuted(muted);
    m_player->setVolume(m_volume);
    m_isPlayingNow = m_player->isPlaying();
    connect(m_player.get(), &VideoPlayer::playingChanged, this, &VideoSession::playerPlayingChanged);
    connect(m_player.get(), &VideoPlayer::reachedEnd, this, &VideoSession::playerReachedEnd);
    connect(m_player.get(), &VideoPlayer::failed, this, &VideoSession::playerFailed);
    followPosition();
    loadFacts();
}

VideoSession::~VideoSession() { teardown(); }

void VideoSession::loadFacts() {
    auto wanted = std::make_shared<bool>(true);
    m_factsWanted = wanted;
    runInBackground(
        metadataPool(), WorkPriority::userInitiated, this,
        [path = m_url, duration = m_services.duration, hasAudio = m_services.hasAudio] {
            VideoFacts facts;
            // Without a reader, or without an answer, the duration stays 0; without a sound reader
            // the video counts as silent, which turns setVolume and toggleMute into no-ops.
            if (duration) facts.duration = duration(path).value_or(0);
            if (hasAudio) facts.hasAudio = hasAudio(path);
            return facts;
        },
        [this, wanted](VideoFacts facts) {
            // The session object can live on after teardown, so its existence alone does not show
            // that the answer is still wanted.
            if (!*wanted) return;
            publish(m_duration, facts.duration, &VideoSession::durationChanged);
            publish(m_hasAudio, facts.hasAudio, &VideoSession::hasAudioChanged);
        });
}

// Before the duration is known only the start bounds the time (a negative time
// must not reach the player).
double VideoSession::clampedTime(double seconds) const {
    // With a duration of 12.5, a seek to 20 gives 12.5 and one to -3 gives 0.
    const double lower = std::max(seconds, 0.0);
    return m_duration > 0 ? std::min(lower, m_duration) : lower;
}

void VideoSession::play() {
    if (m_tornDown) return;
    if (!m_holds.isEmpty()) {
        m_heldWhilePlaying = true;
        return;
    }
    if (m_reachedEnd) {
        m_reachedEnd = false;
        m_player->seek(0);
        publish(m_currentTime, 0.0, &VideoSession::currentTimeChanged);
    }
    m_player->play();
}

void VideoSession::seek(double seconds) {
    if (m_tornDown || !std::isfinite(seconds)) return;
    const double target = clampedTime(seconds);
    // Clearing the end mark lets the next play() go on from the target instead of rewinding to 0.
    m_reachedEnd = false;
    publish(m_currentTime, target, &VideoSession::currentTimeChanged);
    m_player->seek(target);
}

void VideoSession::setVolume(double volume) {
    if (m_tornDown || !m_hasAudio) return;
    // NaN would survive the clamp and reach the player and the stored preference, so anything not
    // finite becomes full volume.
    if (!std::isfinite(volume)) volume = kFullVolume;
    volume = std::clamp(volume, 0.0, kFullVolume);
    publish(m_volume, volume, &VideoSession::volumeChanged);
    m_services.preferences->set(prefs::videoVolume, volume);
    m_player->setVolume(volume);
    if (volume > 0 && m_player->isMuted()) {
        // Going through setMuted also stores the mute state and runs onUnmuted.
        setMuted(false);
    } else if (volume <= 0 && !m_player->isMuted()) {
        // Silenced by the slider: not an unmute, so onUnmuted stays quiet.
        m_player->setMuted(true);
        publish(m_isMuted, true, &VideoSession::isMutedChanged);
        m_services.preferences->set(prefs::videoMuted, true);
    }
}

void VideoSession::setMuted(bool muted) {
    if (m_tornDown) return;
    m_player->setMuted(muted);
    publish(m_isMuted, muted, &VideoSession::isMutedChanged);
    m_services.preferences->set(prefs::videoMuted, muted);
    if (!muted && onUnmuted) onUnmuted();
}

void VideoSession::toggleMute() {
    if (m_tornDown || !m_hasAudio) return;
    if (m_player->isMuted() && m_volume <= 0) {
        // Unmuting alone would stay silent at volume 0. setVolume raises the volume and, finding
        // the player muted, unmutes it as well.
        setVolume(kFullVolume);
    } else {
        setMuted(!m_player->isMuted());
    }
}

// Only the change from no hold to one records whether the video played. If it plays and both holds
// are set, the second leaves the flag alone, since the player is already paused by then; releasing
// one does nothing and releasing the other plays. The set is kept up to date even after teardown.
void VideoSession::setHold(Hold hold, bool on) {
    const bool wasEmpty = m_holds.isEmpty();
    if (on) {
        m_holds.insert(hold);
    } else {
        m_holds.remove(hold);
    }
    if (m_tornDown) return;
    if (!m_holds.isEmpty() && wasEmpty) {
        m_heldWhilePlaying = m_player->isPlaying();
        m_player->pause();
    } else if (m_holds.isEmpty() && !wasEmpty && m_heldWhilePlaying) {
        m_heldWhilePlaying = false;
        play();
    }
}

void VideoSession::togglePlayback() {
    if (m_tornDown) return;
    if (m_player->isPlaying()) {
        m_heldWhilePlaying = false;
        m_player->pause();
    } else if (!m_holds.isEmpty() && m_heldWhilePlaying) {
        m_heldWhilePlaying = false;
        m_player->pause();
    } else {
        play();
    }
}

void VideoSession::teardown() {
    if (m_tornDown) return;
    m_player->pause();
    m_timeTick.cancel();
    // Disconnecting before unload keeps signals sent during the unload from reaching the session,
    // and m_tornDown is set only at the end, so a second call, such as the destructor's, returns
    // early.
    disconnect(m_player.get(), nullptr, this, nullptr);
    *m_factsWanted = false;
    onFinished = nullptr;
    onUnmuted = nullptr;
    m_player->unload();
    m_tornDown = true;
}

void VideoSession::playerPlayingChanged(bool playing) {
    publish(m_isPlayingNow, playing, &VideoSession::isPlayingNowChanged);
    // Publishing here gives the exact place of a pause without waiting for a tick; followPosition
    // then starts or cancels the timer from the state just stored.
    publishPosition();
    followPosition();
}

void VideoSession::playerReachedEnd() {
    m_reachedEnd = true;
    publishPosition();
    // The callback runs last, when the end mark and the position are already up to date for
    // whoever it calls.
    if (onFinished) onFinished();
}

// An unplayable file ends the session's playback the way an end does, so a
// slideshow does not wait on it for ever.
void VideoSession::playerFailed() {
    publish(m_failed, true, &VideoSession::failedChanged);
    publish(m_isPlayingNow, false, &VideoSession::isPlayingNowChanged);
    followPosition();
    if (onFinished) onFinished();
}

void VideoSession::publishPosition() {
    const std::optional<double> position = m_player->position();
    // A player without a usable position leaves the last published time standing.
    if (!position || !std::isfinite(*position)) return;
    publish(m_currentTime, clampedTime(*position), &VideoSession::currentTimeChanged);
}

// Runs the position update while the video plays; stops it otherwise.
void VideoSession::followPosition() {
    if (!m_isPlayingNow || m_tornDown) {
        m_timeTick.cancel();
        return;
    }
    // Each tick schedules the next, and player signals call this too; without the check they would
    // restart the pending wait and delay the update.
    if (m_timeTick.isPending()) return;
    m_timeTick = m_services.clock->schedule(kTimeUpdateSeconds, this, [this] {
        publishPosition();
        followPosition();
    });
}

}  // namespace glimra
