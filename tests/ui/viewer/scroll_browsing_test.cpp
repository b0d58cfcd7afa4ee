// Scroll-wheel browsing: the gesture tracker, the decision by setting, modifier
// and window state, and scrolls sent to a viewer window.

#include "ui/viewer/scroll_browsing.h"
#include "ui/viewer/scroll_browse_tracker.h"
#include "ui/viewer/scroll_catcher.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointingDevice>
#include <QWheelEvent>

#include "support/temp_dir.h"
#include "ui/viewer/viewer_test_support.h"

namespace glimra {
namespace {

using test::ViewerTest;

ScrollSample trackpad(double dx, double dy, ScrollPhase phase, double time = 0) {
    return ScrollSample{dx, dy, true, phase, ScrollPhase::none, time};
}

ScrollSample wheel(double dy, double time) { return ScrollSample{0, dy, false, ScrollPhase::none, ScrollPhase::none, time}; }

TEST(ScrollBrowseTrackerTest, ATrackpadGestureStepsOnceAtItsThreshold) {
    ScrollBrowseTracker tracker;
    // 15 points of travel: nothing.
    EXPECT_EQ(tracker.step(trackpad(0, -5, ScrollPhase::began)), std::nullopt);
    EXPECT_EQ(tracker.step(trackpad(0, -10, ScrollPhase::changed)), std::nullopt);
    // 20 points: one step on (scrolling down moves on).
    EXPECT_EQ(tracker.step(trackpad(0, -5, ScrollPhase::changed)), +1);
    // The same swipe goes on: no second step, however far.
    EXPECT_EQ(tracker.step(trackpad(0, -40, ScrollPhase::changed)), std::nullopt);
    EXPECT_EQ(tracker.step(trackpad(0, -40, ScrollPhase::ended)), std::nullopt);
    // Momentum after the fingers left never steps.
    EXPECT_EQ(tracker.step(ScrollSample{0, -80, true, ScrollPhase::none, ScrollPhase::changed, 1}), std::nullopt);
    // A new swipe steps again, this time back.
    EXPECT_EQ(tracker.step(trackpad(0, 25, ScrollPhase::began)), -1);
    EXPECT_TRUE(tracker.fired());
    // A swipe that ends short of the threshold leaves nothing behind for the next.
    EXPECT_EQ(tracker.step(trackpad(0, 0, ScrollPhase::ended)), std::nullopt);
    EXPECT_EQ(tracker.step(trackpad(0, -12, ScrollPhase::began)), std::nullopt);
    EXPECT_EQ(tracker.step(trackpad(0, 0, ScrollPhase::ended)), std::nullopt);
    EXPECT_EQ(tracker.accumulatedY(), 0);
    EXPECT_EQ(tracker.step(trackpad(0, -12, ScrollPhase::changed)), std::nullopt);
    // A gesture that may begin changes nothing.
    EXPECT_EQ(tracker.step(trackpad(0, -30, ScrollPhase::mayBegin)), std::nullopt);
    EXPECT_EQ(tracker.accumulatedY(), -12);
}

TEST(ScrollBrowseTrackerTest, TheDominantDirectionDecides) {
    const struct Case {
        const char* name;
        double dx, dy;
        std::optional<int> step;
    } cases[] = {
        {"left beats a smaller vertical travel", -21, 10, +1},
        {"right beats a smaller vertical travel", 21, -10, -1},
        {"a tie counts as vertical", -21, 21, -1},
        {"vertical beats a smaller horizontal travel", 10, -21, +1},
        {"horizontal below the threshold", -19, 5, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollBrowseTracker tracker;
        EXPECT_EQ(tracker.step(trackpad(c.dx, c.dy, ScrollPhase::began)), c.step);
    }
}

TEST(ScrollBrowseTrackerTest, AWheelStepsAtMostOncePerInterval) {
    ScrollBrowseTracker tracker;
    // The first turn is never held back, whenever it comes.
    EXPECT_EQ(tracker.step(wheel(-0.5, 0)), +1);
    EXPECT_EQ(tracker.step(wheel(-3, 0.05)), std::nullopt);
    EXPECT_EQ(tracker.step(wheel(-3, 0.11)), std::nullopt);
    // Held-back turns do not pile up for later.
    EXPECT_EQ(tracker.accumulatedY(), 0);
    EXPECT_EQ(tracker.step(wheel(3, 0.12)), -1);
    EXPECT_EQ(tracker.step(wheel(3, 0.30)), -1);
    EXPECT_FALSE(tracker.fired());
}

TEST(ScrollBrowsingTest, WhatAScrollDoes) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    ScrollContext browse;
    browse.hasCurrentFile = true;
    ScrollContext zoomed = browse;
    zoomed.zoom = 2;
    ScrollContext zoomMode = browse;
    zoomMode.zoomMode = true;
    ScrollContext slideshow = zoomMode;
    slideshow.slideshow = true;
    slideshow.zoom = 3;
    ScrollContext empty = browse;
    empty.hasCurrentFile = false;
    ScrollContext cropping = browse;
    cropping.cropping = true;
    ScrollContext modal = browse;
    modal.modalWindow = true;
    ScrollContext typing = browse;
    typing.editingText = true;

    const struct Case {
        const char* name;
        ScrollContext context;
        Qt::KeyboardModifiers modifiers;
        ScrollUse use;
    } cases[] = {
        {"browse mode at zoom 1 browses", browse, none, ScrollUse::browse},
        {"browse mode above zoom 1 pans", zoomed, none, ScrollUse::pan},
        {"browse mode with Ctrl zooms", browse, ctrl, ScrollUse::zoom},
        {"browse mode zoomed with Ctrl zooms", zoomed, ctrl, ScrollUse::zoom},
        {"zoom mode zooms", zoomMode, none, ScrollUse::zoom},
        {"zoom mode with Ctrl browses", zoomMode, ctrl, ScrollUse::browse},
        {"a slideshow browses in zoom mode", slideshow, none, ScrollUse::browse},
        {"a slideshow browses with Ctrl", slideshow, ctrl, ScrollUse::browse},
        {"no file open", empty, none, ScrollUse::passOn},
        {"cropping", cropping, ctrl, ScrollUse::passOn},
        {"a modal window is up", modal, none, ScrollUse::passOn},
        {"a text field is edited", typing, none, ScrollUse::passOn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scrollUse(c.context, c.modifiers), c.use);
    }
}

// Scrolls reaching a window: what the user's wheel and trackpad do to it.
class ScrollWindowTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        // Files that exist: a step looks for the ones that have gone.
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) files.append(dir.write(name));
        photos.add(files[0], {QSize(4000, 3000)});
        photos.add(files[1], {});
        photos.add(files[2], {});
        list(files, 1);
        makeView();
        ASSERT_TRUE(view->scrollCatcher()->isMonitoring());
    }

    // A wheel event as the window system delivers it to the widget under the
    // pointer; true when something took it.
    bool scroll(QPoint angleDelta, QPoint pixelDelta = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* target = nullptr, QPointF at = {550, 320}) {
        m_time += 200;
        target = target ? target : view->canvas();
        QWheelEvent event(at, target->mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton, modifiers, phase, false);
        event.setTimestamp(m_time);
        // A widget that does not take a wheel event marks it ignored; a taken
        // one never reaches the widget.
        event.setAccepted(true);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }

    // One notch down (towards the user) or up.
    static QPoint notch(int sign) { return QPoint(0, -120 * sign); }

    test::TempDir dir;
    QStringList files;
    quint64 m_time = 1000;
};

