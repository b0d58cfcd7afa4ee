// The moving pictures of the canvas: an animated image playing over the photo
// as displayed, and a video's picture (in its poster frame's place) and control
// bar for the model's session, each gone at once with its file; a video its
// player refuses shows the unreadable panel with the reason.

#include <QHBoxLayout>
#include <QTest>

#include "support/gif_writer.h"
#include "support/temp_dir.h"
#include "platform/fake_video_player.h"
#include "ui/shared/animated_image_view.h"
#include "ui/viewer/unreadable_image_view.h"
#include "ui/viewer/video_area.h"
#include "ui/viewer/viewer_test_support.h"
#include "video/video_session.h"

namespace glimra {
namespace {

using test::ViewerTest;

class ViewerMediaTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        other = dir.write("z.jpg");
        photos.add(other, {});
    }

    ViewerViewServices mediaServices() {
        ViewerViewServices s = viewServices();
        s.animations.clock = &clock;
        s.animations.open = [](const QString& file) { return AnimationDecoder::open(file); };
        s.animations.pool = nullptr;
        s.makeVideoPicture = [this](VideoSession* session, QWidget* parent) {
            pictureSessions.append(session);
            return new QWidget(parent);
        };
        s.makeVideoControlBar = [this](VideoSession* session, QWidget* parent) {
            barSessions.append(session);
            auto* bar = new QWidget(parent);
            (new QHBoxLayout(bar))->addStrut(44);
            bar->setMaximumWidth(440);
            return bar;
        };
        return s;
    }

    void makeMediaView() {
        view = std::make_unique<ViewerView>(model.get(), false, mediaServices(), &appearance);
        view->resize(kWidth, kHeight);
        view->show();
        QCoreApplication::processEvents();
    }

    // Lets the view's render pass run.
    static void render() { QCoreApplication::processEvents(); }

    test::TempDir dir;
    QString other;
    QList<VideoSession*> pictureSessions;
    QList<VideoSession*> barSessions;
};

TEST_F(ViewerMediaTest, AnAnimationPlaysOverThePhotoAsDisplayed) {
    const QString gif = dir.write("walk.gif", test::makeGif({160, 90}, {QColor(230, 80, 40), QColor(40, 160, 90), Qt::blue},
                                                           {{50, 0}, {50, 1}, {50, 2}}));
    photos.add(gif, {QSize(160, 90)});
    list({gif, other}, 0);
    makeMediaView();
    ASSERT_TRUE(shows(gif));
    ASSERT_TRUE(settle([&] { return model->currentMedia().kind == MediaKind::animated; }));
    render();

    AnimatedImageView* animation = view->animatedView();
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->isVisible());
    EXPECT_TRUE(view->animationIsPlaying());
    EXPECT_EQ(QRectF(animation->geometry()), view->displayedImageRect(canvas()));
    // Its first frame is up at once and covers the still picture.
    ASSERT_FALSE(animation->playback().frame().isNull());
    EXPECT_TRUE(view->animationCovers());
    EXPECT_EQ(animation->playback().frameIndex(), 0);

    clock.advance(0.5);
    EXPECT_EQ(animation->playback().frameIndex(), 1);

    // Paused, the frame stays; resumed, it goes on from there.
    ASSERT_TRUE(model->togglePlayPause());
    render();
    EXPECT_FALSE(view->animationIsPlaying());
    clock.advance(5);
    EXPECT_EQ(animation->playback().frameIndex(), 1);
    ASSERT_TRUE(model->togglePlayPause());
    render();
    clock.advance(0.5);
    EXPECT_EQ(animation->playback().frameIndex(), 2);

    // Zoomed in, it follows the photo.
    view->zoomTo(2, QPointF(500, 300), canvas(), false);
    EXPECT_EQ(QRectF(animation->geometry()), view->displayedImageRect(canvas()).toAlignedRect());

    // Stepping away takes it off at once.
    model->step(+1);
    render();
    EXPECT_EQ(view->animatedView(), nullptr);
}

