// The crop canvas: mouse drags mapped from view points to the photo's pixels at
// any display scale, the pointer over handles, and what it draws in each
// appearance (dimming, marks, the size label under the box).

#include "edit/views/crop_canvas.h"

#include <QAccessible>

#include <gtest/gtest.h>

#include "ui/shared/accessible_roles.h"
#include "edit/views/edit_view_host.h"
#include "platform/appearance.h"
#include "ui/shared/chrome_test_support.h"
#include "ui/shared/system_colours.h"

namespace glimra {
namespace {

// A 4000 x 3000 photo shown in an 800 x 600 rectangle: 5 pixels per point.
struct CanvasHost {
    QRectF imageRect{100, 50, 800, 600};
    CropSession session{QSizeF(4000, 3000)};
    QWidget window;
    CropCanvas* canvas;

    explicit CanvasHost(QSizeF photo = QSizeF(4000, 3000), QRectF shown = QRectF(100, 50, 800, 600))
        : imageRect(shown), session(photo) {
        // Freeform: no ratio holds the box's shape.
        session.setAspect(CropAspect::free);
        window.resize(1000, 700);
        canvas = new CropCanvas(&session, &window);
        canvas->setGeometry(window.rect());
        canvas->setImageRect(imageRect);
    }
};

TEST(CropCanvas, DragsMoveAndResizeTheBoxInPhotoPixels) {
    struct Case {
        const char* name;
        QRectF startRect;   // pixels
        QPointF from;       // view points
        QList<QPointF> through;
        QRectF expected;    // pixels
    };
    // The box (1000, 1000, 1000, 1000) px is drawn at (300, 250, 200, 200) pt.
    const QRectF box(1000, 1000, 1000, 1000);
    const Case cases[] = {
        {"a drag that begins far outside does nothing, even over the box", box, QPointF(200, 150),
         {QPointF(320, 280), QPointF(400, 350)}, box},
        {"inside the box it moves, stopping at the photo's edge", box, QPointF(400, 350),
         {QPointF(700, 350), QPointF(900, 350)}, QRectF(3000, 1000, 1000, 1000)},
        {"just outside a corner it resizes from that corner", box, QPointF(290, 240),
         {QPointF(310, 260)}, QRectF(1100, 1100, 900, 900)},
        {"the right edge follows the pointer, measured from the start", box, QPointF(500, 350),
         {QPointF(520, 350), QPointF(540, 350), QPointF(530, 350)}, QRectF(1000, 1000, 1150, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasHost host;
        host.session.setRect(c.startRect);
        test::drag(host.canvas, c.from, c.through);
        EXPECT_EQ(host.session.rect(), c.expected);
        EXPECT_FALSE(host.canvas->isDragging());
    }
}

TEST(CropCanvas, AtHalfSizeTheSmallestDraggedBoxIs48Pixels) {
    // 1600 x 1200 shown at 800 x 600: 2 pixels per point, 24 points minimum.
    CanvasHost host(QSizeF(1600, 1200), QRectF(100, 50, 800, 600));
    test::drag(host.canvas, QPointF(900, 350), {QPointF(100, 350), QPointF(-200, 350)});
    EXPECT_DOUBLE_EQ(host.session.rect().width(), 48);
}

TEST(CropCanvas, ADragHidesTheFocusRingAndAsksForTheKeyboardFocusOnce) {
    CanvasHost host;
    host.session.setKeyboardFocusVisible(true);
    const int before = host.session.focusRequests();
    test::drag(host.canvas, QPointF(500, 350), {QPointF(510, 360), QPointF(520, 370)});
    EXPECT_FALSE(host.session.keyboardFocusVisible());
    EXPECT_EQ(host.session.focusRequests(), before + 1);
}

TEST(CropCanvas, ThePointerShowsWhatADragWouldDo) {
    CanvasHost host;
    struct Case {
        QPointF at;
        Qt::CursorShape shape;
    };
    // The whole photo is the box: (100, 50) to (900, 650).
    const Case cases[] = {{QPointF(100, 50), Qt::SizeFDiagCursor}, {QPointF(900, 50), Qt::SizeBDiagCursor},
                          {QPointF(500, 50), Qt::SizeVerCursor},   {QPointF(100, 350), Qt::SizeHorCursor},
                          {QPointF(500, 350), Qt::SizeAllCursor}};
    for (const Case& c : cases) {
        test::sendMouse(host.canvas, QEvent::MouseMove, c.at, Qt::NoButton);
        EXPECT_EQ(host.canvas->cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
    host.session.setRect(QRectF(1000, 1000, 1000, 1000));
    test::sendMouse(host.canvas, QEvent::MouseMove, QPointF(150, 100), Qt::NoButton);
    EXPECT_FALSE(host.canvas->testAttribute(Qt::WA_SetCursor));
}

TEST(CropCanvas, DimsOutsideTheBoxWithTheAppearancesTint) {
    struct Case {
        const char* name;
        bool dark;
    };
    for (const Case c : {Case{"light", false}, Case{"dark", true}}) {
        SCOPED_TRACE(c.name);
        CanvasHost host;
        Appearance appearance(AppearanceTraits{c.dark, false, false, false});
        host.canvas->setAppearance(&appearance);
        host.session.setRect(QRectF(1000, 1000, 1000, 1000));
        const QColor ground(40, 120, 200);
        const QImage image = test::renderOn(*host.canvas, ground);

        const QColor expectedDim = c.dark ? withOpacity(QColor(30, 28, 33), 0.7)
                                          : withOpacity(SystemColours::windowBackground(appearance.traits()), 0.65);
        EXPECT_EQ(host.canvas->dimColour(), expectedDim);
        // Outside the box but on the photo: dimmed; inside between grid lines: untouched.
        EXPECT_TRUE(test::near(image.pixelColor(150, 100), test::over(expectedDim, ground), 2));
        EXPECT_EQ(image.pixelColor(320, 270), ground);
        // Off the photo nothing is drawn.
        EXPECT_EQ(image.pixelColor(50, 20), ground);
        // The top-left handle mark in the accent colour.
        EXPECT_TRUE(test::near(image.pixelColor(303, 253), SystemColours::accent(), 2));
    }
}

TEST(CropCanvas, TheSizeLabelHangsEighteenPointsBelowTheBox) {
    CanvasHost host;
    EXPECT_EQ(host.session.cropSizeLabel(), QStringLiteral("4000 × 3000"));
    host.session.setRect(QRectF(1000, 1000, 1000, 1000));
    const QRectF label = host.canvas->sizeLabelRect();
    EXPECT_DOUBLE_EQ(label.center().y(), 450 + CropCanvas::kSizeLabelGap);
    EXPECT_DOUBLE_EQ(label.center().x(), 400);
}

TEST(CropCanvas, FollowsTheImageRectWhenTheWindowIsResized) {
    CanvasHost host;
    host.session.setRect(QRectF(1000, 1000, 1000, 1000));
    host.canvas->setImageRect(QRectF(0, 0, 400, 300));  // 10 pixels per point
    EXPECT_EQ(host.canvas->boxInView(), QRectF(100, 100, 100, 100));
    test::drag(host.canvas, QPointF(200, 150), {QPointF(210, 150)});
    EXPECT_EQ(host.session.rect(), QRectF(1000, 1000, 1100, 1000));
}

TEST(CropCanvas, IsHiddenFromAssistiveTechnology) {
    CanvasHost host;
    host.window.show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(host.canvas);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().invisible);

    // So are the bars' dividers, even one a screen reader already saw; a
    // widget not marked stays.
    auto* divider = new QWidget(&host.window);
    divider->show();
    ASSERT_FALSE(QAccessible::queryAccessibleInterface(divider)->state().invisible);
    hideFromAccessibility(divider);
    auto* other = new QWidget(&host.window);
    other->show();
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(divider)->state().invisible);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(other)->state().invisible);
}

}  // namespace
}  // namespace glimra
