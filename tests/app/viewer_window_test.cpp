// The "main" window scene: the window's model, the URLs waiting for a new
// window, the open-window action and the restore decision.

#include "app/glimra_app.h"
#include "app/viewer_window.h"

#include <QTest>

#include "model/model_test_support.h"
#include "platform/defaults_store.h"
#include "ui/viewer/root_view.h"

namespace glimra {
namespace {

class ViewerWindowTest : public test::ModelTest {
protected:
    void TearDown() override {
        ViewerModel::takePendingURLs();
        ViewerModel::setOpenWindowAction(nullptr);
        sharedDefaults().remove(QStringLiteral("termsAcceptedVersion"));
        test::ModelTest::TearDown();
    }
};

TEST_F(ViewerWindowTest, AWindowOpensTheURLsWaitingForItWhenFirstShown) {
    test::TempDir dir;
    const QString photo = dir.writeImage(QStringLiteral("a.png"), 40, 30);
    ViewerModel::routeOpenedURLs({photo});  // no window yet: the URLs wait
    int opened = 0;
    ViewerWindow window([&] { ++opened; });
    EXPECT_TRUE(window.model()->awaitingOpen());
    EXPECT_FALSE(window.appeared());
    EXPECT_TRUE(window.rootView()->viewer()->holdsBlank());

    window.show();
    EXPECT_TRUE(window.appeared());
    EXPECT_FALSE(window.rootView()->viewer()->holdsBlank());
    EXPECT_FALSE(ViewerModel::hasPendingURLs());
    EXPECT_TRUE(window.restoreDecided());
    EXPECT_TRUE(window.model()->nextShowIsFromOutside());
    EXPECT_EQ(window.model()->windowID(), window.windowID());
    EXPECT_EQ(window.model()->currentURL(), photo);
    ASSERT_TRUE(ViewerModel::openWindowAction());
    ViewerModel::openWindowAction()();
    EXPECT_EQ(opened, 1);
}

TEST_F(ViewerWindowTest, WithNothingWaitingTheWindowDecidesOnceTheTermsAreAccepted) {
    ViewerWindow window([] {});
    EXPECT_FALSE(window.model()->awaitingOpen());
    window.show();
    EXPECT_FALSE(window.restoreDecided());
    EXPECT_FALSE(window.model()->currentURL());
    sharedDefaults().setInt(QStringLiteral("termsAcceptedVersion"), 1);
    EXPECT_TRUE(window.restoreDecided());
}

TEST_F(ViewerWindowTest, TheLastWindowShownOwnsTheOpenWindowAction) {
    QStringList calls;
    ViewerWindow first([&] { calls << "first"; });
    ViewerWindow second([&] { calls << "second"; });
    first.show();
    second.show();
    ViewerModel::openWindowAction()();
    EXPECT_EQ(calls, QStringList{"second"});
}

TEST_F(ViewerWindowTest, TheWindowTakesTheSpareModel) {
    ViewerModel* spare = ViewerModel::active();  // no window yet: the spare
    ASSERT_EQ(ViewerModel::spare(), spare);
    ViewerWindow window([] {});
    EXPECT_EQ(window.model(), spare);
    EXPECT_EQ(ViewerModel::spare(), nullptr);
}

TEST_F(ViewerWindowTest, SizesOfTheSceneWindow) {
    GlimraApp app;
    ViewerWindow* window = app.openWindow();
    EXPECT_EQ(window->size(), QSize(GlimraApp::kDefaultWidth, GlimraApp::kDefaultHeight));
    EXPECT_EQ(window->windowTitle(), "Glimra");
    EXPECT_GE(window->minimumSizeHint().width(), ViewerWindow::kMinimumContentWidth);
    EXPECT_GE(window->minimumSizeHint().height(), ViewerWindow::kMinimumContentHeight);
    window->resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_GE(window->width(), ViewerWindow::kMinimumContentWidth);
    EXPECT_GE(window->height(), ViewerWindow::kMinimumContentHeight);
    window->close();  // deletes itself
}

}  // namespace
}  // namespace glimra
