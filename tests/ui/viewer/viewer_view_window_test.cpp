// What the view follows of its own window: full screen and whether the window
// is on screen (the width the info panel needs), never another window's.

#include <QMainWindow>
#include <QTest>

#include "viewer_test_support.h"

namespace glimra {
namespace {

using test::ViewerTest;

class ViewerViewWindowTest : public ViewerTest {
protected:
    void TearDown() override {
        if (window) window->takeCentralWidget();
        window.reset();
        other.reset();
        ViewerTest::TearDown();
    }

    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<QMainWindow> other;
};

TEST_F(ViewerViewWindowTest, FullScreenAndVisibilityComeFromTheViewsOwnWindowOnly) {
    makeView();
    window = std::make_unique<QMainWindow>();
    window->setCentralWidget(view.get());
    window->resize(kWidth, kHeight);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(settle([&] { return view->panelWindowWidth().has_value(); }));
    EXPECT_DOUBLE_EQ(*view->panelWindowWidth(), view->width());
    EXPECT_FALSE(view->fullScreen());

    // Another window going full screen changes nothing here.
    other = std::make_unique<QMainWindow>();
    other->showFullScreen();
    ASSERT_TRUE(settle([&] { return other->isFullScreen(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->fullScreen());

    window->showFullScreen();
    ASSERT_TRUE(settle([&] { return view->fullScreen(); }));
    window->showNormal();
    ASSERT_TRUE(settle([&] { return !view->fullScreen(); }));

    window->showMinimized();
    ASSERT_TRUE(settle([&] { return !view->panelWindowWidth().has_value(); }));
    window->showNormal();
    ASSERT_TRUE(settle([&] { return view->panelWindowWidth().has_value(); }));
}

}  // namespace
}  // namespace glimra
