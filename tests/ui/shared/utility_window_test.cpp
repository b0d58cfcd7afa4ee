// Utility windows close from the keyboard like dialogs, have no maximise
// button, and paint their frosted ground only where the user allows it.

#include "ui/shared/utility_window.h"
#include "ui/shared/frosted_window_background.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ui/shared/system_colours.h"

namespace glimra {
namespace {

// Drives real widgets to check which keys close a utility window, which title bar buttons it
// carries, and when the frosted ground gives way to a plain colour. The keyboard cases build a
// fresh window each, so a close in one cannot affect the next. The ground is checked in two ways:
// the tint decision as a table of inputs, then pixels grabbed from a background that follows an
// Appearance object. The two window tests wait for the window system before they judge anything,
// so they need a platform that can expose and activate windows.
TEST(UtilityWindowTest, CtrlWAndEscapeCloseItButEscapeStaysWithATextField) {
    struct Case {
        const char* name;
        bool focusField;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    const Case cases[] = {
        {"Ctrl+W", false, Qt::Key_W, Qt::ControlModifier, true},
        {"Ctrl+W while typing", true, Qt::Key_W, Qt::ControlModifier, true},
        {"Shift+Ctrl+W", false, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, false},
        {"plain W", false, Qt::Key_W, Qt::NoModifier, false},
        {"Escape", false, Qt::Key_Escape, Qt::NoModifier, true},
        {"Escape while typing", true, Qt::Key_Escape, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UtilityWindow window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit;
        auto* button = new QPushButton(QStringLiteral("OK"));
        layout->addWidget(field);
        layout->addWidget(button);
        window.show();
        // Waiting for activation comes first because hasFocus() stays false in an inactive window,
        // and the focus wait below would time out.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The cast gives both arms of the conditional a common type. The button is focused on
        // purpose in the other cases, as the field comes first in the tab order and could hold the
        // focus itself.
        QWidget* focus = c.focusField ? static_cast<QWidget*>(field) : button;
        focus->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return focus->hasFocus(); }, 5000));
        // The key reaches the window (the field takes the W when typed plainly).
        QTest::keyClick(focus, Qt::Key(c.key), c.modifiers);
        // Closing only hides this window, which lives on the stack, so it can still be asked
        // whether it is visible.
        EXPECT_EQ(!window.isVisible(), c.closes);
    }
}

TEST(UtilityWindowTest, HasCloseAndMinimiseButNoMaximise) {
    UtilityWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Configuring again keeps a shown window shown.
    window.setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Changing a window flag hides a shown widget, so it must be shown again before the call below
    // can prove that it keeps it visible.
    window.show();
    configureUtilityWindowButtons(&window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST(FrostedWindowBackgroundTest, FrostedOnlyWhereTransparencyIsWelcome) {
    // Each set of traits differs from the default in at most one flag, so a failing row points to
    // a single condition.
    const AppearanceTraits plain;
    AppearanceTraits reduced;
    reduced.reduceTransparency = true;
    AppearanceTraits contrast;
    contrast.increasedContrast = true;
    AppearanceTraits dark;
    dark.dark = true;
    struct Case {
        const char* name;
        bool setting;
        AppearanceTraits traits;
        double tint;
        std::optional<QColor> expectedTint;
    };
    const Case cases[] = {
        {"no tint asked", true, plain, 0.0, std::nullopt},
        {"light", true, plain, 0.85, withOpacity(SystemColours::windowBackground(plain), 0.85)},
        {"dark", true, dark, 0.85, withOpacity(SystemColours::darkSurface(), 0.85)},
        {"setting off", false, plain, 0.85, std::nullopt},
        {"Reduce Transparency", true, reduced, 0.85, std::nullopt},
        {"Increase Contrast", true, contrast, 0.85, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frostedTint(c.tint, c.setting, c.traits), c.expectedTint);
    }

    // Without the frosted look the ground is the plain window colour (the About
    // window's ground, without tint).
    Appearance appearance(reduced);
    // The appearance is declared before the background that is given its address, and so outlives
    // it.
    FrostedWindowBackground background(0.0);
    background.setAppearance(&appearance);
    background.resize(40, 40);
    EXPECT_FALSE(background.isFrosted());
    const QImage flat = background.grab().toImage();
    EXPECT_EQ(flat.pixelColor(20, 20), SystemColours::windowBackground(reduced));
    appearance.setTraits(plain);
    // The new traits reach the background without a second setAppearance(). Its tint is 0, for
    // which frostedTint() gives no colour, yet it counts as frosted: a missing tint alone does not
    // mean a plain ground.
    EXPECT_TRUE(background.isFrosted());
    EXPECT_NE(background.grab().toImage().pixelColor(20, 20), flat.pixelColor(20, 20));
    background.setTranslucentSetting(false);
    EXPECT_EQ(background.grab().toImage().pixelColor(20, 20), SystemColours::windowBackground(plain));
}

}  // namespace
}  // namespace glimra
