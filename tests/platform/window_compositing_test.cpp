// Whether windows can be translucent: the X11 selection a compositing manager
// owns, and the answer followed as compositors come and go.

#include "platform/window_compositing.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace glimra {
namespace {

TEST(WindowCompositingTest, TheSelectionNamesTheDisplaysScreen) {
    struct Case {
        const char* display;
        const char* selection;
    };
    const Case cases[] = {
        {":0", "_NET_WM_CM_S0"},          {":1.2", "_NET_WM_CM_S2"},         {"localhost:10.1", "_NET_WM_CM_S1"},
        {"", "_NET_WM_CM_S0"},            {":0.x", "_NET_WM_CM_S0"},         {"[::1]:3.4", "_NET_WM_CM_S4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(compositingSelectionName(screenNumberOfDisplay(QString::fromLatin1(c.display))),
                  QByteArray(c.selection));
    }
}

TEST(WindowCompositingTest, ARecheckSaysChangedOnlyWhenTheAnswerMoved) {
    bool composing = false;
    int asked = 0;
    WindowCompositing compositing([&] {
        ++asked;
        return composing;
    });
    EXPECT_FALSE(compositing.composes());
    QSignalSpy changed(&compositing, &WindowCompositing::changed);
    compositing.recheck();
    EXPECT_EQ(changed.count(), 0);
    composing = true;
    compositing.recheck();
    EXPECT_TRUE(compositing.composes());
    EXPECT_EQ(changed.count(), 1);
    compositing.recheck();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(asked, 4);
}

// Tests run on the offscreen platform, which composes nothing.
TEST(WindowCompositingTest, TheOffscreenPlatformComposesNothing) { EXPECT_FALSE(systemComposesTranslucentWindows()); }

}  // namespace
}  // namespace glimra
