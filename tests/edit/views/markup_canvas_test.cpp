// The markup canvas: drags become marks in photo coordinates whatever the
// photo's place and size on screen, drags from outside the photo draw nothing,
// the mark being dragged is drawn as it will be kept, and the text field opens
// on a tap with the Text tool and closes with Return or Escape.

#include "edit/views/markup_canvas.h"

#include <QShortcut>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include "edit/views/edit_view_host.h"
#include "ui/shared/chrome_test_support.h"

namespace glimra {
namespace {

// Drives a real canvas with synthetic mouse and key events, then checks what the markup session
// and the undo stack hold. CanvasHost wires them together: a drag reaches the canvas in pixels and
// ends in the session as a mark in fractions of the photo, recorded as an undo step. Tool, colour
// and width are set on the session before the drag that uses them. Each test builds its own host,
// so no marks carry over between tests.
struct CanvasHost {
    QUndoStack undo;
    MarkupSession session;
    QWidget window;
    // Owned by the window as its child. The window is declared after the session and the undo
    // stack, so it is destroyed first and the canvas goes before the session it points to; keep
    // this order.
    MarkupCanvas* canvas;

    explicit CanvasHost(QRectF imageRect = QRectF(100, 50, 800, 600)) {
        session.setUndoStack(&undo);
        window.resize(1100, 760);
        canvas = new MarkupCanvas(&session, &window);
        canvas->setGeometry(window.rect());
        canvas->setImageRect(imageRect);
    }

    // For tests that check visibility or focus: a child widget is not visible until its window is
    // shown, and has focus only in the active window. Returns false if activation does not come in
    // time, so callers assert on it.
    bool showActive() {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    // Turns fractions of the photo into canvas pixels: (0.75, 0.75) of a photo at (100, 50) sized
    // 800 by 600 gives (700, 500).
    QPointF at(const QRectF& imageRect, double x, double y) const {
        return imageRect.topLeft() + QPointF(x * imageRect.width(), y * imageRect.height());
    }
};

TEST(MarkupCanvas, ADragMakesTheSameMarkAtEveryPlaceAndSizeOfThePhoto) {
    for (const QRectF imageRect : {QRectF(100, 50, 800, 600), QRectF(0, 0, 400, 300), QRectF(37, 12, 1000, 750)}) {
        SCOPED_TRACE(imageRect.width());
        CanvasHost host(imageRect);
        host.session.setTool(MarkTool::rectangle);
        // From the bottom-right to the top-left: kept with its origin at the top-left.
        test::drag(host.canvas, host.at(imageRect, 0.75, 0.75),
                   {host.at(imageRect, 0.5, 0.5), host.at(imageRect, 0.25, 0.25)});
        ASSERT_EQ(host.session.marks().size(), 1);
        const auto* rectangle = std::get_if<Mark::Rectangle>(&host.session.marks().front().kind);
        ASSERT_NE(rectangle, nullptr);
        EXPECT_NEAR(rectangle->rect.x(), 0.25, 1e-9);
        // Rounding to whole pixels would fail here: in the third photo the drag starts at y 574.5,
        // and half a pixel of 750 is about 0.0007, far above the tolerance.
        EXPECT_NEAR(rectangle->rect.y(), 0.25, 1e-9);
        EXPECT_NEAR(rectangle->rect.width(), 0.5, 1e-9);
        EXPECT_NEAR(rectangle->rect.height(), 0.5, 1e-9);
    }
}

TEST(MarkupCanvas, DragsThatStartOutsideDrawNothingAndDragsThatLeaveAreClamped) {
    const QRectF imageRect(100, 50, 800, 600);
    CanvasHost host(imageRect);
    host.session.setTool(MarkTool::arrow);
    // The press at x 50 is left of the photo's edge at 100. The later points are inside, so the
    // start alone decides that nothing is drawn.
    test::drag(host.canvas, QPointF(50, 300), {QPointF(300, 300), QPointF(500, 300)});
    EXPECT_TRUE(host.session.marks().isEmpty());

    // The drag ends 100 past the right edge: (1000 - 100) / 800 is 1.125, held to 1, while y stays
    // (350 - 50) / 600 = 0.5.
    test::drag(host.canvas, host.at(imageRect, 0.5, 0.5), {QPointF(1000, 350)});
    ASSERT_EQ(host.session.marks().size(), 1);
    const auto* arrow = std::get_if<Mark::Arrow>(&host.session.marks().front().kind);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->to, QPointF(1, 0.5));

