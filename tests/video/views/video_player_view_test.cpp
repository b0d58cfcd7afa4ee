// The player view: where the picture lies, the frames it is given, and, over a
// real mpv instance drawing in software, a clip that plays on screen and stops
// drawing the moment the view or the session goes. Files without a picture, or
// broken ones, leave an empty view and nothing running.
//
// With GLIMRA_SCREENSHOT_DIR set, the playing test saves its two pictures there.

#include "video/views/video_player_view.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/mpv_player.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"
#include "ui/shared/bar_button.h"
#include "ui/shared/bar_icon.h"
#include "video/views/video_control_bar.h"
#include "video/views/video_gl_widget.h"
#include "video_bar_test_support.h"

namespace glimra {
namespace {

constexpr int kWaitMs = 20000;

TEST(AspectFit, FitsThePictureWholeAndCentred) {
    const struct Case {
        const char* name;
        QSizeF picture;
        QRectF bounds;
        QRectF fitted;
    } cases[] = {
        {"wide into square", {1920, 1080}, {0, 0, 400, 400}, {0, 87.5, 400, 225}},
        {"tall into wide", {1080, 1920}, {0, 0, 800, 450}, {273.4375, 0, 253.125, 450}},
        {"small is enlarged", {64, 48}, {10, 10, 640, 480}, {10, 10, 640, 480}},
        {"no picture", {0, 0}, {0, 0, 400, 400}, {}},
        {"no room", {1920, 1080}, {0, 0, 0, 400}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(aspectFitRect(c.picture, c.bounds), c.fitted);
    }
}

QImage solid(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST(VideoPlayerViewFake, PaintsEachFrameFittedWithNothingAroundIt) {
    test::FakeSession fake(false, 10.0, true, true);
    auto view = std::make_unique<VideoPlayerView>(fake.session.get());
    view->resize(400, 400);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);
    // Nothing to show before the picture's size is known.
    EXPECT_TRUE(view->pictureRect().isEmpty());

    fake.player->showFrame(solid({400, 225}, Qt::red), QSize(1920, 1080));
    EXPECT_EQ(view->pictureRect(), QRectF(0, 87.5, 400, 225));
    EXPECT_EQ(fake.player->imageSize, QSize(400, 225));  // drawn at the size shown
    QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(200, 200), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(200, 20).alpha(), 0);  // the canvas shows around it
    EXPECT_EQ(view->framesShown(), 1u);

    // A resize moves the picture at once; the player draws at the new size.
    view->resize(800, 300);
    EXPECT_EQ(view->pictureRect(), QRectF(133 + 1.0 / 3, 0, 533 + 1.0 / 3, 300));
    EXPECT_EQ(fake.player->imageSize, QSize(533, 300));
    fake.player->showFrame(solid({533, 300}, Qt::blue), QSize(1920, 1080));
    shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(400, 150), QColor(Qt::blue));
    EXPECT_EQ(view->framesShown(), 2u);

    // The player ends: the picture goes.
    fake.session->teardown();
    shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(400, 150).alpha(), 0);

    // Going, the view asks for no more frames.
    test::FakeSession other(false, 10.0, true, true);
    view->setSession(other.session.get());
    other.player->showFrame(solid({1, 1}, Qt::green), QSize(4, 3));
    EXPECT_EQ(other.player->imageSize, QSize(400, 300));
    view.reset();
    EXPECT_TRUE(other.player->imageSize.isEmpty());
}

class VideoPlayerViewMpvTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::haveTool(QStringLiteral("ffmpeg"))) GTEST_SKIP() << "ffmpeg is needed to make the clips";
    }
    void TearDown() override {
        window.reset();
        session.reset();
        EXPECT_TRUE(QTest::qWaitFor(gone, kWaitMs)) << test::mpvThreads().join(' ').toStdString();
    }
    static bool gone() { return MpvPlayer::liveInstances() == 0 && test::mpvThreads().isEmpty(); }

    // The window of a viewer: the picture with the bar floating over its foot.
    void show(const QString& path, MpvPlayer::Renderer renderer = MpvPlayer::Renderer::software) {
        MpvPlayer::Options options;
        options.audioOutput = QStringLiteral("null");
        options.renderFrames = true;
        options.renderer = renderer;
        auto owned = std::make_unique<MpvPlayer>(path, options);
        player = owned.get();
        session = std::make_unique<VideoSession>(path, false, std::move(owned));
        window = std::make_unique<QWidget>();
        window->resize(480, 320);
        QPalette ground = window->palette();
        ground.setColor(QPalette::Window, QColor(30, 28, 33));
        window->setPalette(ground);
        window->setAutoFillBackground(true);
        view = new VideoPlayerView(session.get(), window.get());
        view->setGeometry(window->rect());
        bar = new VideoControlBar(session.get(), window.get());
        bar->setGeometry(16, window->height() - 60, window->width() - 32, bar->sizeHint().height());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    test::TempDir dir;
    MpvPlayer* player = nullptr;
    std::unique_ptr<VideoSession> session;
    std::unique_ptr<QWidget> window;
    VideoPlayerView* view = nullptr;
    VideoControlBar* bar = nullptr;
};

