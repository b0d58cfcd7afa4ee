/*
 * Follows the window's current file and keeps at most one installed video session. load drops what
 * the previous file had pending, publishes a default MediaInfo, then chooses by extension: a video
 * gets a duration read and a delayed start, an animated format a read of its facts, and other
 * files stay at the default. Results come back later through callbacks that compare their path
 * with m_mediaURL, so that field is set before work starts.
 */
#include "model/media_session.h"

#include "media/media_extensions.h"
#include "platform/background_work.h"
#include "platform/file_paths.h"
#include "platform/preferences.h"
#include "platform/worker_pools.h"
#include "video/video_preferences.h"

namespace glimra {

MediaSession::MediaSession(const ModelServices& services, Window window, QObject* parent)
    : QObject(parent), m_services(services), m_window(std::move(window)), m_videoScheduler(*services.clock) {}

void MediaSession::load(const std::optional<QString>& url) {
    if (url == m_mediaURL) return;
    m_mediaURL = url;
    // The running read's callback shares this flag. Clearing it drops the result even if the
    // window leaves the file and returns before the read ends, when the path check alone would
    // accept it.
    if (m_mediaTask) *m_mediaTask = false;
    m_mediaTask.reset();
    // Each new file starts from the reduce-motion setting, so a pause set on the previous file
    // does not carry over.
    setAnimationPaused(m_services.reduceMotion && m_services.reduceMotion());
    setCurrentMedia(MediaInfo{});
    stopVideo();
    if (!url) return;

    const QString extension = lowercasedExtension(fileNameOf(*url));
    if (isVideoExtension(extension)) {
        setCurrentMedia({MediaKind::video, 1, 0});
        scheduleVideoStart(*url);
        return;
    }
    if (!animatedExtensions().contains(extension)) return;
    // Counts as a photo until its frames are known.
    auto task = std::make_shared<bool>(true);
    m_mediaTask = task;
    runInBackground(
        metadataPool(), WorkPriority::userInitiated, this,
        [read = m_services.readAnimationFacts, path = *url] { return read ? read(path) : readAnimationFacts(path); },
        [this, task, path = *url](MediaInfo facts) {
            if (!*task || m_mediaURL != path) return;
            setCurrentMedia(facts);
        });
}

void MediaSession::stopVideo() {
    m_videoScheduler.cancel();
    if (m_videoSession) {
        m_videoSession->teardown();
        setVideoSession(nullptr);
    }
}

void MediaSession::scheduleVideoStart(const QString& url) {
    if (m_services.prepareVideoPlayer) m_services.prepareVideoPlayer();
    runInBackground(
        metadataPool(), WorkPriority::userInitiated, this,
        [read = m_services.videoDuration, url] { return read ? read(url) : std::optional<double>(); },
        [this, url](std::optional<double> duration) {
            if (!duration || m_mediaURL != url) return;
            // Works on a copy so that the kind already published stays and only the duration is
            // filled in.
            MediaInfo media = m_currentMedia;
            media.duration = *duration;
            setCurrentMedia(media);
        });
    // A move to another file within the delay cancels the start, so browsing
    // through videos creates no players.
    QPointer<MediaSession> self(this);
    m_videoScheduler.schedule(
        kVideoStartDelay, this, [self, url] { return self && self->m_mediaURL == url; },
        [self, url] {
            if (self) self->startVideo(url, false);
        });
}

void MediaSession::startVideo(const QString& url, bool userInitiated) {
    // Space may start the video before the 0.3 s delay is over; the delayed start then finds the
    // same URL here and leaves the playing session alone.
    if (m_videoSession && m_videoSession->url() == url) return;
    if (!m_services.makeVideoPlayer) return;

    const bool slideshow = m_window.slideshow && m_window.slideshow();
    const bool slideshowPaused = slideshow && m_window.slideshowPaused && m_window.slideshowPaused();
    bool muted = false;
    bool play = true;
    if (userInitiated) {
        // Space plays with sound whatever the settings.
    } else if (slideshow) {
        play = !slideshowPaused;
    } else {
        play = m_services.preferences->value(prefs::videoAutoplay);
    }
    // Only an automatic start that plays can be muted. With autoplay off the session is made
    // unmuted, so a later play is not silenced by this rule.
    if (play && !userInitiated) muted = videoStartsMuted(*m_services.preferences);

    auto* session = new VideoSession(
        url, muted, m_services.makeVideoPlayer(url),
        VideoSession::Services{m_services.clock, m_services.preferences, m_services.videoDuration,
                               m_services.videoHasAudio});
    QPointer<MediaSession> self(this);
    session->onFinished = [self] {
        if (self && self->m_window.finished) self->m_window.finished();
    };
    session->onUnmuted = [] { noteVideoUnmuted(); };
    const bool active = !m_services.applicationIsActive || m_services.applicationIsActive();
    const bool minimized = m_window.minimized && m_window.minimized();
    // The holds are set before play is called, so a start in an inactive or minimized window
    // already runs under them.
    if (!active || minimized) session->setHold(VideoSession::Hold::inactive, true);
    if (slideshowPaused) session->setHold(VideoSession::Hold::slideshowPaused, true);
    setVideoSession(session);
    if (play) session->play();
}

// The part owns its sessions; a replaced one goes once the views let go.
void MediaSession::setVideoSession(VideoSession* session) {
    if (session == m_videoSession) return;
    if (m_videoSession) {
        m_videoSession->teardown();
        m_videoSession->deleteLater();
    }
    m_videoSession = session;
    // The parent makes this part the owner, and the field is already updated when the signal goes
    // out, so slots read the new session.
    if (session) session->setParent(this);
    emit videoSessionChanged();
}

void MediaSession::setAnimationPaused(bool paused) {
    if (m_animationPaused == paused) return;
    m_animationPaused = paused;
    emit animationPausedChanged();
}

void MediaSession::setCurrentMedia(MediaInfo media) {
    // Equal values publish nothing: a move from one still photo to another emits no signal.
    if (m_currentMedia == media) return;
    m_currentMedia = media;
    emit currentMediaChanged();
}

void MediaSession::setInactive(bool inactive) {
    // Without a session there is nothing to remember, since startVideo works out the hold itself
    // for a session made later.
    if (m_videoSession) m_videoSession->setHold(VideoSession::Hold::inactive, inactive);
}

void MediaSession::windowWillClose() {
    m_videoScheduler.cancel();
    // Unlike stopVideo, this leaves the session installed and emits nothing, so views keep a valid
    // pointer while the window closes.
    if (m_videoSession) m_videoSession->teardown();
}

}  // namespace glimra
