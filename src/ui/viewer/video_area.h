#pragma once
// Where the viewer window shows a video's picture and its control bar, and
// when. The canvas shows the player view only while the session plays the file
// it shows (the poster frame otherwise); the bar floats 16 points over the
// bottom bar (or the window's foot) with 16 points at each side, and only while
// the session plays the current file outside a slideshow. Stepping away changes
// the current file at once, so the bar goes before the next photo has loaded.

#include <QRect>
#include <QString>

#include "media/media_info.h"

namespace glimra {

class VideoSession;

inline constexpr int kVideoBarSideMargin = 16;
inline constexpr int kVideoBarBottomMargin = 16;

// The control bar shows: a session plays the current file, a video, and no
// slideshow runs.
bool showsVideoControlBar(const VideoSession* session, MediaKind currentKind, const QString& currentURL,
                          bool slideshowRunning);
// The canvas shows the player view instead of the decoded poster frame: the
// session plays the file whose pixels the canvas shows.
bool showsVideoPicture(const VideoSession* session, MediaKind currentKind, const QString& shownURL);
// The bar's place in the viewer's content: centred, as wide as the room allows
// up to its widest, above the bottom bar of that height (0, 44 or 120).
QRect videoControlBarRect(const QRect& content, int bottomBarHeight, int barHeight, int barMaxWidth);

}  // namespace glimra
