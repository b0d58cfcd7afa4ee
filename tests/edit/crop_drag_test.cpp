#include "edit/crop_drag.h"

#include <gtest/gtest.h>

#include "edit/crop_session.h"

namespace glimra {
namespace {

// A 4000 x 3000 photo shown at half size from (100, 50): the crop box
// (1000, 1000, 1000, 500) lies at (600, 550, 500, 250) in the view.
constexpr QRectF kImageRect(100, 50, 2000, 1500);

struct Fixture {
    CropSession session{QSizeF(4000, 3000)};
    CropDrag drag;

    Fixture() {
        session.setAspect(CropAspect::free);
        session.setRect(QRectF(1000, 1000, 1000, 500));
    }
    // A whole drag from start through each of the moves (absolute view points).
    void dragThrough(QPointF start, std::initializer_list<QPointF> moves) {
        for (QPointF to : moves) drag.changed(session, start, to - start, kImageRect);
        drag.ended();
    }
};

TEST(CropDrag, ADragFarFromTheBoxDoesNothingEvenOverIt) {
    Fixture f;
    f.dragThrough({500, 400}, {{550, 450}, {800, 650}, {900, 700}});
    EXPECT_EQ(f.session.rect(), QRectF(1000, 1000, 1000, 500));
}

TEST(CropDrag, InsideTheBoxMovesItUpToThePhotosEdges) {
    Fixture f;
    f.drag.changed(f.session, {800, 650}, {50, -25}, kImageRect);
    EXPECT_EQ(f.drag.handle(), CropHandle::move);
    EXPECT_EQ(f.session.rect(), QRectF(1100, 950, 1000, 500));
    // Measured from where the drag began, so the box does not drift.
    f.drag.changed(f.session, {800, 650}, {5000, 5000}, kImageRect);
    EXPECT_EQ(f.session.rect(), QRectF(3000, 2500, 1000, 500));
    f.drag.ended();
    EXPECT_FALSE(f.drag.isActive());
    EXPECT_EQ(f.drag.handle(), std::nullopt);
}

TEST(CropDrag, NearACornerJustOutsideTheBoxResizesFromIt) {
    Fixture f;
    // 10 points left of and above the top-left corner at (600, 550).
    f.dragThrough({590, 540}, {{540, 500}});
    EXPECT_EQ(f.session.rect(), QRectF(900, 920, 1100, 580));
}

TEST(CropDrag, TheSmallestBoxIsTwentyFourPointsInPhotoPixels) {
    Fixture f;
    f.dragThrough({1100, 800}, {{100, 100}});  // the bottom-right corner far past the top-left
    EXPECT_EQ(f.session.rect(), QRectF(1000, 1000, 48, 48));
}

TEST(CropDrag, APresetRatioHoldsWhileDragging) {
    Fixture f;
    f.session.setAspect(CropAspect::square);
    const QRectF square = f.session.rect();     // (500, 0, 3000, 3000): (350, 50, 1500, 1500) in view
    f.dragThrough({1850, 800}, {{1650, 800}});  // the right edge, 200 points in
    EXPECT_EQ(f.session.rect().width(), square.width() - 400);
    EXPECT_EQ(f.session.rect().height(), square.height() - 400);
}

TEST(CropDrag, StartingADragHidesTheRingAndAsksForQuietFocus) {
    Fixture f;
    f.session.focusHandle(CropHandle::right, true);
    ASSERT_TRUE(f.session.keyboardFocusVisible());
    f.drag.changed(f.session, {800, 650}, {1, 1}, kImageRect);
    f.drag.changed(f.session, {800, 650}, {2, 2}, kImageRect);
    EXPECT_FALSE(f.session.keyboardFocusVisible());
    EXPECT_EQ(f.session.focusRequests(), 1);  // once per drag, not per move
    // The keyboard's active handle is not the drag's.
    EXPECT_EQ(f.session.activeHandle(), CropHandle::right);
    f.drag.ended();
    f.dragThrough({500, 400}, {{501, 401}});  // even a drag away from the box counts
    EXPECT_EQ(f.session.focusRequests(), 2);
}

}  // namespace
}  // namespace glimra
