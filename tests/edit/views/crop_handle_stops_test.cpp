// The crop's keyboard stops: the quiet focus at the start of a crop and after
// each drag, Tab and Shift+Tab through and out of the box, arrows moving edges,
// keys passed on under a dialog or with Ctrl and Alt, and the slider that a
// screen reader sees.

#include "edit/views/crop_handle_stops.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "edit/last_tab_press.h"
#include "edit/views/crop_canvas.h"
#include "edit/views/edit_view_host.h"
#include "support/manual_clock.h"

namespace glimra {
namespace {

// A window with a button before and after the crop, as the search field and
// the bar sit around it in the viewer.
struct StopsHost {
    // Time moves only when a test calls advance(). Members are destroyed in reverse order, so the
    // clock and session declared above the window outlive the canvas and stops, which are given
    // pointers to both.
    test::ManualClock clock;
    CropSession session{QSizeF(4000, 3000)};
    QWidget window;
    QPushButton* before;
    CropCanvas* canvas;
    CropHandleStopsView* stops;
    QPushButton* after;
    // Read by the isBlocked hook at each call, so a test can put up or take away its pretend
    // dialog at any moment by setting this field.
    bool blocked = false;
    QStringList announced;
    QList<QWidget*> focusAnnounced;

    StopsHost() {
        // With a free shape one edge can move alone, which the arrow test needs: it widens the box
        // from 3995 to 3996 and expects the height to stay 3000.
        session.setAspect(CropAspect::free);
        window.resize(1000, 700);
        before = new QPushButton(QStringLiteral("Before"), &window);
        before->setGeometry(0, 0, 80, 30);
        canvas = new CropCanvas(&session, &window);
        canvas->setGeometry(0, 0, 1000, 660);
        CropHandleStopsHooks hooks;
        hooks.isBlocked = [this] { return blocked; };
        hooks.announce = [this](const QString& text) { announced.append(text); };
        hooks.announceFocus = [this](QWidget* stop) { focusAnnounced.append(stop); };
        hooks.clock = &clock;
        stops = new CropHandleStopsView(&session, hooks, &window);
        stops->setGeometry(canvas->geometry());
        // Both widgets need the same rectangle, or the stops would sit away from the drawn box.
        // The 4000 by 3000 photo fits 800 by 600, so one photo pixel is 0.2 of a window unit: the
        // middle of the photo's left edge (0, 1500) lands at (100 + 0, 50 + 300) = (100, 350).
        canvas->setImageRect(QRectF(100, 50, 800, 600));
        stops->setImageRect(QRectF(100, 50, 800, 600));
        after = new QPushButton(QStringLiteral("After"), &window);
        after->setGeometry(900, 665, 80, 30);
        // An explicit policy lets Tab land on both buttons, whatever focus policy the platform's
        // style gives push buttons.
        for (QPushButton* b : {before, after}) b->setFocusPolicy(Qt::StrongFocus);
        // Joins the chain as before, stops 0 to 7, after. The tests that Tab out at either end
        // rely on these two links.
        QWidget::setTabOrder(before, stops->stops().front());
        QWidget::setTabOrder(stops->stops().back(), after);
    }

    bool showActive() {
        window.show();
        // QApplication::focusWidget() is null while no window of the application is active, so
        // focus checks mean nothing until the wait below succeeds.
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    // Shown, active, and the crop's first quiet focus taken.
    bool ready() {
        // The quiet focus arrives through the event loop. Waiting for it here keeps it from
        // landing later and stealing the focus that a test has set itself.
        if (!showActive()) return false;
        return QTest::qWaitFor([this] { return focus() == stop(0); }, 2000);
    }

    // Indices follow the order of Tab: 0 is the top-left corner, 3 the left edge, 4 the right edge
    // and 7 the bottom-right corner.
    CropHandleStop* stop(int i) const { return stops->stops()[size_t(i)]; }
    QWidget* focus() const { return QApplication::focusWidget(); }
};

TEST(CropHandleStops, ACropBeginsWithQuietFocusOnTheTopLeftStop) {
    StopsHost host;
    ASSERT_TRUE(host.showActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return (host.focus()) == (host.stop(0)); }, 2000));
    EXPECT_FALSE(host.session.keyboardFocusVisible());
    // The focus announcement is held back on the manual clock, so it cannot have come yet, however
    // long the real wait above took. Advancing by 0.1 seconds releases it, exactly once.
    EXPECT_TRUE(host.focusAnnounced.isEmpty());
    host.clock.advance(0.1);
    ASSERT_EQ(host.focusAnnounced.size(), 1);
    EXPECT_EQ(host.focusAnnounced.front(), host.stop(0));
}

TEST(CropHandleStops, ADragOnTheCanvasBringsTheFocusBackQuietly) {
    StopsHost host;
    ASSERT_TRUE(host.showActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return (host.focus()) == (host.stop(0)); }, 2000));
    // Focus has to leave the box first; otherwise finding it on stop 0 after the drag would prove
    // nothing.
    host.after->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(host.focus(), host.after);
    // Starts at the centre of the shown photo, (100 + 400, 50 + 300), and is sent straight to the
    // canvas, so the stops learn of the drag's end only through what they share with it.
    test::drag(host.canvas, QPointF(500, 350), {QPointF(520, 360)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return (host.focus()) == (host.stop(0)); }, 2000));
    EXPECT_FALSE(host.session.keyboardFocusVisible());
    // An arrow shows the ring again.
    QTest::keyClick(host.stop(0), Qt::Key_Right);
    EXPECT_TRUE(host.session.keyboardFocusVisible());
}

