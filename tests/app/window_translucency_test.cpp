// A viewer window is drawn see-through where the window system composes
// translucent windows, and opaque everywhere else and whenever the setting,
// Increase Contrast, Reduce Transparency, full screen or a slideshow says so;
// the change follows live, on the same window.

#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include <memory>

#include "app/viewer_window.h"
#include "app/window_coordinator.h"
#include "model/model_test_support.h"
#include "platform/preferences.h"
#include "platform/window_compositing.h"
#include "ui/shared/screenshot.h"
#include "ui/shared/window_base.h"
#include "ui/viewer/root_view.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {
namespace {

// Judges the window by the alpha it really paints, read from a grabbed image, and compares that
// with what the view says about itself. The fixture builds the compositing probe, the coordinator
// and the window in that order, and the probe answers from a flag the tests flip to play a
// compositor that starts or quits. The flag must be set before the window is opened, since the
// window asks for its surface when it is made. Appearance traits and the setting are shared by the
// whole process, so the fixture puts them back.
constexpr int kOpaque = 255;
// The alpha expected in an 8-bit channel, rounded to the nearest step: an opacity of 0.8 would
// give 204.
const int kTranslucent = qRound(255 * kWindowMaterialOpacity);

class WindowTranslucencyTest : public test::ModelTest {
protected:
    // Starts from default traits, because a machine with Increase Contrast or Reduce Transparency
    // turned on would make every window opaque. The old traits are kept for the teardown.
    void SetUp() override {
        test::ModelTest::SetUp();
        savedTraits = sharedAppearance().traits();
        sharedAppearance().setTraits({});
    }
    // The window goes first, while the coordinator and the compositing it was built on still
    // exist, and so that it does not react to the setting and traits being put back.
    void TearDown() override {
        window.reset();
        Preferences::shared().remove(prefs::translucentWindow);
        sharedAppearance().setTraits(savedTraits);
        test::ModelTest::TearDown();
    }

    void openWindow() {
        // The probe reads the flag each time it is asked, so a later flip shows at the next
        // recheck.
        compositing = std::make_unique<WindowCompositing>([this] { return composing; });
        WindowCoordinator::Services s;
        s.preferences = &preferences.preferences();
        s.compositing = compositing.get();
        windows = std::make_unique<WindowCoordinator>(s);
        window = std::make_unique<ViewerWindow>(*windows, [] {});
        window->resize(900, 640);
        window->show();
        // A failed assertion here leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The painted alpha of the window's ground: beside the menu titles, and in
    // the content's corner, away from the edge line.
    int groundAlpha(QPoint* content = nullptr) {
        // Converted to plain ARGB so that each pixel's alpha can be read directly. When the two
        // points differ the result is -1, which equals neither expected value, so a wait goes on
        // until both the menu bar and the content have changed.
        const QImage image = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QPoint menu(window->width() - 20, window->menuBar()->height() / 2);
        const ViewerView* view = window->rootView()->viewer();
        const QPoint corner = view->mapTo(window.get(), QPoint(12, view->height() - 12));
        if (content) *content = corner;
        const int menuAlpha = qAlpha(image.pixel(menu));
        const int contentAlpha = qAlpha(image.pixel(corner));
        return menuAlpha == contentAlpha ? menuAlpha : -1;
    }

    bool composing = true;
    // Destroyed in reverse order: the window, then its coordinator, then the compositing that the
    // coordinator holds by plain pointer.
    std::unique_ptr<WindowCompositing> compositing;
    std::unique_ptr<WindowCoordinator> windows;
    std::unique_ptr<ViewerWindow> window;
    AppearanceTraits savedTraits;
};

TEST_F(WindowTranslucencyTest, AComposedWindowGetsASurfaceWithAlphaAndPaintsItSeeThrough) {
    openWindow();
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
    // The surface asked of the window system when the window was made.
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_TRUE(window->windowHandle()->requestedFormat().hasAlpha());
    EXPECT_TRUE(window->rootView()->viewer()->drawsTranslucent());
    // Painting may follow the exposure later, so the alpha is polled for up to five seconds, and a
    // failure prints the last value.
    EXPECT_TRUE(QTest::qWaitFor([&] { return groundAlpha() == kTranslucent; }, 5000)) << groundAlpha();

    // For people to look at: the window laid over a pattern, as a compositor shows it.
    for (const bool dark : {false, true}) {
        sharedAppearance().setTraits({.dark = dark});
        QCoreApplication::processEvents();
        QImage behind(window->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&behind);
        painter.fillRect(behind.rect(), QColor(40, 120, 200));
        // Stripes 40 wide repeat every 80, orange over blue, so the ground behind shows clearly
        // wherever the window lets it through.
        for (int x = 0; x < behind.width(); x += 80) painter.fillRect(x, 0, 40, behind.height(), QColor(240, 180, 60));
        painter.drawImage(0, 0, window->grab().toImage());
        // The painter must be finished with the image before the image is saved.
        painter.end();
        test::saveScreenshot(behind, dark ? QStringLiteral("window-translucent-dark")
                                          : QStringLiteral("window-translucent-light"));
    }
}

TEST_F(WindowTranslucencyTest, TheWindowTurnsOpaqueLiveWhenAskedAndBackAgain) {
    openWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return groundAlpha() == kTranslucent; }, 5000)) << groundAlpha();
    // Each case undoes itself and the loop waits for the see-through ground again, so every cause
    // is tried alone on the same window.
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
    };
    // Setting traits replaces the whole set, so an empty set undoes whichever one was on. The
    // compositor's flag is not watched, which is why both directions call recheck.
    const std::vector<Case> cases = {
        {"setting off", [] { Preferences::shared().set(prefs::translucentWindow, false); },
         [] { Preferences::shared().set(prefs::translucentWindow, true); }},
        {"reduce transparency", [] { sharedAppearance().setTraits({.reduceTransparency = true}); },
         [] { sharedAppearance().setTraits({}); }},
        {"increased contrast", [] { sharedAppearance().setTraits({.increasedContrast = true}); },
         [] { sharedAppearance().setTraits({}); }},
        {"full screen", [this] { window->showFullScreen(); }, [this] { window->showNormal(); }},
        {"compositor quits", [this] { composing = false, compositing->recheck(); },
         [this] { composing = true, compositing->recheck(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        EXPECT_TRUE(QTest::qWaitFor([&] { return groundAlpha() == kOpaque; }, 5000)) << groundAlpha();
        EXPECT_FALSE(window->rootView()->viewer()->drawsTranslucent());
        c.undo();
        EXPECT_TRUE(QTest::qWaitFor([&] { return groundAlpha() == kTranslucent; }, 5000)) << groundAlpha();
    }
}

TEST_F(WindowTranslucencyTest, WithoutACompositorTheWindowIsOpaqueForItsWholeLife) {
    composing = false;
    openWindow();
    EXPECT_FALSE(window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(window->windowHandle()->requestedFormat().hasAlpha());
    EXPECT_TRUE(QTest::qWaitFor([&] { return groundAlpha() == kOpaque; }, 5000)) << groundAlpha();
    // A compositor that starts later cannot give this window alpha: it stays opaque.
    composing = true;
    compositing->recheck();
    // Lets pending events run before the check. The window is opaque already, so waiting for that
    // state would succeed at once and miss a late change.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->rootView()->viewer()->drawsTranslucent());
    EXPECT_EQ(groundAlpha(), kOpaque);
}

}  // namespace
}  // namespace glimra
