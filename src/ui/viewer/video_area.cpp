/*
 * Pure decisions on when a video's picture and bar show, and where the bar goes; a null session
 * shows neither.
 */
#include "ui/viewer/video_area.h"

#include <algorithm>

#include "video/video_session.h"

namespace glimra {

bool showsVideoControlBar(const VideoSession* session, MediaKind currentKind, const QString& currentURL,
                          bool slideshowRunning) {
    return session && currentKind == MediaKind::video && session->url() == currentURL && !slideshowRunning;
}

bool showsVideoPicture(const VideoSession* session, MediaKind currentKind, const QString& shownURL) {
    return session && currentKind == MediaKind::video && session->url() == shownURL;
}

QRect videoControlBarRect(const QRect& content, int bottomBarHeight, int barHeight, int barMaxWidth) {
    // The position slider stretches, so the bar takes all the room up to its widest.
    const int width = std::clamp(content.width() - 2 * kVideoBarSideMargin, 0, barMaxWidth);
    const int bottom = content.y() + content.height() - bottomBarHeight - kVideoBarBottomMargin;
    return {content.x() + (content.width() - width) / 2, bottom - barHeight, width, barHeight};
}

}  // namespace glimra
