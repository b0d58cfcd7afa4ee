#include "video/video_session.h"

namespace glimra {

VideoSession::VideoSession(QString url, std::unique_ptr<VideoPlayer> player, QObject* parent)
    : QObject(parent), m_url(std::move(url)), m_player(std::move(player)) {}

VideoSession::~VideoSession() { teardown(); }

void VideoSession::play() {
    if (m_tornDown) return;
    if (!m_holds.isEmpty()) {
        m_heldWhilePlaying = true;
        return;
    }
    if (m_reachedEnd) {
        m_reachedEnd = false;
        m_player->seek(0);
    }
    m_player->play();
}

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

void VideoSession::playerReachedEnd() {
    if (m_tornDown) return;
    m_reachedEnd = true;
    if (onFinished) onFinished();
}

void VideoSession::teardown() {
    if (m_tornDown) return;
    m_tornDown = true;
    m_player->pause();
    onFinished = nullptr;
    onUnmuted = nullptr;
    m_player->unload();
}

}  // namespace glimra
