/*
 * Plays presses, moves and releases in view points into a MarkupDrag and checks what reaches the
 * MarkupSession. A drag is a run of changed() calls, with the press as the first, closed by one
 * ended() call. The session supplies the tool, colour and width, and receives the finished mark or
 * the text anchor. Points are mapped through the rectangle the photo is shown in, so expected
 * marks are written as fractions of the photo.
 */
#include "edit/markup_drag.h"

#include <gtest/gtest.h>

#include <QUndoStack>

#include "edit/mark_geometry.h"
#include "edit/markup_session.h"

namespace glimra {
namespace {

// The photo shown at 1000 x 750 points from (100, 50).
constexpr QRectF kImageRect(100, 50, 1000, 750);

// Members are destroyed from the bottom up, so the session goes before the stack it points to and
// can still reach its steps there while it ends.
struct Fixture {
    QUndoStack stack;
    MarkupSession session;
    MarkupDrag drag;

    Fixture() { session.setUndoStack(&stack); }

    // Press at start, move through each point, release at the last; returns
    // whether it opened text entry.
    bool dragThrough(QPointF start, std::initializer_list<QPointF> moves, const QRectF& imageRect = kImageRect) {
        drag.changed(session, start, start, imageRect);
        QPointF last = start;
        for (QPointF to : moves) {
            drag.changed(session, start, to, imageRect);
            last = to;
        }
        // With no moves the release is at the press point, which makes the call a plain click.
        return drag.ended(session, start, last, imageRect);
    }
};

// Compares within a tolerance because mapping through the rectangle divides and multiplies, which
// can leave a rounding error in the last digits.
void expectPoint(QPointF actual, QPointF expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

TEST(MarkupDrag, ViewPointsMapOntoThePhotoAndItsNearestEdge) {
    // (600 - 100) / 1000 and (425 - 50) / 750 are both 0.5.
    expectPoint(markupImagePoint({600, 425}, kImageRect), {0.5, 0.5});
    expectPoint(markupImagePoint({100, 50}, kImageRect), {0, 0});
    // Unclamped this would be (1.9, -0.12); each coordinate is limited to 0...1 by itself.
    expectPoint(markupImagePoint({2000, -40}, kImageRect), {1, 0});
    expectPoint(markupViewPoint({0.25, 0.5}, kImageRect), {350, 425});
    // A photo laid out with no size yet divides by 1, not 0.
    expectPoint(markupImagePoint({100.5, 50.25}, QRectF(100, 50, 0, 0)), {0.5, 0.25});
}

TEST(MarkupDrag, MarksLandOnTheSamePlaceOfThePhotoAtAnyZoom) {
    // The same stroke over the photo, shown small, fitted and zoomed far in.
    const QRectF shown[] = {{10, 10, 200, 150}, kImageRect, {-3000, -2000, 8000, 6000}};
    QList<Mark> made;
    for (const QRectF& rect : shown) {
        // A new fixture for each rectangle keeps the count of one mark below true on every pass.
        Fixture f;
        f.session.setTool(MarkTool::rectangle);
        // The same fractions become different view points each time. Over kImageRect the drag runs
        // from (300, 275) to (700, 725), and mapping back must cancel the rectangle out.
        f.dragThrough(markupViewPoint({0.2, 0.3}, rect), {markupViewPoint({0.6, 0.9}, rect)}, rect);
        ASSERT_EQ(f.session.marks().size(), 1);
        made.append(f.session.marks().first());
    }
    for (const Mark& mark : made) {
        const QRectF r = std::get<Mark::Rectangle>(mark.kind).rect;
        EXPECT_NEAR(r.x(), 0.2, 1e-9);
        EXPECT_NEAR(r.y(), 0.3, 1e-9);
        EXPECT_NEAR(r.width(), 0.4, 1e-9);
        EXPECT_NEAR(r.height(), 0.6, 1e-9);
    }
}

TEST(MarkupDrag, EachToolMakesItsMarkOnlyWhenBigEnough) {
    struct Case {
        const char* name;
        MarkTool tool;
        QPointF start;
        QList<QPointF> moves;
        // No value means the drag is too small: it must show no draft and leave no mark.
        std::optional<Mark::Kind> expected;
    };
    // In photo fractions: 10 points across is 0.01, 7.5 points down is 0.01. The
    // press itself is the first change, so a stroke starts with its first point twice.
    const Case cases[] = {
        {"a click with the pen", MarkTool::pen, {600, 425}, {}, std::nullopt},
        {"a pen stroke of 0.009", MarkTool::pen, {600, 425}, {{604.5, 425}, {609, 425}}, std::nullopt},
        {"a pen stroke of 0.01",
         MarkTool::pen,
         {600, 425},
         {{605, 425}, {610, 425}},
         Mark::Pen{{{0.5, 0.5}, {0.5, 0.5}, {0.505, 0.5}, {0.51, 0.5}}}},
        {"a pen leaving the photo is clamped to its edge",
         MarkTool::pen,
         {1050, 425},
         {{1150, 425}},
         Mark::Pen{{{0.95, 0.5}, {0.95, 0.5}, {1, 0.5}}}},
        {"an arrow", MarkTool::arrow, {200, 125}, {{600, 425}}, Mark::Arrow{{0.1, 0.1}, {0.5, 0.5}}},
        {"a short arrow", MarkTool::arrow, {200, 125}, {{205, 128}}, std::nullopt},
        {"a rectangle dragged from bottom-right to top-left",
         MarkTool::rectangle,
         {600, 425},
         {{200, 125}},
         Mark::Rectangle{QRectF(0.1, 0.1, 0.4, 0.4)}},
        {"a rectangle 0.5 wide and 0.005 high", MarkTool::rectangle, {200, 125}, {{700, 128.75}}, std::nullopt},
        {"an ellipse past the photo",
         MarkTool::ellipse,
         {1000, 725},
         {{1500, 1000}},
         Mark::Ellipse{QRectF(0.9, 0.9, 0.1, 0.1)}},
        {"a flat ellipse", MarkTool::ellipse, {200, 125}, {{200, 600}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.session.setTool(c.tool);
        f.session.setColour(MarkColour::yellow);
        f.session.setWidth(MarkWidth::thin);
        f.drag.changed(f.session, c.start, c.start, kImageRect);
        QPointF last = c.start;
        for (QPointF to : c.moves) {
            f.drag.changed(f.session, c.start, to, kImageRect);
            last = to;
        }
        // While dragging, the draft is exactly what the release commits.
        const std::optional<Mark> draft = f.drag.draftMark(f.session);
        // The draft has to be read before this call, since the release ends the drag. The result
        // is false for every row because none uses the text tool.
        EXPECT_FALSE(f.drag.ended(f.session, c.start, last, kImageRect));
        EXPECT_FALSE(f.drag.isActive());
        if (!c.expected) {
            EXPECT_FALSE(draft);
            EXPECT_FALSE(f.session.hasMarks());
            continue;
        }
        ASSERT_TRUE(draft);
        ASSERT_EQ(f.session.marks().size(), 1);
        const Mark& mark = f.session.marks().first();
        EXPECT_EQ(mark.kind, *c.expected);
        EXPECT_EQ(draft->kind, *c.expected);
        EXPECT_EQ(mark.colour, MarkColour::yellow);
        EXPECT_EQ(mark.width, MarkWidth::thin);
        // One undo must empty the session, so the whole drag is a single step however many moves
        // it had.
        f.stack.undo();
        EXPECT_FALSE(f.session.hasMarks());
    }
}

TEST(MarkupDrag, ADragThatStartsOutsideThePhotoDrawsNothing) {
    Fixture f;
    f.session.setTool(MarkTool::rectangle);
    // The press is left of and above the photo, but both moves are inside it. Entering the photo
    // later must not start a mark, though the inner part alone would span 0.3 of the width.
    f.dragThrough({50, 40}, {{300, 300}, {600, 400}});
    EXPECT_FALSE(f.session.hasMarks());
    // The photo's right and bottom edges are outside it.
    f.dragThrough({1100, 425}, {{700, 300}});
    EXPECT_FALSE(f.session.hasMarks());
}

TEST(MarkupDrag, ATapWithTheTextToolOpensTheFieldThere) {
    struct Case {
        const char* name;
        QPointF release;
        bool opens;
    };
    // The last release is 3 points right and 4 down, which is 5 in a straight line. Distances
    // between 3 and 5 are not pinned down here.
    const Case cases[] = {
        {"still", {600, 425}, true},
        {"moved 3 points", {603, 425}, true},
        {"moved 5 points", {603, 429}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.session.setTool(MarkTool::text);
        EXPECT_EQ(f.dragThrough({600, 425}, {c.release}), c.opens);
        EXPECT_FALSE(f.session.hasMarks());
        if (c.opens) {
            ASSERT_TRUE(f.session.textAnchor());
            // The anchor comes from the press, not the release: a release at x = 603 would map to
            // 0.503, far outside the tolerance.
            expectPoint(*f.session.textAnchor(), {0.5, 0.5});
        } else {
            EXPECT_EQ(f.session.textAnchor(), std::nullopt);
        }
    }
}

// The text keeps its place until something ends it (another tool, a save…).
TEST(MarkupDrag, WhileTextIsTypedDragsAndTapsAreIgnored) {
    Fixture f;
    f.session.setTool(MarkTool::text);
    // A set anchor means the text field is open, which is the state that blocks the drag and the
    // tap below. The tap would otherwise move the anchor to (0.6, 0.6).
    f.session.setTextAnchor(QPointF(0.3, 0.3));
    EXPECT_FALSE(f.dragThrough({200, 125}, {{600, 425}}));
    EXPECT_FALSE(f.dragThrough({700, 500}, {}));
    EXPECT_FALSE(f.session.hasMarks());
    EXPECT_EQ(f.session.textAnchor(), QPointF(0.3, 0.3));
}

TEST(MarkupDrag, TheTextFieldScalesWithThePhotoButStaysReadable) {
    // 0.035 x 750 = 26.25. The same share of a height of 20 would be 0.7, so the lower limit of 12
    // applies instead.
    EXPECT_DOUBLE_EQ(markupTextFieldFontSize(kImageRect), 26.25);
    EXPECT_DOUBLE_EQ(markupTextFieldFontSize(QRectF(0, 0, 300, 20)), 12);
    // The anchor itself falls on (600, 425) in the view; the field's centre is 110 points right of
    // it and 14 below.
    expectPoint(markupTextFieldCentre({0.5, 0.5}, kImageRect), {710, 439});
}

}  // namespace
}  // namespace glimra
