// The slideshow: how long an item stays, the shuffle passes, the transition
// choice, and the model's start, stop, pause and moving on with the full screen
// and the display hold on every way out.

#include "model/slideshow.h"

#include <QSet>
#include <QSignalSpy>

#include "model/model_test_support.h"
#include "platform/fake_display_sleep_inhibitor.h"
#include "support/manual_clock.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;
using Kind = SlideshowTransitionKind;

TEST(Slideshow, AnItemStaysTheIntervalAndAnAnimationItsOwnTimeUpToEightSeconds) {
    struct Case {
        const char* name;
        qint64 interval;
        MediaInfo media;
        double seconds;
    };
    // The last value in media is the item's own time. For an animation the longer of interval and
    // own time counts, up to 8: 2.5 gives 4, 6 gives 6, 20 gives 8. A video's 60 is ignored, and a
    // stored 0 falls back to 4.
    const Case cases[] = {
        {"stored 0", 0, {}, 4.0},
        {"photo", 7, {}, 7.0},
        {"short animation", 4, {MediaKind::animated, 10, 2.5}, 4.0},
        {"longer animation", 4, {MediaKind::animated, 10, 6.0}, 6.0},
        {"endless animation", 4, {MediaKind::animated, 10, 20.0}, 8.0},
        {"video", 4, {MediaKind::video, 1, 60.0}, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Slideshow::itemSeconds(c.interval, c.media), c.seconds);
    }
}

TEST(Slideshow, EveryPassPlaysEachItemOnceAndTheNextNeverStartsWithTheOneJustShown) {
    test::ManualClock clock;
    Slideshow slides(clock);
    const QStringList files{"A", "B", "C", "D"};
    slides.startShuffle(files, QStringLiteral("B"));
    ASSERT_EQ(slides.shuffleQueue().first(), QStringLiteral("B"));

    QString current = QStringLiteral("B");
    // The order is random, so one pass could come out right by luck. A plain reshuffle of four
    // files would repeat the last one at a pass change one time in four, which 50 passes would
    // hardly miss.
    for (int pass = 0; pass < 50; ++pass) {
        SCOPED_TRACE(pass);
        QStringList shown{current};
        // The current item already counts as shown, so three steps finish a pass of four; four
        // different names then mean that none came twice.
        for (int i = 1; i < files.size(); ++i) {
            const std::optional<int> next = slides.nextShuffleIndex(files, current, +1);
            ASSERT_TRUE(next);
            current = files.at(*next);
            shown.append(current);
        }
        EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), files.size());
        const QString last = current;
        // The end is that of the queue, not of files: the last item shown may have any index. It
        // is asked before the next step, because that step already belongs to the next pass.
        EXPECT_TRUE(slides.atEnd(files, int(files.indexOf(current)), current, true));
        const std::optional<int> first = slides.nextShuffleIndex(files, current, +1);
        ASSERT_TRUE(first);
        current = files.at(*first);
        EXPECT_NE(current, last);
    }

    // Backwards from a pass's first item wraps to that pass's last, unshuffled.
    const QStringList pass = slides.shuffleQueue();
    // The result is an index into files, not into the queue. The copy taken before the step shows
    // that going back leaves the queue as it was.
    EXPECT_EQ(slides.nextShuffleIndex(files, pass.first(), -1), files.indexOf(pass.last()));
    EXPECT_EQ(slides.shuffleQueue(), pass);
}

TEST(Slideshow, AFileAddedDuringTheSlideshowRebuildsTheQueueFromTheCurrentItem) {
    test::ManualClock clock;
    Slideshow slides(clock);
    slides.startShuffle({"A", "B", "C"}, QStringLiteral("A"));
    const QStringList grown{"A", "B", "C", "D"};
    // The queue holds three names and the list four, so the step rebuilds it with C in front and
    // goes on to A, B or D. Without the rebuild D would not be in the queue at all.
    const std::optional<int> next = slides.nextShuffleIndex(grown, QStringLiteral("C"), +1);
    ASSERT_TRUE(next);
    EXPECT_EQ(slides.shuffleQueue().size(), 4);
    EXPECT_EQ(slides.shuffleQueue().first(), QStringLiteral("C"));
    EXPECT_NE(grown.at(*next), QStringLiteral("C"));
    // Without a current file there is no shuffled step.
    EXPECT_FALSE(slides.nextShuffleIndex(grown, std::nullopt, +1));
}

