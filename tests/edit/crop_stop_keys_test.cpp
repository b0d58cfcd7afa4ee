/*
 * Feeds key presses to the eight crop stops and checks both what happens to the session and what
 * the caller is told to do with the key. An arrow resizes the box and returns a text to announce,
 * Tab only returns the next stop or the direction to leave in, and everything else is passed on
 * untouched. Screen reader steps change the same session without a key. The last tests cover where
 * the stops are drawn and how a remembered Shift+Tab chooses the stop to enter at.
 */
#include "edit/crop_stop_keys.h"

#include <gtest/gtest.h>

#include "edit/crop_session.h"

namespace glimra {
namespace {

using Action = CropStopKeyResult::Action;

// The key calls take a stop by its place in the Tab order, while the tables name handles because
// they are easier to read.
int indexOf(CropHandle handle) { return stopIndex(handle); }

TEST(CropStopKeys, ArrowsMoveTheStopsOwnEdgesAndAnnounceTheNewSize) {
    struct Case {
        const char* name;
        CropHandle stop;
        KeyCode key;
        Qt::KeyboardModifiers modifiers;
        QRectF expected;
    };
    // Five pixels short of the photo's right side, so a single step of 1 fits, while the Shift
    // step of 10 would reach 4005 and has to stop at 4000.
    const QRectF start(0, 0, 3995, 3000);
    // Each arrow moves the edge in its own direction, so it may grow or shrink the box: Shift+Down
    // on the top edge pushes it to y = 10 and leaves a height of 2990. An arrow along an edge has
    // nothing to move.
    const Case cases[] = {
        {"right on the right edge", CropHandle::right, KeyCode::right, Qt::NoModifier, {0, 0, 3996, 3000}},
        {"shift+right stops at the photo", CropHandle::right, KeyCode::right, Qt::ShiftModifier, {0, 0, 4000, 3000}},
        {"left on the right edge", CropHandle::right, KeyCode::left, Qt::NoModifier, {0, 0, 3994, 3000}},
        {"down on the left edge changes nothing", CropHandle::left, KeyCode::down, Qt::NoModifier, start},
        {"left on the top edge changes nothing", CropHandle::top, KeyCode::left, Qt::NoModifier, start},
        {"shift+down on the top edge", CropHandle::top, KeyCode::down, Qt::ShiftModifier, {0, 10, 3995, 2990}},
        {"up on the bottom-left corner", CropHandle::bottomLeft, KeyCode::up, Qt::NoModifier, {0, 0, 3995, 2999}},
        {"the keypad flag is no modifier", CropHandle::right, KeyCode::right, Qt::KeypadModifier, {0, 0, 3996, 3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each case, so the box, active handle and ring of one case cannot hide
        // a failure in the next.
        CropSession session(QSizeF(4000, 3000));
        session.setAspect(CropAspect::free);
        session.setRect(start);
        const CropStopKeyResult result = cropStopKey(session, indexOf(c.stop), c.key, c.modifiers, false);
        // Arrows that change nothing are handled too, so they are not passed on to do something
        // else.
        EXPECT_EQ(result.action, Action::handled);
        EXPECT_EQ(session.rect(), c.expected);
        // Handling an arrow also makes the stop active and shows the ring, whether or not the box
        // changed.
        EXPECT_EQ(session.activeHandle(), c.stop);
        EXPECT_TRUE(session.keyboardFocusVisible());
        EXPECT_EQ(result.announcement, session.cropStopDescription(c.stop));
    }
}

TEST(CropStopKeys, AnArrowKeepsThePresetRatioAndTheTwentyPixelMinimum) {
    CropSession session(QSizeF(4000, 3000));
    session.setAspect(CropAspect::square);
    // Set after the preset, because choosing a preset fits a new box and would discard this one.
    session.setRect(QRectF(100, 100, 25, 25));
    // An edge takes the other side along, centred.
    for (int i = 0; i < 3; ++i) cropStopKey(session, indexOf(CropHandle::right), KeyCode::left, {}, false);
    // Three steps take 25 down to 22. The left edge stays at 100 and the height shrinks around its
    // centre at 112.5, so the top is 112.5 - 11 = 101.5.
    EXPECT_EQ(session.rect(), QRectF(100, 101.5, 22, 22));
    cropStopKey(session, indexOf(CropHandle::right), KeyCode::left, Qt::ShiftModifier, false);
    // The step of 10 would leave 12 pixels, so the size stops at 20 and the top becomes 112.5 - 10
    // = 102.5.
    EXPECT_EQ(session.rect(), QRectF(100, 102.5, 20, 20));
    // At the minimum another press changes nothing, yet the size is announced again, so the key
    // still gets an answer.
    EXPECT_EQ(cropStopKey(session, indexOf(CropHandle::right), KeyCode::left, {}, false).announcement,
              QStringLiteral("Crop 20 by 20, right edge, handle 5 of 8"));
    // A corner follows whichever axis gives the larger box.
    cropStopKey(session, indexOf(CropHandle::bottomRight), KeyCode::right, {}, false);
    // The x axis asks for 21 while y still asks for 20. The larger wins and the top-left corner
    // stays where it is.
    EXPECT_EQ(session.rect(), QRectF(100, 102.5, 21, 21));
}

TEST(CropStopKeys, OtherKeysModifiersAndDialogsPassTheKeyOn) {
    struct Case {
        const char* name;
        KeyCode key;
        Qt::KeyboardModifiers modifiers;
        bool blocked;
    };
    // Ctrl, Alt and Meta belong to other shortcuts, even together with Tab, and a blocked stop
    // gives up the keys it would otherwise handle.
    const Case cases[] = {
        {"ctrl+arrow", KeyCode::right, Qt::ControlModifier, false},
        {"alt+arrow", KeyCode::right, Qt::AltModifier, false},
        {"meta+arrow", KeyCode::left, Qt::MetaModifier, false},
        {"ctrl+tab", KeyCode::tab, Qt::ControlModifier, false},
        {"an arrow under a dialog", KeyCode::right, Qt::NoModifier, true},
        {"tab under a dialog", KeyCode::tab, Qt::NoModifier, true},
        {"return", KeyCode::returnKey, Qt::NoModifier, false},
        {"escape", KeyCode::escape, Qt::NoModifier, false},
        {"space", KeyCode::space, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CropSession session(QSizeF(4000, 3000));
        session.setAspect(CropAspect::free);
        session.setRect(QRectF(100, 100, 1000, 1000));
        const CropStopKeyResult result =
            cropStopKey(session, indexOf(CropHandle::right), c.key, c.modifiers, c.blocked);
        EXPECT_EQ(result.action, Action::passOn);
        EXPECT_EQ(session.rect(), QRectF(100, 100, 1000, 1000));
        // The key was sent to the right edge, but the session still has its initial handle:
        // passing a key on must not activate the stop or show the ring.
        EXPECT_EQ(session.activeHandle(), CropHandle::topLeft);
        EXPECT_FALSE(session.keyboardFocusVisible());
    }
}

TEST(CropStopKeys, TabWalksTheStopsInReadingOrderAndLeavesAtEitherEnd) {
    // One session serves all the cases because each call names its starting stop itself and Tab
    // leaves the box alone, which the last line of the test confirms.
    CropSession session(QSizeF(4000, 3000));
    struct Case {
        const char* name;
        CropHandle from;
        Qt::KeyboardModifiers modifiers;
        Action action;
        CropHandle to;
    };
    // The order runs row by row, so top-right is followed by left, and left by right across the
    // box. Only the first and last stops let the focus out, each in one direction.
    const Case cases[] = {
        {"top-left to top", CropHandle::topLeft, Qt::NoModifier, Action::moveWithin, CropHandle::top},
        {"top-right to left", CropHandle::topRight, Qt::NoModifier, Action::moveWithin, CropHandle::left},
        {"left to right", CropHandle::left, Qt::NoModifier, Action::moveWithin, CropHandle::right},
        {"bottom to bottom-right", CropHandle::bottom, Qt::NoModifier, Action::moveWithin, CropHandle::bottomRight},
        {"back from top to top-left", CropHandle::top, Qt::ShiftModifier, Action::moveWithin, CropHandle::topLeft},
        {"bottom-right leaves", CropHandle::bottomRight, Qt::NoModifier, Action::leaveForward, CropHandle::bottomRight},
        {"back from top-left leaves", CropHandle::topLeft, Qt::ShiftModifier, Action::leaveBackward,
         CropHandle::topLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CropStopKeyResult result = cropStopKey(session, indexOf(c.from), KeyCode::tab, c.modifiers, false);
        EXPECT_EQ(result.action, c.action);
        // When the focus leaves, the index still names the stop it left from, so it is valid for
        // this lookup in every case.
        EXPECT_EQ(kCropStopOrder[std::size_t(result.index)], c.to);
    }
    EXPECT_EQ(session.rect(), QRectF(0, 0, 4000, 3000));
}

TEST(CropStopKeys, ScreenReaderStepsGrowAndShrinkByOnePixel) {
    CropSession session(QSizeF(4000, 3000));
    session.setAspect(CropAspect::free);
    // One pixel above the minimum, so growing and shrinking are both possible before the limit is
    // reached.
    session.setRect(QRectF(100, 100, 21, 21));
    EXPECT_EQ(stepCropStop(session, CropHandle::topLeft, true),
              QStringLiteral("Crop 22 by 22, top-left corner, handle 1 of 8"));
    // A corner moves both of its edges by one pixel while the opposite corner stays at (121, 121).
    EXPECT_EQ(session.rect(), QRectF(99, 99, 22, 22));
    // Unlike an arrow key, a step does not bring up the focus ring.
    EXPECT_FALSE(session.keyboardFocusVisible());
    stepCropStop(session, CropHandle::topLeft, false);
    stepCropStop(session, CropHandle::topLeft, false);
    EXPECT_EQ(session.rect(), QRectF(101, 101, 20, 20));
    stepCropStop(session, CropHandle::topLeft, false);  // never below 20 pixels
    EXPECT_EQ(session.rect(), QRectF(101, 101, 20, 20));
    stepCropStop(session, CropHandle::right, true);
    EXPECT_EQ(session.activeHandle(), CropHandle::right);
    // An edge changes only its own axis, so the height stays at 20.
    EXPECT_EQ(session.rect(), QRectF(101, 101, 21, 20));
}

TEST(CropStopKeys, StopsSitOnTheirHandles) {
    const QRectF box(100, 50, 200, 100);
    // Each frame is an 18 point square centred on its handle: the corner (100, 50) minus 9 gives
    // (91, 41), and the middle of the right edge, (300, 100), gives (291, 91).
    EXPECT_EQ(cropStopFrame(CropHandle::topLeft, box), QRectF(91, 41, 18, 18));
    EXPECT_EQ(cropStopFrame(CropHandle::right, box), QRectF(291, 91, 18, 18));
    EXPECT_EQ(cropStopFrame(CropHandle::bottom, box), QRectF(191, 141, 18, 18));
}

TEST(CropStopKeys, ARecentShiftTabEntersAtTheLastStop) {
    struct Case {
        const char* name;
        LastTabPress press;
        double now;
        int index;
        bool enters;
    };
    // The limit of 0.5 s is inclusive. The case without a press has a time of 0 and is checked at
    // 0.1, so its age alone would pass, and only the empty shift value can reject it. On index 7,
    // the last stop, there is nowhere to redirect to.
    const Case cases[] = {
        {"shift+tab just now", {true, 10.0}, 10.2, 0, true},
        {"shift+tab exactly 0.5 s ago", {true, 10.0}, 10.5, 0, true},
        {"shift+tab too long ago", {true, 10.0}, 10.6, 0, false},
        {"plain tab", {false, 10.0}, 10.1, 0, false},
        {"no press recorded", {std::nullopt, 0}, 0.1, 0, false},
        {"already on the last stop", {true, 10.0}, 10.1, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the call clears the press it uses and the original is still needed for
        // the comparison below.
        LastTabPress press = c.press;
        EXPECT_EQ(takeShiftTabEntry(press, c.now, c.index), c.enters);
        // Only a press that redirected is used up.
        EXPECT_EQ(press.shift == std::nullopt && press.time == 0, c.enters || !c.press.shift);
    }
}

}  // namespace
}  // namespace glimra
