// The current file's media: what it is, and the session of a video.

#include "model/viewer_model.h"

namespace glimra {

// Runs on every assignment of the list.
void ViewerModel::loadMedia() {}

void ViewerModel::setVideoSession(VideoSession* session) {
    if (session == m_videoSession) return;
    if (m_videoSession) m_videoSession->teardown();
    adopt(m_videoSession, session, &ViewerModel::videoSessionChanged);
}

}  // namespace glimra