TEST(Slideshow, TheTransitionFollowsTheSettingAndRandomNeverRepeatsAKind) {
    test::ManualClock clock;
    Slideshow slides(clock);
    std::optional<Kind> previous;
    for (int i = 0; i < 60; ++i) {
        slides.pickTransition(Kind::random, false, +1);
        EXPECT_NE(slides.kind(), Kind::random);
        EXPECT_NE(slides.kind(), Kind::none);
        EXPECT_NE(std::optional(slides.kind()), previous);
        previous = slides.kind();
    }

    struct Case {
        Kind setting;
        bool reduceMotion;
        int delta;
        Kind kind;
        std::optional<Kind> last;
    };
    // One object runs through all the rows, so state carries over: the row before the first none
    // leaves fade as the last kind, and the empty value after it shows that none clears it.
    // Reduced motion turns flip and random into fade but leaves none alone.
    for (const Case c : {Case{Kind::flip, false, -1, Kind::flip, Kind::flip},
                         Case{Kind::flip, true, +1, Kind::fade, Kind::fade},
                         Case{Kind::random, true, +1, Kind::fade, Kind::fade},
                         Case{Kind::none, true, +1, Kind::none, std::nullopt},
                         Case{Kind::none, false, -1, Kind::none, std::nullopt}}) {
        SCOPED_TRACE(rawValue(c.setting).toStdString() + (c.reduceMotion ? " reduced" : ""));
        slides.pickTransition(c.setting, c.reduceMotion, c.delta);
        EXPECT_EQ(slides.kind(), c.kind);
        EXPECT_EQ(slides.step(), c.delta);
        EXPECT_EQ(slides.lastKind(), c.last);
    }
}

class SlideshowModelTest : public test::ModelTest {
protected:
    void SetUp() override {
        test::ModelTest::SetUp();
        // Both services are set before makeModel(), so that the model is built with the fakes.
        services.displaySleepInhibitor = &inhibitor;
        // The files stand for files on disk.
        services.fileAvailability = [](const QString&) { return FileAvailability::available; };
        model = makeModel();
        model->setWindow(&window);
        Access::setList(*model, files, 0);
    }
    void TearDown() override {
        // The model was given the addresses of window and inhibitor, so it goes first, before the
        // base class takes down its part. Being declared last, it would also be destroyed before
        // them.
        model.reset();
        test::ModelTest::TearDown();
    }

