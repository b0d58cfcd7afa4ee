// A viewer window's frame keeper: frames reported only once the window reports,
// never while a restore frame waits, and one restore frame placed on the screens.

#include "app/window_frame_keeper.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace glimra {
namespace {

class WindowFrameKeeperTest : public ::testing::Test {
protected:
    WindowFrameKeeperTest() {
        keeper.setOnFrame([this](const QRectF& frame) { reported.append(frame); });
        keeper.screenFrames = [] { return QList<QRectF>{QRectF(0, 0, 1600, 1000)}; };
        keeper.otherWindowFrames = [this] { return others; };
        window.resize(300, 200);
    }

    WindowFrameKeeper keeper{QStringLiteral("6f1c1f0e")};
    QWidget window;
    QList<QRectF> reported;
    QList<QRectF> others;
};

TEST_F(WindowFrameKeeperTest, ARestoreFrameWaitsForTheWindowAndIsTakenOnce) {
    others = {QRectF(100, 120, 500, 400)};
    keeper.setReportsFrames(true);
    keeper.setRestoreFrame(QRectF(100, 120, 640, 480));
    EXPECT_TRUE(keeper.hasPending());
    keeper.attach(&window);
    // Placed, one step past the window already at its origin.
    EXPECT_EQ(window.size(), QSize(640, 480));
    EXPECT_EQ(window.pos(), QPoint(124, 144));
    EXPECT_FALSE(keeper.hasPending());

    keeper.setRestoreFrame(QRectF(10, 10, 400, 300));
    EXPECT_EQ(window.size(), QSize(640, 480));
    EXPECT_FALSE(keeper.hasPending());

    // A frame off every screen is not placed, and still counts as the one.
    WindowFrameKeeper other;
    other.screenFrames = keeper.screenFrames;
    other.setRestoreFrame(QRectF(5000, 5000, 400, 300));
    QWidget second;
    second.resize(300, 200);
    other.attach(&second);
    EXPECT_EQ(second.size(), QSize(300, 200));
    EXPECT_FALSE(other.hasPending());
}

TEST_F(WindowFrameKeeperTest, ReportsOnlyWhileReportingAndNothingPending) {
    keeper.attach(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resize(310, 210);
    EXPECT_TRUE(reported.isEmpty());

    // Turning reports on gives the current frame once; on again gives nothing.
    keeper.setReportsFrames(true);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0], QRectF(window.frameGeometry()));
    keeper.setReportsFrames(true);
    EXPECT_EQ(reported.size(), 1);

    // Each move and resize is reported.
    window.resize(320, 220);
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported[1].size(), QSizeF(window.frameGeometry().size()));
}

TEST_F(WindowFrameKeeperTest, NoReportWhileARestoreFrameWaits) {
    keeper.setReportsFrames(true);
    keeper.setRestoreFrame(QRectF(100, 120, 640, 480));
    EXPECT_TRUE(reported.isEmpty());
    keeper.attach(&window);
    // Once placed, the placed frame is the first one reported.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0].size(), QSizeF(window.frameGeometry().size()));
}

}  // namespace
}  // namespace glimra
