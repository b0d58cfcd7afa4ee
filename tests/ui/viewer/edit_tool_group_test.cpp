// The floating capsule of edit buttons: which buttons a file gets, their help
// texts, when the capsule is in the window, where it floats, and that it hides
// with the bars unless a keyboard user is on a tool.

#include <QGraphicsOpacityEffect>
#include <QTest>

#include "ui/shared/bar_button.h"
#include "ui/viewer/edit_tool_group.h"
#include "viewer_test_support.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;
using Overlay = ViewerView::Overlay;
using enum HoverTool;

// Fixture for a photo that exists only in the test's services: they report each path as available
// and 4000 by 3000 pixels, so editing is offered without a file on disk. Each test calls
// makeView() itself and then puts a file list into the model, which lets it look at the capsule
// before and after there is something to edit.
class EditToolGroupTest : public test::ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        services.fileAvailability = [](const QString&) { return FileAvailability::available; };
        services.editPixelSize = [](const QString&) { return std::optional<QSizeF>(QSizeF(4000, 3000)); };
        // The model is made again after the two services are replaced, so that it is built with
        // these answers and not with those of the base SetUp().
        model = makeModel();
        photos.add(kPhoto, {QSize(4000, 3000), Qt::blue});
    }

    // Several passes, because handling one event can post another, such as a layout request after
    // a button is shown or hidden. Geometry and visibility are read only after this.
    void settleRender() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    // Both helpers dereference what they get, so they need makeView() first and a tool that has a
    // button.
    EditToolGroup& group() { return *view->editTools(); }
    BarButton& button(HoverTool tool) { return *group().button(tool); }

    const QString kPhoto = QStringLiteral("/photos/0.jpg");
};

// One row for each media kind. photoButtons also tells whether Markup is enabled; markupHelp is
// its tooltip, which gives the reason when it is not.
struct KindCase {
    const char* name;
    MediaKind kind;
    bool photoButtons;
    QString markupHelp;
};

TEST_F(EditToolGroupTest, AStillPhotoGetsEveryButtonAndAnythingElseOnlyMarkupWithItsReason) {
    makeView();
    Access::setListQuietly(*model, {kPhoto}, 0);
    const KindCase cases[] = {
        {"photo", MediaKind::photo, true, QStringLiteral("Markup (Ctrl+Alt+M)")},
        {"video", MediaKind::video, false, ViewerModel::kMarkupNotVideos},
        {"animated image", MediaKind::animated, false, ViewerModel::kMarkupNotAnimated},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Access::setCurrentMedia(*model, c.kind);
        settleRender();
        ASSERT_TRUE(group().isVisible());
        // For a video or an animated image these four are hidden, not greyed out. Markup differs:
        // it stays visible but disabled, so its tooltip can say why.
        for (const HoverTool tool : {rotateLeft, rotateRight, flip, crop}) {
            EXPECT_EQ(button(tool).isVisible(), c.photoButtons);
            if (c.photoButtons) {
                EXPECT_TRUE(button(tool).isEnabled());
            }
        }
        EXPECT_TRUE(button(markup).isVisible());
        EXPECT_EQ(button(markup).isEnabled(), c.photoButtons);
        EXPECT_EQ(button(markup).toolTip(), c.markupHelp);
    }
    // The loop ended on an animated image, for which Markup has another help text, so the photo is
    // restored before the texts are compared.
    Access::setCurrentMedia(*model, MediaKind::photo);
    settleRender();
    const struct {
        HoverTool tool;
        const char* name;
        const char* help;
    } faces[] = {
        {rotateLeft, "Rotate Left", "Rotate Left (Ctrl+L)"},
        {rotateRight, "Rotate Right", "Rotate Right (Ctrl+R)"},
        {flip, "Flip", "Flip (Ctrl+Shift+F)"},
        {crop, "Crop", "Crop (Ctrl+K)"},
        {markup, "Markup", "Markup (Ctrl+Alt+M)"},
    };
    for (const auto& face : faces) {
        // The accessible name leaves out the shortcut that the tooltip adds in brackets.
        EXPECT_EQ(button(face.tool).accessibleName(), QLatin1String(face.name));
        EXPECT_EQ(button(face.tool).toolTip(), QLatin1String(face.help));
    }
}

