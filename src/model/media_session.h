#pragma once
// The current file's media in a viewer window: whether it is a still photo, an
// animated image or a video, whether an animation is paused, and for a video
// the one session of the window, started a moment after the video became
// current under the autoplay and start-muted rules. A part of the viewer model:
// it owns these fields and publishes each change; views observe it. Results of
// background reads count only while their file is still the media URL.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "media/media_info.h"
#include "model/model_services.h"
#include "video/video_session.h"
#include "video/video_start_scheduler.h"

namespace glimra {

class MediaSession : public QObject {
    Q_OBJECT
public:
    // A shown video starts this long after it became current.
    static constexpr double kVideoStartDelay = 0.3;

    // What a start asks of the window it plays in.
    struct Window {
        // A running slideshow plays its videos whatever the autoplay setting,
        // unless it is paused.
        std::function<bool()> slideshow;
        std::function<bool()> slideshowPaused;
        std::function<bool()> minimized;
        // The shown video played to its end.
        std::function<void()> finished;
    };

    // The services must outlive the part (the model's own).
    MediaSession(const ModelServices& services, Window window, QObject* parent = nullptr);

    const std::optional<QString>& mediaURL() const { return m_mediaURL; }
    const MediaInfo& currentMedia() const { return m_currentMedia; }
    bool animationPaused() const { return m_animationPaused; }
    VideoSession* videoSession() const { return m_videoSession; }
    const VideoStartScheduler& videoScheduler() const { return m_videoScheduler; }

    // The file now current; nothing happens while it stays the same.
    void load(const std::optional<QString>& url);
    // Cancels the pending start and the duration read and tears the session down.
    void stopVideo();
    // Creates and installs the session of the video, playing or not by the
    // autoplay, slideshow and mute rules; a start asked for by the user always
    // plays with sound.
    void startVideo(const QString& url, bool userInitiated);
    // Replaces the session of the current video; the old one is torn down.
    void setVideoSession(VideoSession* session);
    void setAnimationPaused(bool paused);
    // The window went to the background, was minimised or came back.
    void setInactive(bool inactive);
    // The window closes: a start still waiting would make a player for it.
    void windowWillClose();

signals:
    void currentMediaChanged();
    void animationPausedChanged();
    void videoSessionChanged();

private:
    friend struct ViewerModelTestAccess;
    void setCurrentMedia(MediaInfo media);
    // Reads the video's duration and starts it after the delay, if it is still current.
    void scheduleVideoStart(const QString& url);

    const ModelServices& m_services;
    Window m_window;
    std::optional<QString> m_mediaURL;
    MediaInfo m_currentMedia;
    bool m_animationPaused = false;
    QPointer<VideoSession> m_videoSession;
    // Cleared to drop the animation facts being read. (The duration read needs no
    // such flag: its result counts for as long as its video is the media URL.)
    std::shared_ptr<bool> m_mediaTask;
    VideoStartScheduler m_videoScheduler;
};

}  // namespace glimra