TEST_F(VideoPlayerViewMpvTest, AClipPlaysOnScreenAndStopsDrawingWhenTheViewGoes) {
    const QString clip =
        test::makeClip(dir, QStringLiteral("moving.mp4"), {{}, true, 3.0, true, QStringLiteral("320x180")});
    ASSERT_FALSE(clip.isEmpty());
    show(clip);
    session->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->framesShown() > 0 && session->currentTime() > 0.2; }, kWaitMs));
    EXPECT_EQ(view->pictureRect(), QRectF(0, 25, 480, 270));
    const QImage first = window->grab().toImage();
    const double firstTime = session->currentTime();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->currentTime() >= firstTime + 1.0; }, kWaitMs));
    // The newest frame is on screen before the picture is taken.
    const quint64 shown = view->framesShown();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->framesShown() > shown; }, kWaitMs));
    const QImage second = window->grab().toImage();
    const QByteArray shots = qgetenv("GLIMRA_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        first.save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("video-playing-1.png")));
        second.save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("video-playing-2.png")));
    }
    // A second apart the picture differs; the bars around it do not.
    EXPECT_NE(first.copy(0, 25, 480, 200), second.copy(0, 25, 480, 200));
    EXPECT_EQ(first.pixelColor(240, 10), QColor(30, 28, 33));
    EXPECT_EQ(second.pixelColor(240, 10), QColor(30, 28, 33));

    // The view goes: the player draws no more and its drawing thread ends.
    EXPECT_TRUE(test::mpvThreads().contains(QStringLiteral("mpv/draw")));
    window.reset();
    EXPECT_EQ(player->picture(), VideoPicture::image);
    const quint64 drawn = player->framesDrawn();
    // Leaving ends it all at once.
    session->teardown();
    EXPECT_TRUE(gone());
    EXPECT_LE(player->framesDrawn(), drawn + 1);
}

// Where OpenGL can be had (a software rasterizer will do here) the picture moves
// to the view's OpenGL surface; where it cannot, it stays images. Either way the
// clip is on screen, and the surface's end gives the player back to images.
TEST_F(VideoPlayerViewMpvTest, ThroughOpenGLOrNotTheClipIsOnScreen) {
    const QString clip = test::makeClip(dir, QStringLiteral("red.mp4"), {QStringLiteral("red"), false, 3.0, false,
                                                                         QStringLiteral("320x180")});
    ASSERT_FALSE(clip.isEmpty());
    show(clip, MpvPlayer::Renderer::openGL);
    session->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->framesShown() > 2 && session->currentTime() > 0.3; }, kWaitMs))
        << view->framesShown() << " " << session->currentTime() << " " << int(player->picture()) << " "
        << (view->glSurface() ? view->glSurface()->isAttached() : -1) << " " << session->failed();
    const bool openGL = view->glSurface() && view->glSurface()->isAttached();
    EXPECT_EQ(player->picture(), openGL ? VideoPicture::openGL : VideoPicture::image);
    const QImage shown = window->grab().toImage();
    const QColor centre = shown.pixelColor(240, 160);
    EXPECT_GT(centre.red(), 200) << "OpenGL: " << openGL;
    EXPECT_LT(centre.green(), 60);
    EXPECT_EQ(shown.pixelColor(240, 10), QColor(30, 28, 33));

    window.reset();
    EXPECT_EQ(player->picture(), VideoPicture::image);
    session->teardown();
    EXPECT_TRUE(gone());
}

