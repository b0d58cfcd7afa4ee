#include "ui/viewer/slide_timer.h"
#include "ui/viewer/slideshow_progress.h"
#include "ui/viewer/slideshow_progress_line.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/appearance.h"
#include "support/manual_clock.h"

namespace glimra {
namespace {

constexpr double kTolerance = 1e-9;
const QString kPhoto = QStringLiteral("/photos/a.jpg");
const QString kOtherPhoto = QStringLiteral("/photos/b.jpg");

// A line as the viewer will build it over a 400 x 300 canvas.
struct Line {
    explicit Line(bool reduceMotion = false) : appearance(AppearanceTraits{.reduceMotion = reduceMotion}) {
        line.setAppearance(&appearance);
        line.resize(400, 300);
        line.setPhotoKey({kPhoto, 0});
        line.setInterval(4);
        line.setTransition(0.6);
    }
    void show() {
        line.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&line));
    }

    test::ManualClock clock;
    Appearance appearance;
    SlideshowProgressLine line{clock};
};

TEST(SlideshowProgress, FillsOverTheHoldTimeFromTheLeadingEdge) {
    struct Case {
        double elapsed;
        double interval;
        double fraction;
    };
    for (const Case& c : {Case{1, 4, 0.25}, Case{6, 4, 1}, Case{0, 4, 0}, Case{3, 0, 1}, Case{-2, 4, 0}}) {
        SCOPED_TRACE(testing::Message() << c.elapsed << " of " << c.interval);
        EXPECT_NEAR(slideshowProgressFraction(c.elapsed, c.interval), c.fraction, kTolerance);
    }
    const QRectF area(0, 0, 400, 300);
    EXPECT_EQ(slideshowProgressBar(area, 0.25, Qt::LeftToRight), QRectF(0, 297, 100, 3));
    EXPECT_EQ(slideshowProgressBar(area, 0.25, Qt::RightToLeft), QRectF(300, 297, 100, 3));

    SlideshowProgress progress = SlideshowProgress::startingAt(10);
    EXPECT_EQ(progress.elapsed(9), 0);  // never negative
    progress.freeze(11);
    progress.freeze(12);  // the first hold stays
    EXPECT_EQ(progress.elapsed(20), 1);
}

TEST(SlideshowProgress, ReduceMotionDrawsTenStepsPerPhoto) {
    EXPECT_NEAR(slideshowProgressStepSeconds(4), 0.4, kTolerance);
    EXPECT_NEAR(slideshowProgressStepSeconds(0.5), 0.1, kTolerance);  // at least a tenth of a second apart
    EXPECT_NEAR(slideshowProgressDrawnAt(10.79, 10, 4, true), 10.4, kTolerance);
    EXPECT_NEAR(slideshowProgressDrawnAt(10.8, 10, 4, true), 10.8, kTolerance);
    EXPECT_NEAR(slideshowProgressDrawnAt(10.79, 10, 4, false), 10.79, kTolerance);
}

TEST(SlideshowProgressLine, APauseHoldsTheBarAndResumingStartsItAgain) {
    Line l;
    l.show();
    l.clock.advance(1);
    EXPECT_NEAR(l.line.shownFraction(), 0.25, kTolerance);
    EXPECT_TRUE(l.line.barShown());

    l.line.setPaused(true);
    l.clock.advance(3);
    EXPECT_NEAR(l.line.shownFraction(), 0.25, kTolerance);
    EXPECT_FALSE(l.line.isTicking());  // nothing moves, nothing is redrawn

    l.line.setPaused(false);
    EXPECT_NEAR(l.line.shownFraction(), 0, kTolerance);
    EXPECT_FALSE(l.line.barShown());  // out of sight again while the photo would come in
    l.clock.advance(4.1);
    EXPECT_NEAR(l.line.shownFraction(), 1, kTolerance);
    // Full and shown: the redraws stop.
    EXPECT_FALSE(l.line.isTicking());
}

TEST(SlideshowProgressLine, StaysOutOfSightWhileThePhotoComesIn) {
    for (double transition : {0.0, 0.6}) {
        SCOPED_TRACE(transition);
        Line l;
        l.line.setTransition(transition);
        l.show();
        EXPECT_EQ(l.line.barShown(), transition == 0);
        l.clock.advance(0.59);
        EXPECT_EQ(l.line.barShown(), transition == 0);
        l.clock.advance(0.02);
        EXPECT_TRUE(l.line.barShown());
    }
}

