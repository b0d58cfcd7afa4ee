// The "main" window scene: the window's model, the URLs waiting for a new
// window, the open-window action and the restore decision.

#include "app/window_coordinator.h"
#include "app/event_monitors.h"
#include "app/glimra_app.h"
#include "app/viewer_window.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QTest>
#include <QVBoxLayout>

#include "model/model_test_support.h"
#include "platform/defaults_store.h"
#include "ui/shared/window_metrics.h"
#include "ui/shared/window_placement.h"
#include "ui/viewer/bar_auto_hide.h"
#include "support/gif_writer.h"
#include "ui/viewer/filmstrip.h"
#include "ui/viewer/photo_canvas.h"
#include "ui/viewer/root_view.h"
#include "ui/viewer/status_row.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {
namespace {

class ViewerWindowTest : public test::ModelTest {
protected:
    void SetUp() override {
        test::ModelTest::SetUp();
        useProgramPhotos();
    }
    void TearDown() override {
        WindowCoordinator::shared().takePendingURLs();
        WindowCoordinator::shared().setOpenWindowAction(nullptr);
        sharedDefaults().remove(QStringLiteral("termsAcceptedVersion"));
        test::ModelTest::TearDown();
    }
};

TEST_F(ViewerWindowTest, AWindowOpensTheURLsWaitingForItWhenFirstShown) {
    test::TempDir dir;
    const QString photo = dir.writeImage(QStringLiteral("a.png"), 40, 30);
    ModelServices::defaults().isDefaultViewer = [](ContentType) { return false; };
    ViewerModelTestAccess::forgetOfferShownThisRun();
    WindowCoordinator::shared().routeOpenedURLs({photo});  // no window yet: the URLs wait
    int opened = 0;
    ViewerWindow window([&] { ++opened; });
    EXPECT_TRUE(window.model()->awaitingOpen());
    EXPECT_FALSE(window.appeared());
    EXPECT_TRUE(window.rootView()->viewer()->holdsBlank());

    window.show();
    EXPECT_TRUE(window.appeared());
    EXPECT_FALSE(window.rootView()->viewer()->holdsBlank());
    EXPECT_FALSE(WindowCoordinator::shared().hasPendingURLs());
    EXPECT_TRUE(window.restoreDecided());
    EXPECT_EQ(window.model()->currentURL(), photo);
    // The photo counts as opened from outside: the default-app offer comes sooner.
    clock.advance(ViewerModel::kOfferDelayFromOutsideSeconds);
    EXPECT_EQ(window.model()->defaultOffer(), DefaultOfferFormat::png);
    ViewerModelTestAccess::forgetOfferShownThisRun();
    ASSERT_TRUE(WindowCoordinator::shared().openWindowAction());
    WindowCoordinator::shared().openWindowAction()();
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
    WindowCoordinator::shared().openWindowAction()();
    EXPECT_EQ(calls, QStringList{"second"});
}

TEST_F(ViewerWindowTest, TheWindowTakesTheSpareModel) {
    ViewerModel* spare = WindowCoordinator::shared().active();  // no window yet: the spare
    ASSERT_EQ(WindowCoordinator::shared().spare(), spare);
    ViewerWindow window([] {});
    EXPECT_EQ(window.model(), spare);
    EXPECT_EQ(WindowCoordinator::shared().spare(), nullptr);
}

TEST_F(ViewerWindowTest, SizesOfTheSceneWindow) {
    GlimraApp app;
    ViewerWindow* window = app.openWindow();
    // The default size, its frame kept within a small screen less its margin, centred.
    ASSERT_NE(window->screen(), nullptr);
    const QRect area = window->screen()->availableGeometry();
    const QSize decorations = window->frameGeometry().size() - window->size();
    EXPECT_EQ(window->frameGeometry().size(),
              QSize(std::min(kDefaultWindowSize.width() + decorations.width(), area.width() - int(kScreenMargin)),
                    std::min(kDefaultWindowSize.height() + decorations.height(), area.height() - int(kScreenMargin))));
    EXPECT_NEAR(window->frameGeometry().center().x(), area.center().x(), 1);
    EXPECT_NEAR(window->frameGeometry().center().y(), area.center().y(), 1);
    EXPECT_EQ(window->windowTitle(), "Glimra");
    EXPECT_GE(window->minimumSizeHint().width(), kMinimumWindowWidth);
    EXPECT_GE(window->minimumSizeHint().height(), ViewerWindow::kMinimumContentHeight);
    window->resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_GE(window->width(), kMinimumWindowWidth);
    EXPECT_GE(window->height(), ViewerWindow::kMinimumContentHeight);
    window->close();  // deletes itself
}

// In full screen the top bar stays a row of its own above the photo, as in a
// window, while the pointer rests and after.
TEST_F(ViewerWindowTest, InFullScreenTheTopBarStaysARowAboveThePhoto) {
    test::TempDir dir;
    const QString photo = dir.writeImage(QStringLiteral("a.png"), 400, 300);
    ViewerWindow window([] {});
    window.resize(900, 640);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.model()->open({photo});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.model()->currentURL() == std::optional<QString>(photo); }, 5000));
    ViewerView* view = window.rootView()->viewer();
    auto* top = window.findChild<QToolBar*>(QStringLiteral("topBar"));
    ASSERT_NE(top, nullptr);
    const auto belowTheTopBar = [&] {
        return top->isVisible() && view->mapTo(&window, QPoint(0, 0)).y() > top->geometry().bottom();
    };
    EXPECT_TRUE(belowTheTopBar());

    window.setWindowState(window.windowState() | Qt::WindowFullScreen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->fullScreen(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(belowTheTopBar, 5000));
    QTest::mouseMove(view, view->rect().center());
    clock.advance(BarAutoHide::kIdleSeconds + BarAutoHide::kFadeSeconds);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->barVisible());
    EXPECT_TRUE(belowTheTopBar());

    window.setWindowState(window.windowState() & ~Qt::WindowFullScreen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->fullScreen(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(belowTheTopBar, 5000));
}