// A clip a phone stored turned is on screen upright, whichever way the frames
// are drawn: images in software, or OpenGL where the platform composes it
// (under X; offscreen it stays images).
TEST_F(VideoPlayerViewMpvTest, TurnedClipsAreUprightOnScreen) {
    const struct Case {
        int tag;
        const char* redCorner;
    } cases[] = {{0, "top-left"}, {90, "bottom-left"}, {180, "bottom-right"}, {270, "top-right"}};
    for (const MpvPlayer::Renderer renderer : {MpvPlayer::Renderer::software, MpvPlayer::Renderer::openGL}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "rotate " << c.tag << ", renderer " << int(renderer));
            test::ClipSpec spec;
            spec.redCorner = true;
            spec.sound = false;
            spec.seconds = 1.0;
            spec.size = QStringLiteral("160x120");
            spec.rotateTag = c.tag;
            const QString clip = test::makeClip(dir, QStringLiteral("turned-%1.mp4").arg(c.tag), spec);
            ASSERT_FALSE(clip.isEmpty());
            show(clip, renderer);
            session->play();
            ASSERT_TRUE(QTest::qWaitFor([&] { return view->framesShown() > 2; }, kWaitMs));
            const QSize shown = c.tag % 180 ? QSize(120, 160) : QSize(160, 120);
            EXPECT_EQ(view->pictureRect(), aspectFitRect(QSizeF(shown), QRectF(view->rect())));
            const QImage picture = window->grab().toImage().copy(view->pictureRect().toRect());
            EXPECT_EQ(test::redCorner(picture), QString::fromUtf8(c.redCorner))
                << "OpenGL: " << (view->glSurface() && view->glSurface()->isAttached());
            EXPECT_FALSE(session->failed());
            window.reset();
            session.reset();
            EXPECT_TRUE(QTest::qWaitFor(gone, kWaitMs));
        }
    }
}

TEST_F(VideoPlayerViewMpvTest, FilesWithoutAPlayablePictureLeaveTheViewEmpty) {
    const QString moving =
        test::makeClip(dir, QStringLiteral("whole.mp4"), {{}, true, 2.0, true, QStringLiteral("160x90")});
    ASSERT_FALSE(moving.isEmpty());
    // The same clip with its index first, so a cut copy still has one.
    const QString indexFirst = dir.file(QStringLiteral("index-first.mp4"));
    ASSERT_EQ(test::runTool(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", moving, "-c", "copy", "-movflags",
                                                        "+faststart", indexFirst}),
              0);
    const auto cut = [&](const QString& path, const QString& name) {
        QFile source(path);
        return source.open(QIODevice::ReadOnly) ? dir.write(name, source.readAll().chopped(int(source.size() / 3)))
                                                : QString();
    };
    const struct Case {
        const char* name;
        QString path;
        bool plays;  // to the end of what it holds
        bool picture;
    } cases[] = {
        {"audio only", test::makePictureless(dir, QStringLiteral("audio.mp4"), QStringLiteral("audio")), true, false},
        {"subtitles only", test::makePictureless(dir, QStringLiteral("text.mp4"), QStringLiteral("subtitle")), false,
         false},
        {"cut short, index last", cut(moving, QStringLiteral("cut.mp4")), false, false},
        {"cut short, index first", cut(indexFirst, QStringLiteral("cut-first.mp4")), true, true},
        {"empty", dir.write(QStringLiteral("empty.mp4")), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.path.isEmpty());
        show(c.path);
        QSignalSpy failed(session.get(), &VideoSession::failedChanged);
        bool ended = false;
        session->onFinished = [&] { ended = true; };
        session->play();
        // A file mpv refuses at once can fail while the window is being shown,
        // before the test listens.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended || session->failed(); }, kWaitMs));
        EXPECT_EQ(session->failed(), !c.plays);
        EXPECT_EQ(!view->pictureRect().isEmpty(), c.picture);
        EXPECT_EQ(view->framesShown() > 0, c.picture);
        // The bar stays usable and says what it knows.
        EXPECT_EQ(bar->playIcon()->symbol(), QStringLiteral("play.fill"));
        bar->playButton()->click();
        window.reset();
        session.reset();
        EXPECT_TRUE(QTest::qWaitFor(gone, kWaitMs));
    }
}

}  // namespace
}  // namespace glimra
