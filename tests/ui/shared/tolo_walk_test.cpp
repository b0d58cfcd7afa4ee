// The mascot's walk: the picture shown for a clock reading, the shared pictures
// and when they are given back, and a walk that runs only while it can be seen.

#include "ui/shared/tolo_walk_frames.h"
#include "ui/shared/tolo_walk_view.h"

#include "ui/shared/mascot_art.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ToloWalk, FrameIndexFollowsTheClockOnly) {
    struct Case {
        const char* name;
        ToloWalkPlayer player;
        double now;
        int index;
    };
    const Case cases[] = {
        {"a fresh run", {0, 100.0}, 100.0, 0},
        {"one frame in", {0, 100.0}, 100.15, 1},
        {"a whole loop comes round", {0, 100.0}, 101.8, 0},
        {"earlier runs count", {0.45, 100.0}, 100.3, 5},
        {"paused", {0.75, std::nullopt}, 500.0, 5},
        {"nothing played", {0, std::nullopt}, 1.0, 0},
        {"a negative total", {-3, std::nullopt}, 1.0, 0},
        {"a clock set back never runs backwards", {0.3, 100.0}, 90.0, 2},
        {"a clock that reads nonsense adds nothing", {0.3, 100.0}, kNaN, 2},
        {"an endless reading adds nothing", {0.3, 100.0}, kInf, 2},
        {"an endless total", {kInf, std::nullopt}, 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walkFrameIndex(c.player, c.now), c.index);
    }
}

TEST(ToloWalk, PausingKeepsThePlaceInTheLoop) {
    ToloWalkPlayer player;
    player.resume(10.0);
    player.pause(10.45);
    EXPECT_EQ(walkFrameIndex(player, 99.0), 3);  // ten seconds hidden change nothing
    player.resume(kNaN);                         // a nonsense reading starts at 0
    EXPECT_EQ(player.runStart, 0.0);
    player.pause(kNaN);
    EXPECT_NEAR(player.played, 0.45, 1e-9);
}

struct WalkFixture {
    MascotArt art;
    test::ManualClock clock;
    ToloWalkFrames frames{art, clock};
};

TEST(ToloWalk, PicturesAreDrawnOncePerHeightAndGivenBackAMinuteAfterTheLastWalk) {
    WalkFixture f;
    const QList<QImage> first = f.frames.frames(200);
    ASSERT_EQ(first.size(), kWalkFrameCount);
    EXPECT_EQ(first.first().size(), QSize(239, 200));  // the walk's aspect, rounded
    const int drawn = f.art.drawings();
    f.frames.frames(200);
    EXPECT_EQ(f.art.drawings(), drawn);
    f.frames.frames(300);  // another height draws again, and so does the first one after it
    f.frames.frames(200);
    EXPECT_EQ(f.art.drawings(), drawn * 3);

    f.frames.scheduleRelease(kWalkReleaseSeconds);
    f.clock.advance(59);
    f.frames.frames(200);  // asking in time cancels the release
    f.clock.advance(10);
    EXPECT_TRUE(f.frames.holdsFrames());
    f.frames.scheduleRelease(kWalkReleaseSeconds);
    f.clock.advance(60);
    EXPECT_FALSE(f.frames.holdsFrames());
}

// A walk coming on screen draws nothing on the main thread (twelve large
// drawings there held up the photo the loading screen waited for): the
// pictures come from the background, drawn once for every walk that asked.
TEST(ToloWalk, AWalkOnScreenHasItsPicturesDrawnInTheBackgroundOnce) {
    WalkFixture f;
    QWidget window;
    auto* first = new ToloWalkView(80, f.frames, f.art, f.clock, &window);
    auto* second = new ToloWalkView(80, f.frames, f.art, f.clock, &window);
    second->move(0, 90);
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->isVisible() && second->isVisible(); }, 2000));
    EXPECT_EQ(f.art.drawings(), 0);  // nothing drawn here, nor by the shared art
    EXPECT_TRUE(f.frames.drawing());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return first->frameCount() == kWalkFrameCount && second->frameCount() == kWalkFrameCount; }, 10000));
    EXPECT_FALSE(f.frames.drawing());
    EXPECT_EQ(first->shownFrame(), 0);
    f.clock.advance(0.3);
    EXPECT_EQ(second->shownFrame(), 2);
    // The kept pictures serve a later walk at once, and the synchronous road.
    EXPECT_EQ(f.frames.frames(walkPixelHeight(80, 1.0)).size(), kWalkFrameCount);
    EXPECT_EQ(f.art.drawings(), 0);

    // A view gone before its pictures come is not called.
    f.frames.releaseNow();
    auto* gone = new ToloWalkView(80, f.frames, f.art, f.clock, &window);
    gone->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone->isVisible(); }, 2000));
    delete gone;
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.frames.holdsFrames(); }, 10000));
}

