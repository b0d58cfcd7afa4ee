/*
 * Renders bar icons, buttons and round arrow buttons over a known ground and compares single
 * pixels with colours from SystemColours or composed with over(). The tests change a state such as
 * pressed, disabled, focused or hidden and then look at the pixels, the accessible state or the
 * ring layer again. Focus rings are drawn in a layer that belongs to the window, so they are
 * checked both for being there and for following the bar. Where an Appearance is used, it is
 * declared before the widgets that point to it and so outlives them.
 */
#include "ui/shared/bar_button.h"

#include "ui/shared/bar_button_chrome.h"
#include "ui/shared/bar_icon.h"
#include "ui/shared/symbol_icons.h"
#include "ui/shared/system_colours.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "ui/shared/chrome_test_support.h"

namespace glimra {
namespace {

using test::near;
using test::over;

// Where the symbol's ink lies in a rendering.
QRect inkBounds(const QImage& image, const QColor& ground) {
    // Grows from an empty rectangle by every pixel that differs from the ground by more than 8 in
    // some channel, so the faintest antialiased edges do not count. An image without ink gives a
    // null rectangle.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!near(image.pixelColor(x, y), ground, 8)) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST(BarIcon, SymbolCentredInItsFrameInTheLabelColour) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Appearance appearance({.dark = dark, .increasedContrast = true});
        BarIcon icon(QStringLiteral("circle"));
        icon.setAppearance(&appearance);
        EXPECT_EQ(icon.size(), QSize(32, 32));
        const QColor ground(128, 128, 128);
        const QImage image = test::renderOn(icon, ground);
        const QRect ink = inkBounds(image, ground);
        // The middle of pixels 0 to 31 is 15.5. QRect::center() gives whole numbers, hence the
        // tolerance of 1.
        EXPECT_NEAR(ink.center().x(), 15.5, 1.0);
        EXPECT_NEAR(ink.center().y(), 15.5, 1.0);
        // A 15 pt ring is about 17 px across.
        EXPECT_NEAR(ink.width(), 17, 2);
        const QColor label = SystemColours::label(appearance.traits());
        // The column through the middle crosses the ring at its top and bottom. Edge pixels mix
        // with the ground, so one pixel of the exact label colour is enough.
        bool solid = false;
        for (int y = ink.top(); y <= ink.bottom(); ++y) solid |= image.pixelColor(ink.center().x(), y) == label;
        EXPECT_TRUE(solid);
    }
}

TEST(BarButton, DimsWhilePressedOrDisabled) {
    Appearance appearance({.increasedContrast = true});
    QWidget window;
    auto* button = new BarButton(new BarIcon(QStringLiteral("pause.fill")), &window);
    button->setAppearance(&appearance);
    button->move(10, 10);
    window.resize(60, 60);
    window.show();
    const QColor ground(Qt::white);
    // Renders afresh on each call, so it sees the current state. The button stands at (10, 10);
    // the point 12 across and 16 down in it avoids the gap between the two pause bars.
    const auto centre = [&] { return test::renderOn(window, ground).pixelColor(10 + 12, 10 + 16); };
    // The left bar of the pause symbol is solid label colour.
    EXPECT_EQ(centre(), QColor(Qt::black));
    button->setDown(true);
    // Black at alpha 153 over white gives 255 - 153 = 102 in each channel; the disabled look
    // below, at alpha 77, gives 178.
    EXPECT_TRUE(near(centre(), over(QColor(0, 0, 0, 153), ground), 3));
    // Released first, so that the next check sees the dimming of the disabled state alone.
    button->setDown(false);
    button->setEnabled(false);
    EXPECT_TRUE(near(centre(), over(QColor(0, 0, 0, 77), ground), 3));
}

TEST(BarButton, FocusRingAndSelectedTraitFollowTheFocusedTool) {
    Appearance appearance({.increasedContrast = true});
    QWidget window;
    window.resize(200, 120);
    // A bar that fits its button exactly: the ring must still show around it.
    auto* bar = new GlassSurface({}, &window);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new BarButton(new BarIcon(QStringLiteral("crop")));
    button->setAppearance(&appearance);
    layout->addWidget(button);
    bar->setGeometry(40, 40, 32, 32);
    window.show();
    QSignalSpy focusSpy(button, &BarButton::focusedChanged);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_FALSE(accessible->state().selected);
    EXPECT_EQ(button->chrome().ringLayer(), nullptr);

    button->setFocused(true);
    EXPECT_EQ(focusSpy.count(), 1);
    EXPECT_TRUE(accessible->state().selected);
    QWidget* rings = button->chrome().ringLayer();
    ASSERT_NE(rings, nullptr);
    // A child widget is clipped to its parent. In the bar, which is exactly as large as the
    // button, the ring would be cut off.
    EXPECT_EQ(rings->parentWidget(), &window);
    EXPECT_TRUE(rings->isVisible());

    const QColor ground(Qt::white);
    QImage image = test::renderOn(window, ground);
    // Above the button's top edge (y = 40): the accent ring spans y 37..39,
    // the label ring y 35..36.
    const int x = 40 + 16;
    // Column 56 is the middle of the 32 px button that starts at 40.
    EXPECT_TRUE(near(image.pixelColor(x, 38), SystemColours::accent(), 10));
    // The 1 px label ring straddles rows 35 and 36.
    const QColor halfLabel = over(QColor(0, 0, 0, 128), ground);
    EXPECT_TRUE(near(image.pixelColor(x, 35), halfLabel, 25));
    EXPECT_TRUE(near(image.pixelColor(x, 36), halfLabel, 25));
    EXPECT_EQ(image.pixelColor(x, 33), ground);

    // The bar moves: the rings go with it.
    bar->move(100, 60);
    // The layer must follow a move of the bar, although the button's own position inside the bar
    // stays the same.
    EXPECT_EQ(rings->geometry().center(), QRect(100, 60, 32, 32).center());
    image = test::renderOn(window, ground);
    EXPECT_TRUE(near(image.pixelColor(100 + 16, 58), SystemColours::accent(), 10));
    // The old place shows the ground again, so no ring is left behind.
    EXPECT_EQ(image.pixelColor(x, 38), ground);

    button->setFocused(false);
    EXPECT_EQ(focusSpy.count(), 2);
    EXPECT_FALSE(accessible->state().selected);
    // The layer object is still read here after the focus has gone: it is hidden, while
    // ringLayer() already answers null.
    EXPECT_FALSE(rings->isVisible());
    EXPECT_EQ(button->chrome().ringLayer(), nullptr);
}

TEST(BarButton, HiddenButtonShowsNoRing) {
    QWidget window;
    window.resize(100, 100);
    auto* button = new BarButton(new BarIcon(QStringLiteral("xmark")), &window);
    window.show();
    button->hide();
    // Focus is set while the button is hidden. It must be remembered, as show() alone has to bring
    // the ring up.
    button->setFocused(true);
    const QWidget* layer = button->chrome().ringLayer();
    EXPECT_TRUE(!layer || !layer->isVisible());
    button->show();
    ASSERT_NE(button->chrome().ringLayer(), nullptr);
    EXPECT_TRUE(button->chrome().ringLayer()->isVisible());
}

TEST(OverlayArrowIcon, GlassCircleIsAlsoTheHitArea) {
    Appearance appearance;
    QWidget window;
    window.resize(120, 120);
    auto* arrow = new OverlayArrowIcon(QStringLiteral("chevron.left"));
    arrow->setAppearance(&appearance);
    auto* button = new BarButton(arrow, &window);
    button->move(20, 20);
    window.show();
    EXPECT_EQ(button->size(), QSize(52, 52));
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // The circle has its centre at (26, 26) and a radius of 26. The point (3, 3) is about 32.5
    // away and misses, although it is inside the button's rectangle; (26, 2) is 24 away and hits.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(26, 26));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(26, 2));
    EXPECT_EQ(clicks.count(), 2);

    // Glass inside the circle, the ground outside it.
    const QColor ground(10, 10, 10);
    const QImage image = test::renderOn(window, ground);
    EXPECT_EQ(image.pixelColor(20 + 2, 20 + 2), ground);
    const GlassLayers layers = glassLayers(SurfaceKind::bar, Material::thin, {});
    // The point is 18 left of the centre, inside the circle and beside the chevron. The material
    // goes on the ground first and the fill on top, so the order of the two over() calls matters.
    EXPECT_TRUE(near(image.pixelColor(20 + 8, 20 + 26), over(layers.fill, over(*layers.material, ground)), 2));
}

// The chevron and its glass are drawn once and copied after: a paint after a
// change shows the new look, as a fresh arrow in that state paints it.
TEST(OverlayArrowIcon, APaintAfterAChangeShowsTheNewLook) {
    const QColor ground(10, 10, 10);
    // Members are destroyed in reverse order, so the window and the button in it go before the
    // appearance they use.
    struct Arrow {
        Appearance appearance;
        QWidget window;
        OverlayArrowIcon* icon = new OverlayArrowIcon(QStringLiteral("chevron.left"));
        BarButton* button = nullptr;
        Arrow() {
            icon->setAppearance(&appearance);
            button = new BarButton(icon, &window);
            window.resize(52, 52);
        }
    };
    struct Case {
        const char* name;
        std::function<void(Arrow&)> change;
    };
    const Case cases[] = {
        {"dark", [](Arrow& a) { a.appearance.setTraits({.dark = true}); }},
        {"opaque", [](Arrow& a) { a.appearance.setTraits({.reduceTransparency = true}); }},
        {"disabled", [](Arrow& a) { a.button->setEnabled(false); }},
        {"pressed", [](Arrow& a) { a.button->setDown(true); }},
        {"another symbol", [](Arrow& a) { a.icon->setSymbol(QStringLiteral("chevron.right")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arrow painted;
        const QImage before = test::renderOn(painted.window, ground);
        c.change(painted);
        const QImage after = test::renderOn(painted.window, ground);
        // The change must be visible at all; otherwise the comparison with a fresh arrow would
        // prove nothing.
        EXPECT_NE(after, before);

        Arrow fresh;
        // Changed before its first paint, so it has no earlier drawing to reuse.
        c.change(fresh);
        EXPECT_EQ(after, test::renderOn(fresh.window, ground));
    }
}

}  // namespace
}  // namespace glimra
