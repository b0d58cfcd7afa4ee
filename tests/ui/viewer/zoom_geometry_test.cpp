/*
 * Checks the viewer's zoom arithmetic with plain numbers, without a view or a model. A photo is
 * first fitted into the canvas, then scaled about the canvas centre and shifted by an offset in
 * canvas pixels. Zooming about a point and wheel panning give new offsets, which are limited so
 * that part of the photo stays in view. Expected values are written out by hand, mostly for a 1000
 * x 800 canvas, so that they do not lean on the functions under test.
 */
#include "ui/viewer/zoom_geometry.h"

#include <cmath>

#include <gtest/gtest.h>

namespace glimra::zoom {
namespace {

// Both checks are non-fatal, so a wrong x does not hide a wrong y. The tolerance takes up
// floating-point rounding.
void expectPoint(QPointF actual, QPointF expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

// The scale is the smaller of the two side ratios and at most 1. For 4000 x 4000 that is min(0.25,
// 0.2) = 0.2, giving 800 x 800 with 100 left free on each side.
TEST(ZoomGeometry, FittedRect) {
    const struct Case {
        const char* name;
        QSizeF image;
        QSizeF canvas;
        // Counted in quarter turns. One turn makes 4000 x 1000 into 1000 x 4000, so the height now
        // sets the scale: 800 / 4000 = 0.2.
        int rotation;
        // Cropping lowers the scale in the last case from 0.5 to 0.47, but the photo is still
        // centred in the whole canvas: (1000 - 940) / 2 = 30 and (800 - 752) / 2 = 24.
        bool cropping;
        QRectF expected;
    } cases[] = {
        {"small photo keeps its size, centred", {400, 300}, {1000, 800}, 0, false, {300, 250, 400, 300}},
        {"large photo fitted by height", {4000, 4000}, {1000, 800}, 0, false, {100, 0, 800, 800}},
        {"large photo fitted by width", {4000, 1000}, {1000, 800}, 0, false, {0, 275, 1000, 250}},
        {"quarter turn swaps sides", {4000, 1000}, {1000, 800}, 1, false, {400, 0, 200, 800}},
        {"half turn is like none", {4000, 1000}, {1000, 800}, 2, false, {0, 275, 1000, 250}},
        {"crop inset shrinks only the scale", {2000, 1600}, {1000, 800}, 0, true, {30, 24, 940, 752}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF r = fittedImageRect(c.image, c.canvas, c.rotation, c.cropping);
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-9);
    }
}

TEST(ZoomGeometry, DisplayedRect) {
    const QRectF fitted(100, 100, 800, 600);
    // The offset is not multiplied by the zoom: the centre moves from (500, 400) to (550, 380),
    // and the doubled size puts the top left corner at (-250, -220).
    const QRectF shown = displayedImageRect(fitted, {1000, 800}, 2, {50, -20});
    EXPECT_EQ(shown, QRectF(500 + 50 - 800, 400 - 20 - 600, 1600, 1200));
}

// The part kept in view is a quarter of the zoomed photo or the canvas side, whichever is smaller.
// At zoom 8 a quarter of 6400 is 1600, more than the canvas width of 1000, so the limit is 500 +
// 3200 - 1000 = 2700.
TEST(ZoomGeometry, OffsetClamp) {
    const QSizeF canvas(1000, 800), fitted(800, 600);
    // Zoomed 1600 x 1200: a quarter (400 x 300) must stay inside.
    expectPoint(clampedOffset({5000, -5000}, 2, canvas, fitted), {900, -700});
    expectPoint(clampedOffset({-5000, 5000}, 2, canvas, fitted), {-900, 700});
    expectPoint(clampedOffset({120, 30}, 2, canvas, fitted), {120, 30});
    // At 900, 400 points of the photo remain: right edge 500 + 900 + 800 - 1000... left edge at
    // 500 + 900 - 800 = 600, so 1000 - 600 = 400 points inside.
    const QRectF shown = displayedImageRect({100, 100, 800, 600}, canvas, 2, {900, 0});
    EXPECT_DOUBLE_EQ(canvas.width() - shown.left(), 400);
    expectPoint(clampedOffset({300, 300}, 1, canvas, fitted), {0, 0});
    // With the last argument false the offset is dropped even at zoom 3, where the limits of 1100
    // and 850 would let 300 through.
    expectPoint(clampedOffset({300, 300}, 3, canvas, fitted, false), {0, 0});
    // When a quarter of the photo is larger than the canvas, the whole canvas stays covered.
    expectPoint(clampedOffset({99999, 0}, 8, canvas, {800, 600}), {500 + 3200 - 1000, 0});
}

TEST(ZoomGeometry, ZoomAboutAPoint) {
    const QSizeF canvas(1000, 800), fitted(800, 600);
    const struct Case {
        const char* name;
        ZoomState from;
        double target;
        QPointF point;
        // A target of 1 or less drops the old offset whatever the point is, so the fitted photo is
        // centred again.
        ZoomState expected;
    } cases[] = {
        {"half gives fitted", {2, {50, 50}}, 0.5, {500, 400}, {1, {}}},
        {"one gives fitted", {3, {50, 50}}, 1, {700, 400}, {1, {}}},
        {"twenty stops at eight", {1, {}}, 20, {500, 400}, {8, {}}},
        {"centre keeps zero offset", {1, {}}, 2, {500, 400}, {2, {}}},
        {"right of centre pans left", {1, {}}, 2, {600, 400}, {2, {-100, 0}}},
        {"from a panned state", {2, {-100, 0}}, 4, {600, 400}, {4, {-300, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The distance from the photo's centre to the point grows by the zoom ratio. In the panned
        // case it is 100 + 100 = 200, becomes 400 from zoom 2 to 4, and the offset is 100 - 400 =
        // -300.
        const ZoomState z = zoomedAbout(c.from, c.target, c.point, canvas, fitted);
        EXPECT_DOUBLE_EQ(z.zoom, c.expected.zoom);
        expectPoint(z.offset, c.expected.offset);
    }
}

TEST(ZoomGeometry, ActualSize) {
    const QSizeF canvas(1000, 800);
    const struct Case {
        const char* name;
        QSizeF image;
        int rotation;
        double expected;
    } cases[] = {
        {"shown at a quarter", {4000, 3200}, 0, 4},
        {"fits at scale one", {500, 400}, 0, 1},
        {"reduced more than eightfold stops at eight", {16000, 12800}, 0, 8},
        {"quarter turn uses the height", {3200, 4000}, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF fitted = fittedImageRect(c.image, canvas, c.rotation, false);
        // The target passes through zoomedAbout for its limit of 8: 16000 / 1000 would be 16.
        // After a quarter turn 4000 is the side shown across, so the zoom is 4000 / 1000 = 4 and
        // not 3200 / 1000.
        const double target = actualSizeZoom(c.image, c.rotation, fitted);
        EXPECT_DOUBLE_EQ(zoomedAbout({1, {}}, target, {500, 400}, canvas, fitted.size()).zoom, c.expected);
    }
    // An empty photo has no fitted width to divide by and gets zoom 1.
    EXPECT_EQ(actualSizeZoom({0, 0}, 0, {0, 0, 0, 0}), 1.0);
}

TEST(ZoomGeometry, Wheel) {
    const QSizeF canvas(1000, 800), fitted(800, 600);
    EXPECT_NEAR(wheelZoomTarget(1, 10, true), std::exp(0.1), 1e-12);
    EXPECT_NEAR(wheelZoomTarget(1, 1, false), std::exp(0.1), 1e-12);
    // The zoom is multiplied by an exponential of the delta, so a step down undoes a step up
    // exactly in scale, from whatever zoom it starts.
    EXPECT_NEAR(wheelZoomTarget(2, -1, false), 2 * std::exp(-0.1), 1e-12);
    EXPECT_EQ(wheelZoomTarget(2, 0, false), 2);
    expectPoint(wheelPannedOffset({0, 0}, 3, -2, false, 2, canvas, fitted), {30, -20});
    expectPoint(wheelPannedOffset({0, 0}, 3, -2, true, 2, canvas, fitted), {3, -2});
    expectPoint(wheelPannedOffset({0, 0}, 30, 30, false, 1, canvas, fitted), {0, 0});
}

}  // namespace
}  // namespace glimra::zoom