TEST(CropHandleStops, ADialogDropsAWaitingQuietFocusAndTakesTheKeys) {
    StopsHost host;
    // Set before the window is shown, so the crop's opening request for focus already meets the
    // dialog.
    host.blocked = true;
    ASSERT_TRUE(host.showActive());
    host.before->setFocus();
    // The request is answered (and dropped) on the next turn of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.stops->hasPendingQuietFocus(); }, 2000));
    EXPECT_EQ(host.focus(), host.before);

    host.stop(4)->setFocus(Qt::OtherFocusReason);
    const QRectF rect = host.session.rect();
    // Left would normally pull the right edge inwards, so an unchanged rectangle shows that the
    // stop ignored the key and not that the edge had no room.
    QTest::keyClick(host.stop(4), Qt::Key_Left);
    QTest::keyClick(host.stop(4), Qt::Key_Tab);
    EXPECT_EQ(host.session.rect(), rect);
    EXPECT_TRUE(host.announced.isEmpty());
    // Tab went on to the window: Qt's own focus chain.
    EXPECT_EQ(host.focus(), host.stop(5));
}

TEST(CropHandleStops, TabWalksTheStopsInReadingOrderAndLeavesAtTheEnds) {
    StopsHost host;
    ASSERT_TRUE(host.showActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return (host.focus()) == (host.stop(0)); }, 2000));
    QTest::keyClick(host.stop(0), Qt::Key_Tab);
    EXPECT_EQ(host.focus(), host.stop(1));
    EXPECT_EQ(host.session.activeHandle(), CropHandle::top);
    EXPECT_TRUE(host.session.keyboardFocusVisible());

    // Jumps to the last stop instead of walking there, so this part checks only the way out.
    // Leaving the box also hides the ring.
    host.stop(7)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(host.stop(7), Qt::Key_Tab);
    EXPECT_EQ(host.focus(), host.after);
    EXPECT_FALSE(host.session.keyboardFocusVisible());

    host.stop(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(host.stop(0), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(host.focus(), host.before);
}

TEST(CropHandleStops, ShiftTabIntoTheBoxLandsOnTheBottomRightStop) {
    // The age is in seconds before the host's current time, and expected is the index of the stop
    // that ends up with the focus.
    struct Case {
        const char* name;
        std::optional<bool> shift;
        double age;
        int expected;
    };
    const Case cases[] = {
        {"a fresh Shift+Tab", true, 0.2, 7},
        {"a plain Tab", false, 0.2, 0},
        {"a Shift+Tab more than half a second old", true, 0.6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopsHost host;
        ASSERT_TRUE(host.showActive());
        ASSERT_TRUE(QTest::qWaitFor([&] { return (host.focus()) == (host.stop(0)); }, 2000));
        host.before->setFocus();
        // The record is shared by the whole process, not held by the host, so it must be written
        // before the focus moves and is cleared at the end of each round. The clock stands still
        // meanwhile, so the ages stay exact: 0.2 is within the half second and 0.6 is past it.
        lastTabPress() = LastTabPress{c.shift, host.clock.uptime() - c.age};
        // All three cases arrive with the same Backtab reason, so only the recorded key press can
        // account for the different stops.
        host.stop(0)->setFocus(Qt::BacktabFocusReason);
        // The redirect runs on the next turn of the event loop; a marker queued
        // after it shows that turn has passed.
        bool turned = false;
        QMetaObject::invokeMethod(&host.window, [&] { turned = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return turned; }, 2000));
        EXPECT_EQ(host.focus(), host.stop(c.expected));
        lastTabPress() = LastTabPress{};
    }
}

TEST(CropHandleStops, ArrowsMoveTheFocusedHandlesEdgesAndAnnounceTheSize) {
    StopsHost host;
    ASSERT_TRUE(host.ready());
    // Leaves five pixels on the right: a plain arrow takes one, giving 3996, and the larger Shift
    // step ends at 4000, the photo's own border.
    host.session.setRect(QRectF(0, 0, 3995, 3000));
    CropHandleStop* right = host.stop(4);
    right->setFocus(Qt::TabFocusReason);
    QTest::keyClick(right, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(host.session.rect().width(), 3996);
    ASSERT_FALSE(host.announced.isEmpty());
    EXPECT_TRUE(host.announced.back().contains(QStringLiteral("3996 by 3000"))) << host.announced.back().toStdString();
    QTest::keyClick(right, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(host.session.rect().width(), 4000);

    const QRectF rect = host.session.rect();
    CropHandleStop* left = host.stop(3);
    left->setFocus(Qt::TabFocusReason);
    // A left edge has no vertical movement, so Down leaves the box alone.
    QTest::keyClick(left, Qt::Key_Down);
    EXPECT_EQ(host.session.rect(), rect);
    // The left edge does have room to move right here, so only the modifier can be what holds it
    // still.
    for (Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::AltModifier}) {
        QTest::keyClick(left, Qt::Key_Right, modifier);
        EXPECT_EQ(host.session.rect(), rect);
    }
    // The stops follow the box.
    EXPECT_EQ(QRectF(left->geometry()).center(), QPointF(100, 350));
}

TEST(CropHandleStops, ClicksReachTheCanvasUnderneath) {
    StopsHost host;
    host.window.show();
    const QPoint overTopLeft(100, 50);
    // The stops' parent view starts at the window's origin, so stop geometry and window
    // coordinates agree. Without this check, childAt() could return the canvas merely because no
    // stop was there.
    ASSERT_TRUE(host.stop(0)->geometry().contains(overTopLeft));
    EXPECT_EQ(host.window.childAt(overTopLeft), host.canvas);
}

TEST(CropHandleStops, TheSearchFieldCanTabIntoTheBox) {
    StopsHost host;
    ASSERT_TRUE(host.ready());
    EXPECT_TRUE(focusCropStop(7, &host.window));
    EXPECT_EQ(host.focus(), host.stop(7));
    EXPECT_TRUE(host.session.keyboardFocusVisible());
    // Index 8 is one past the last stop, and the empty widget below has no stops to find; both are
    // answered with false.
    EXPECT_FALSE(focusCropStop(8, &host.window));
    QWidget empty;
    EXPECT_FALSE(focusCropStop(0, &empty));
}

// Before any key is pressed, each of the eight stops names its handle and
// describes the box: its size, the handle and its number.
TEST(CropHandleStops, EachStopNamesItsHandleAndDescribesTheBoxBeforeAnyKey) {
    StopsHost host;
    ASSERT_TRUE(host.ready());
    host.session.setRect(QRectF(0, 0, 4000, 3000));
    // In reading order, the order of Tab.
    const char* const names[] = {"top-left corner",    "top edge",    "top-right corner", "left edge",
                                 "right edge", "bottom-left corner", "bottom edge",      "bottom-right corner"};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(names[i]);
        // Qt keeps and owns the returned interface, so the test must not delete it.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(host.stop(i));
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Crop box, ") + QString::fromUtf8(names[i]));
        EXPECT_EQ(accessible->text(QAccessible::Description),
                  QStringLiteral("Crop 4000 by 3000, %1, handle %2 of 8").arg(QString::fromUtf8(names[i])).arg(i + 1));
    }
    EXPECT_TRUE(host.announced.isEmpty());
}

TEST(CropHandleStops, AScreenReaderSeesSlidersThatGrowAndShrinkTheBox) {
    StopsHost host;
    ASSERT_TRUE(host.ready());
    host.session.setRect(QRectF(100, 100, 1000, 1000));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(host.stop(0));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Slider);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Crop box, top-left corner"));
    EXPECT_EQ(accessible->text(QAccessible::Value), host.session.cropStopDescription(CropHandle::topLeft));
    EXPECT_TRUE(accessible->state().focusable);

    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Increase moves the corner outwards by one pixel on both axes while the opposite corner stays
    // at (1100, 1100): 100 becomes 99 and the size 1001. The two decreases then give 101 and 999.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(host.session.rect(), QRectF(99, 99, 1001, 1001));
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(host.session.rect(), QRectF(101, 101, 999, 999));
    EXPECT_FALSE(host.announced.isEmpty());

    QAccessibleValueInterface* value = accessible->valueInterface();
    ASSERT_NE(value, nullptr);
    // One above the current value acts as a single increase, taking the box from (101, 101) back
    // to (100, 100) and its size from 999 to 1000.
    value->setCurrentValue(value->currentValue().toDouble() + 1);
    EXPECT_EQ(host.session.rect(), QRectF(100, 100, 1000, 1000));

    // The decrement never goes below 20 pixels.
    host.session.setRect(QRectF(100, 100, 20, 20));
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(host.session.rect().size(), QSizeF(20, 20));

    actions->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(host.focus(), host.stop(0));
}

}  // namespace
}  // namespace glimra
