// The info panel beside the photo: when it shows, where it sits, the window's
// minimum width and the widening of the window to fit it on the screen, and a
// drag of files over the window beside it.

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QScreen>
#include <QTest>

#include "model/viewer_model.h"
#include "ui/shared/screenshot.h"
#include "ui/shared/window_metrics.h"
#include "ui/viewer/drop_overlay.h"
#include "viewer_test_support.h"

namespace glimra {
namespace {

using test::ViewerTest;

// A banner of a fixed height, as the hanging bars report theirs.
class SizedBanner : public QWidget {
public:
    explicit SizedBanner(int height) : m_height(height) {}
    QSize sizeHint() const override { return {400, m_height}; }

private:
    int m_height;
};

TEST(ViewerViewInfoFrame, TheWindowGrowsByWhatIsMissingAndStaysOnTheScreen) {
    const QRect screen(0, 0, 1600, 1000);
    struct Case {
        const char* name;
        QRect frame;
        int contentWidth;
        QRect expected;
    };
    const Case cases[] = {
        {"a 700 wide content grows by 260 in place", {100, 50, 700, 600}, 700, {100, 50, 960, 600}},
        {"crossing the right edge moves left as needed", {900, 50, 700, 600}, 700, {640, 50, 960, 600}},
        {"never past the left edge", {100, 50, 1500, 600}, 700, {0, 50, 1760, 600}},
        {"a frame with decorations keeps them", {100, 50, 706, 630}, 700, {100, 50, 966, 630}},
        {"nothing missing leaves the frame", {1000, 50, 1200, 600}, 960, {1000, 50, 1200, 600}},
        {"a wider content leaves the frame", {1000, 50, 1200, 600}, 1200, {1000, 50, 1200, 600}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ViewerView::fittedWindowFrame(c.frame, c.contentWidth, screen), c.expected) << c.name;
    }
}

class ViewerViewInfoTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        // The made-up folder counts as there, so steps keep the list.
        services.fileAvailability = [](const QString&) { return FileAvailability::available; };
        model = makeModel();
        photos.add("/p/a.jpg", {});
        photos.add("/p/b.jpg", {});
    }
    void TearDown() override {
        if (window) window->takeCentralWidget();
        window.reset();
        ViewerTest::TearDown();
    }

    // The view in a window of the given width, with a stand-in panel.
    void showWindow(int width, bool withPanel = true) {
        makeView();
        if (withPanel) {
            panel = new QWidget;
            view->setInfoPanel(panel);
        }
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(view.get());
        window->resize(width, kHeight);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(settle([&] { return view->panelWindowWidth().has_value(); }));
    }

    std::unique_ptr<QMainWindow> window;
    QPointer<QWidget> panel;
};

