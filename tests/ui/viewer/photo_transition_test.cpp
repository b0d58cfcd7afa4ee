/*
 * Checks photo transitions from the choice of one to the pixels on the canvas. A change of photo
 * is turned into a PhotoTransition, and transitionPoses() turns that and a progress from 0 to 1
 * into one pose for each photo. The painter cases draw two layers at a given progress and read the
 * pixels back. The player cases run a whole scene on a ManualClock that they advance by hand, so
 * they do not depend on real time. The expected rectangles and sampled columns follow from kArea
 * and kFrame.
 */
#include "ui/viewer/flip_warp.h"
#include "ui/viewer/photo_transition.h"
#include "ui/viewer/photo_transition_painter.h"
#include "ui/viewer/photo_transition_player.h"

#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

#include "support/manual_clock.h"

namespace glimra {
namespace {

using Kind = SlideshowTransitionKind;

// The canvas of these cases, and where a landscape photo rests in it.
const QRectF kArea(0, 0, 400, 200);
// Spans x 50 to 350 with 50 points of backdrop on either side. The pixel (200, 100) sampled below
// is its centre, and x 10 lies outside it.
const QRectF kFrame(50, 0, 300, 200);

constexpr double kTolerance = 1e-6;

// Where the pose puts the photo's rectangle (its bounding box on screen).
QRectF placed(const LayerPose& pose, const QRectF& frame = kFrame) { return pose.transform.mapRect(frame); }

// The height of a photo's left and right edges on screen: a flip shows one
// taller than the other as it turns in perspective.
std::pair<double, double> edgeHeights(const LayerPose& pose, const QRectF& frame = kFrame) {
    // The corners are mapped one by one because mapRect() gives a bounding box, which has a single
    // height for both sides.
    const QPointF topLeft = pose.transform.map(frame.topLeft());
    const QPointF bottomLeft = pose.transform.map(frame.bottomLeft());
    const QPointF topRight = pose.transform.map(frame.topRight());
    const QPointF bottomRight = pose.transform.map(frame.bottomRight());
    return {bottomLeft.y() - topLeft.y(), bottomRight.y() - topRight.y()};
}

TEST(PhotoTransition, EachKindMovesBothPhotosAsItsNameSays) {
    struct Expect {
        double opacity;
        QRectF rect;                  // where the photo is drawn
        // Unset means that the whole photo shows.
        std::optional<QRectF> clip;   // the part of it shown
    };
    struct Case {
        const char* name;
        Kind kind;
        int direction;
        double progress;
        Expect outgoing;
        Expect incoming;
    };
    // A slide or push travels the photo's own width, not the canvas's. Half way that leaves 300 *
    // 0.5 = 150 points to go, so the photo on the right covers x 200 to 500.
    const QRectF right = kFrame.translated(150, 0);
    const QRectF left = kFrame.translated(-150, 0);
    // The loss grows with progress: 0.995 here at half way, 0.9975 for the wipes at a quarter. The
    // 1e-3 tolerance below is tight enough to tell either from 1.
    const double hold = 1 - 0.01 * 0.5;  // the outgoing slide or wipe photo stays at 0.99 opacity or above
    // Scaled by 1.04 about the centre (200, 100), which gives 312 x 208 with its corner at (44,
    // -4).
    const QRectF zoomed(kFrame.center().x() - 150 * 1.04, 0 - 100 * 0.04, 300 * 1.04, 200 * 1.04);
    // A wipe at 0.25 uncovers 300 * 0.25 = 75 points: x 50 to 125 forward, 275 to 350 backward.
    // The photo stays in its frame and only the clip moves.
    const Case cases[] = {
        {"fade", Kind::fade, 1, 0.25, {0.75, kFrame, {}}, {0.25, kFrame, {}}},
        {"random falls back to a fade", Kind::random, -1, 0.25, {0.75, kFrame, {}}, {0.25, kFrame, {}}},
        {"slide forward comes in from the trailing edge over the old photo", Kind::slide, 1, 0.5,
         {hold, kFrame, {}}, {1, right, {}}},
        {"slide backward comes in from the leading edge", Kind::slide, -1, 0.5, {hold, kFrame, {}}, {1, left, {}}},
        {"push forward sends the old photo to the leading edge", Kind::push, 1, 0.5, {1, left, {}}, {1, right, {}}},
        {"push backward sends it to the trailing edge", Kind::push, -1, 0.5, {1, right, {}}, {1, left, {}}},
        {"zoom settles from larger while fading in", Kind::zoom, 1, 0.5, {0.5, kFrame, {}}, {0.5, zoomed, {}}},
        {"wipe forward reveals from the leading edge", Kind::wipe, 1, 0.25, {1 - 0.01 * 0.25, kFrame, {}},
         {1, kFrame, QRectF(50, 0, 75, 200)}},
        {"wipe backward reveals from the trailing edge", Kind::wipe, -1, 0.25, {1 - 0.01 * 0.25, kFrame, {}},
         {1, kFrame, QRectF(275, 0, 75, 200)}},
        {"none shows the new photo at once", Kind::none, 1, 0.5, {1, kFrame, {}}, {1, kFrame, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PhotoTransition transition = slideshowTransition(c.kind, c.direction);
        const TransitionPoses poses = transitionPoses(transition, c.progress, kFrame, kFrame, Qt::LeftToRight, 1);
        // Each tuple carries a label, so a failure names the photo as well as the case.
        for (const auto& [pose, expect, which] : {std::tuple{poses.outgoing, c.outgoing, "outgoing"},
                                                  std::tuple{poses.incoming, c.incoming, "incoming"}}) {
            SCOPED_TRACE(which);
            EXPECT_NEAR(pose.opacity, expect.opacity, 1e-3);
            const QRectF rect = placed(pose);
            EXPECT_NEAR(rect.left(), expect.rect.left(), 1e-3);
            EXPECT_NEAR(rect.top(), expect.rect.top(), 1e-3);
            EXPECT_NEAR(rect.width(), expect.rect.width(), 1e-3);
            EXPECT_NEAR(rect.height(), expect.rect.height(), 1e-3);
            // The transform says nothing of the clip, so it is compared apart. An unset clip
            // equals only an unset one, which also catches a kind that clips a photo it should
            // show whole.
            EXPECT_EQ(pose.clip, expect.clip);
        }
    }
}

// At either end the photo at rest must be drawn exactly as without a transition, or the picture
// would jump when one starts or ends. The other photo's pose at that moment is left open.
TEST(PhotoTransition, EveryKindRestsOnTheNewPhotoAndStartsOnTheOldOne) {
    for (Kind kind : kAllSlideshowTransitionKinds) {
        for (int direction : {1, -1}) {
            SCOPED_TRACE(rawValue(kind).toStdString() + (direction > 0 ? " forward" : " backward"));
            const PhotoTransition transition = slideshowTransition(kind, direction);
            // Random counts as animating too, since it falls back to a fade.
            EXPECT_EQ(transition.animates(), kind != Kind::none);
            const TransitionPoses start = transitionPoses(transition, 0, kFrame, kFrame, Qt::LeftToRight, 1);
            const TransitionPoses end = transitionPoses(transition, 1, kFrame, kFrame, Qt::LeftToRight, 1);
            EXPECT_EQ(start.outgoing.opacity, 1);
            EXPECT_TRUE(start.outgoing.transform.isIdentity());
            EXPECT_FALSE(start.outgoing.clip);
            EXPECT_EQ(end.incoming.opacity, 1);
            EXPECT_TRUE(end.incoming.transform.isIdentity());
            EXPECT_FALSE(end.incoming.clip);
        }
    }
}

TEST(PhotoTransition, AFlipShowsTheOldPhotoThenTheNewOneTurningTheSameWay) {
    for (int direction : {1, -1}) {
        SCOPED_TRACE(direction > 0 ? "forward" : "backward");
        const PhotoTransition flip = slideshowTransition(Kind::flip, direction);
        const TransitionPoses early = transitionPoses(flip, 0.25, kFrame, kFrame, Qt::LeftToRight, 1);
        const TransitionPoses middle = transitionPoses(flip, 0.5, kFrame, kFrame, Qt::LeftToRight, 1);
        const TransitionPoses late = transitionPoses(flip, 0.75, kFrame, kFrame, Qt::LeftToRight, 1);

        // First half: the old photo alone, narrowed about its centre.
        EXPECT_TRUE(early.outgoing.visible());
        EXPECT_FALSE(early.incoming.visible());
        const QRectF turning = placed(early.outgoing);
        // Part of the way to edge-on the photo has to be clearly narrower, yet far from a line:
        // between 180 and 240 of its 300 points.
        EXPECT_LT(turning.width(), kFrame.width() * 0.8);
        EXPECT_GT(turning.width(), kFrame.width() * 0.6);
        // Perspective widens the near half and narrows the far one, so the bounding box's centre
        // drifts off the photo's own. A tenth of the width allows 30 points of that.
        EXPECT_NEAR(turning.center().x(), kFrame.center().x(), kFrame.width() * 0.1);
        // At a quarter turn both stand edge-on, still shown.
        EXPECT_TRUE(middle.outgoing.visible());
        EXPECT_TRUE(middle.incoming.visible());
        // Edge-on means a width of zero, which is not the same as hidden: visible() must still
        // hold for both poses here.
        EXPECT_NEAR(placed(middle.outgoing).width(), 0, 1e-6);
        // Second half: the new photo alone.
        EXPECT_FALSE(late.outgoing.visible());
        EXPECT_TRUE(late.incoming.visible());

        // In perspective the edge that comes toward the eye grows. Forward the
        // old photo's one side leads and the new photo arrives with the same
        // side trailing, as one card turning; backward it is the mirror image.
        const auto [outLeft, outRight] = edgeHeights(early.outgoing);
        const auto [inLeft, inRight] = edgeHeights(late.incoming);
        // The two comparisons must disagree: if the left edge is the taller one on the old photo,
        // the right edge is on the new one.
        EXPECT_NE(outLeft > outRight, inLeft > inRight);
        // The opposite direction at the same progress has to swap the two edge heights exactly.
        const TransitionPoses mirror = transitionPoses(slideshowTransition(Kind::flip, -direction), 0.25, kFrame,
                                                       kFrame, Qt::LeftToRight, 1);
        const auto [mirrorLeft, mirrorRight] = edgeHeights(mirror.outgoing);
        EXPECT_NEAR(mirrorLeft, outRight, 1e-6);
        EXPECT_NEAR(mirrorRight, outLeft, 1e-6);
    }
}

TEST(PhotoTransition, EdgesFollowTheLayoutDirection) {
    // Direction 1 means forward in reading order, not to the right. Under right-to-left these
    // results therefore equal the backward rows of the table above: the same shift of -150 and the
    // same clip from x 275.
    const TransitionPoses slide =
        transitionPoses(slideshowTransition(Kind::slide, 1), 0.5, kFrame, kFrame, Qt::RightToLeft, 1);
    EXPECT_EQ(placed(slide.incoming), kFrame.translated(-150, 0));  // the trailing edge is on the left
    const TransitionPoses wipe =
        transitionPoses(slideshowTransition(Kind::wipe, 1), 0.25, kFrame, kFrame, Qt::RightToLeft, 1);
    EXPECT_EQ(wipe.incoming.clip, QRectF(275, 0, 75, 200));
}

TEST(PhotoTransition, PlainMovesLandOnWholeDevicePixels) {
    // A push at 0.1234 has 300 * 0.8766 = 262.98 points to go, which would blur every column of
    // the photo unless the shift is rounded.
    const PhotoTransition push = slideshowTransition(Kind::push, 1);
    for (double dpr : {1.0, 2.0}) {
        for (double progress : {0.1234, 0.5, 0.777}) {
            const TransitionPoses poses = transitionPoses(push, progress, kFrame, kFrame, Qt::LeftToRight, dpr);
            // The shift is in points, so it is multiplied up to device pixels first. At two pixels
            // to the point a half point is a whole pixel as well.
            const double dx = poses.incoming.transform.dx() * dpr;
            EXPECT_NEAR(dx, std::round(dx), kTolerance) << progress << " at " << dpr;
        }
    }
}

// A slideshow is looked at first and uses its own kind and step, ignoring travel. Outside one, a
// travel of 0 means no transition, and otherwise the setting decides. Setting names are
// case-sensitive, so "Fade" is unknown and gives the fade and slide. Reduce Motion takes away
// movement but keeps a fade, and does not add one where the slideshow kind is none.
TEST(PhotoTransition, TheChangeOfPhotoPicksItsTransition) {
    const PhotoTransition none{};
    const PhotoTransition fade{.insertion = {.opacity = 0}, .removal = {.opacity = 0}, .seconds = 0.15};
    // The insertion is the state the new photo starts from, the removal the state the old one ends
    // in. Forward, the new photo comes from 24 points ahead while the old one leaves by 24 the
    // other way; backward swaps the signs.
    const PhotoTransition fadeSlideNext{.insertion = {.opacity = 0, .pointShift = 24},
                                        .removal = {.opacity = 0, .pointShift = -24},
                                        .seconds = 0.15};
    const PhotoTransition fadeSlidePrevious{.insertion = {.opacity = 0, .pointShift = -24},
                                            .removal = {.opacity = 0, .pointShift = 24},
                                            .seconds = 0.15};
    struct Case {
        const char* name;
        PhotoChange change;
        PhotoTransition expected;
    };
    const QString fadeSlide = QStringLiteral("fadeSlide");
    const Case cases[] = {
        {"a pick or a reload has no travel", {.travel = 0, .photoTransitionSetting = fadeSlide}, none},
        {"a step fades and slides in its direction", {.travel = 1, .photoTransitionSetting = fadeSlide},
         fadeSlideNext},
        {"backward the other way", {.travel = -1, .photoTransitionSetting = fadeSlide}, fadeSlidePrevious},
        {"an unknown setting counts as fade and slide", {.travel = 1, .photoTransitionSetting = QStringLiteral("Fade")},
         fadeSlideNext},
        {"a missing setting too", {.travel = 1}, fadeSlideNext},
        {"the fade setting", {.travel = 1, .photoTransitionSetting = QStringLiteral("fade")}, fade},
        {"none with travel fades", {.travel = -1, .photoTransitionSetting = QStringLiteral("none")}, fade},
        {"Reduce Motion cross-fades a step",
         {.travel = 1, .reduceMotion = true, .photoTransitionSetting = fadeSlide}, fade},
        {"a slideshow plays its kind whatever the step's travel",
         {.slideshow = true, .slideshowKind = Kind::push, .slideshowStep = -1, .travel = 0},
         slideshowTransition(Kind::push, -1)},
        {"a slideshow with kind none swaps at once", {.slideshow = true, .slideshowKind = Kind::none, .travel = 1},
         none},
        {"Reduce Motion turns a slideshow's moving kind into its cross-fade",
         {.slideshow = true, .slideshowKind = Kind::flip, .slideshowStep = -1, .reduceMotion = true},
         slideshowTransition(Kind::fade, -1)},
        {"but none stays none",
         {.slideshow = true, .slideshowKind = Kind::none, .reduceMotion = true}, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(photoTransition(c.change), c.expected);
    }
    // The clock cases below rest on this length: 0.3 s is half way and 0.6 s is the end.
    EXPECT_EQ(slideshowTransition(Kind::wipe, 1).seconds, 0.6);
}

// ---- Playing on the clock ----

QImage filled(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The bitmaps have the frame's size at one pixel to the point, so nothing is resampled. With flat
// colours a sampled pixel then depends on the opacities alone.
PhotoTransitionPlayer::Scene fadeScene(QColor from, QColor to) {
    PhotoTransitionPlayer::Scene scene;
    scene.outgoing = transitionLayer(filled({300, 200}, from), kFrame, 1);
    scene.incoming = transitionLayer(filled({300, 200}, to), kFrame, 1);
    scene.transition = slideshowTransition(Kind::fade, 1);
    scene.area = kArea;
    return scene;
}

// The backdrop is black because it adds nothing to any channel: what is read back is the photos'
// share only.
QImage render(const PhotoTransitionPlayer& player) {
    QImage image(kArea.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    player.paint(painter);
    return image;
}

TEST(PhotoTransitionPlayer, PlaysOverItsLengthOnTheClockThenRestsOnTheNewPhoto) {
    test::ManualClock clock;
    PhotoTransitionPlayer player(clock);
    QSignalSpy frames(&player, &PhotoTransitionPlayer::frameDue);
    QSignalSpy finished(&player, &PhotoTransitionPlayer::finished);
    player.start(fadeScene(Qt::red, Qt::blue));
    ASSERT_TRUE(player.isRunning());
    EXPECT_EQ(render(player).pixelColor(200, 100), QColor(Qt::red));

    clock.advance(0.3);
    EXPECT_NEAR(player.timeFraction(), 0.5, kTolerance);
    EXPECT_NEAR(player.progress(), 0.5, 1e-3);  // ease in and out: half way at half time
    // The photos are drawn one after the other. Red over black gives 255 * 0.5 = 128, which the
    // half-opaque blue photo halves again to 64, while blue itself comes to 128.
    const QColor middle = render(player).pixelColor(200, 100);
    EXPECT_NEAR(middle.red(), 64, 3);   // the old photo at half opacity, then...
    EXPECT_NEAR(middle.blue(), 128, 3); // ...the new one at half opacity over it
    EXPECT_EQ(render(player).pixelColor(10, 100), QColor(Qt::black));  // outside the photo: the backdrop
    EXPECT_TRUE(finished.isEmpty());

    // Makes 0.61 s in all, a little past the end, so that rounding in the sum cannot leave the
    // player just short of it.
    clock.advance(0.31);
    EXPECT_FALSE(player.isRunning());
    EXPECT_EQ(finished.size(), 1);
    // Painting goes on working after the end and shows the new photo alone.
    EXPECT_EQ(render(player).pixelColor(200, 100), QColor(Qt::blue));
    // A frame asked for about every sixtieth of a second, then none.
    EXPECT_NEAR(frames.size(), 0.6 * 60, 3);
    // A finished player must leave nothing scheduled on the clock, or it would go on asking for
    // frames.
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(PhotoTransitionPlayer, EasesInAndOut) {
    test::ManualClock clock;
    PhotoTransitionPlayer player(clock);
    player.start(fadeScene(Qt::red, Qt::blue));
    clock.advance(0.15);
    // A quarter of the time has passed. Linear motion would give exactly 0.25, so less than that
    // shows the slow start; at 0.45 s the same holds the other way round.
    EXPECT_LT(player.progress(), 0.25);
    clock.advance(0.3);
    EXPECT_GT(player.progress(), 0.75);
}

TEST(PhotoTransitionPlayer, AChangeThatDoesNotAnimateEndsAtOnce) {
    test::ManualClock clock;
    PhotoTransitionPlayer player(clock);
    QSignalSpy finished(&player, &PhotoTransitionPlayer::finished);
    PhotoTransitionPlayer::Scene scene = fadeScene(Qt::red, Qt::blue);
    scene.transition = slideshowTransition(Kind::none, 1);
    player.start(scene);
    EXPECT_FALSE(player.isRunning());
    // The signal comes from within start(), as the clock has not moved. Whoever listens must be
    // connected before the call.
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(render(player).pixelColor(200, 100), QColor(Qt::blue));
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(PhotoTransitionPlayer, AChangeDuringAChangeStartsFromWhatIsOnScreen) {
    test::ManualClock clock;
    PhotoTransitionPlayer player(clock);
    QSignalSpy finished(&player, &PhotoTransitionPlayer::finished);
    player.start(fadeScene(Qt::red, Qt::blue));
    clock.advance(0.3);
    const QColor onScreen = render(player).pixelColor(200, 100);

    // About red 64, green 0 and blue 128 is on screen now. Starting from the yellow photo that is
    // passed in would make it 255, 255, 0 instead.
    player.start(fadeScene(Qt::yellow, Qt::green));  // the yellow photo never showed
    const QColor cutIn = render(player).pixelColor(200, 100);
    EXPECT_NEAR(cutIn.red(), onScreen.red(), 2);
    EXPECT_NEAR(cutIn.green(), onScreen.green(), 2);
    EXPECT_NEAR(cutIn.blue(), onScreen.blue(), 2);
    // The new scene's outgoing layer is replaced by a picture of the whole canvas, mixture and
    // backdrop included, so its frame is the area and not kFrame.
    EXPECT_EQ(player.scene().outgoing.frame, kArea);
    clock.advance(0.6);
    EXPECT_EQ(render(player).pixelColor(200, 100), QColor(Qt::green));
    // Only the second transition reports its end; the one that was cut short does not.
    EXPECT_EQ(finished.size(), 1);
}

TEST(PhotoTransitionPainter, DrawsTheRenditionsWhereThePosesSay) {
    // Two photos with a left and a right half each, so a move shows which part is where.
    auto halves = [](QColor left, QColor right) {
        QImage image(300, 200, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(0, 0, 150, 200, left);
        painter.fillRect(150, 0, 150, 200, right);
        return image;
    };
    const TransitionLayer outgoing = transitionLayer(halves(Qt::red, Qt::darkRed), kFrame, 1);
    const TransitionLayer incoming = transitionLayer(halves(Qt::blue, Qt::darkBlue), kFrame, 1);
    auto paintAt = [&](Kind kind, int direction, double progress) {
        QImage image(kArea.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setClipRect(kArea);
        paintTransition(painter, outgoing, incoming, slideshowTransition(kind, direction), progress,
                        Qt::LeftToRight);
        return image;
    };
    struct Case {
        const char* name;
        Kind kind;
        int direction;
        double progress;
        // The columns keep 10 pixels or more away from the edges between colours, so smoothing
        // there does not matter.
        QList<std::pair<int, QColor>> columns;  // x and the colour seen there
    };
    // In the slide the new photo covers x 200 to 500 and changes colour at 350, so 210 is blue and
    // 360 dark blue. In the push forward the old photo covers -100 to 200 and changes at 50, so 10
    // is red and 190 dark red. Both wipes have their boundary at x 200.
    const Case cases[] = {
        {"slide: the old photo stays in place under the new one coming in", Kind::slide, 1, 0.5,
         {{60, Qt::red}, {190, Qt::red}, {210, Qt::blue}, {360, Qt::darkBlue}}},
        {"push: the old photo is half gone to the left", Kind::push, 1, 0.5,
         {{10, Qt::red}, {190, Qt::darkRed}, {210, Qt::blue}, {390, Qt::darkBlue}}},
        {"push backward: the new photo comes from the left", Kind::push, -1, 0.5,
         {{10, Qt::blue}, {190, Qt::darkBlue}, {210, Qt::red}, {390, Qt::darkRed}}},
        {"wipe: the new photo is uncovered in place from the left", Kind::wipe, 1, 0.5,
         {{60, Qt::blue}, {190, Qt::blue}, {210, Qt::darkRed}, {340, Qt::darkRed}}},
        {"wipe backward: from the right", Kind::wipe, -1, 0.5,
         {{60, Qt::red}, {190, Qt::red}, {210, Qt::darkBlue}, {340, Qt::darkBlue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = paintAt(c.kind, c.direction, c.progress);
        for (const auto& [x, colour] : c.columns) {
            const QColor seen = image.pixelColor(x, 100);
            // The slack covers the old photo of a slide or wipe, which is at 0.995 opacity over
            // black by now: 255 * 0.995 is about 254.
            EXPECT_NEAR(seen.red(), colour.red(), 3) << "at x " << x;
            EXPECT_NEAR(seen.green(), colour.green(), 3) << "at x " << x;
            EXPECT_NEAR(seen.blue(), colour.blue(), 3) << "at x " << x;
        }
    }
}

// The mean and the count of large differences per pixel (sum of the three channels).
std::pair<double, int> compare(const QImage& a, const QImage& b, int large) {
    double total = 0;
    int far = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            // Runs from 0 to 765, the scale on which the threshold is given.
            const int d = std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
            total += d;
            if (d > large) ++far;
        }
    }
    // The first image sets both the loop and the divisor, so it must not be empty and the second
    // must be at least as large.
    return {total / (a.width() * a.height()), far};
}

// Draws each flip three ways: by QPainter with the pose's transform, by warpFlip() directly, and
// by paintLayer(). The warp only has to come close to QPainter, but paintLayer() has to match the
// warp almost exactly, which shows that it takes that path.
TEST(PhotoTransitionPainter, TheFlipIsWarpedAsQPainterWouldDrawItsTransform) {
    // A textured picture: gradients and a checker, so a misplaced column shows.
    QImage picture(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / 299, y * 255 / 199, (x / 20 + y / 20) % 2 ? 220 : 40));
    // The eye of the flip: 1 / 0.6 of the picture's longer side away.
    constexpr double kDepthPerSide = 1 / 0.6;
    struct Case {
        double degrees;
        double dpr;
        QPointF offset;  // where the painter starts, as a canvas inside a larger window
    };
    // Between them the cases turn both ways, come near edge-on, use two pixels to the point, and
    // start away from the origin.
    const Case cases[] = {{30, 1, {0, 0}}, {-60, 1, {0, 0}}, {80, 1, {0, 0}}, {-20, 2, {0, 0}}, {45, 1, {13, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees at " << c.dpr);
        // Scaled to device pixels first, so all three drawings start from the same bitmap at the
        // size shown.
        const TransitionLayer layer = transitionLayer(picture.scaled((kFrame.size() * c.dpr).toSize()), kFrame, c.dpr);
        const LayerPose pose = layerPose({.flipDegrees = c.degrees}, 0, kFrame, Qt::LeftToRight, c.dpr);
        auto canvas = [&] {
            // The spare 30 pixels leave room for the case that is shifted by 13 and 7.
            QImage image((kArea.size() * c.dpr).toSize() + QSize(30, 30), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.dpr);
            image.fill(Qt::black);
            return image;
        };
        QImage reference = canvas();
        {
            QPainter painter(&reference);
            painter.translate(c.offset);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // True combines the pose with the translation set above; without it the offset would
            // be lost.
            painter.setTransform(pose.transform, true);
            painter.drawImage(kFrame, layer.image);
        }
        QImage direct = canvas();
        {
            // The warp works in device pixels, so frame and offset are both multiplied: at two
            // pixels to the point the frame becomes 600 x 400 at (100, 0).
            const QRectF deviceFrame(kFrame.topLeft() * c.dpr + c.offset * c.dpr, kFrame.size() * c.dpr);
            QImage scratch;
            // The eye's distance is in device pixels too: 300 / 0.6 = 500 at one pixel to the
            // point, 1000 at two.
            const FlipWarp warp = warpFlip(layer.image, deviceFrame, c.degrees,
                                           kFrame.width() * c.dpr * kDepthPerSide, scratch);
            ASSERT_FALSE(warp.image.isNull());
            // Giving the copy the canvas's ratio, and dividing the corner by it, puts each warped
            // pixel on exactly one device pixel.
            QImage unscaled = warp.image;
            unscaled.setDevicePixelRatio(c.dpr);
            QPainter painter(&direct);
            painter.drawImage(QPointF(warp.topLeft) / c.dpr, unscaled);
        }
        const auto [mean, far] = compare(direct, reference, 60);
        EXPECT_LT(mean, 1.5);
        // At one pixel to the point the canvas is 430 x 230, so at most 1319 of its 98900 pixels
        // may be far off.
        EXPECT_LT(far, (direct.width() + direct.height()) * 2);  // only along the picture's edges

        // The canvas's painting goes through the warp.
        QImage painted = canvas();
        {
            QPainter painter(&painted);
            painter.translate(c.offset);
            paintLayer(painter, layer, pose);
        }
        // Looks at the count and not the mean: not one pixel may differ by more than 3 over its
        // three channels.
        EXPECT_EQ(compare(painted, direct, 3).second, 0);
    }
    // Edge-on or facing away there is nothing to draw.
    QImage scratch;
    // A null image is the answer for nothing to draw, so a caller has to check for it.
    EXPECT_TRUE(warpFlip(picture, kFrame, 90, 500, scratch).image.isNull());
    EXPECT_TRUE(warpFlip(picture, kFrame, -120, 500, scratch).image.isNull());
}

// A photo's own bitmap as a layer says nothing of the screen: a bitmap with as
// many pixels as its frame has points is resampled on a screen of two device
// pixels to the point, never blown up pixel by pixel.
TEST(PhotoTransitionPainter, ALayerIsCopiedPixelForPixelOnlyAtTheDevicesSize) {
    QImage bitmap(2, 1, QImage::Format_RGB32);
    bitmap.setPixel(0, 0, qRgb(0, 0, 0));
    bitmap.setPixel(1, 0, qRgb(255, 255, 255));
    struct Case {
        double dpr;
        bool resampled;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.dpr);
        QImage canvas((QSizeF(2, 1) * c.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(c.dpr);
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            // A default pose leaves the photo at rest: no shift, full opacity and no clip.
            paintLayer(painter, {bitmap, QRectF(0, 0, 2, 1)}, LayerPose{});
        }
        // At two pixels to the point the canvas is four pixels wide. Repeating each source pixel
        // would give only black and white, so a grey in between proves that the bitmap was
        // resampled.
        int between = 0;
        for (int x = 0; x < canvas.width(); ++x) {
            const int grey = qRed(canvas.pixel(x, 0));
            if (grey > 10 && grey < 245) ++between;
        }
        EXPECT_EQ(between > 0, c.resampled);
        if (!c.resampled) {
            // Converted first because images in different formats do not compare equal.
            EXPECT_EQ(canvas.convertToFormat(QImage::Format_RGB32), bitmap);
        }
    }
}

TEST(PhotoTransitionPainter, MakesEachRenditionOnceAtTheSizeShown) {
    const QImage big = filled({3000, 2000}, Qt::red);
    const TransitionLayer layer = transitionLayer(big, kFrame, 2);
    // 300 x 200 points at two pixels each. The image carries the ratio as well, so it still
    // measures 300 x 200 points when drawn.
    EXPECT_EQ(layer.image.size(), QSize(600, 400));
    EXPECT_EQ(layer.image.devicePixelRatio(), 2);
    // A bitmap already at that size is used as it is.
    const QImage exact = filled({300, 200}, Qt::red);
    // An equal cache key means that both images share the same data, so no copy was made.
    EXPECT_EQ(transitionLayer(exact, kFrame, 1).image.cacheKey(), exact.cacheKey());
}

}  // namespace
}  // namespace glimra
