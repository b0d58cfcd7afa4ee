/*
 * Checks the crop geometry with hand-worked boxes in photo pixels: resizing by a handle, finding
 * the handle under a point, fitting or turning a box to a ratio, and mapping pixels to view
 * points. Each call gets its whole input as arguments, so the tests share only constants and a
 * comparison helper and no case depends on another. Most tests walk a table and put the case into
 * the failure trace. Boxes are compared with a small tolerance, handles exactly.
 */
#include "edit/crop_geometry.h"

#include <gtest/gtest.h>

#include <QString>

namespace glimra {
namespace {

constexpr QRectF kPhoto(0, 0, 4000, 3000);
// This box has the ratio 2:1, the same ratio the ratio cases below pass in, so they start from a
// box that already fits and any change comes from the translation alone.
constexpr QRectF kStart(1000, 1000, 1000, 500);

// Ratios and square roots leave tiny rounding errors, so each component may be off by 1e-9. The
// four separate checks show which side is wrong.
void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(CropGeometry, ResizeByHandleKeepsRatioMinimumAndPhotoBounds) {
    struct Case {
        const char* name;
        CropHandle handle;
        std::optional<double> ratio;
        QRectF start;
        QPointF translation;
        QRectF bounds;
        QRectF expected;
    };
    // Narrower than the 20 pixel minimum, so the minimum and the photo's bounds cannot both hold.
    // Pulling the right edge lets the minimum win and ends 20 wide, past the photo; pulling the
    // left edge lets the bounds win and stays 15 wide.
    const QRectF tiny(0, 0, 15, 12);
    // With a ratio, a corner compares what both axes ask for: topRight moved by (100, 50) offers a
    // width of 1100 from x and 450 x 2 = 900 from y, so 1100 x 550 results, with the bottom-left
    // corner held at (1000, 1500). An edge grows the other side around its centre instead, and
    // shifts only when that leaves the photo: the bottom edge at 4000 x 2000 would start at x =
    // -500 and is moved to 0.
    const Case cases[] = {
        {"move stops at the photo's edges",
         CropHandle::move,
         std::nullopt,
         kStart,
         {-5000, 99999},
         kPhoto,
         {0, 2500, 1000, 500}},
        {"move with a ratio keeps the size", CropHandle::move, 2.0, kStart, {10, -20}, kPhoto, {1010, 980, 1000, 500}},
        {"a box larger than the photo sits at its minimum",
         CropHandle::move,
         std::nullopt,
         {0, 0, 5000, 500},
         {300, 0},
         kPhoto,
         {0, 0, 5000, 500}},
        {"free corner stops at the minimum",
         CropHandle::topLeft,
         std::nullopt,
         kStart,
         {5000, 5000},
         kPhoto,
         {1980, 1480, 20, 20}},
        {"free edge moves only its own axis",
         CropHandle::right,
         std::nullopt,
         kStart,
         {250, 999},
         kPhoto,
         {1000, 1000, 1250, 500}},
        {"free edge stops at the photo",
         CropHandle::bottom,
         std::nullopt,
         kStart,
         {0, 9000},
         kPhoto,
         {1000, 1000, 1000, 2000}},
        {"free left edge stops at the photo",
         CropHandle::left,
         std::nullopt,
         kStart,
         {-9000, 0},
         kPhoto,
         {0, 1000, 2000, 500}},
        {"ratio corner: the larger proposal wins",
         CropHandle::topRight,
         2.0,
         kStart,
         {100, 50},
         kPhoto,
         {1000, 950, 1100, 550}},
        {"ratio corner grows along one axis only",
         CropHandle::bottomRight,
         2.0,
         kStart,
         {0, 100},
         kPhoto,
         {1000, 1000, 1200, 600}},
        {"ratio corner is capped by the room from the fixed corner",
         CropHandle::bottomRight,
         2.0,
         kStart,
         {9000, 0},
         kPhoto,
         {1000, 1000, 3000, 1500}},
        {"ratio right edge", CropHandle::right, 2.0, kStart, {100, 0}, kPhoto, {1000, 975, 1100, 550}},
        {"ratio right edge to the photo's edge",
         CropHandle::right,
         2.0,
         kStart,
         {5000, 0},
         kPhoto,
         {1000, 500, 3000, 1500}},
        {"ratio bottom edge, shifted back into the photo",
         CropHandle::bottom,
         2.0,
         kStart,
         {0, 5000},
         kPhoto,
         {0, 1000, 4000, 2000}},
        {"ratio top edge ignores dx", CropHandle::top, 2.0, kStart, {777, -100}, kPhoto, {900, 900, 1200, 600}},
        {"ratio corner minimum width keeps the height at the minimum",
         CropHandle::topLeft,
         2.0,
         kStart,
         {990, 490},
         kPhoto,
         {1960, 1480, 40, 20}},
        {"a right edge keeps the minimum past a tiny photo",
         CropHandle::right,
         std::nullopt,
         tiny,
         {5, 0},
         tiny,
         {0, 0, 20, 12}},
        {"a left edge stops at a tiny photo's edge",
         CropHandle::left,
         std::nullopt,
         tiny,
         {5, 0},
         tiny,
         {0, 0, 15, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected boxes rely on this minimum being 20 pixels. With ratio 2 the width stops at
        // 40, because at 20 the height would be only 10.
        expectRect(resizeCropRect(c.handle, c.ratio, c.start, c.translation, c.bounds, kCropKeyboardMinimum),
                   c.expected);
    }
}

TEST(CropGeometry, HitTestPrefersCornersThenEdgesThenInside) {
    const QRectF box(100, 100, 200, 100);
    struct Case {
        QPointF point;
        std::optional<CropHandle> expected;
    };
    // The points bracket a handle's reach: 14 points above the top edge at y = 100 still hits, 15
    // does not. (299.5, 199.5) lies inside the box but belongs to the corner, because handles take
    // precedence over moving.
    const Case cases[] = {
        {{90, 95}, CropHandle::topLeft},
        {{310, 210}, CropHandle::bottomRight},
        {{200, 86}, CropHandle::top},
        {{200, 214}, CropHandle::bottom},
        {{312, 150}, CropHandle::right},
        {{88, 150}, CropHandle::left},
        {{315, 150}, std::nullopt},
        {{150, 150}, CropHandle::move},
        {{50, 50}, std::nullopt},
        {{200, 85}, std::nullopt},
        {{299.5, 199.5}, CropHandle::bottomRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(c.point.x()).arg(c.point.y()).toStdString());
        EXPECT_EQ(hitTestCropHandle(c.point, box), c.expected);
    }
    // On a box narrower than both tolerances together, left wins over right and
    // top over bottom.
    EXPECT_EQ(hitTestCropHandle({110, 110}, QRectF(100, 100, 20, 20)), CropHandle::topLeft);
}

TEST(CropGeometry, WholePixelAspectRectIsTheLargestCentredInWholePixels) {
    struct Case {
        const char* name;
        double ratio;
        QRectF bounds;
        QRectF expected;
    };
    // Size and position are both rounded. In the 3 x 3 photo the height 3 / (16 / 9) = 1.69
    // becomes 2, and the free half pixel above it becomes 1, so the box still ends at the photo's
    // bottom. Bounds that cannot hold a box come back as they are, fraction included.
    const Case cases[] = {
        {"16:9 in 4:3", 16.0 / 9, kPhoto, {0, 375, 4000, 2250}},
        {"fractional bounds", 1.5, {0, 0, 400.7, 300.2}, {0, 17, 400, 267}},
        {"height limits", 1, {0, 0, 4001, 3001}, {500, 0, 3001, 3001}},
        {"tiny photo rounds half away from zero", 16.0 / 9, {0, 0, 3, 3}, {0, 1, 3, 2}},
        {"4:5 landscape", 1.25, kPhoto, {125, 0, 3750, 3000}},
        {"4:5 portrait", 0.8, kPhoto, {800, 0, 2400, 3000}},
        {"very thin ratio keeps at least a pixel", 1e-6, {0, 0, 100, 100}, {50, 0, 1, 100}},
        {"a ratio of 0 gives the bounds", 0, kPhoto, kPhoto},
        {"a negative ratio gives the bounds", -2, kPhoto, kPhoto},
        {"bounds under a pixel wide give the bounds", 1, {0, 0, 0.5, 100}, {0, 0, 0.5, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(wholePixelAspectRect(c.ratio, c.bounds), c.expected);
    }
}

TEST(CropGeometry, TurningKeepsTheAreaAndSwappingNeverEnlarges) {
    // The area has to give way when the turned box does not fit: 12 million pixels at 0.75 would
    // be 3000 x 4000, so it is scaled to the photo's height, 2250 x 3000.
    expectRect(aspectRectKeepingArea(kPhoto, 0.75, kPhoto), {875, 0, 2250, 3000});
    expectRect(aspectRectKeepingArea({1000, 500, 2000, 1000}, 0.5, kPhoto), {1500, 0, 1000, 2000});
    // Near the right edge the new box is shifted back inside.
    expectRect(aspectRectKeepingArea({3000, 1000, 1000, 1000}, 4, kPhoto), {2000, 1250, 2000, 500});

    expectRect(swapCropRectSides({1000, 500, 2000, 1000}, kPhoto), {1500, 0, 1000, 2000});
    expectRect(swapCropRectSides(kPhoto, kPhoto), {875, 0, 2250, 3000});
    // Swapped around its centre (3700, 150), the 100 x 400 box would begin at y = -50, so it is
    // pushed down to 0 at full size.
    expectRect(swapCropRectSides({3500, 100, 400, 100}, kPhoto), {3650, 0, 100, 400});
}

TEST(CropGeometry, PixelsMapToViewPointsAtTheShownScale) {
    const QSizeF photo(4000, 3000);
    const QRectF halfSize(50, 20, 2000, 1500);
    EXPECT_DOUBLE_EQ(cropPixelsPerPoint(photo, halfSize), 2.0);
    // Pixels are divided by the scale, then offset by where the image starts: 50 + 1000 / 2 = 550
    // and 20 + 1000 / 2 = 520.
    expectRect(cropRectInView({1000, 1000, 1000, 500}, photo, halfSize), {550, 520, 500, 250});
    // Nothing laid out yet, or an empty photo: one pixel per point, never infinite.
    EXPECT_DOUBLE_EQ(cropPixelsPerPoint(photo, QRectF()), 1.0);
    EXPECT_DOUBLE_EQ(cropPixelsPerPoint(QSizeF(0, 0), halfSize), 1.0);
}

}  // namespace
}  // namespace glimra