// The loading screen shows the mascot at once: the first picture is drawn and
// handed over before the eleven others, and under Reduce Motion the still goes
// before all of them. The pictures are drawn for the screen's pixels (here 1
// per point).
TEST(ToloWalk, TheFirstPictureOrTheStillComesBeforeTheRestOfTheWalk) {
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion);
        WalkFixture f;
        Appearance appearance(AppearanceTraits{.reduceMotion = reduceMotion});
        QWidget window;
        auto* view = new ToloWalkView(170, f.frames, f.art, f.clock, &window);
        view->setAppearance(&appearance);
        window.resize(view->sizeHint());
        window.show();
        ASSERT_TRUE(view->isVisible());
        ASSERT_TRUE(f.frames.drawing());
        // Told after the view, which asked first: what the view shows by then.
        QStringList seen;
        QObject probe;
        f.frames.framesOrDraw(170, &probe, [&] {
            seen << QStringLiteral("%1: picture %2 of %3%4")
                        .arg(f.frames.holdsFrames() ? "all" : "first")
                        .arg(view->shownFrame() + 1)
                        .arg(view->frameCount())
                        .arg(view->hasStill() ? ", still" : "");
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 10000));
        const QString still = reduceMotion ? QStringLiteral(", still") : QString();
        EXPECT_EQ(seen, QStringList({"first: picture 1 of 1" + still, "all: picture 1 of 12" + still}));
        EXPECT_EQ(f.frames.firstFrame(170).height(), 170);
        EXPECT_EQ(f.frames.frames(170).size(), kWalkFrameCount);
        EXPECT_EQ(f.art.drawings(), 0);  // nothing drawn on this thread
    }
}

TEST(ToloWalk, MissingPicturesShortenTheLoopAndNoneShowsNothing) {
    test::TempDir dir;
    for (int n : {1, 2, 5}) {
        QFile::copy(QStringLiteral(":/glimra/mascot/Tolo-Loading-Walk-%1.svg").arg(n, 2, 10, QLatin1Char('0')),
                    dir.file(QStringLiteral("Tolo-Loading-Walk-%1.svg").arg(n, 2, 10, QLatin1Char('0'))));
    }
    dir.write(QStringLiteral("Tolo-Loading-Walk-03.svg"), "<svg broken");
    MascotArt art(dir.path());
    test::ManualClock clock;
    ToloWalkFrames frames(art, clock);
    EXPECT_EQ(frames.frames(100).size(), 3);

    MascotArt none(dir.file(QStringLiteral("nowhere")));
    ToloWalkFrames empty(none, clock);
    EXPECT_TRUE(empty.frames(100).isEmpty());
    EXPECT_TRUE(walkStillFrame(none, false, 100).isNull());
    QWidget window;
    auto* view = new ToloWalkView(100, empty, none, clock, &window);
    window.show();
    clock.advance(1.0);
    EXPECT_EQ(view->shownFrame(), -1);
}

TEST(ToloWalk, RunsOnlyWhileItsWindowCanBeSeen) {
    WalkFixture f;
    QWidget window;
    auto* view = new ToloWalkView(60, f.frames, f.art, f.clock, &window);
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
    EXPECT_TRUE(view->isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->frameCount() == kWalkFrameCount; }, 10000));
    EXPECT_EQ(view->shownFrame(), 0);
    f.clock.advance(0.45);
    EXPECT_EQ(view->shownFrame(), 3);

    // Minimised: no ticks wait, and the walk time stands still.
    window.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isRunning(); }, 2000));
    EXPECT_EQ(f.clock.pendingCount(), f.frames.releasePending() ? 1 : 0);  // no tick waits
    f.clock.advance(10);
    window.setWindowState(Qt::WindowNoState);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isRunning(); }, 2000));
    EXPECT_EQ(view->shownFrame(), 3);  // resumes at the picture it stopped on
    f.clock.advance(0.15);
    EXPECT_EQ(view->shownFrame(), 4);

    // Hidden: the same, and the shared pictures go a minute later.
    window.hide();
    EXPECT_FALSE(view->isRunning());
    EXPECT_EQ(f.clock.pendingCount(), 1);  // only the release
    EXPECT_TRUE(f.frames.releasePending());
    f.clock.advance(kWalkReleaseSeconds);
    EXPECT_FALSE(f.frames.holdsFrames());
}

// The still, like the walk, is drawn in the background, never while painting.
TEST(ToloWalk, ReduceMotionShowsTheStillOfTheAppearanceButStillAsksForThePictures) {
    WalkFixture f;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        f.frames.releaseNow();
        Appearance appearance(AppearanceTraits{dark, false, false, true});
        QWidget window;
        auto* view = new ToloWalkView(100, f.frames, f.art, f.clock, &window);
        view->setAppearance(&appearance);
        window.resize(view->sizeHint());
        const int drawings = f.art.drawings();
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.frames.holdsFrames() && view->hasStill(); }, 10000));
        EXPECT_EQ(f.art.drawings(), drawings);
        const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage still = walkStillFrame(f.art, dark, walkPixelHeight(100, 1.0))
                                 .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ASSERT_FALSE(still.isNull());
        // Same picture: compare a pixel of the body in the middle.
        const QPoint middle(shown.width() / 2, shown.height() / 2);
        EXPECT_LE(std::abs(qRed(shown.pixel(middle)) - qRed(still.pixel(middle))), 24);
        EXPECT_GT(qAlpha(shown.pixel(middle)), 0);
    }
    // The two stills differ.
    EXPECT_NE(walkStillFrame(f.art, false, 100), walkStillFrame(f.art, true, 100));
}

}  // namespace
}  // namespace glimra