TEST_F(ViewerMediaTest, AVideoShowsItsPictureAndBarForItsOwnSession) {
    const QString video = dir.write("clip.mp4");
    photos.add(video, {QSize(1920, 1080)});
    list({video, other}, 0);
    makeMediaView();
    ASSERT_TRUE(shows(video));
    // Until the session starts, the poster frame alone.
    EXPECT_EQ(view->videoPicture(), nullptr);
    EXPECT_EQ(view->videoControlBar(), nullptr);

    clock.advance(ViewerModel::kVideoStartDelay);
    ASSERT_TRUE(settle([&] { return model->videoSession() != nullptr; }));
    render();
    VideoSession* session = model->videoSession();
    ASSERT_NE(view->videoPicture(), nullptr);
    EXPECT_EQ(pictureSessions, QList<VideoSession*>{session});
    // Exactly where its poster frame lay.
    EXPECT_EQ(view->videoPicture()->geometry(), view->displayedImageRect(canvas()).toAlignedRect());
    EXPECT_TRUE(view->videoPicture()->isVisible());
    // The canvas keeps the pointer.
    EXPECT_TRUE(view->videoPicture()->testAttribute(Qt::WA_TransparentForMouseEvents));

    QWidget* bar = view->videoControlBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(barSessions, QList<VideoSession*>{session});
    EXPECT_TRUE(bar->isVisible());
    // Over the filmstrip (two files), 16 points above it.
    EXPECT_EQ(bar->geometry(), videoControlBarRect(view->rect(), int(view->bottomBarHeight()),
                                                   bar->sizeHint().height(), 440));
    EXPECT_EQ(bar->geometry().bottom() + 1, kHeight - 120 - 16);

    // A slideshow hides the bar; the picture plays on. Leaving it brings the bar back.
    ViewerModelTestAccess::setSlideshow(*model, true);
    render();
    EXPECT_EQ(view->videoControlBar(), nullptr);
    EXPECT_NE(view->videoPicture(), nullptr);
    ViewerModelTestAccess::setSlideshow(*model, false);
    render();
    ASSERT_NE(view->videoControlBar(), nullptr);
    EXPECT_EQ(barSessions.size(), 2);

    // Stepping away: both go at once, before the next photo has loaded.
    model->step(+1);
    render();
    EXPECT_EQ(view->videoControlBar(), nullptr);
    EXPECT_EQ(view->videoPicture(), nullptr);
}

// A video plays at its poster frame's size, fitted as a photo is and never
// enlarged, so nothing jumps when it starts.
TEST_F(ViewerMediaTest, AVideoPlaysInItsPosterFramesPlace) {
    const struct Case {
        const char* name;
        QSize pixels;
        QSize shown;
    } cases[] = {
        {"smaller than the canvas: its own size", {640, 360}, {640, 360}},
        {"larger: fitted", {3840, 2160}, {0, 0}},
        {"portrait", {1080, 1920}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString video = dir.write(QStringLiteral("%1x%2.mp4").arg(c.pixels.width()).arg(c.pixels.height()));
        photos.add(video, {c.pixels});
        list({video, other}, 0);
        makeMediaView();
        ASSERT_TRUE(shows(video));
        const QRect poster = view->displayedImageRect(canvas()).toAlignedRect();
        if (!c.shown.isEmpty()) EXPECT_EQ(poster.size(), c.shown);
        EXPECT_LE(poster.width(), view->canvas()->width());
        EXPECT_LE(poster.height(), view->canvas()->height());

        clock.advance(ViewerModel::kVideoStartDelay);
        ASSERT_TRUE(settle([&] { return model->videoSession() != nullptr; }));
        render();
        ASSERT_NE(view->videoPicture(), nullptr);
        EXPECT_EQ(view->videoPicture()->geometry(), poster);

        // A window resized refits it with the poster frame.
        view->resize(kWidth / 2, kHeight);
        render();
        EXPECT_EQ(view->videoPicture()->geometry(), view->displayedImageRect(canvas()).toAlignedRect());
        view.reset();
    }
}

// A video its player cannot play (here its frames are too large) shows the
// unreadable panel with the reason in place of its poster, without the bar.
TEST_F(ViewerMediaTest, AVideoItsPlayerRefusesShowsTheUnreadablePanel) {
    const QString video = dir.write("huge.mp4");
    photos.add(video, {QSize(1920, 1080)});
    list({video, other}, 0);
    makeMediaView();
    ASSERT_TRUE(shows(video));
    clock.advance(ViewerModel::kVideoStartDelay);
    ASSERT_TRUE(settle([&] { return model->videoSession() != nullptr; }));
    render();
    ASSERT_NE(view->videoControlBar(), nullptr);
    ASSERT_FALSE(players.isEmpty());

    players.last().second->fail(DecodeFailure::tooLarge);
    ASSERT_TRUE(settle([&] { return view->unreadableView() && view->unreadableView()->isVisible(); }));
    EXPECT_EQ(view->unreadableView()->message(), QStringLiteral("“huge.mp4” is too large for Glimra to show."));
    EXPECT_FALSE(view->image().has_value());
    EXPECT_EQ(view->videoPicture(), nullptr);
    EXPECT_EQ(view->videoControlBar(), nullptr);

    // The next file shows as ever.
    model->step(+1);
    ASSERT_TRUE(shows(other));
    EXPECT_EQ(view->unreadableView(), nullptr);
}

}  // namespace
}  // namespace glimra