TEST_F(ViewerViewInfoTest, ThePanelSitsBesideThePhotoAndTheWindowWidensForIt) {
    list({"/p/a.jpg", "/p/b.jpg"});
    showWindow(720);
    EXPECT_TRUE(view->hostsInfoPanel());
    EXPECT_FALSE(view->infoPanelVisible());
    EXPECT_EQ(view->minimumWidth(), kMinimumWindowWidth);

    model->toggleInfoPanel(true);
    ASSERT_TRUE(settle([&] { return panel->isVisible() && view->width() >= ViewerView::kMinimumWidthWithPanel; }));
    EXPECT_EQ(view->minimumWidth(), ViewerView::kMinimumWidthWithPanel);
    ASSERT_TRUE(settle([&] { return panel->geometry().right() == view->width() - 1; }));
    EXPECT_EQ(panel->width(), ViewerView::kInfoPanelWidth);
    EXPECT_EQ(panel->height(), view->height());
    // The photo and its bars keep to the rest, left of the divider.
    EXPECT_EQ(view->canvas()->width(), view->width() - ViewerView::kInfoPanelWidth - ViewerView::kInfoDividerWidth);
    // The top bar spans the whole window: its layout follows the window's width.
    EXPECT_DOUBLE_EQ(view->contentWidth(), view->width());

    // Closing never shrinks the window; only the minimum goes back.
    const int widened = window->width();
    view->closeInfoPanel();
    ASSERT_TRUE(settle([&] { return !panel->isVisible(); }));
    EXPECT_FALSE(model->infoShown());
    EXPECT_FALSE(preferences.preferences().value(prefs::infoPanelShown));
    ASSERT_TRUE(settle([&] { return view->minimumWidth() == kMinimumWindowWidth; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->width(), widened);
    EXPECT_EQ(view->canvas()->width(), view->width());
}

// The top bar lies over the whole window, the panel's column included: opening
// the panel in a window of the default width leaves its buttons in place.
TEST_F(ViewerViewInfoTest, OpeningThePanelKeepsTheTopBarOfAWideWindowExpanded) {
    list({"/p/a.jpg", "/p/b.jpg"});
    showWindow(kWidth);
    ASSERT_FALSE(view->collapsedToolbar());
    model->toggleInfoPanel(true);
    ASSERT_TRUE(settle([&] { return panel->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(view->contentWidth(), view->width());
    EXPECT_FALSE(view->collapsedToolbar());
}

// The banner hung across the top (the default-app offer, the update bar) and
// the panel beside the photo share the window without covering each other,
// whichever comes first.
TEST_F(ViewerViewInfoTest, ThePanelStartsBelowTheBannerAndLeavesItWhole) {
    list({"/p/a.jpg", "/p/b.jpg"});
    showWindow(kWidth);
    const auto placedApart = [&](QWidget* banner) {
        return panel->isVisible() && banner->isVisible() && banner->width() == view->width() &&
               !panel->geometry().intersects(banner->geometry()) && panel->geometry().bottom() == view->height() - 1;
    };

    auto* banner = new SizedBanner(44);
    view->setBanner(banner);
    model->toggleInfoPanel(true);
    ASSERT_TRUE(settle([&] { return placedApart(banner); }));
    EXPECT_EQ(panel->y(), banner->height());

    // Gone, the panel takes the full height again; a banner arriving while the
    // panel shows pushes it down.
    view->setBanner(nullptr);
    ASSERT_TRUE(settle([&] { return panel->y() == 0 && panel->height() == view->height(); }));
    auto* later = new SizedBanner(60);
    view->setBanner(later);
    ASSERT_TRUE(settle([&] { return placedApart(later); }));
    EXPECT_EQ(panel->y(), later->height());
}

TEST_F(ViewerViewInfoTest, ASlideshowOrNoFileHidesThePanelWithoutChangingTheFlag) {
    list({"/p/a.jpg", "/p/b.jpg"});
    showWindow(kWidth);
    model->toggleInfoPanel(true);
    ASSERT_TRUE(settle([&] { return panel->isVisible(); }));

    model->toggleSlideshow();
    ASSERT_TRUE(settle([&] { return !panel->isVisible(); }));
    EXPECT_TRUE(model->infoShown());
    model->toggleSlideshow();
    ASSERT_TRUE(settle([&] { return panel->isVisible(); }));

    list({});
    ASSERT_TRUE(settle([&] { return !panel->isVisible(); }));
    EXPECT_TRUE(model->infoShown());
}

TEST_F(ViewerViewInfoTest, AWindowWithoutAPanelShowsNoneAndKeepsItsMinimum) {
    list({"/p/a.jpg"});
    showWindow(720, false);
    model->toggleInfoPanel(true);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->hostsInfoPanel());
    EXPECT_FALSE(view->infoPanelVisible());
    EXPECT_EQ(view->minimumWidth(), kMinimumWindowWidth);
    EXPECT_EQ(window->width(), 720);
}

TEST_F(ViewerViewInfoTest, InFullScreenOnlyTheMinimumChanges) {
    list({"/p/a.jpg"});
    showWindow(kWidth);
    window->showFullScreen();
    ASSERT_TRUE(settle([&] { return view->fullScreen(); }));
    const QRect frame = window->frameGeometry();
    view->fitWindowToPanel(true);
    EXPECT_EQ(view->minimumWidth(), ViewerView::kMinimumWidthWithPanel);
    EXPECT_EQ(window->frameGeometry(), frame);
}

// The photo's side of the window takes the drop and frames itself for it; the
// panel beside it is no drop target and stays uncovered.
TEST_F(ViewerViewInfoTest, ADragFramesThePhotoNotThePanel) {
    list({"/p/a.jpg", "/p/b.jpg"});
    showWindow(kWidth);
    model->toggleInfoPanel(true);
    ASSERT_TRUE(settle([&] { return panel->isVisible() && view->compositionWidth() < view->width(); }));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/elsewhere/c.jpg"))});
    const QPoint overPhoto(view->compositionWidth() / 2, view->height() / 2);
    const QPoint overPanel = panel->geometry().center();
    const auto move = [&](QPoint at) {
        QDragMoveEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
        return event.isAccepted();
    };

    QDragEnterEvent enter(overPhoto, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    EXPECT_TRUE(move(overPhoto));
    ASSERT_TRUE(view->dropOverlay()->isVisible());
    EXPECT_EQ(view->dropOverlay()->geometry(), QRect(0, 0, view->compositionWidth(), view->height()));
    EXPECT_FALSE(view->dropOverlay()->geometry().intersects(panel->geometry()));
    test::saveScreenshot(window->grab().toImage(), QStringLiteral("drop-overlay-beside-the-info-panel"));

    EXPECT_FALSE(move(overPanel));
    EXPECT_FALSE(view->dropTargeted());
    EXPECT_TRUE(move(overPhoto));
    EXPECT_TRUE(view->dropTargeted());
    EXPECT_FALSE(move(overPanel));
    QDropEvent drop(overPanel, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_FALSE(view->dropTargeted());
    drain();
    EXPECT_TRUE(scans.calls().empty());

    // A drag that leaves over the photo untargets the window too.
    QDragEnterEvent again(overPhoto, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &again);
    EXPECT_TRUE(view->dropTargeted());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(view.get(), &leave);
    EXPECT_FALSE(view->dropTargeted());
}

// The open panel's store follows the current file; a hidden one reads nothing.
TEST_F(ViewerViewInfoTest, TheStoreFollowsTheCurrentFileOnlyWhileThePanelIsShown) {
    list({"/p/a.jpg", "/p/b.jpg"});
    model->toggleInfoPanel(true);
    ASSERT_TRUE(settle([&] { return model->photoInfo()->photo() == QStringLiteral("/p/a.jpg"); }));
    model->step(+1);
    ASSERT_TRUE(settle([&] { return model->photoInfo()->photo() == QStringLiteral("/p/b.jpg"); }));

    model->toggleInfoPanel(false);
    model->step(-1);
    ASSERT_TRUE(settle([&] { return model->currentURL() == QStringLiteral("/p/a.jpg"); }));
    drain();
    EXPECT_EQ(model->photoInfo()->photo(), QStringLiteral("/p/b.jpg"));
}

}  // namespace
}  // namespace glimra
