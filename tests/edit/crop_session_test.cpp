/*
 * Drives a CropSession through its setters and reads back the box, ratio, orientation, texts and
 * focus state, then checks the aspect labels and ratios on their own. Choosing a preset fits a new
 * box using the current orientation, while setting the box leaves the preset alone, so the order
 * of these calls decides the result. Turning the orientation reshapes the existing box instead of
 * fitting a new one. Signal spies check that changes are reported and that a turn without effect
 * is not.
 */
#include "edit/crop_session.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace glimra {
namespace {

void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(CropSession, StartsWithTheWholePhotoInItsOwnOrientation) {
    struct Case {
        QSizeF size;
        bool landscape;
    };
    // The square photo pins the tie: equal sides count as landscape.
    for (const Case& c : {Case{{4000, 3000}, true}, Case{{3000, 4000}, false}, Case{{2000, 2000}, true}}) {
        SCOPED_TRACE(c.size.width());
        CropSession session(c.size);
        EXPECT_EQ(session.rect(), QRectF(QPointF(0, 0), c.size));
        EXPECT_EQ(session.aspect(), CropAspect::original);
        EXPECT_EQ(session.landscape(), c.landscape);
        EXPECT_EQ(session.activeHandle(), CropHandle::topLeft);
        EXPECT_FALSE(session.keyboardFocusVisible());
        EXPECT_EQ(session.focusRequests(), 0);
        EXPECT_EQ(session.normalizedRect(), QRectF(0, 0, 1, 1));
    }
}

TEST(CropSession, PresetsFitTheLargestCentredBoxOfTheirRatio) {
    CropSession session(QSizeF(4000, 3000));
    // Created after the session is built, so it counts only the changes the calls below make.
    QSignalSpy rectSpy(&session, &CropSession::rectChanged);

    session.setAspect(CropAspect::sixteenNine);
    EXPECT_EQ(session.rect(), QRectF(0, 375, 4000, 2250));
    // The orientation is still the photo's landscape, so 4:5 is applied as 5:4: 3000 x 1.25 = 3750
    // wide, with 125 left on either side.
    session.setAspect(CropAspect::fourFive);
    EXPECT_EQ(session.rect(), QRectF(125, 0, 3750, 3000));
    session.toggleOrientation();
    // Applying the preset again shows that it uses the orientation the toggle left behind. At 4:5
    // the height limits the box: 3000 x 0.8 = 2400 wide, starting at (4000 - 2400) / 2 = 800.
    session.setAspect(CropAspect::fourFive);
    EXPECT_FALSE(session.landscape());
    EXPECT_EQ(session.rect(), QRectF(800, 0, 2400, 3000));

    // The same preset again resets a box the user changed.
    session.setRect(QRectF(900, 100, 800, 1000));
    session.setAspect(CropAspect::fourFive);
    EXPECT_EQ(session.rect(), QRectF(800, 0, 2400, 3000));

    // Freeform keeps the box and the orientation.
    session.setRect(QRectF(10, 20, 300, 400));
    session.setAspect(CropAspect::free);
    EXPECT_EQ(session.rect(), QRectF(10, 20, 300, 400));
    EXPECT_FALSE(session.landscape());
    // Without a ratio, a resize is free to change width and height separately.
    EXPECT_EQ(session.currentRatio(), std::nullopt);

    // Original goes back to the photo's own orientation and ratio.
    session.setAspect(CropAspect::original);
    EXPECT_TRUE(session.landscape());
    EXPECT_EQ(session.rect(), QRectF(0, 0, 4000, 3000));
    // Requires only that changes were reported at all, not one signal for each call.
    EXPECT_GT(rectSpy.count(), 0);
}

TEST(CropSession, OriginalOnAPortraitPhotoUsesItsRatioInEitherOrientation) {
    CropSession session(QSizeF(3000, 4000));
    // Dereferencing an empty optional is undefined, so the test stops here if there is no ratio.
    ASSERT_TRUE(session.currentRatio());
    EXPECT_DOUBLE_EQ(*session.currentRatio(), 0.75);
    // The turned box is limited by the photo's width of 3000, so at 4:3 its height is 3000 / (4 /
    // 3) = 2250, and centring puts the top at (4000 - 2250) / 2 = 875.
    session.toggleOrientation();
    EXPECT_TRUE(session.landscape());
    EXPECT_DOUBLE_EQ(*session.currentRatio(), 4.0 / 3);
    // The area stays: 3000 x 4000 becomes 3000 x 2250 around the same centre.
    expectRect(session.rect(), {0, 875, 3000, 2250});
}

TEST(CropSession, OrientationTurnsThePresetOrSwapsAFreeBoxButNeverASquare) {
    CropSession session(QSizeF(4000, 3000));
    session.setAspect(CropAspect::square);
    const QRectF square = session.rect();
    QSignalSpy landscapeSpy(&session, &CropSession::landscapeChanged);
    // A square looks the same either way, so the toggle must change neither the box nor the
    // orientation, and must stay silent. Otherwise the next preset would come out turned.
    session.toggleOrientation();
    EXPECT_EQ(session.rect(), square);
    EXPECT_TRUE(session.landscape());
    EXPECT_EQ(landscapeSpy.count(), 0);

    session.setAspect(CropAspect::free);
    // The sides swap around the centre (2000, 1000), which gives 1000 x 2000 from (1500, 0) and
    // just fits the photo's height. The orientation flips as well, although a free box has no
    // ratio to turn.
    session.setRect(QRectF(1000, 500, 2000, 1000));
    session.toggleOrientation();
    expectRect(session.rect(), {1500, 0, 1000, 2000});
    EXPECT_FALSE(session.landscape());

    session.setAspect(CropAspect::twoThree);  // portrait now: 2:3
    // The box is 2000 x 3000 here and turns into 3000 x 2000, which fits the photo, so the area
    // can be kept exactly apart from rounding. That is why the tolerance is wider for an area in
    // the millions than for the ratio.
    const double area = session.rect().width() * session.rect().height();
    session.toggleOrientation();
    EXPECT_TRUE(session.landscape());
    EXPECT_NEAR(session.rect().width() * session.rect().height(), area, 1e-6);
    EXPECT_NEAR(session.rect().width() / session.rect().height(), 1.5, 1e-9);
}

TEST(CropSession, APhotoWithoutAreaNeverDividesByZero) {
    CropSession session(QSizeF(0, 0));
    // The original aspect takes its ratio from the photo, and 0 x 0 has none. The calls that
    // follow must cope with that.
    EXPECT_EQ(session.currentRatio(), std::nullopt);
    session.setAspect(CropAspect::sixteenNine);
    session.toggleOrientation();
    session.nudgeCropEdge(5, 5);
    // Neither the preset nor the nudge may give the box a size the photo does not have.
    EXPECT_EQ(session.cropSizeLabel(), QStringLiteral("0 × 0"));
    // Fractions of a zero size are undefined, so the result falls back to the whole photo.
    EXPECT_EQ(session.normalizedRect(), QRectF(0, 0, 1, 1));
}

TEST(CropSession, TextsRoundHalfAwayFromZero) {
    CropSession session(QSizeF(4000, 3000));
    EXPECT_EQ(session.cropSizeLabel(), QStringLiteral("4000 × 3000"));
    EXPECT_EQ(session.cropStopDescription(CropHandle::topLeft),
              QStringLiteral("Crop 4000 by 3000, top-left corner, handle 1 of 8"));
    // Handles are numbered from 1 in reading order: three along the top, then left and right, then
    // three along the bottom.
    EXPECT_EQ(session.cropStopDescription(CropHandle::left),
              QStringLiteral("Crop 4000 by 3000, left edge, handle 4 of 8"));
    EXPECT_EQ(session.cropStopDescription(CropHandle::bottomRight),
              QStringLiteral("Crop 4000 by 3000, bottom-right corner, handle 8 of 8"));
    session.setRect(QRectF(0, 0, 20.5, 10.4));
    EXPECT_EQ(session.cropSizeLabel(), QStringLiteral("21 × 10"));
    // 2.5 tells the rounding rules apart: away from zero gives 3, while rounding halves to even
    // would give 2.
    EXPECT_EQ(spokenCropSize(QRectF(0, 0, 2.5, 3.5)), QStringLiteral("3 by 4"));
}

TEST(CropSession, NormalisedRectIsTheCropAsFractionsOfThePhoto) {
    CropSession session(QSizeF(4000, 3000));
    // Each axis is divided by its own side of the photo: 1000 / 4000 and 750 / 3000 are both 0.25.
    session.setRect(QRectF(1000, 750, 2000, 1500));
    EXPECT_EQ(session.normalizedRect(), QRectF(0.25, 0.25, 0.5, 0.5));
}

TEST(CropSession, FocusingAHandleShowsTheRingUnlessQuiet) {
    CropSession session(QSizeF(4000, 3000));
    session.focusHandle(CropHandle::right, false);
    EXPECT_EQ(session.activeHandle(), CropHandle::right);
    // The index counts from 0, while the spoken handle number counts from 1.
    EXPECT_EQ(session.activeStopIndex(), 4);
    EXPECT_FALSE(session.keyboardFocusVisible());
    session.focusHandle(CropHandle::bottom, true);
    EXPECT_TRUE(session.keyboardFocusVisible());
    session.focusHandle(CropHandle::top, false);  // never hides it
    EXPECT_TRUE(session.keyboardFocusVisible());

    QSignalSpy requests(&session, &CropSession::focusRequestsChanged);
    // Every request raises the counter and sends its own signal, so a second one is noticed even
    // directly after the first.
    session.requestFocus();
    session.requestFocus();
    EXPECT_EQ(session.focusRequests(), 2);
    EXPECT_EQ(requests.count(), 2);
}

TEST(CropAspect, LabelsSpokenTextsAndTitles) {
    struct Case {
        CropAspect aspect;
        const char* title;
        const char* landscape;
        const char* portrait;
        const char* spokenLandscape;
        const char* spokenPortrait;
    };
    // Labels put the larger number first in landscape and the smaller first in portrait, while the
    // title stays the same in both. Freeform, Original and Square have nothing to turn, so their
    // two labels agree.
    const Case cases[] = {
        {CropAspect::free, "Freeform", "Freeform", "Freeform", "Freeform", "Freeform"},
        {CropAspect::original, "Original", "Original", "Original", "Original", "Original"},
        {CropAspect::sixteenNine, "16:9", "16:9", "9:16", "16 by 9, landscape", "9 by 16, portrait"},
        {CropAspect::fourFive, "4:5", "5:4", "4:5", "5 by 4, landscape", "4 by 5, portrait"},
        {CropAspect::fiveSeven, "5:7", "7:5", "5:7", "7 by 5, landscape", "5 by 7, portrait"},
        {CropAspect::threeFour, "3:4", "4:3", "3:4", "4 by 3, landscape", "3 by 4, portrait"},
        {CropAspect::threeFive, "3:5", "5:3", "3:5", "5 by 3, landscape", "3 by 5, portrait"},
        {CropAspect::twoThree, "2:3", "3:2", "2:3", "3 by 2, landscape", "2 by 3, portrait"},
        {CropAspect::square, "Square", "1:1", "1:1", "1 by 1", "1 by 1"},
    };
    // The loop uses one index for both lists, so a length mismatch has to stop the test before it
    // reads past an end.
    ASSERT_EQ(std::size(cases), kAllCropAspects.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.title);
        EXPECT_EQ(kAllCropAspects[i], c.aspect);  // the strip's order
        EXPECT_EQ(title(c.aspect), QString::fromUtf8(c.title));
        EXPECT_EQ(cropAspectFromTitle(QString::fromUtf8(c.title)), c.aspect);
        EXPECT_EQ(aspectLabel(c.aspect, true), QString::fromUtf8(c.landscape));
        EXPECT_EQ(aspectLabel(c.aspect, false), QString::fromUtf8(c.portrait));
        EXPECT_EQ(spokenAspectLabel(c.aspect, true), QString::fromUtf8(c.spokenLandscape));
        EXPECT_EQ(spokenAspectLabel(c.aspect, false), QString::fromUtf8(c.spokenPortrait));
    }
    // Near misses show that the title must match exactly: letter case counts and a trailing space
    // is not trimmed.
    for (const char* other : {"16:10", "square", "", "Freeform "}) {
        EXPECT_EQ(cropAspectFromTitle(QString::fromUtf8(other)), std::nullopt) << other;
    }
}

