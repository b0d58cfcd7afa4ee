// The chrome of bars hanging from the top edge: the shape, the fill in each
// setting, and the border that shows on the sides and bottom only.

#include "ui/shared/hanging_bar_glass.h"

#include <QPainter>

#include <gtest/gtest.h>

#include "ui/shared/chrome_test_support.h"
#include "ui/shared/glass_surface.h"
#include "ui/shared/system_colours.h"

namespace glimra {
namespace {

using test::near;
using test::over;

TEST(HangingBarGlass, SquareTopCornersAndRoundBottomOnes) {
    const QRectF rect(0, 0, 200, 40);
    const QPainterPath shape = hangingShape(rect, 14);
    EXPECT_TRUE(shape.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(shape.contains(QPointF(199.5, 0.5)));
    EXPECT_FALSE(shape.contains(QPointF(1, 39)));
    EXPECT_FALSE(shape.contains(QPointF(199, 39)));
    EXPECT_TRUE(shape.contains(QPointF(100, 39.5)));

    // The radius never exceeds half the width or the height, and shrinks with an inset.
    const QPainterPath narrow = hangingShape(QRectF(0, 0, 10, 40), 14);
    EXPECT_TRUE(narrow.contains(QPointF(5, 34)));
    EXPECT_FALSE(narrow.contains(QPointF(0.5, 39.5)));
    const QPainterPath inset = hangingShape(rect, 14, 2);
    EXPECT_FALSE(inset.contains(QPointF(1, 20)));
    EXPECT_TRUE(inset.contains(QPointF(2.5, 2.5)));
    EXPECT_TRUE(hangingShape(rect, 1, 2).contains(QPointF(2.5, 37.5)));  // radius below 0 is 0
}

QImage paintChrome(const AppearanceTraits& traits, const QColor& ground) {
    QImage image(200, 40, QImage::Format_ARGB32);
    image.fill(ground);
    QPainter p(&image);
    DarkChrome::paint(p, QRectF(image.rect()), traits);
    return image;
}

TEST(HangingBarGlass, TheFillIsDarkTranslucentOrSolidWithReducedTransparency) {
    const QColor ground(240, 240, 240);
    const QPoint middle(100, 20);

    const QColor solid = paintChrome({.reduceTransparency = true}, ground).pixelColor(middle);
    EXPECT_TRUE(near(solid, SystemColours::darkSurface(), 1)) << solid.name().toStdString();

    const QColor translucent = paintChrome({}, ground).pixelColor(middle);
    const QColor expected = over(withOpacity(Qt::black, 0.72), over(materialColour(Material::ultraThin, true), ground));
    EXPECT_TRUE(near(translucent, expected, 2)) << translucent.name().toStdString();
    // The same dark chrome in light and dark appearance.
    EXPECT_EQ(paintChrome({.dark = true}, ground).pixelColor(middle), translucent);
}

TEST(HangingBarGlass, TheBorderShowsOnTheSidesAndBottomAndBrightensWithContrast) {
    const QColor ground(0, 0, 0);
    const AppearanceTraits plain{.reduceTransparency = true};
    const AppearanceTraits contrast{.increasedContrast = true, .reduceTransparency = true};
    const QImage normal = paintChrome(plain, ground);
    const QImage bright = paintChrome(contrast, ground);
    const QColor fill = SystemColours::darkSurface();
    // Side and bottom edges are lighter than the fill; the top edge is not.
    EXPECT_GT(normal.pixelColor(0, 20).red(), fill.red());
    EXPECT_GT(normal.pixelColor(100, 39).red(), fill.red());
    EXPECT_EQ(normal.pixelColor(100, 0), fill);
    EXPECT_EQ(bright.pixelColor(100, 0), fill);
    EXPECT_GT(bright.pixelColor(0, 20).red(), normal.pixelColor(0, 20).red());
    EXPECT_EQ(DarkChrome::borderWidth(contrast), 1.0);
    EXPECT_EQ(DarkChrome::borderWidth(plain), 0.5);
}

}  // namespace
}  // namespace glimra
