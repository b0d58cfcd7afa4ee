// When the viewer shows a video's picture and bar, and where the bar goes.

#include "ui/viewer/video_area.h"

#include <gtest/gtest.h>

#include "video/views/video_bar_test_support.h"

namespace glimra {
namespace {

// The bar needs four things at once: a session, a video as the current kind, the session's path
// equal to the current one, and no slideshow. After the first case, each one breaks a single
// condition. The picture follows the same rule without the slideshow.
TEST(VideoArea, TheBarAndThePictureBelongToTheSessionsOwnFile) {
    test::FakeSession fake;  // plays "/v.mp4"
    const VideoSession* session = fake.session.get();
    const QString mine = QStringLiteral("/v.mp4");
    const QString next = QStringLiteral("/w.mp4");
    const struct Case {
        const char* name;
        const VideoSession* session;
        MediaKind kind;
        QString current;
        bool slideshow;
        bool bar;
    } cases[] = {
        {"its video", session, MediaKind::video, mine, false, true},
        {"no session yet", nullptr, MediaKind::video, mine, false, false},
        {"the previous video's session", session, MediaKind::video, next, false, false},
        {"stepped to a photo", session, MediaKind::photo, mine, false, false},
        {"in a slideshow", session, MediaKind::video, mine, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(showsVideoControlBar(c.session, c.kind, c.current, c.slideshow), c.bar);
    }
    // The picture plays in a slideshow too; otherwise the poster frame shows.
    EXPECT_TRUE(showsVideoPicture(session, MediaKind::video, mine));
    EXPECT_FALSE(showsVideoPicture(session, MediaKind::video, next));
    EXPECT_FALSE(showsVideoPicture(nullptr, MediaKind::video, mine));
}

// The bar's bottom edge lies 16 above the bottom bar. With a bottom bar of 44 its top is 700 - (44
// + 16) - 44 = 596, and centring gives x = (1100 - 440) / 2 = 330. A width of 300 leaves 300 - 2 *
// 16 = 268, less than the widest 440, so the bar shrinks to 268 and starts at 16.
TEST(VideoArea, TheBarFloatsSixteenPointsAboveTheBottomBar) {
    const QRect content(0, 0, 1100, 700);
    const int height = 44;
    const int widest = 440;
    const struct Case {
        const char* name;
        QRect content;
        int bottomBar;
        QRect bar;
    } cases[] = {
        {"status row only", content, 44, {330, 700 - 60 - 44, 440, 44}},
        {"with the filmstrip", content, 120, {330, 700 - 136 - 44, 440, 44}},
        {"no bottom bar", content, 0, {330, 700 - 16 - 44, 440, 44}},
        {"narrow window", {0, 0, 300, 500}, 44, {16, 500 - 60 - 44, 268, 44}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(videoControlBarRect(c.content, c.bottomBar, height, widest), c.bar);
    }
}

}  // namespace
}  // namespace glimra
