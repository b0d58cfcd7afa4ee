// Zoom and pan as the canvas carries them out: zoom requests, double-click,
// pinch, pan drag, wheel and resize, with the offset and the model's zoom.

#include "ui/viewer/viewer_test_support.h"

#include <cmath>

namespace glimra {
namespace {

using test::ViewerTest;

// The tests call the view's handlers directly with points in canvas coordinates, so no real mouse
// or touch events are needed. Results are read from the model's zoom, the view's offset and
// lastOffset, which is the base of the next drag.
class ViewerZoomTest : public ViewerTest {
protected:
    // A 4000 x 3000 photo in a 1100 x 640 canvas: fitted at 853.3 x 640.
    void showPhoto(QSize size = QSize(4000, 3000)) {
        photos.add("/p/a.jpg", {size});
        photos.add("/p/b.jpg", {});
        list({"/p/a.jpg", "/p/b.jpg"}, 0);
        makeView();
        ASSERT_TRUE(shows("/p/a.jpg"));
        // The expected offsets in these tests are worked out from this canvas, so a changed layout
        // around it shows here first. The photo's scale is 640 / 3000, which gives the width of
        // 853.3.
        ASSERT_EQ(canvas(), QSizeF(1100, 640));
    }
    QPointF centre() const { return QPointF(550, 320); }
};

TEST_F(ViewerZoomTest, ZoomRequests) {
    showPhoto();
    const QPointF inside(700, 400);  // over the fitted photo (x 123...977)
    const QPointF outside(50, 320);
    const struct Case {
        const char* name;
        ZoomRequest request;
        std::optional<QPointF> pointer;
        // Expected after limiting to the range 1 to 8: 0.5 becomes 1 and 20 becomes 8. Actual size
        // is the pixel width over the fitted width, 4000 / 853.33 = 4.6875.
        double zoom;
        QPointF anchor;
    } cases[] = {
        {"fit", ZoomRequest::fit(1), inside, 1, centre()},
        {"below the range", {2, 0.5, ZoomAnchor::centre, false, false}, std::nullopt, 1, centre()},
        {"above the range", {3, 20, ZoomAnchor::centre, false, false}, std::nullopt, 8, centre()},
        {"actual size", {4, 1, ZoomAnchor::centre, false, true}, std::nullopt, 4000.0 / (4000.0 * 640 / 3000), centre()},
        {"about the pointer over the photo", {5, 2, ZoomAnchor::pointerOverPhoto, false, false}, inside, 2, inside},
        {"pointer beside the photo: centre", {6, 2, ZoomAnchor::pointerOverPhoto, false, false}, outside, 2, centre()},
        {"pointer outside the window: centre", {7, 2, ZoomAnchor::pointerOverPhoto, false, false}, std::nullopt, 2,
         centre()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the fitted photo with zero offset, because the expected state below starts from
        // {1, {}}. Without this the cases would depend on their order.
        view->zoomTo(1, centre(), canvas(), false);
        view->pointer().point = c.pointer;
        view->applyZoomRequest(c.request, canvas());
        EXPECT_NEAR(model->zoom(), c.zoom, 1e-9);
        // With the pointer at (700, 400), 150 right of the centre and 80 below it, zoom 2 gives
        // the offset (-150, -80). With the centre as anchor the offset stays zero.
        const zoom::ZoomState expected =
            zoom::zoomedAbout({1, {}}, c.zoom, c.anchor, canvas(), view->fittedImageRect(canvas()).size());
        EXPECT_NEAR(view->offset().x(), expected.offset.x(), 1e-9);
        EXPECT_NEAR(view->offset().y(), expected.offset.y(), 1e-9);
        // A drag starts from lastOffset, so a zoom that left it behind would make the next pan
        // jump.
        EXPECT_EQ(view->lastOffset(), view->offset());
        EXPECT_EQ(view->presentedZoom().zoom, model->zoom());
    }
}

// A photo that fits is shown unscaled, so its actual size is zoom 1, while 40000 pixels across
// would need far more than 8 and stops there. The list holds one photo here, not the two of
// showPhoto, and the last case counts on a fitted height of 716: 2864 / 716 = 4.
TEST_F(ViewerZoomTest, ActualSizeOfPhotosThatFitOrAreTiny) {
    const struct Case {
        QSize size;
        double zoom;
    } cases[] = {{QSize(640, 480), 1}, {QSize(40000, 30000), 8}, {QSize(4000, 2864), 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        const QString file = QStringLiteral("/p/%1.jpg").arg(c.size.width());
        photos.add(file, {c.size});
        list({file}, 0);
        makeView();
        ASSERT_TRUE(shows(file));
        view->applyZoomRequest({1, 1, ZoomAnchor::centre, false, true}, canvas());
        EXPECT_NEAR(model->zoom(), c.zoom, 1e-3);
    }
}

TEST_F(ViewerZoomTest, ModelRequestsAreCarriedOutOncePerId) {
    showPhoto();
    // Gives the fit something to undo: from zoom 1 the wait below would pass without a request
    // being carried out.
    model->setZoom(3);
    QCoreApplication::processEvents();
    // A new list fits the photo through the model's request.
    list({"/p/a.jpg", "/p/b.jpg"}, 0);
    ViewerModelTestAccess::requestFit(*model);
    ASSERT_TRUE(settle([&] { return model->zoom() == 1; }));
    EXPECT_EQ(view->offset(), QPointF());
}

TEST_F(ViewerZoomTest, DoubleClickZoomsToTwoAboutThePointAndBack) {
    showPhoto();
    const QPointF point(650, 320);  // 100 right of the centre
    view->doubleClicked(point);
    EXPECT_EQ(model->zoom(), 2);
    // The click is 100 right of the centre and its distance doubles, so the photo moves left by
    // 100 x (2 - 1).
    EXPECT_EQ(view->offset(), QPointF(-100, 0));
    // The photo point under the click stays under it.
    const QRectF before = view->fittedImageRect(canvas());
    const QRectF after = view->displayedImageRect(canvas());
    // The click's share of the photo's width is the same before and after: (650 - 123.3) / 853.3
    // and (650 + 403.3) / 1706.7 are both about 0.617.
    EXPECT_NEAR((point.x() - before.left()) / before.width(), (point.x() - after.left()) / after.width(), 1e-9);

    view->doubleClicked(point);
    EXPECT_EQ(model->zoom(), 1);
    EXPECT_EQ(view->offset(), QPointF());

    // A zoom of 1.5 goes back to fitted just as 2 does, and the place of the second click leaves
    // no offset behind.
    view->zoomTo(1.5, point, canvas(), false);
    view->doubleClicked(QPointF(10, 10));
    EXPECT_EQ(model->zoom(), 1);
    EXPECT_EQ(view->offset(), QPointF());
}

TEST_F(ViewerZoomTest, AnimatedZoomSetsTheModelAtOnceAndEasesThePicture) {
    showPhoto();
    appearance.setTraits({});  // motion allowed
    view->doubleClicked(centre());
    EXPECT_EQ(model->zoom(), 2);
    EXPECT_TRUE(view->zoomAnimating());
    // No events have run since the click, so the picture is still short of the target that the
    // model already holds.
    EXPECT_LT(view->presentedZoom().zoom, 2);

    // Reduce Motion is read at each zoom.
    appearance.setTraits({false, false, false, true});
    // The first animation has not finished, yet this click zooms out: the choice follows the
    // model's zoom of 2, not the presented one.
    view->doubleClicked(centre());
    EXPECT_FALSE(view->zoomAnimating());
    EXPECT_EQ(view->presentedZoom().zoom, 1);
}

TEST_F(ViewerZoomTest, PanIsClampedAndOnlyWhileZoomedIn) {
    showPhoto();
    view->panChanged(QPointF(300, 300));
    view->panEnded();
    EXPECT_EQ(view->offset(), QPointF());

    view->zoomTo(2, centre(), canvas(), false);
    // Zoomed 1706.7 x 1280: a quarter must stay in view.
    const double maxX = 550 + 1706.6666666666667 / 2 - 1706.6666666666667 / 4;
    // Half the canvas plus half the zoomed photo minus a quarter of it: 640 here, and about 976.7
    // for maxX.
    const double maxY = 320 + 640 - 320;
    view->panChanged(QPointF(5000, -5000));
    EXPECT_NEAR(view->offset().x(), maxX, 1e-6);
    EXPECT_NEAR(view->offset().y(), -maxY, 1e-6);
    EXPECT_EQ(view->lastOffset(), QPointF());  // the drag's base until it ends
    view->panEnded();
    EXPECT_EQ(view->lastOffset(), view->offset());
    // The movement is added to the offset kept by panEnded, so this drag starts at the limit and
    // ends at about 876.7.
    view->panChanged(QPointF(-100, 0));
    EXPECT_NEAR(view->offset().x(), maxX - 100, 1e-6);
    view->panEnded();

    // A smaller window clamps the offset again.
    view->resize(800, 760);
    QCoreApplication::processEvents();
    // Fitted now at 800 x 600, zoomed 1600 x 1200.
    EXPECT_NEAR(view->offset().x(), 400 + 800 - 400, 1e-6);
    // The offset was about (876.7, -640), beyond both new limits of 800 and 620, so both axes have
    // to be clamped.
    EXPECT_NEAR(view->offset().y(), -(320 + 600 - 300), 1e-6);
    EXPECT_EQ(view->lastOffset(), view->offset());
}

TEST_F(ViewerZoomTest, PinchScalesTheZoomItStartedFrom) {
    showPhoto();
    view->pinchChanged(1.5, centre());
    EXPECT_DOUBLE_EQ(model->zoom(), 1.5);
    // The scale is counted from the start of the pinch: 1.5 and then 2 gives 2, not 3. Ending the
    // pinch makes 2 the new base, so the next 1.5 gives 3.
    view->pinchChanged(2, centre());
    EXPECT_DOUBLE_EQ(model->zoom(), 2);
    view->pinchEnded();
    view->pinchChanged(1.5, centre());
    EXPECT_DOUBLE_EQ(model->zoom(), 3);
    // Still the same pinch from 2, so 0.1 asks for 0.2 and is held at 1.
    view->pinchChanged(0.1, centre());
    EXPECT_DOUBLE_EQ(model->zoom(), 1);
    EXPECT_EQ(view->offset(), QPointF());
}

TEST_F(ViewerZoomTest, WheelPanAndZoom) {
    showPhoto();
    const ScrollEvent pan{{5, 5, true}, centre(), canvas()};
    view->wheelPan(pan);
    EXPECT_EQ(view->offset(), QPointF());  // nothing to pan at zoom 1

    view->wheelZoom({{0, 0, false}, centre(), canvas()});
    EXPECT_EQ(model->zoom(), 1);
    view->wheelZoom({{0, 1, false}, centre(), canvas()});
    EXPECT_NEAR(model->zoom(), std::exp(0.1), 1e-12);
    // With the flag true the delta is taken as it is, and 10 of it zooms as far as one step with
    // the flag false. The factors multiply, so the exponents add up to 0.2.
    view->wheelZoom({{0, 10, true}, centre(), canvas()});
    EXPECT_NEAR(model->zoom(), std::exp(0.2), 1e-12);

    view->wheelPan({{2, -3, false}, centre(), canvas()});
    // A step with the flag false pans by 10, and the result is well inside the limits at this
    // zoom. The wheel has no end call here, so lastOffset has to follow at once.
    EXPECT_EQ(view->offset(), QPointF(20, -30));
    EXPECT_EQ(view->lastOffset(), view->offset());
}

}  // namespace
}  // namespace glimra