TEST(SlideshowProgressLine, ANewPhotoKeyStartsTheCountAgainEvenWhilePaused) {
    struct Case {
        const char* name;
        bool reduceMotion;
        double fractionTwoSecondsLater;
    };
    // Without Reduce Motion a paused line is not redrawn; with it, the line's
    // timeline runs on, so the new photo's count shows.
    for (const Case& c : {Case{"display frames", false, 0.5}, Case{"reduced motion", true, 0.5}}) {
        SCOPED_TRACE(c.name);
        Line l(c.reduceMotion);
        l.show();
        l.clock.advance(1);
        l.line.setPaused(true);
        l.line.setPhotoKey({kOtherPhoto, 0});
        EXPECT_NEAR(l.line.shownFraction(), 0, kTolerance);
        EXPECT_FALSE(l.line.progress().frozen);
        EXPECT_EQ(l.line.isTicking(), c.reduceMotion);
        l.clock.advance(2);
        EXPECT_NEAR(l.line.shownFraction(), c.fractionTwoSecondsLater, kTolerance);
    }

    // The same photo with a new tick count (a new interval, the model's advance) restarts too.
    Line l;
    l.show();
    l.clock.advance(3);
    l.line.setPhotoKey({kPhoto, 1});
    EXPECT_NEAR(l.line.shownFraction(), 0, kTolerance);
    l.line.setPhotoKey({kPhoto, 1});  // the same key again changes nothing
    l.clock.advance(1);
    EXPECT_NEAR(l.line.shownFraction(), 0.25, kTolerance);
}

TEST(SlideshowProgressLine, WithReduceMotionMovesInTenthsOfTheHoldTime) {
    Line l(true);
    l.show();
    l.clock.advance(0.39);
    EXPECT_NEAR(l.line.shownFraction(), 0, kTolerance);
    l.clock.advance(0.01);
    EXPECT_NEAR(l.line.shownFraction(), 0.1, kTolerance);
    l.clock.advance(1.1);
    EXPECT_NEAR(l.line.shownFraction(), 0.3, kTolerance);
    // One redraw per step: the next is due at the next tenth.
    EXPECT_EQ(l.clock.pendingCount(), 1);
}

TEST(SlideshowProgressLine, AppearingPausedHoldsAnEmptyBar) {
    Line l;
    l.line.setPaused(true);
    l.show();
    l.clock.advance(3);
    EXPECT_NEAR(l.line.shownFraction(), 0, kTolerance);
    ASSERT_TRUE(l.line.progress().frozen);
}

TEST(SlideshowProgressLine, DrawsAThinAccentBarAlongTheBottomOnly) {
    Line l;
    l.show();
    l.clock.advance(2);
    QImage picture(l.line.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    l.line.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_GT(qAlpha(picture.pixel(10, 298)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(210, 298)), 0);  // past half way: not yet
    EXPECT_EQ(qAlpha(picture.pixel(10, 295)), 0);   // three points high
    EXPECT_NEAR(qAlpha(picture.pixel(10, 298)) / 255.0, SlideshowProgressLine::kBarOpacity, 0.01);

    // It takes no clicks and is not spoken.
    EXPECT_TRUE(l.line.testAttribute(Qt::WA_TransparentForMouseEvents));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&l.line);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().invisible);
}

// ---- The slide timer ----

TEST(SlideTimer, WaitsTheHoldTimeThenAsksToMoveOn) {
    struct Case {
        const char* name;
        SlideshowTick tick;
        bool waits;
    };
    const Case cases[] = {
        {"a running slideshow", {.active = true, .url = kPhoto, .hold = 4}, true},
        {"no slideshow", {.active = false, .url = kPhoto, .hold = 4}, false},
        {"paused", {.active = true, .paused = true, .url = kPhoto, .hold = 4}, false},
        {"a video moves on when it ends", {.active = true, .url = kPhoto, .isVideo = true, .hold = 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ManualClock clock;
        int advances = 0;
        SlideTimer timer(clock, [&] { ++advances; });
        timer.setTick(c.tick);
        EXPECT_EQ(timer.isWaiting(), c.waits);
        clock.advance(3.99);
        EXPECT_EQ(advances, 0);
        clock.advance(0.02);
        EXPECT_EQ(advances, c.waits ? 1 : 0);
        EXPECT_FALSE(timer.isWaiting());  // one wait per tick
    }
}

TEST(SlideTimer, AnyChangeOfTheTickStartsAWholeWait) {
    test::ManualClock clock;
    int advances = 0;
    SlideTimer timer(clock, [&] { ++advances; });
    const SlideshowTick running{.active = true, .url = kPhoto, .hold = 4};
    timer.setTick(running);
    clock.advance(3);
    timer.setTick(running);  // the same tick: the wait goes on
    clock.advance(1);
    EXPECT_EQ(advances, 1);

    SlideshowTick next = running;
    next.ticks = 1;  // the model moved on (or a new interval was set)
    timer.setTick(next);
    clock.advance(3);
    SlideshowTick paused = next;
    paused.paused = true;
    timer.setTick(paused);
    timer.setTick(next);  // resumed: a whole wait again
    clock.advance(3.5);
    EXPECT_EQ(advances, 1);
    SlideshowTick longer = next;
    longer.hold = 8;  // an animated image's own duration became known
    timer.setTick(longer);
    clock.advance(7.9);
    EXPECT_EQ(advances, 1);
    clock.advance(0.2);
    EXPECT_EQ(advances, 2);
}

}  // namespace
}  // namespace glimra
