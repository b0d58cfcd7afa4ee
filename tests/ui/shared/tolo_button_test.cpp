// The mascot screens' capsule buttons: sizes, the shared width of a pair and
// its two arrangements, the colours in each appearance, the press and the hit
// area.

#include "ui/shared/tolo_button.h"
#include "ui/shared/tolo_button_pair.h"

#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

#include "ui/shared/chrome_test_support.h"
#include "ui/shared/screenshot.h"

namespace glimra {
namespace {

using test::near;
using test::over;
using test::renderOn;

// Rounds up, so an advance of 80.2 counts as 81 and the title is not cut. It has to measure with
// the button's own font for the expected widths to match.
int titleWidth(const QString& title) {
    return int(std::ceil(QFontMetricsF(ToloButton::labelFont()).horizontalAdvance(title)));
}

TEST(ToloButton, ACapsuleIsAtLeast120By36AndGrowsWithItsTitle) {
    ToloButton shortButton(ToloButtonStyle::primary, QStringLiteral("OK"));
    EXPECT_EQ(shortButton.sizeHint(), QSize(120, 36));

    const QString longTitle = QStringLiteral("Open Another Folder From Somewhere Else");
    ToloButton longButton(ToloButtonStyle::secondary, longTitle);
    // The title's width plus 40 applies once it passes the minimum: a title of 81 gives 121, while
    // 80 or less stays at 120.
    EXPECT_EQ(longButton.sizeHint(), QSize(titleWidth(longTitle) + 40, 36));
    EXPECT_GT(longButton.sizeHint().width(), 120);
}

TEST(ToloButton, APairSharesTheWidthOfTheWiderTitle) {
    struct Case {
        const char* name;
        QString secondary;
        QString primary;
    };
    const Case cases[] = {
        {"both short", "No", "Yes"},
        {"one long", "Show in Folder", "Open Photo or Folder and Keep Going"},
        {"long secondary", "Show This File in Your File Manager", "Next"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* secondary = new ToloButton(ToloButtonStyle::secondary, c.secondary);
        auto* primary = new ToloButton(ToloButtonStyle::primary, c.primary);
        ToloButtonPair pair(c.secondary, c.primary, secondary, primary);
        // As wide as a lone capsule of the wider title, and never below 120.
        const int lone = std::max(ToloButton(ToloButtonStyle::primary, c.secondary).sizeHint().width(),
                                  ToloButton(ToloButtonStyle::primary, c.primary).sizeHint().width());
        // sharedWidth works from the two titles alone, so it can be asked without a pair or its
        // buttons.
        EXPECT_EQ(ToloButtonPair::sharedWidth(c.secondary, c.primary), lone);
        // The pair is never shown here, so the buttons must have their widths after the resize
        // alone.
        pair.resize(pair.sizeHint());
        EXPECT_EQ(secondary->width(), lone);
        EXPECT_EQ(primary->width(), lone);
        EXPECT_EQ(secondary->height(), 36);
    }
}

TEST(ToloButton, APairStacksWhenARowDoesNotFit) {
    auto* secondary = new ToloButton(ToloButtonStyle::secondary, QStringLiteral("Show in Folder"));
    auto* primary = new ToloButton(ToloButtonStyle::primary, QStringLiteral("Next Image"));
    ToloButtonPair pair(QStringLiteral("Show in Folder"), QStringLiteral("Next Image"), secondary, primary);
    const int shared = ToloButtonPair::sharedWidth(QStringLiteral("Show in Folder"), QStringLiteral("Next Image"));

    pair.resize(pair.sizeHint());
    pair.show();
    EXPECT_TRUE(pair.isRow());
    // Two equal capsules and a gap of 12: a shared width of 140 gives 292.
    EXPECT_EQ(pair.sizeHint().width(), 2 * shared + 12);
    EXPECT_EQ(secondary->y(), primary->y());
    // QRect::right() is x + width - 1, hence the extra 1. A secondary at 0 that is 140 wide ends
    // at 139, and a primary at 152 leaves 152 - 139 - 1 = 12.
    EXPECT_EQ(primary->x() - secondary->geometry().right() - 1, 12);

    // One pixel less than the row needs is enough to stack the buttons. The height of 200 leaves
    // ample room for the 82 the stack takes.
    pair.resize(pair.sizeHint().width() - 1, 200);
    EXPECT_FALSE(pair.isRow());
    EXPECT_EQ(pair.heightForWidth(pair.width()), 36 + 10 + 36);
    EXPECT_EQ(primary->y() - secondary->geometry().bottom() - 1, 10);  // secondary above primary
    EXPECT_EQ(secondary->width(), shared);
    EXPECT_EQ(primary->width(), shared);
    EXPECT_EQ(secondary->geometry().center().x(), primary->geometry().center().x());
}

TEST(ToloButton, ColoursFollowTheStyleAndTheAppearance) {
    // Declared before the buttons so that it outlives them, as they are handed its address.
    Appearance appearance;
    const QColor ground(128, 128, 128);
    ToloButton secondary(ToloButtonStyle::secondary, QStringLiteral("Cancel"));
    secondary.setAppearance(&appearance);
    secondary.resize(secondary.sizeHint());
    // A point on the capsule well away from the label.
    const QPoint probe(8, 18);

    // Black at alpha 26 over grey 128 comes to about 115 per channel; the tolerance of 2 absorbs
    // rounding.
    const QColor light = renderOn(secondary, ground).pixelColor(probe);
    EXPECT_TRUE(near(light, over(QColor(0, 0, 0, 26), ground), 2)) << light.name().toStdString();
    // The same button is rendered again without another setAppearance, so it must pick up the
    // changed traits itself. White at alpha 36 then lifts the grey to about 146.
    appearance.setTraits({.dark = true});
    const QColor dark = renderOn(secondary, ground).pixelColor(probe);
    EXPECT_TRUE(near(dark, over(QColor(255, 255, 255, 36), ground), 2)) << dark.name().toStdString();

    ToloButton primary(ToloButtonStyle::primary, QStringLiteral("Open"));
    primary.setAppearance(&appearance);
    primary.resize(primary.sizeHint());
    // About (59, 134, 247) in 8 bits. The appearance is still dark at this point, so this is the
    // primary colour on a dark screen.
    const QColor blue = QColor::fromRgbF(0.231f, 0.525f, 0.969f);
    EXPECT_TRUE(near(renderOn(primary, ground).pixelColor(probe), blue, 2));
    // A press dims the capsule to 80 %.
    primary.setDown(true);
    const QColor pressed = renderOn(primary, ground).pixelColor(probe);
    QColor dimmed = blue;
    // The ground shows through the remaining 20 %: red becomes 0.8 * 59 + 0.2 * 128, about 73.
    dimmed.setAlphaF(0.8f);
    EXPECT_TRUE(near(pressed, over(dimmed, ground), 2)) << pressed.name().toStdString();

    test::saveScreenshot(renderOn(primary, ground), QStringLiteral("tolo-primary-pressed"));
}

TEST(ToloButton, OnlyTheCapsuleTakesClicks) {
    ToloButton button(ToloButtonStyle::primary, QStringLiteral("Open"));
    button.resize(button.sizeHint());
    button.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    // The very corner lies outside the rounded end.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicked.count(), 0);
    // Half way down, the round end reaches almost to the left edge. With a radius of 18 around
    // (18, 18), this point is 14 from the centre, while (1, 1) is about 24 away.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(4, 18));
    // The spy keeps counting across both clicks, so 1 means that only the second was taken.
    EXPECT_EQ(clicked.count(), 1);
}

}  // namespace
}  // namespace glimra
