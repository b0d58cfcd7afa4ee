// The slideshow's control capsule and pause badge: what each button does and
// says, and how they follow the model in the window.

#include "ui/viewer/slideshow_controls.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include "ui/shared/bar_button.h"
#include "ui/shared/bar_icon.h"
#include "ui/viewer/bar_auto_hide.h"
#include "model/slideshow.h"
#include "ui/viewer/bottom_bar.h"
#include "ui/viewer/edit_tool_group.h"
#include "ui/viewer/viewer_test_support.h"

namespace glimra {
namespace {

TEST(SlideshowControls, TheFourButtonsSayWhatTheyDoAndReport) {
    Appearance appearance;
    QStringList log;
    SlideshowControlActions actions;
    actions.navigate = [&](int delta) { log.append(QStringLiteral("navigate %1").arg(delta)); };
    actions.togglePause = [&] { log.append(QStringLiteral("pause")); };
    actions.stop = [&] { log.append(QStringLiteral("stop")); };
    SlideshowControls controls(actions, &appearance);
    controls.show();

    struct Case {
        BarButton* button;
        const char* name;
        const char* tooltip;
        const char* action;
    };
    const Case cases[] = {{controls.previousButton(), "Previous", "Previous (\u2190)", "navigate -1"},
                          {controls.pauseButton(), "Pause", "Pause (Space)", "pause"},
                          {controls.nextButton(), "Next", "Next (\u2192)", "navigate 1"},
                          {controls.exitButton(), "Exit Slideshow", "Exit Slideshow (Esc)", "stop"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(c.button->accessibleName(), QString::fromUtf8(c.name));
        EXPECT_EQ(c.button->toolTip(), QString::fromUtf8(c.tooltip));
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(log, QStringList{QString::fromUtf8(c.action)});
    }
    // In order, left to right.
    EXPECT_LT(controls.previousButton()->x(), controls.pauseButton()->x());
    EXPECT_LT(controls.pauseButton()->x(), controls.nextButton()->x());
    EXPECT_LT(controls.nextButton()->x(), controls.exitButton()->x());

    controls.setPaused(true);
    EXPECT_EQ(controls.pauseButton()->accessibleName(), QStringLiteral("Play"));
    EXPECT_EQ(controls.pauseButton()->toolTip(), QStringLiteral("Play (Space)"));
    EXPECT_EQ(static_cast<BarIcon*>(controls.pauseButton()->label())->symbol(), QStringLiteral("play.fill"));

    // While held (behind a question) nothing answers.
    controls.setHeld(true);
    log.clear();
    QTest::mouseClick(controls.exitButton(), Qt::LeftButton);
    EXPECT_TRUE(log.isEmpty());
}

class SlideshowOverlaysTest : public test::ViewerTest {
protected:
    void SetUp() override {
        test::ViewerTest::SetUp();
        services.fileAvailability = [](const QString&) { return FileAvailability::available; };
        model = makeModel();
        for (const QString& file : files) photos.add(file, {});
        list(files, 0);
        makeView();
        ASSERT_TRUE(shows(files.at(0)));
    }

    const QStringList files{"/p/a.jpg", "/p/b.jpg"};
};

TEST_F(SlideshowOverlaysTest, TheCapsuleAndTheBadgeFollowTheSlideshowAndTheBarsHideWhenIdle) {
    SlideshowControls* controls = view->slideshowControls();
    EXPECT_FALSE(controls->isVisible());
    model->startSlideshow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controls->isVisible(); }, 5000));

    QTest::mouseClick(controls->pauseButton(), Qt::LeftButton);
    EXPECT_TRUE(model->slideshowPaused());
    EXPECT_EQ(controls->pauseButton()->accessibleName(), QStringLiteral("Play"));
    EXPECT_EQ(view->slideshowBadge()->symbol(), QStringLiteral("pause.fill"));
    EXPECT_TRUE(view->slideshowBadge()->isVisible());
    // It fades in over 0.2 s.
    EXPECT_EQ(view->slideshowBadge()->opacity(), 0.0);
    clock.advance(SlideshowBadge::kFadeSeconds / 2);
    EXPECT_GT(view->slideshowBadge()->opacity(), 0.0);
    EXPECT_LT(view->slideshowBadge()->opacity(), 1.0);
    clock.advance(SlideshowBadge::kFadeSeconds / 2);
    EXPECT_EQ(view->slideshowBadge()->opacity(), 1.0);
    EXPECT_TRUE(view->slideshowBadge()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The bars and the pointer go after the idle time, the badge a moment after the toggle.
    // The badge goes first (the fade-in took part of its time), fading out with its symbol still drawn.
    const double untilCleared = Slideshow::kIndicatorSeconds - SlideshowBadge::kFadeSeconds;
    clock.advance(untilCleared + SlideshowBadge::kFadeSeconds / 2);
    EXPECT_TRUE(view->slideshowBadge()->symbol().isEmpty());
    EXPECT_EQ(view->slideshowBadge()->drawnSymbol(), QStringLiteral("pause.fill"));
    EXPECT_GT(view->slideshowBadge()->opacity(), 0.0);
    EXPECT_LT(view->slideshowBadge()->opacity(), 1.0);
    clock.advance(SlideshowBadge::kFadeSeconds / 2);
    EXPECT_TRUE(view->slideshowBadge()->drawnSymbol().isEmpty());
    EXPECT_EQ(view->slideshowBadge()->opacity(), 0.0);
    clock.advance(BarAutoHide::kIdleSeconds + BarAutoHide::kFadeSeconds - untilCleared - SlideshowBadge::kFadeSeconds);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controls->isVisible(); }, 5000));
    EXPECT_EQ(view->cursor().shape(), Qt::BlankCursor);

    // The pointer moves: both come back.
    view->pointerMoved(QPointF(100, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controls->isVisible(); }, 5000));
    EXPECT_NE(view->cursor().shape(), Qt::BlankCursor);

    QTest::mouseClick(controls->exitButton(), Qt::LeftButton);
    EXPECT_FALSE(model->slideshow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controls->isVisible(); }, 5000));
}

