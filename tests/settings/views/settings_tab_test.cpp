// The Settings tab's scroll container: the thumb that stands in for the scroll
// bar, and the fade over the bottom edge while more of the form lies below.

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "settings/views/settings_tab.h"
#include "ui/shared/chrome_test_support.h"
#include "ui/shared/system_colours.h"

namespace glimra {
namespace {

// Checks the scroll arithmetic first as plain functions over a table of metrics, then the same
// rules in a live SettingsTab, where the laid-out form supplies the metrics and the scroll bar's
// value moves the thumb and ends the fade. The live tests wait for the layout to be measured
// before they read anything.
TEST(SettingsScrollIndicator, TheThumbFollowsTheFormsShareAndPlace) {
    const qreal width = 480;
    // The thumb is 5 wide and stops 5 short of the right edge, so at width 480 it starts at 470.
    const qreal x = width - 5 - 5;
    const struct {
        const char* name;
        SettingsScrollMetrics metrics;
        // The height is the view's share of the content: 500 * 500 / 1000 = 250, and offset 250
        // moves the top from 4 to 129. For a content of 20000 the share would be 12.5, so the
        // minimum of 28 applies; an offset of 700 counts as the last valid one, 500.
        std::optional<QRectF> thumb;
        bool fade;
    } cases[] = {
        {"not measured yet", {}, std::nullopt, false},
        {"shorter than the view", {300, 500, 0}, std::nullopt, false},
        {"less than a point taller", {500.5, 500, 0}, std::nullopt, false},
        {"twice the view, at the top", {1000, 500, 0}, QRectF(x, 4, 5, 250), true},
        {"twice the view, half way", {1000, 500, 250}, QRectF(x, 4 + 125, 5, 250), true},
        {"twice the view, at the end", {1000, 500, 500}, QRectF(x, 4 + 250, 5, 250), false},
        {"under a point left below", {1000, 500, 499.5}, QRectF(x, 4 + 249.75, 5, 250), false},
        {"a little taller: the shortest thumb", {510, 500, 0}, QRectF(x, 4, 5, 490.196), true},
        {"far taller: at least 28 points", {20000, 500, 0}, QRectF(x, 4, 5, 28), true},
        {"pulled past the end", {1000, 500, 700}, QRectF(x, 4 + 250, 5, 250), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QRectF> thumb = scrollIndicatorThumb(c.metrics, width);
        // Stops before the comparison below could read an expected thumb that isn't there.
        ASSERT_EQ(thumb.has_value(), c.thumb.has_value());
        if (thumb) {
            EXPECT_NEAR(thumb->x(), c.thumb->x(), 0.01);
            EXPECT_NEAR(thumb->y(), c.thumb->y(), 0.01);
            EXPECT_NEAR(thumb->width(), c.thumb->width(), 0.01);
            EXPECT_NEAR(thumb->height(), c.thumb->height(), 0.01);
        }
        EXPECT_EQ(showsBottomFade(c.metrics), c.fade);
    }
}

TEST(SettingsScrollIndicator, FadesTowardsAPlumGreyInDarkAndTheWindowColourInLight) {
    EXPECT_EQ(fadeBaseColour({.dark = true}), QColor(30, 28, 33));
    EXPECT_EQ(fadeBaseColour({}), SystemColours::windowBackground({}));
}

QWidget* formOfHeight(int height) {
    auto* form = new QWidget;
    // Only a minimum is set, so the form can be stretched but not squeezed into the view.
    form->setMinimumHeight(height);
    return form;
}

TEST(SettingsTab, MeasuresItsFormAndScrollsWithAThumbInsteadOfAScrollBar) {
    // The fade's opacity is read right after scrolling, with no wait, so motion is reduced to rule
    // out in-between values.
    Appearance appearance({.reduceMotion = true});
    SettingsTab tab(formOfHeight(980), &appearance);
    tab.resize(SettingsTab::kWidth, 500);
    tab.show();
    // The form plus its bottom padding.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (tab.metrics().contentHeight) == (1000.0); }, 2000));
    EXPECT_EQ(tab.metrics().visibleHeight, 500);
    EXPECT_EQ(tab.metrics().offset, 0);
    EXPECT_FALSE(tab.scrollArea()->verticalScrollBar()->isVisible());
    EXPECT_TRUE(tab.fadeShown());
    EXPECT_EQ(tab.fadeOpacity(), 1.0);

    // The thumb is painted where the metrics put it.
    const QImage image = test::renderOn(*tab.indicator(), Qt::white);
    // The thumb spans y 4 to 254, so 100 hits it and 300 falls below; 20 from the right edge is
    // left of it.
    EXPECT_NE(image.pixelColor(SettingsTab::kWidth - 8, 100), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(SettingsTab::kWidth - 8, 300), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(SettingsTab::kWidth - 20, 100), QColor(Qt::white));

    tab.scrollArea()->verticalScrollBar()->setValue(500);
    EXPECT_EQ(tab.metrics().offset, 500);
    EXPECT_FALSE(tab.fadeShown());
    EXPECT_EQ(tab.fadeOpacity(), 0.0);
}

TEST(SettingsTab, AShortFormShowsNeitherThumbNorFade) {
    Appearance appearance;
    SettingsTab tab(formOfHeight(200), &appearance);
    tab.resize(SettingsTab::kWidth, 500);
    tab.show();
    // Unmeasured metrics also give no thumb and no fade, so without this wait the checks could
    // pass before any layout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (tab.metrics().visibleHeight) == (500.0); }, 2000));
    EXPECT_FALSE(scrollIndicatorThumb(tab.metrics(), SettingsTab::kWidth));
    EXPECT_FALSE(tab.fadeShown());
}

}  // namespace
}  // namespace glimra
