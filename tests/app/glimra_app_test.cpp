// Paths from the command line and from later launches reach the windows the
// way outside opens are routed: the window showing their folder, else an empty
// window, else a new one; a later launch without paths asks for a new window.

#include "app/window_coordinator.h"
#include "app/glimra_app.h"
#include "app/viewer_commands.h"
#include "app/viewer_window.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QDir>

#include "model/model_test_support.h"
#include "platform/defaults_store.h"

namespace glimra {
namespace {

class GlimraAppTest : public test::ModelTest {
protected:
    void SetUp() override {
        test::ModelTest::SetUp();
        useProgramPhotos();
        services = AppDelegateServices::standard();
        services.clock = &clock;
        services.exit = [](int) {};
        // The launch's questions (terms, install) have tests of their own; here
        // they would wait for an answer.
        services.ensureTermsAccepted = nullptr;
        services.offerMoveToApplications = nullptr;
        app = std::make_unique<GlimraApp>(services);
        // The default-app offer, which tells a photo opened from outside by its
        // shorter delay, is made only once a test turns it on.
        ModelServices::defaults().isDefaultViewer = [this](ContentType) { return !offersOn; };
        ViewerModelTestAccess::forgetOfferShownThisRun();
    }

    void TearDown() override {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qDeleteAll(windows());
        WindowCoordinator::shared().takePendingURLs();
        WindowCoordinator::shared().setOpenWindowAction(nullptr);
        ViewerModelTestAccess::forgetOfferShownThisRun();
        test::ModelTest::TearDown();
    }

    static QList<ViewerWindow*> windows() {
        QList<ViewerWindow*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<ViewerWindow*>(widget)) found.append(window);
        }
        std::sort(found.begin(), found.end(), [](ViewerWindow* a, ViewerWindow* b) {
            return WindowCoordinator::shared().windows().indexOf(a) < WindowCoordinator::shared().windows().indexOf(b);
        });
        return found;
    }

    // Lets the newest windows adopt their models and finish opening.
    bool showing(ViewerWindow* window, const QString& photo) {
        return settle([&] { return window->model()->window() && window->model()->currentURL() == photo; });
    }

    test::TempDir dir;
    AppDelegateServices services;
    std::unique_ptr<GlimraApp> app;
    bool offersOn = false;
};

TEST_F(GlimraAppTest, LaterLaunchesReuseTheFoldersWindowAnEmptyOneOrANewOne) {
    const QString a1 = dir.writeImage(QStringLiteral("a/one.png"), 8, 8);
    const QString a2 = dir.writeImage(QStringLiteral("a/two.png"), 8, 8);
    const QString b1 = dir.writeImage(QStringLiteral("b/one.png"), 8, 8);
    const QString c1 = dir.writeImage(QStringLiteral("c/one.png"), 8, 8);

    // The command line's file opens in the first window, given relative to
    // the working folder.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir.path());
    app->launch({QStringLiteral("a/./one.png")});
    QDir::setCurrent(saved);
    ASSERT_EQ(windows().size(), 1);
    ViewerWindow* first = windows().at(0);
    ASSERT_TRUE(showing(first, a1));

    // Same folder: the same window shows the other file.
    app->openRequested({a2});
    EXPECT_EQ(windows().size(), 1);
    EXPECT_TRUE(showing(first, a2));

    // Another folder: a new window, whose photo counts as opened from outside
    // (the default-app offer comes after the shorter delay).
    clock.advance(ViewerModel::kOfferDelaySeconds);
    offersOn = true;
    app->openRequested({b1});
    ASSERT_EQ(windows().size(), 2);
    ViewerWindow* second = windows().at(1);
    EXPECT_TRUE(showing(second, b1));
    clock.advance(ViewerModel::kOfferDelayFromOutsideSeconds);
    EXPECT_TRUE(second->model()->defaultOffer());
    offersOn = false;

    // No paths: a new, empty window.
    app->openRequested({});
    ASSERT_EQ(windows().size(), 3);
    ViewerWindow* empty = windows().at(2);
    ASSERT_TRUE(settle([&] { return empty->model()->window() != nullptr; }));
    EXPECT_FALSE(empty->model()->currentURL());

    // A folder no window shows goes to the empty window.
    app->openRequested({c1});
    EXPECT_EQ(windows().size(), 3);
    EXPECT_TRUE(showing(empty, c1));

    // The folder itself is routed like its files.
    app->openRequested({QFileInfo(b1).absolutePath()});
    EXPECT_EQ(windows().size(), 3);
    EXPECT_TRUE(showing(second, b1));
}

TEST_F(GlimraAppTest, EveryWindowsFileMenuCarriesOpenAndQuit) {
    ViewerWindow* window = app->openWindow();
    QMenu* file = window->commands()->menu(QStringLiteral("File"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->actions().contains(window->commands()->action(QStringLiteral("open"))));
    EXPECT_EQ(window->commands()->action(QStringLiteral("open"))->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_TRUE(file->actions().contains(app->delegate()->quitAction()));
    EXPECT_TRUE(window->actions().contains(app->delegate()->quitAction()));
    EXPECT_EQ(app->delegate()->quitAction()->shortcut(), QKeySequence(QKeySequence::Quit));
}

// A named file that is not there is told in an alert in front of the window
// the open went to, which has the keyboard; once answered, the window's keys
// work again. So at launch, and when a later launch forwards such a pair.
TEST_F(GlimraAppTest, TheAlertForAMissingFileIsInFrontOfItsWindowWithTheKeyboard) {
    const QString a1 = dir.writeImage(QStringLiteral("a/a1.png"), 8, 8);
    const QString a2 = dir.writeImage(QStringLiteral("a/a2.png"), 8, 8);
    const auto alertShown = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible() && box->text().contains(QStringLiteral("missing.png"))) return box;
        }
        return static_cast<QMessageBox*>(nullptr);
    };
    // Once the window can move through its folder.
    const auto listed = [&](ViewerWindow* window) {
        return settle([&] {
            thumbnails.answerAll();
            return window->model()->files().size() == 2 && window->model()->navigationReady();
        });
    };
    const auto answered = [&](ViewerWindow* window) {
        QMessageBox* box = nullptr;
        if (!settle([&] { return (box = alertShown()) != nullptr; })) return testing::AssertionFailure() << "no alert";
        if (box->parentWidget() != window) return testing::AssertionFailure() << "not over its window";
        if (!settle([&] { return QApplication::activeWindow() == box; }))
            return testing::AssertionFailure() << "the alert has no keyboard";
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
        if (!settle([&] { return alertShown() == nullptr && QApplication::activeWindow() == window; }))
            return testing::AssertionFailure() << "the window did not get the keyboard back";
        return testing::AssertionSuccess();
    };

    app->launch({a1, dir.file(QStringLiteral("a/missing.png"))});
    ASSERT_EQ(windows().size(), 1);
    ViewerWindow* window = windows().at(0);
    ASSERT_TRUE(showing(window, a1));
    EXPECT_TRUE(answered(window));
    // The photo has the keyboard: Right steps.
    ASSERT_TRUE(listed(window));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Right);
    EXPECT_TRUE(showing(window, a2));

    // Another program has the keyboard when a later launch forwards the pair.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    app->openRequested({a1, dir.file(QStringLiteral("a/missing.png"))});
    ASSERT_TRUE(showing(window, a1));
    EXPECT_TRUE(answered(window));
    ASSERT_TRUE(listed(window));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Right);
    EXPECT_TRUE(showing(window, a2));
}

}  // namespace
}  // namespace glimra
