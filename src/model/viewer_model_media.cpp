// The current file's media: whether it is a still photo, an animated image or a
// video, and for a video the one session of the window, started a moment after
// the video became current under the autoplay and start-muted rules. Results of
// background reads count only while their file is still the media URL.

#include "media/media_extensions.h"
#include "model/viewer_model.h"
#include "platform/background_work.h"
#include "platform/file_paths.h"
#include "platform/worker_pools.h"
#include "video/video_preferences.h"

namespace glimra {

namespace {

const QString kPauseSymbol = QStringLiteral("pause.fill");
const QString kPlaySymbol = QStringLiteral("play.fill");

}  // namespace

// Runs on every assignment of the list and of the position; nothing happens
// while the current file stays the same.
void ViewerModel::loadMedia() {
    const std::optional<QString> url = currentURL();
    if (url == m_mediaURL) return;
    m_mediaURL = url;
    if (m_mediaTask) *m_mediaTask = false;
    m_mediaTask.reset();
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

void ViewerModel::stopVideo() {
    m_videoScheduler.cancel();
    if (m_videoSession) {
        m_videoSession->teardown();
        setVideoSession(nullptr);
    }
}

void ViewerModel::scheduleVideoStart(const QString& url) {
    if (m_services.prepareVideoPlayer) m_services.prepareVideoPlayer();
    runInBackground(
        metadataPool(), WorkPriority::userInitiated, this,
        [read = m_services.videoDuration, url] { return read ? read(url) : std::optional<double>(); },
        [this, url](std::optional<double> duration) {
            if (!duration || m_mediaURL != url) return;
            MediaInfo media = m_currentMedia;
            media.duration = *duration;
            setCurrentMedia(media);
        });
    // A move to another file within the delay cancels the start, so browsing
    // through videos creates no players.
    QPointer<ViewerModel> self(this);
    m_videoScheduler.schedule(
        kVideoStartDelay, this, [self, url] { return self && self->m_mediaURL == url; },
        [self, url] {
            if (self) self->startVideo(url, false);
        });
}

void ViewerModel::startVideo(const QString& url, bool userInitiated) {
    if (m_videoSession && m_videoSession->url() == url) return;
    if (!m_services.makeVideoPlayer) return;

    bool muted = false;
    bool play = true;
    if (userInitiated) {
        // Space plays with sound whatever the settings.
    } else if (slideshow()) {
        // A slideshow plays its videos whatever the autoplay setting, unless paused.
        play = !slideshowPaused();
    } else {
        play = m_services.preferences->value(prefs::videoAutoplay);
    }
    if (play && !userInitiated) muted = videoStartsMuted(*m_services.preferences);

    auto* session = new VideoSession(url, muted, m_services.makeVideoPlayer(url),
                                     VideoSession::Services{&m_clock, m_services.preferences, m_services.videoDuration, m_services.videoHasAudio});
    QPointer<ViewerModel> self(this);
    session->onFinished = [self] {
        if (self) self->videoDidFinish();
    };
    session->onUnmuted = [] { noteVideoUnmuted(); };
    const bool active = !m_services.applicationIsActive || m_services.applicationIsActive();
    if (!active || (m_window && m_window->windowMinimized())) session->setHold(VideoSession::Hold::inactive, true);
    if (slideshow() && slideshowPaused()) session->setHold(VideoSession::Hold::slideshowPaused, true);
    setVideoSession(session);
    if (play) session->play();
}

bool ViewerModel::togglePlayPause() {
    if (slideshow() || m_cropSession) return false;
    if (m_currentMedia.kind == MediaKind::animated) {
        setAnimationPaused(!m_animationPaused);
        showSlideshowIndicator(m_animationPaused ? kPauseSymbol : kPlaySymbol);
        return true;
    }
    const std::optional<QString> url = currentURL();
    if (m_currentMedia.kind != MediaKind::video || !url) return false;
    if (!m_videoSession) {
        startVideo(*url, true);
        return true;
    }
    m_videoSession->togglePlayback();
    return true;
}

void ViewerModel::videoDidFinish() {
    if (slideshow() && !slideshowPaused()) advanceSlideshow();
}

void ViewerModel::setVideoSession(VideoSession* session) {
    if (session == m_videoSession) return;
    if (m_videoSession) m_videoSession->teardown();
    adopt(m_videoSession, session, &ViewerModel::videoSessionChanged);
}

}  // namespace glimra