// The pointer as the window system draws it: the program's override, else the
// cursor the window took from the widget under the pointer.
Qt::CursorShape cursorOnScreen(QWidget* window) {
    if (const QCursor* override = QGuiApplication::overrideCursor()) return override->shape();
    return window->windowHandle()->cursor().shape();
}

// Resting over the photo in a slideshow hides the pointer there (the canvas's
// own cursor does not show through), and the first movement brings it back.
TEST_F(SlideshowOverlaysTest, InASlideshowThePointerHidesOverThePhotoUntilItMoves) {
    model->startSlideshow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->slideshowControls()->isVisible(); }, 5000));
    QCoreApplication::processEvents();
    const QPoint photo = view->canvas()->geometry().center();
    QTest::mouseMove(view.get(), photo);
    ASSERT_EQ(view->childAt(photo), view->canvas());
    EXPECT_NE(cursorOnScreen(view.get()), Qt::BlankCursor);

    clock.advance(BarAutoHide::kIdleSeconds + BarAutoHide::kFadeSeconds);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->slideshowControls()->isVisible(); }, 5000));
    EXPECT_EQ(cursorOnScreen(view.get()), Qt::BlankCursor);

    QTest::mouseMove(view.get(), photo + QPoint(1, 0));
    EXPECT_NE(cursorOnScreen(view.get()), Qt::BlankCursor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->slideshowControls()->isVisible(); }, 5000));
    model->stopSlideshow();
}

// Outside a slideshow the bars come back for a movement anywhere over the
// window's content, the filmstrip and the status row included, and the
// pointer never hides.
TEST_F(SlideshowOverlaysTest, TheBarsComeBackForAMovementOverTheBottomBarToo) {
    ASSERT_TRUE(view->bottomBar()->isVisible());
    const QPoint bottom = view->bottomBar()->geometry().center();
    QTest::mouseMove(view.get(), bottom);
    ASSERT_TRUE(view->bottomBar()->isAncestorOf(view->childAt(bottom)) || view->childAt(bottom) == view->bottomBar());
    clock.advance(BarAutoHide::kIdleSeconds + BarAutoHide::kFadeSeconds);
    ASSERT_FALSE(view->barVisible());
    EXPECT_NE(cursorOnScreen(view.get()), Qt::BlankCursor);

    QTest::mouseMove(view.get(), bottom + QPoint(2, 0));
    EXPECT_TRUE(view->barVisible());
    // The status row's own corner too.
    clock.advance(BarAutoHide::kIdleSeconds + BarAutoHide::kFadeSeconds);
    ASSERT_FALSE(view->barVisible());
    const QPoint corner = view->bottomBar()->geometry().bottomLeft() + QPoint(4, -4);
    QTest::mouseMove(view.get(), corner);
    EXPECT_TRUE(view->barVisible());
}

// In full screen (whoever entered it) only the floating capsule leaves while
// the pointer rests: the top bar, the filmstrip and the status row stay where
// they are in a window, above and below the photo.
TEST_F(SlideshowOverlaysTest, InFullScreenOnlyTheFloatingBarsLeaveWhileThePointerRests) {
    QMainWindow host;
    QToolBar* top = host.addToolBar(QStringLiteral("Top"));
    top->addAction(QStringLiteral("Tool"));
    ViewerView* v = view.release();
    host.setCentralWidget(v);
    host.resize(kWidth, kHeight);
    host.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->isVisible() && v->bottomBar()->isVisible(); }, 5000));
    const auto photoAboveTheBottomBar = [&] {
        return v->canvas()->height() == v->height() - int(v->bottomBarHeight());
    };
    EXPECT_TRUE(photoAboveTheBottomBar());

    host.setWindowState(host.windowState() | Qt::WindowFullScreen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->fullScreen(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(photoAboveTheBottomBar, 5000));
    QTest::mouseMove(v, v->rect().center());
    ASSERT_TRUE(v->editTools()->isVisible());
    clock.advance(BarAutoHide::kIdleSeconds + BarAutoHide::kFadeSeconds);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !v->editTools()->isVisible(); }, 5000));
    EXPECT_FALSE(v->barVisible());
    EXPECT_TRUE(top->isVisible());
    EXPECT_TRUE(v->bottomBar()->isVisible());
    EXPECT_TRUE(photoAboveTheBottomBar());
    // The pointer never hides outside a slideshow.
    EXPECT_NE(cursorOnScreen(&host), Qt::BlankCursor);

    QTest::mouseMove(v, v->rect().center() + QPoint(1, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->editTools()->isVisible(); }, 5000));

    host.setWindowState(host.windowState() & ~Qt::WindowFullScreen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !v->fullScreen(); }, 5000));
    EXPECT_TRUE(top->isVisible());
    EXPECT_TRUE(v->bottomBar()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor(photoAboveTheBottomBar, 5000));
}

}  // namespace
}  // namespace glimra
