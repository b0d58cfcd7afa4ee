#include "ui/viewer/bar_auto_hide.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/manual_clock.h"

namespace glimra {
namespace {

// The window's answers, as the test sets them.
struct Window {
    Window() {
        autoHide = std::make_unique<BarAutoHide>(
            clock, BarAutoHide::Sources{[this] { return slideshow; }, [this] { return toolFocused; },
                                        [this] { return contextMenuOpen; }, [this] { return reduceMotion; }});
    }
    // The model's slideshow flag changes, and the window tells the bars.
    void setSlideshow(bool running) {
        slideshow = running;
        autoHide->slideshowChanged(running);
    }

    test::ManualClock clock;
    bool slideshow = false;
    bool toolFocused = false;
    bool contextMenuOpen = false;
    bool reduceMotion = false;
    std::unique_ptr<BarAutoHide> autoHide;
};

TEST(BarAutoHide, ThePointerRestingTwoSecondsFadesTheBarsOutAndAMoveFadesThemIn) {
    Window w;
    BarAutoHide& bars = *w.autoHide;
    QSignalSpy visible(&bars, &BarAutoHide::barVisibleChanged);
    bars.pointerMoved();
    w.clock.advance(1.9);
    bars.pointerMoved();  // a move starts the rest again
    w.clock.advance(1.9);
    EXPECT_TRUE(bars.barVisible());
    EXPECT_TRUE(visible.isEmpty());

    w.clock.advance(0.1);
    EXPECT_FALSE(bars.barVisible());  // they stop taking clicks at once...
    EXPECT_EQ(visible.size(), 1);
    EXPECT_NEAR(bars.barOpacity(), 1, 1e-6);  // ...and fade over 0.2 s
    w.clock.advance(0.1);
    EXPECT_NEAR(bars.barOpacity(), 0.5, 0.01);
    EXPECT_TRUE(bars.isFading());
    w.clock.advance(0.11);
    EXPECT_NEAR(bars.barOpacity(), 0, 1e-6);
    EXPECT_FALSE(bars.isFading());

    QSignalSpy opacity(&bars, &BarAutoHide::barOpacityChanged);
    bars.pointerMoved();  // one point is enough
    EXPECT_TRUE(bars.barVisible());
    w.clock.advance(0.21);
    EXPECT_EQ(bars.barOpacity(), 1);
    EXPECT_GT(opacity.size(), 5);  // a frame of the fade at a time
    EXPECT_EQ(opacity.last().at(0).toDouble(), 1.0);
    EXPECT_FALSE(bars.pointerHidden());  // outside a slideshow the pointer never hides
}

TEST(BarAutoHide, TheBarsStayWhileSomethingHoldsThem) {
    struct Case {
        const char* name;
        std::function<void(Window&)> hold;
        std::function<void(Window&)> release;
    };
    const Case cases[] = {
        {"the pointer on a bar", [](Window& w) { w.autoHide->setBarHovered(true); },
         [](Window& w) { w.autoHide->setBarHovered(false); }},
        {"a context menu", [](Window& w) { w.contextMenuOpen = true; },
         [](Window& w) {
             w.contextMenuOpen = false;
             w.autoHide->pointerMoved();
         }},
        {"a focused button", [](Window& w) { w.toolFocused = true; },
         [](Window& w) {
             w.toolFocused = false;
             w.autoHide->pointerMoved();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.autoHide->pointerMoved();
        c.hold(w);
        w.clock.advance(5);
        EXPECT_TRUE(w.autoHide->barVisible());
        EXPECT_FALSE(w.autoHide->idleTimerPending());  // the time ran out and was held, not forgotten
        // Letting go starts the two seconds again.
        c.release(w);
        w.clock.advance(1.9);
        EXPECT_TRUE(w.autoHide->barVisible());
        w.clock.advance(0.2);
        EXPECT_FALSE(w.autoHide->barVisible());
    }
}

TEST(BarAutoHide, KeyboardFocusOnAButtonShowsTheBars) {
    Window w;
    w.autoHide->pointerMoved();
    w.clock.advance(2.5);
    ASSERT_FALSE(w.autoHide->barVisible());
    w.autoHide->focusedToolChanged(false);  // focus left the buttons: nothing to show
    EXPECT_FALSE(w.autoHide->barVisible());
    w.toolFocused = true;
    w.autoHide->focusedToolChanged(true);
    EXPECT_TRUE(w.autoHide->barVisible());
}

TEST(BarAutoHide, InASlideshowThePointerHidesWithTheBarsUntilItMoves) {
    Window w;
    BarAutoHide& bars = *w.autoHide;
    w.clock.advance(10);  // resting since before the start
    w.setSlideshow(true);
    EXPECT_TRUE(bars.barVisible());
    w.clock.advance(2.1);
    EXPECT_FALSE(bars.barVisible());
    EXPECT_TRUE(bars.pointerHidden());

    QSignalSpy pointer(&bars, &BarAutoHide::pointerHiddenChanged);
    bars.pointerMoved();
    EXPECT_FALSE(bars.pointerHidden());
    EXPECT_TRUE(bars.barVisible());
    EXPECT_EQ(pointer.size(), 1);

    // Focus moving onto a button shows the bars but is no pointer movement.
    w.clock.advance(2.1);
    ASSERT_TRUE(bars.pointerHidden());
    bars.focusedToolChanged(true);
    EXPECT_TRUE(bars.barVisible());
    EXPECT_TRUE(bars.pointerHidden());
}

TEST(BarAutoHide, StoppingTheSlideshowShowsEverythingAtOnce) {
    Window w;
    BarAutoHide& bars = *w.autoHide;
    w.setSlideshow(true);
    w.clock.advance(2.3);
    ASSERT_FALSE(bars.barVisible());
    ASSERT_TRUE(bars.pointerHidden());

    w.setSlideshow(false);
    EXPECT_TRUE(bars.barVisible());
    EXPECT_EQ(bars.barOpacity(), 1);  // no fade
    EXPECT_FALSE(bars.pointerHidden());
    EXPECT_FALSE(bars.idleTimerPending());
    w.clock.advance(5);
    EXPECT_TRUE(bars.barVisible());  // until the pointer moves and rests again
}

TEST(BarAutoHide, ReduceMotionShowsAndHidesWithoutAFade) {
    Window w;
    w.reduceMotion = true;
    w.autoHide->pointerMoved();
    w.clock.advance(2);
    EXPECT_EQ(w.autoHide->barOpacity(), 0);
    w.autoHide->pointerMoved();
    EXPECT_EQ(w.autoHide->barOpacity(), 1);
    EXPECT_EQ(w.clock.pendingCount(), 1);  // only the idle time
}

}  // namespace
}  // namespace glimra