TEST_F(EditToolGroupTest, TheCapsuleFloatsAboveTheBottomBarOnlyWhileAPhotoCanBeEdited) {
    makeView();
    settleRender();
    EXPECT_FALSE(group().isVisible());  // an empty window

    Access::setListQuietly(*model, {kPhoto}, 0);
    settleRender();
    ASSERT_TRUE(group().isVisible());
    // 16 pt above the status row, centred.
    EXPECT_EQ(group().geometry().bottom() + 1, kHeight - 44 - 16);
    // Whole pixels cannot always centre exactly, hence the tolerance of one.
    EXPECT_LE(std::abs(group().geometry().center().x() - kWidth / 2), 1);
    Access::setListQuietly(*model, {kPhoto, QStringLiteral("/photos/1.jpg")}, 0);
    settleRender();
    // With a second file the bottom bar takes 120 instead of 44, so the capsule's lower edge moves
    // up from kHeight - 60 to kHeight - 136. QRect::bottom() is the last row inside the rectangle,
    // so one is added to get the edge.
    EXPECT_EQ(group().geometry().bottom() + 1, kHeight - 120 - 16);

    // Modes that take the capsule away. Each leave must fully undo its enter, because the next row
    // starts from a visible capsule.
    const struct {
        const char* name;
        std::function<void()> enter;
        std::function<void()> leave;
    } hiding[] = {
        {"slideshow", [&] { Access::setSlideshow(*model, true); }, [&] { Access::setSlideshow(*model, false); }},
        {"crop",
         [&] {
             // Before the photo's size is known the crop enters once it is read.
             model->beginCrop();
             // Waits for the session, since cancelling before it exists would leave the crop to
             // start later, during the next mode.
             EXPECT_TRUE(settle([&] { return model->cropSession() != nullptr; }));
         },
         [&] { model->cancelCrop(); }},
        {"markup", [&] { model->beginMarkup(); }, [&] { model->confirmDiscardMarkup(); }},
    };
    for (const auto& mode : hiding) {
        SCOPED_TRACE(mode.name);
        mode.enter();
        settleRender();
        EXPECT_FALSE(group().isVisible());
        mode.leave();
        settleRender();
        EXPECT_TRUE(group().isVisible());
    }
}

TEST_F(EditToolGroupTest, APhotoThatCannotBeDecodedGetsNoCapsule) {
    makeView();
    const QString broken = QStringLiteral("/photos/broken.jpg");
    photos.setFails(broken);
    Access::setListQuietly(*model, {broken}, 0);
    // The capsule is checked only once the failure is on screen, so its absence comes from the
    // failed decode and not from a load still under way.
    ASSERT_TRUE(settle([&] { return view->showsLoadFailure(); }));
    settleRender();
    EXPECT_FALSE(group().isVisible());
}

TEST_F(EditToolGroupTest, TheButtonsRunTheCommandsAndTheTurnShowsAtOnce) {
    makeView();
    Access::setListQuietly(*model, {kPhoto}, 0);
    ASSERT_TRUE(shows(kPhoto));
    settleRender();
    // Measured once the photo is shown, as the reference for the turn.
    const QRectF upright = view->fittedImageRect(canvas());

    QTest::mouseClick(&button(rotateRight), Qt::LeftButton);
    EXPECT_EQ(model->rotation(), 1);
    // The canvas shows the turned photo from the decoded one: taller than wide.
    const QRectF turned = view->fittedImageRect(canvas());
    // The 4000 by 3000 photo on its side is 3000 by 4000, a ratio of 0.75.
    EXPECT_NEAR(turned.width() / turned.height(), 3.0 / 4.0, 0.01);
    EXPECT_NE(turned, upright);
    // Turning left takes the rotation from 1 back to 0, so the flip is then checked on an upright
    // photo.
    QTest::mouseClick(&button(rotateLeft), Qt::LeftButton);
    QTest::mouseClick(&button(flip), Qt::LeftButton);
    EXPECT_EQ(model->rotation(), 0);
    EXPECT_TRUE(model->flipped());

    QTest::mouseClick(&button(crop), Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return model->cropSession() != nullptr; }));
    // The capsule hides during a crop, so the crop is ended and the window settled before Markup
    // is clicked.
    model->cancelCrop();
    settleRender();
    QTest::mouseClick(&button(markup), Qt::LeftButton);
    EXPECT_NE(model->markupSession(), nullptr);
}

TEST_F(EditToolGroupTest, TheCapsuleHidesWithTheBarsUnlessAToolHasTheKeyboard) {
    makeView();
    Access::setListQuietly(*model, {kPhoto}, 0);
    settleRender();
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(group().graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(view->editToolsReachable());

    view->pointerMoved(QPointF(200, 200));
    // The first step lets the bars' idle time run out after the pointer moved, the second lets the
    // fade finish.
    clock.advance(2.0);
    clock.advance(0.3);  // past the fade
    settleRender();
    ASSERT_FALSE(view->barVisible());
    EXPECT_FALSE(view->editToolsReachable());
    // Hidden tools must not catch clicks meant for the photo beneath them.
    EXPECT_TRUE(group().testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(group().isVisible());

    // The focus is set in the model and the clock is not advanced again, so the capsule has to
    // return at full opacity at once, without a fade. It takes clicks again too, and only the
    // focused tool's button shows the focus.
    model->setFocusedTool(crop);
    settleRender();
    EXPECT_TRUE(group().isVisible());
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);
    EXPECT_FALSE(group().testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(button(crop).isFocused());
    EXPECT_FALSE(button(flip).isFocused());
}

}  // namespace
}  // namespace glimra