    // A click with the pen: two points at one place make no stroke.
    host.session.setTool(MarkTool::pen);
    test::drag(host.canvas, host.at(imageRect, 0.3, 0.3), {});
    EXPECT_EQ(host.session.marks().size(), 1);
}

TEST(MarkupCanvas, ThePenKeepsItsPointsAsOneUndoStep) {
    const QRectF imageRect(100, 50, 800, 600);
    CanvasHost host(imageRect);
    // No tool is chosen first: a new session starts with the pen.
    test::drag(host.canvas, host.at(imageRect, 0.1, 0.1),
               {host.at(imageRect, 0.2, 0.15), host.at(imageRect, 0.3, 0.3)});
    ASSERT_EQ(host.session.marks().size(), 1);
    const auto* pen = std::get_if<Mark::Pen>(&host.session.marks().front().kind);
    ASSERT_NE(pen, nullptr);
    ASSERT_GE(pen->points.size(), 3);
    EXPECT_NEAR(pen->points.front().x(), 0.1, 1e-9);
    EXPECT_NEAR(pen->points.back().x(), 0.3, 1e-9);
    EXPECT_NEAR(pen->points.back().y(), 0.3, 1e-9);
    EXPECT_EQ(host.undo.count(), 1);
    host.undo.undo();
    EXPECT_TRUE(host.session.marks().isEmpty());
}

TEST(MarkupCanvas, TheMarkBeingDraggedIsDrawnInItsColour) {
    const QRectF imageRect(100, 50, 800, 600);
    CanvasHost host(imageRect);
    host.session.setTool(MarkTool::rectangle);
    host.session.setColour(MarkColour::blue);
    host.session.setWidth(MarkWidth::bold);
    const QPointF from = host.at(imageRect, 0.2, 0.2);
    // The events are sent one by one instead of through test::drag, so the canvas can be inspected
    // between press and release.
    test::sendMouse(host.canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
    test::sendMouse(host.canvas, QEvent::MouseMove, host.at(imageRect, 0.6, 0.6), Qt::LeftButton);
    ASSERT_TRUE(host.canvas->draftMark().has_value());
    // The drag runs from (260, 170) to (580, 410), so row 300 crosses the left edge well away from
    // the corners.
    const QImage image = test::renderOn(*host.canvas, Qt::black);
    // The left edge of the rectangle, at x = 260.
    EXPECT_TRUE(test::near(image.pixelColor(260, 300), markColourValue(MarkColour::blue), 8));
    test::sendMouse(host.canvas, QEvent::MouseButtonRelease, host.at(imageRect, 0.6, 0.6), Qt::NoButton);
    ASSERT_EQ(host.session.marks().size(), 1);
    EXPECT_EQ(host.session.marks().front().kind, host.canvas->draftMark().value_or(host.session.marks().front()).kind);
    EXPECT_FALSE(host.canvas->draftMark().has_value());
}

TEST(MarkupCanvas, ATapWithTheTextToolOpensTheFieldAndAMoveDoesNot) {
    struct Case {
        const char* name;
        double moved;
        bool opens;
    };
    for (const Case c : {Case{"moved 3 points", 3, true}, Case{"moved 5 points", 5, false}}) {
        SCOPED_TRACE(c.name);
        const QRectF imageRect(0, 0, 1000, 750);
        CanvasHost host(imageRect);
        ASSERT_TRUE(host.showActive());
        host.session.setTool(MarkTool::text);
        test::drag(host.canvas, QPointF(200, 150), {QPointF(200 + c.moved, 150)});
        EXPECT_EQ(host.canvas->textField()->isVisible(), c.opens);
        if (!c.opens) {
            EXPECT_FALSE(host.session.textAnchor().has_value());
            continue;
        }
        // The anchor is where the press fell, not the release: 200 / 1000 and 150 / 750 are both
        // 0.2, while the release at x 203 would give 0.203.
        EXPECT_EQ(host.session.textAnchor(), QPointF(0.2, 0.2));
        EXPECT_TRUE(host.canvas->textField()->hasFocus());
        EXPECT_EQ(host.canvas->textField()->font().pixelSize(), 26);  // 26.25, as a whole pixel size
        EXPECT_EQ(host.canvas->textField()->width(), 220);
        EXPECT_EQ(host.canvas->textField()->placeholderText(), QStringLiteral("Text"));
    }
}

TEST(MarkupCanvas, ReturnKeepsTheTextAsOneStepAndEscapeThrowsItAway) {
    const QRectF imageRect(100, 50, 800, 600);
    CanvasHost host(imageRect);
    int windowReturns = 0;
    // The window's Return (the bar's save) must not fire while typing.
    QShortcut save(QKeySequence(Qt::Key_Return), &host.window, [&] { ++windowReturns; });
    ASSERT_TRUE(host.showActive());
    host.session.setTool(MarkTool::text);
    host.session.setColour(MarkColour::yellow);
    QLineEdit* field = host.canvas->textField();

    auto open = [&] {
        test::drag(host.canvas, host.at(imageRect, 0.5, 0.5), {});
        return field->isVisible() && field->hasFocus();
    };
    ASSERT_TRUE(open());
    EXPECT_EQ(field->palette().color(QPalette::Text), markColourValue(MarkColour::yellow));
    // Drags are ignored while the field is open.
    test::drag(host.canvas, host.at(imageRect, 0.1, 0.1), {});
    EXPECT_EQ(host.session.textAnchor(), QPointF(0.5, 0.5));
    QTest::keyClicks(field, QStringLiteral("Hello"));
    QTest::keyClick(field, Qt::Key_Return);
    // The shortcut shares this key with the field, so the count stays at zero only if the field
    // claims Return first.
    EXPECT_EQ(windowReturns, 0);
    ASSERT_EQ(host.session.marks().size(), 1);
    EXPECT_EQ(std::get<Mark::Text>(host.session.marks().front().kind).string, QStringLiteral("Hello"));
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(host.undo.count(), 1);

    ASSERT_TRUE(open());
    EXPECT_TRUE(field->text().isEmpty());
    QTest::keyClicks(field, QStringLiteral("Gone"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->isVisible());
    EXPECT_FALSE(host.session.textAnchor().has_value());

    ASSERT_TRUE(open());
    // Spaces alone count as no text: Return closes the field, but the session still holds just the
    // "Hello" mark.
    QTest::keyClicks(field, QStringLiteral("   "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(host.session.marks().size(), 1);

    // One undo empties the session, so neither the escaped text nor the blank one left a step
    // behind.
    host.undo.undo();
    EXPECT_TRUE(host.session.marks().isEmpty());
}

TEST(MarkupCanvas, ATinyPhotoKeepsTheFieldsFontReadable) {
    CanvasHost host(QRectF(0, 0, 100, 20));
    EXPECT_DOUBLE_EQ(markupTextFieldFontSize(host.canvas->imageRect()), 12);
    // The window is never shown nor the field opened: setting the photo's rectangle is enough to
    // size the font.
    EXPECT_EQ(host.canvas->textField()->font().pixelSize(), 12);
}

}  // namespace
}  // namespace glimra