// Another program rewrites a photo of the open folder while the window stays
// active; stepping onto it shows its new picture, in the filmstrip too.
TEST_F(ViewerWindowTest, APhotoRewrittenMeanwhileShowsItsNewPictureInItsTileToo) {
    test::TempDir dir;
    for (const char* name : {"a.png", "b.png", "c.png"}) dir.writeImage(QString::fromLatin1(name), 40, 30, Qt::red);
    const QString rewritten = dir.file(QStringLiteral("b.png"));
    ViewerWindow window([] {});
    window.resize(1100, 760);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ViewerModel& model = *window.model();
    model.open({dir.path()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.files().size() == 3 && !model.scanInFlight(); }, 10000));
    auto* strip = window.findChild<Filmstrip*>();
    ASSERT_NE(strip, nullptr);
    const auto tileColour = [&](int position) {
        const std::optional<Filmstrip::TileInfo> tile = strip->tile(position);
        if (!tile || !tile->thumb) return QColor();
        return tile->thumb->image.pixelColor(tile->thumb->image.rect().center());
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return tileColour(1) == QColor(Qt::red); }, 10000));

    // A new picture, and a new size and time, as a rewrite gives.
    QImage green(48, 36, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(rewritten));
    QFile file(rewritten);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
    file.close();

    // The key as the program routes it.
    EventMonitors monitors;
    qApp->installEventFilter(&monitors);
    QTest::keyClick(window.windowHandle(), Qt::Key_Right);
    ViewerView* view = window.rootView()->viewer();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return view->shownURL() == rewritten && view->image() &&
                   view->image()->bitmap.pixelColor(view->image()->bitmap.rect().center()) == QColor(Qt::green);
        },
        10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tileColour(1) == QColor(Qt::green); }, 10000));
}

// An animated GIF whose first frame is a single pixel (and whose screen,
// written from it, too): the window shows the animation whole, and the status
// row gives the picture's size.
TEST_F(ViewerWindowTest, AnAnimationWithATinyFirstFrameShowsItsWholePictureAndSize) {
    test::TempDir dir;
    const QList<QColor> palette{Qt::red, Qt::green, Qt::blue, Qt::white};
    const QString gif = dir.write(QStringLiteral("tiny first.gif"),
                                  test::makeGif({1, 1}, palette,
                                                {{10, 3, QRect(0, 0, 1, 1)}, {10, 0, QRect(0, 0, 64, 48)},
                                                 {10, 2, QRect(0, 0, 64, 48)}}));
    ViewerWindow window([] {});
    window.resize(1100, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.model()->open({gif});
    auto* status = window.findChild<StatusRow*>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.model()->currentURL() == gif && status->pixelSizeLabel()->text() == QStringLiteral("64 × 48"); },
        10000))
        << status->pixelSizeLabel()->text().toStdString();
    EXPECT_EQ(status->pixelSizeLabel()->accessibleName(), QStringLiteral("64 by 48 pixels"));
}

// The model's window: a move takes the keyboard out of a text field only, and a
// question closed by its card gives the focus back where it was.
class ViewerWindowFocusTest : public ViewerWindowTest {
protected:
    void SetUp() override {
        ViewerWindowTest::SetUp();
        window = std::make_unique<ViewerWindow>([] {});
        auto* extras = new QWidget(window->rootView());
        auto* layout = new QVBoxLayout(extras);
        field = new QLineEdit(extras);
        button = new QPushButton(QStringLiteral("Button"), extras);
        layout->addWidget(field);
        layout->addWidget(button);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        ViewerWindowTest::TearDown();
    }

    std::unique_ptr<ViewerWindow> window;
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(ViewerWindowFocusTest, EndingTextEditingTakesTheFocusOnlyFromATextField) {
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    window->endTextEditing();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), window.get());

    button->setFocus();
    window->endTextEditing();
    EXPECT_TRUE(button->hasFocus());
}

TEST_F(ViewerWindowFocusTest, ClosingAQuestionGivesTheFocusBackOrToTheViewer) {
    ViewerModel& model = *window->model();
    DialogSpec question;
    question.title = QStringLiteral("Question");

    field->setFocus();
    model.setDialog(question);
    button->setFocus();  // the card takes the focus while it shows
    window->rootView()->closeDialog();
    EXPECT_FALSE(model.dialog());
    EXPECT_TRUE(field->hasFocus());

    // The control it came from has gone: the viewer takes the keyboard and the
    // search field's editing ends.
    auto* gone = new QLineEdit(window->rootView());
    gone->show();
    gone->setFocus();
    model.setSearchFieldFocused(true);
    model.setDialog(question);
    delete gone;
    window->rootView()->closeDialog();
    EXPECT_TRUE(window->rootView()->viewer()->hasFocus());
    EXPECT_FALSE(model.searchFieldFocused());
}

}  // namespace
}  // namespace glimra
