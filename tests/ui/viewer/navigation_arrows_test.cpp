// The Previous and Next chevrons over the photo: when they show, when they are
// there at all, and what a click on them does.

#include <QTest>

#include "ui/viewer/viewer_test_support.h"

#include "ui/shared/bar_button.h"
#include "ui/viewer/navigation_arrows.h"

namespace glimra {
namespace {

// Checks the visibility rule alone, with no view. The four facts are, in order, the focused tool
// if there is one, pointer on the photo, bars shown, and full screen. Focus on either chevron
// shows both whatever the rest says. Otherwise the pointer must be on the photo, and in full
// screen the bars must be shown too.
TEST(NavigationArrowsVisibility, FollowThePointerOnThePhotoTheBarsInFullScreenAndTheKeyboardFocus) {
    struct Case {
        const char* name;
        NavigationArrows::Facts facts;
        bool visible;
    };
    const Case cases[] = {
        {"pointer away", {std::nullopt, false, true, false}, false},
        {"pointer on the photo in a window", {std::nullopt, true, true, false}, true},
        {"in a window the bars do not matter", {std::nullopt, true, false, false}, true},
        {"full screen with the bars shown", {std::nullopt, true, true, true}, true},
        {"full screen once the bars hid", {std::nullopt, true, false, true}, false},
        {"Previous focused, pointer away, bars hidden", {HoverTool::previous, false, false, true}, true},
        {"Next focused", {HoverTool::next, false, true, false}, true},
        {"another tool focused", {HoverTool::tbCopy, false, true, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NavigationArrows::arrowsVisible(c.facts), c.visible);
    }
}

class NavigationArrowsTest : public test::ViewerTest {
protected:
    void SetUp() override {
        test::ViewerTest::SetUp();
        // Set before makeModel() so that the hook is in place when the model is built. The paths
        // under /p/ then count as available whether or not they exist.
        services.fileAvailability = [](const QString&) { return FileAvailability::available; };
        // The fixture's Reduce Motion makes the fades instant.
        model = makeModel();
    }

    // Needs at least one file, since the first one is listed as current and awaited. A failed
    // ASSERT in here leaves show() only, and the calling test runs on.
    void show(const QStringList& files) {
        for (const QString& file : files) photos.add(file, {});
        list(files, 0);
        makeView();
        ASSERT_TRUE(shows(files.at(0)));
    }
    // Valid only once show() has made the view.
    NavigationArrows& arrows() { return *view->navigationArrows(); }
    // A chevron in mid-fade does not count, as the opacity must be exactly 1. The negation is
    // therefore weak: it holds as soon as one button is hidden or the fade has begun.
    bool onScreen() {
        return arrows().previousButton()->isVisible() && arrows().nextButton()->isVisible() &&
               arrows().opacity() == 1.0;
    }

    const QStringList three{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
};

TEST_F(NavigationArrowsTest, ThePointerOnThePhotoShowsThemAtItsEdgesAndAClickMoves) {
    show(three);
    // Wherever the platform put the pointer, it now leaves the photo.
    view->setPhotoHovered(false);
    EXPECT_FALSE(onScreen());
    view->setPhotoHovered(true);
    ASSERT_TRUE(onScreen());
    BarButton* previous = arrows().previousButton();
    BarButton* next = arrows().nextButton();
    EXPECT_EQ(previous->accessibleName(), "Previous Photo");
    EXPECT_EQ(next->toolTip(), "Next Photo");
    // At the photo's leading and trailing edges, 16 points in, centred in height.
    const QRect photo = view->canvas()->geometry();
    EXPECT_EQ(previous->geometry().left(), photo.left() + NavigationArrows::kPadding);
    // QRect::right() is left() + width() - 1 for both rectangles, so the two ones cancel and the
    // gap is exactly the padding.
    EXPECT_EQ(next->geometry().right(), photo.right() - NavigationArrows::kPadding);
    // Centres are whole numbers, so an odd and an even height can put them one apart.
    EXPECT_NEAR(previous->geometry().center().y(), photo.center().y(), 1);

    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    // Read right after the click with no wait: the move has to happen within the click itself.
    EXPECT_EQ(model->index(), 1);
    QTest::mouseClick(previous, Qt::LeftButton, {}, previous->rect().center());
    EXPECT_EQ(model->index(), 0);

    view->setPhotoHovered(false);
    EXPECT_FALSE(onScreen());
    // Keyboard focus on one chevron shows both, with the ring on that one.
    model->setFocusedTool(HoverTool::previous);
    // The pointer is still off the photo, so only the focus can bring them back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen(); }, 5000));
    EXPECT_TRUE(previous->isFocused());
    EXPECT_FALSE(next->isFocused());
}

TEST_F(NavigationArrowsTest, AreDrawnButOffWhileTheFolderIsListed) {
    show(three);
    ViewerModelTestAccess::setNavigationReady(*model, false);
    view->setPhotoHovered(true);
    // Both conditions sit in one wait because the chevrons must be shown and disabled at the same
    // moment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen() && !arrows().nextButton()->isEnabled(); }, 5000));
    EXPECT_FALSE(arrows().previousButton()->isEnabled());
    ViewerModelTestAccess::setNavigationReady(*model, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrows().nextButton()->isEnabled(); }, 5000));
}

TEST_F(NavigationArrowsTest, ThereAreNoneForALoneFileOrDuringASlideshow) {
    show({"/p/only.jpg"});
    view->setPhotoHovered(true);
    EXPECT_FALSE(onScreen());

    const QStringList more{"/p/only.jpg", "/p/other.jpg"};
    photos.add(more.at(1), {});
    list(more, 0);
    // The pointer still counts as on the photo from above, so the second file in the list is all
    // that was lacking.
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen(); }, 5000));
    model->startSlideshow();
    // Asks for the button to be hidden; waiting for onScreen() to turn false would also accept a
    // mere dip in opacity.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrows().nextButton()->isVisible(); }, 5000));
    model->stopSlideshow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen(); }, 5000));
}

}  // namespace
}  // namespace glimra