TEST_F(ScrollWindowTest, TheWheelBrowsesPansAndZoomsByTheSetting) {
    scroll(notch(+1));
    EXPECT_EQ(model->index(), 2);
    scroll(notch(-1));
    scroll(notch(-1));
    EXPECT_EQ(model->index(), 0);
    ASSERT_TRUE(shows(files[0]));

    // Ctrl zooms about the pointer instead.
    scroll(notch(-1), {}, Qt::NoScrollPhase, Qt::ControlModifier);
    EXPECT_EQ(model->index(), 0);
    EXPECT_GT(model->zoom(), 1);
    // Zoomed in, the wheel pans.
    const QPointF before = view->offset();
    scroll(notch(+1));
    EXPECT_EQ(model->index(), 0);
    EXPECT_NE(view->offset(), before);

    // In zoom mode the plain wheel zooms and Ctrl browses.
    preferences->set(prefs::mouseWheelMode, QStringLiteral("zoom"));
    const double zoom = model->zoom();
    scroll(notch(+1));
    EXPECT_LT(model->zoom(), zoom);
    EXPECT_EQ(model->index(), 0);
    scroll(notch(+1), {}, Qt::NoScrollPhase, Qt::ControlModifier);
    EXPECT_EQ(model->index(), 1);
}

TEST_F(ScrollWindowTest, ATrackpadSwipeStepsOnce) {
    scroll({0, -30}, {0, -10}, Qt::ScrollBegin);
    EXPECT_EQ(model->index(), 1);
    scroll({0, -60}, {0, -15}, Qt::ScrollUpdate);
    EXPECT_EQ(model->index(), 2);
    scroll({0, -300}, {0, -100}, Qt::ScrollUpdate);
    scroll({0, -300}, {0, -100}, Qt::ScrollMomentum);
    scroll({}, {}, Qt::ScrollEnd);
    EXPECT_EQ(model->index(), 2);
}

TEST_F(ScrollWindowTest, ScrollsItDoesNotTakeGoOnUntouched) {
    // Outside the content area: over the bottom bar.
    EXPECT_FALSE(scroll(notch(+1), {}, Qt::NoScrollPhase, Qt::NoModifier, view.get(), QPointF(550, 700)));
    EXPECT_EQ(model->index(), 1);

    // Over another window.
    QWidget other;
    other.resize(400, 400);
    other.show();
    EXPECT_FALSE(scroll(notch(+1), {}, Qt::NoScrollPhase, Qt::NoModifier, &other, QPointF(100, 100)));
    EXPECT_EQ(model->index(), 1);

    // While a text field of the window is edited.
    auto* field = new QLineEdit(view.get());
    field->show();
    field->setFocus();
    QApplication::setActiveWindow(view.get());
    if (QApplication::focusWidget() == field) {
        EXPECT_FALSE(scroll(notch(+1)));
        EXPECT_EQ(model->index(), 1);
    }
    delete field;

    // The same scroll over the photo is taken (proving the ones above were delivered).
    EXPECT_TRUE(scroll(notch(+1)));
    EXPECT_EQ(model->index(), 2);

    // With the view hidden nothing is watched.
    view->hide();
    EXPECT_FALSE(view->scrollCatcher()->isMonitoring());
}

}  // namespace
}  // namespace glimra
