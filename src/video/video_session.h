#pragma once
// The player of the video a window shows, with the holds that keep it paused
// while the application is in the background or a slideshow is paused, and that
// let it play on afterwards only when it was playing.

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

#include "platform/video_player.h"

namespace glimra {

class VideoSession : public QObject {
    Q_OBJECT
public:
    enum class Hold { slideshowPaused, inactive };

    // Created paused.
    VideoSession(QString url, std::unique_ptr<VideoPlayer> player, QObject* parent = nullptr);
    ~VideoSession() override;

    const QString& url() const { return m_url; }
    VideoPlayer* player() const { return m_player.get(); }
    const QSet<Hold>& holds() const { return m_holds; }
    bool heldWhilePlaying() const { return m_heldWhilePlaying; }
    void setHeldWhilePlaying(bool held) { m_heldWhilePlaying = held; }
    bool reachedEnd() const { return m_reachedEnd; }
    bool isTornDown() const { return m_tornDown; }

    // Run when playback reaches the end, and whenever the user unmutes.
    std::function<void()> onFinished;
    std::function<void()> onUnmuted;

    // While held only remembers the wish; after the end starts from the beginning.
    void play();
    // The first hold pauses (remembering whether it was playing); releasing the
    // last plays again when it was.
    void setHold(Hold hold, bool on);
    // The player reports the end of the file.
    void playerReachedEnd();
    // Pauses, drops the actions and empties the player; the session plays
    // nothing afterwards.
    void teardown();

private:
    QString m_url;
    std::unique_ptr<VideoPlayer> m_player;
    QSet<Hold> m_holds;
    bool m_heldWhilePlaying = false;
    bool m_reachedEnd = false;
    bool m_tornDown = false;
};

inline size_t qHash(VideoSession::Hold hold, size_t seed = 0) { return ::qHash(int(hold), seed); }

}  // namespace glimra
