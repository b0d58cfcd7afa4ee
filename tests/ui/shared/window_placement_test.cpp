// Where windows open: stored frames tested against made-up screens (a screen
// that is gone, frames larger than every screen, title bars under a panel), the
// cascade of reopened windows, and a real window placed from a stored frame.

#include "ui/shared/window_placement.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace glimra {
namespace {

// A 1600 x 1000 screen with a 30 px panel along its top, and a second screen
// of 1280 x 1024 to its right.
const QRectF kLeftFrame(0, 0, 1600, 1000);
const QRectF kLeftAvailable(0, 30, 1600, 970);
const QRectF kRightFrame(1600, 0, 1280, 1024);
const QRectF kRightAvailable(1600, 0, 1280, 1024);

TEST(WindowPlacementTest, AStoredFrameIsUsableWhere80PercentAndItsTitleBarLie) {
    const QList<QRectF> both{kLeftAvailable, kRightAvailable};
    struct Case {
        const char* name;
        QRectF frame;
        QList<QRectF> screens;
        std::optional<QRectF> usableOn;
    };
    const Case cases[] = {
        {"inside the first screen", {100, 100, 400, 300}, both, kLeftAvailable},
        {"inside the second screen", {2000, 100, 400, 300}, both, kRightAvailable},
        // 100 x 100 frames, 80 of their 100 rows on the left screen.
        {"exactly 80 % on a screen", {100, 920, 100, 100}, {kLeftAvailable}, kLeftAvailable},
        {"79.9 % on a screen", {100, 920.1, 100, 100}, {kLeftAvailable}, std::nullopt},
        {"the title bar off the side", {1520, 100, 100, 100}, {kLeftAvailable}, std::nullopt},
        {"title bar under the panel", {100, 20, 400, 300}, both, std::nullopt},
        {"title bar just below the panel", {100, 30, 400, 300}, both, kLeftAvailable},
        {"on a screen that is gone", {2000, 100, 400, 300}, {kLeftAvailable}, std::nullopt},
        {"larger than every screen", {-100, 40, 3000, 2000}, both, std::nullopt},
        {"the zero frame of an unreadable string", {}, both, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSavedFrameUsable(c.frame, c.screens), c.usableOn);
    }
}

TEST(WindowPlacementTest, AUtilityWindowOpensAtItsStoredFrameOrCentredAtItsDefaultSize) {
    const QList<QRectF> both{kLeftAvailable, kRightAvailable};
    const QSizeF defaultSize(300, 320);
    const QRectF centredLeft(650, 355, 300, 320);
    struct Case {
        const char* name;
        std::optional<QString> stored;
        QList<QRectF> screens;
        QRectF expected;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, both, centredLeft},
        {"a usable frame", QStringLiteral("{{2000, 100}, {480, 520}}"), both, {2000, 100, 480, 520}},
        {"on a screen that is gone", QStringLiteral("{{2000, 100}, {480, 520}}"), {kLeftAvailable}, centredLeft},
        {"not a frame", QStringLiteral("About window"), both, centredLeft},
        // Usable, but larger than its screen less 40: shrunk to that.
        {"larger than its screen", QStringLiteral("{{1605, 10}, {1275, 1014}}"), both, {1605, 10, 1240, 984}},
        // Usable with its foot below the screen: pulled up inside.
        {"hanging off the bottom", QStringLiteral("{{2000, 900}, {400, 140}}"), both, {2000, 884, 400, 140}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(restoredWindowFrame(kLeftAvailable, defaultSize, c.stored, c.screens), c.expected);
    }
    // A default larger than the area shrinks to it less 40.
    EXPECT_EQ(restoredWindowFrame(QRectF(0, 0, 500, 400), QSizeF(900, 900), std::nullopt, both),
              QRectF(20, 20, 460, 360));
    // Without a screen nothing is placed.
    EXPECT_EQ(restoredWindowFrame(std::nullopt, defaultSize, QStringLiteral("{{1, 2}, {3, 4}}"), both), std::nullopt);
}

TEST(WindowPlacementTest, TheAreaIsTheWindowsScreenElseThePointersElseThePrimary) {
    ScreenLayout layout{{{kLeftFrame, kLeftAvailable}, {kRightFrame, kRightAvailable}}, 0, {2000, 500}};
    EXPECT_EQ(chooseScreenArea(layout, QRectF(5, 5, 10, 10)), QRectF(5, 5, 10, 10));
    EXPECT_EQ(chooseScreenArea(layout, std::nullopt), kRightAvailable);
    layout.pointer = {-500, -500};
    EXPECT_EQ(chooseScreenArea(layout, std::nullopt), kLeftAvailable);
    layout.primary = 1;
    EXPECT_EQ(chooseScreenArea(layout, std::nullopt), kRightAvailable);
    EXPECT_EQ(chooseScreenArea(ScreenLayout{}, std::nullopt), std::nullopt);
}

TEST(WindowPlacementTest, FittingCapsTheSizeAndCentres) {
    EXPECT_EQ(fittedCenteredFrame(kLeftAvailable, QSizeF(1100, 760)), QRectF(250, 135, 1100, 760));
    EXPECT_EQ(fittedCenteredFrame(kLeftAvailable, QSizeF(2000, 2000)), QRectF(20, 50, 1560, 930));
}

TEST(WindowPlacementTest, AReopenedWindowNeedsSomeOfItselfOnAScreenAndStepsPastOthers) {
    const QList<QRectF> screens{kLeftAvailable, kRightAvailable};
    const QRectF frame(100, 100, 400, 300);
    EXPECT_EQ(placeRestoredFrame(screens, {}, frame), frame);

    // 40 x 40 on the left screen is enough; 39 either way is not.
    EXPECT_EQ(placeRestoredFrame({kLeftAvailable}, {}, QRectF(1560, 960, 400, 300)), QRectF(1560, 960, 400, 300));
    EXPECT_EQ(placeRestoredFrame({kLeftAvailable}, {}, QRectF(1561, 960, 400, 300)), std::nullopt);
    EXPECT_EQ(placeRestoredFrame({kLeftAvailable}, {}, QRectF(1560, 961, 400, 300)), std::nullopt);
    // ... in which case the next screen is tried.
    EXPECT_EQ(placeRestoredFrame(screens, {}, QRectF(1561, 960, 400, 300)), QRectF(1561, 960, 400, 300));

    // Windows at its origin and one step further: it moves twice.
    const QList<QRectF> others{QRectF(124, 124, 10, 10), QRectF(100, 100, 50, 50), QRectF(700, 700, 10, 10)};
    EXPECT_EQ(placeRestoredFrame(screens, others, frame), QRectF(148, 148, 400, 300));
    // Only exact origins count.
    EXPECT_EQ(placeRestoredFrame(screens, {QRectF(101, 100, 10, 10)}, frame), frame);
}

TEST(WindowPlacementTest, FramesReadBackFromTheirStoredForm) {
    const QRectF frame(120.5, -340, 480, 520);
    EXPECT_EQ(frameToString(frame), QStringLiteral("{{120.5, -340}, {480, 520}}"));
    EXPECT_EQ(frameFromString(frameToString(frame)), frame);
    EXPECT_EQ(frameFromString(QStringLiteral("{{1,2},{3,4}}")), QRectF(1, 2, 3, 4));
    for (const char* text : {"", "{{1, 2}, {3}}", "window", "{{1e999, 2}, {3, 4}}"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(frameFromString(QString::fromUtf8(text)), QRectF());
    }
}

TEST(WindowPlacementTest, AWindowRemembersItsFrameAndReopensThere) {
    QString stored;
    QRectF shownFrame;
    {
        QWidget window;
        rememberWindowFrame(&window, [&stored](const QString& frame) { stored = frame; });
        window.resize(320, 240);
        window.show();
        window.move(60, 70);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.resize(330, 250);
        shownFrame = QRectF(window.frameGeometry());
    }
    ASSERT_FALSE(stored.isEmpty());
    const QRectF remembered = frameFromString(stored);
    EXPECT_EQ(remembered, shownFrame);

    // Once shown with its title bar and borders, the window has the same frame:
    // it does not grow by them at every restore.
    QWidget reopened;
    restoreWindowFrame(&reopened, stored, nullptr, QSize(100, 100));
    reopened.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&reopened));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (reopened.size()) == (QSize(330, 250)); }, 5000));
    EXPECT_EQ(QRectF(reopened.frameGeometry()).size(), remembered.size());
    if (windowsCanPlaceThemselves()) {
        EXPECT_EQ(QPointF(reopened.frameGeometry().topLeft()), remembered.topLeft());
    }

    // Nothing usable stored: the default size, centred on the screen.
    QWidget fresh;
    restoreWindowFrame(&fresh, QStringLiteral("{{-9000, -9000}, {10, 10}}"), nullptr, QSize(300, 320));
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (fresh.size()) == (QSize(300, 320)); }, 5000));
    const std::optional<QRectF> area = screenForWindow(nullptr);
    ASSERT_TRUE(area);
    if (windowsCanPlaceThemselves()) {
        EXPECT_EQ(QRectF(fresh.frameGeometry()).center(), area->center());
    }
}

}  // namespace
}  // namespace glimra