TEST(CropAspect, RatiosTurnWithTheOrientation) {
    EXPECT_EQ(aspectRatio(CropAspect::free, true, 1.5), std::nullopt);
    // For the original aspect the last argument is the photo's own ratio, and the orientation
    // decides whether it or its inverse is used: 0.75 shown as landscape becomes 4 / 3. The fixed
    // presets ignore that argument.
    EXPECT_DOUBLE_EQ(*aspectRatio(CropAspect::original, true, 0.75), 4.0 / 3);
    EXPECT_DOUBLE_EQ(*aspectRatio(CropAspect::original, false, 4.0 / 3), 0.75);
    EXPECT_DOUBLE_EQ(*aspectRatio(CropAspect::sixteenNine, true, 1), 16.0 / 9);
    EXPECT_DOUBLE_EQ(*aspectRatio(CropAspect::fourFive, true, 1), 1.25);
    EXPECT_DOUBLE_EQ(*aspectRatio(CropAspect::fourFive, false, 1), 0.8);
    EXPECT_DOUBLE_EQ(*aspectRatio(CropAspect::fiveSeven, true, 1), 1.4);
    EXPECT_DOUBLE_EQ(*aspectRatio(CropAspect::twoThree, false, 1), 2.0 / 3);
    EXPECT_DOUBLE_EQ(*aspectRatio(CropAspect::square, false, 1), 1);
}

}  // namespace
}  // namespace glimra
