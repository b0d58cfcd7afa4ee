/*
 * Checks how FocusReturn remembers the focused widget and hands focus back to it. After capture()
 * records the opener, restore() refocuses it and returns true, or runs the given fallback and
 * returns false when no opener is left. One capture serves one successful restore.
 */
#include "ui/shared/focus_return.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace glimra {
namespace {

struct TwoFields {
    TwoFields() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first = new QLineEdit);
        layout->addWidget(second = new QLineEdit);
        window.show();
        window.activateWindow();
    }
    QWidget window;
    QLineEdit* first;
    QLineEdit* second;
};

TEST(FocusReturn, GivesFocusBackOrFallsBackOnce) {
    TwoFields fields;
    // QApplication::focusWidget() names a field only once its window is active, so the focus
    // checks depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fields.window));
    fields.first->setFocus();
    FocusReturn focus;
    focus.capture();
    EXPECT_EQ(focus.opener(), fields.first);
    EXPECT_EQ(focus.openerWindow(), &fields.window);

    fields.second->setFocus();
    int fallbacks = 0;
    EXPECT_TRUE(focus.restore([&fallbacks] { fallbacks += 1; }));
    EXPECT_EQ(QApplication::focusWidget(), fields.first);
    EXPECT_EQ(fallbacks, 0);
    EXPECT_EQ(focus.opener(), nullptr);

    // Without a new capture, a second restore goes to the fallback.
    EXPECT_FALSE(focus.restore([&fallbacks] { fallbacks += 1; }));
    EXPECT_EQ(fallbacks, 1);
}

TEST(FocusReturn, AGoneOpenerFallsBack) {
    TwoFields fields;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fields.window));
    fields.second->setFocus();
    FocusReturn focus;
    focus.capture();
    // A destroyed QWidget removes itself from its parent, so the window won't delete this field a
    // second time.
    delete fields.second;
    int fallbacks = 0;
    EXPECT_FALSE(focus.restore([&fallbacks] { fallbacks += 1; }));
    EXPECT_EQ(fallbacks, 1);
}

}  // namespace
}  // namespace glimra