    FakeDisplaySleepInhibitor inhibitor;
    test::FakeModelWindow window;
    const QStringList files{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
    std::unique_ptr<ViewerModel> model;
};

TEST_F(SlideshowModelTest, StartGoesFullScreenKeepsTheDisplayAwakeAndStopUndoesBoth) {
    QSignalSpy zoomRequests(model.get(), &ViewerModel::zoomRequestChanged);
    model->startSlideshow();
    EXPECT_TRUE(model->slideshow());
    EXPECT_FALSE(model->slideshowPaused());
    EXPECT_TRUE(window.fullScreen);
    EXPECT_EQ(window.fullScreenToggles, 1);
    EXPECT_EQ(inhibitor.heldCount(), 1);
    EXPECT_EQ(zoomRequests.count(), 1);
    EXPECT_EQ(model->slideshowKind(), Kind::fade);

    // A second start changes nothing.
    model->startSlideshow();
    // asked() counts the requests so far and heldCount() those still held, so 1 here means that no
    // second hold was taken which the single release below would leave behind.
    EXPECT_EQ(inhibitor.asked(), 1);

    model->stopSlideshow();
    EXPECT_FALSE(model->slideshow());
    EXPECT_FALSE(window.fullScreen);
    EXPECT_EQ(inhibitor.heldCount(), 0);
    EXPECT_EQ(inhibitor.releases(), 1);

    // Started in full screen: it stays there after the stop.
    window.fullScreen = true;
    model->startSlideshow();
    model->stopSlideshow();
    EXPECT_TRUE(window.fullScreen);
    // These two are the first run's way in and out; the second run added none, because it found
    // the window in full screen already.
    EXPECT_EQ(window.fullScreenToggles, 2);

    // No slideshow without a file, or during a crop.
    Access::setList(*model, {}, -1);
    model->startSlideshow();
    EXPECT_FALSE(model->slideshow());
}

TEST_F(SlideshowModelTest, LeavingFullScreenOrClosingTheWindowEndsItAndLetsTheDisplaySleep) {
    model->startSlideshow();
    // The flag is set before the model hears of it, as the window has already left by then. A
    // toggle in answer would put it back into full screen, so the count must stay at 1.
    window.fullScreen = false;  // the user's own exit
    model->windowLeftFullScreen();
    EXPECT_FALSE(model->slideshow());
    EXPECT_EQ(window.fullScreenToggles, 1);  // not toggled back in
    EXPECT_EQ(inhibitor.heldCount(), 0);

    // The window closes during a slideshow: the hold goes with it.
    model->startSlideshow();
    ASSERT_EQ(inhibitor.heldCount(), 1);
    model->windowWillClose();
    EXPECT_FALSE(model->slideshow());
    EXPECT_EQ(inhibitor.heldCount(), 0);

    // At quit every window's hold is let go, not only the active one's.
    model->startSlideshow();
    model->releaseDisplaySleep();
    EXPECT_EQ(inhibitor.heldCount(), 0);
}

TEST_F(SlideshowModelTest, AdvancingLoopsOrStopsAtTheEnd) {
    model->startSlideshow();
    const int ticks = model->slideshowTicks();
    model->advanceSlideshow();
    EXPECT_EQ(model->index(), 1);
    EXPECT_EQ(model->slideshowTicks(), ticks + 1);
    model->advanceSlideshow();
    model->advanceSlideshow();
    EXPECT_EQ(model->index(), 0);  // looped by default
    EXPECT_TRUE(model->slideshow());

    // Paused, nothing moves.
    model->toggleSlideshowPause();
    model->advanceSlideshow();
    EXPECT_EQ(model->index(), 0);
    model->toggleSlideshowPause();

    // Set while the slideshow runs, and it still takes effect. From 0 two steps reach 2, and the
    // next one stops the slideshow there and leaves full screen.
    preferences.preferences().set(prefs::slideshowLoop, false);
    model->advanceSlideshow();
    model->advanceSlideshow();
    ASSERT_EQ(model->index(), 2);
    model->advanceSlideshow();
    EXPECT_FALSE(model->slideshow());
    EXPECT_EQ(model->index(), 2);
    EXPECT_FALSE(window.fullScreen);
}

TEST_F(SlideshowModelTest, PausingShowsTheBadgeForAMomentAfterTheLastToggle) {
    model->startSlideshow();
    model->toggleSlideshowPause();
    EXPECT_TRUE(model->slideshowPaused());
    EXPECT_EQ(model->slideshowIndicator(), QStringLiteral("pause.fill"));
    clock.advance(1.0);
    model->toggleSlideshowPause();
    EXPECT_EQ(model->slideshowIndicator(), QStringLiteral("play.fill"));
    // Now 2 s after the first toggle but 1 s after the second. The badge is gone 1.5 s after the
    // last toggle, so one timed from the first would have vanished by now.
    clock.advance(1.0);
    EXPECT_TRUE(model->slideshowIndicator());  // the second toggle restarted the time
    clock.advance(0.5);
    EXPECT_FALSE(model->slideshowIndicator());

    // A new interval restarts the wait on the same item.
    const int ticks = model->slideshowTicks();
    // The tick changes without a step, so here it stands for a restarted wait rather than a new
    // item.
    model->setSlideshowInterval(9);
    EXPECT_EQ(model->slideshowTicks(), ticks + 1);
    EXPECT_EQ(model->slideshowInterval(), 9.0);

    // Stopping while paused ends the pause.
    model->toggleSlideshowPause();
    model->stopSlideshow();
    EXPECT_FALSE(model->slideshowPaused());
    EXPECT_FALSE(model->slideshowIndicator());
}

TEST_F(SlideshowModelTest, ShuffleStartsWithTheShownItemAndOnlyErrorsToastDuringIt) {
    preferences.preferences().set(prefs::slideshowShuffle, true);
    // Starting from the second file shows that the queue begins with the shown item; with the
    // first, an unshuffled list would pass too.
    model->select(1);
    model->startSlideshow();
    EXPECT_EQ(model->slideshowPart()->shuffleQueue().first(), files.at(1));
    QSet<QString> seen{*model->currentURL()};
    model->advanceSlideshow();
    seen.insert(*model->currentURL());
    model->advanceSlideshow();
    seen.insert(*model->currentURL());
    EXPECT_EQ(seen.size(), 3);

    // Sent without the error argument, so nothing shows while the slideshow runs.
    model->showToast(QStringLiteral("Copied"), QStringLiteral("checkmark.circle.fill"));
    EXPECT_FALSE(model->toast());
}

}  // namespace
}  // namespace glimra
