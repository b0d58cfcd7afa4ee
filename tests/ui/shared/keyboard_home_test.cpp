// A window's keyboard that loses its control goes home (the photo), never to
// the first or next control that takes Tab (a search field here): when the
// control is hidden, with its panel or alone, turned off or deleted, and when
// the window is activated again with nothing holding it. A Tab still walks
// from control to control, and a field the user put the keyboard in keeps it
// when the window comes back.

#include "ui/shared/keyboard_home.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace glimra {
namespace {

// A window as the viewer's: a search field first in the Tab chain, a panel
// with a button, and the photo, which takes no Tab.
class Window : public QWidget {
public:
    Window() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(field = new QLineEdit);
        layout->addWidget(panel = new QWidget);
        auto* inPanel = new QVBoxLayout(panel);
        inPanel->addWidget(button = new QPushButton(QStringLiteral("Next Image")));
        layout->addWidget(other = new QPushButton(QStringLiteral("Other")));
        layout->addWidget(photo = new QWidget);
        photo->setMinimumSize(100, 80);
        home = new KeyboardHome(this, [this] { return photo.data(); });
    }

    QPointer<QLineEdit> field;
    QPointer<QWidget> panel;
    QPointer<QPushButton> button;
    QPointer<QPushButton> other;
    QPointer<QWidget> photo;
    KeyboardHome* home;

protected:
    bool focusNextPrevChild(bool next) override {
        if (home->keepFromDrifting()) return true;
        return QWidget::focusNextPrevChild(next);
    }
};

bool shownActive(QWidget& window) {
    window.resize(300, 300);
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Another window takes the activation, then the window has it again.
bool leftAndCameBack(QWidget& window) {
    QWidget elsewhere;
    if (!shownActive(elsewhere)) return false;
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

const char* nameOf(const QWidget* widget) { return widget ? widget->metaObject()->className() : "nothing"; }

TEST(KeyboardHome, AControlThatGoesAwayHandsTheKeyboardToThePhoto) {
    struct Case {
        const char* name;
        std::function<void(Window&)> goAway;
    };
    const Case cases[] = {
        {"hidden", [](Window& w) { w.button->hide(); }},
        {"its panel hidden", [](Window& w) { w.panel->hide(); }},
        {"turned off", [](Window& w) { w.button->setEnabled(false); }},
        {"its panel turned off", [](Window& w) { w.panel->setEnabled(false); }},
        {"deleted", [](Window& w) { delete w.button; }},
        {"its panel deleted", [](Window& w) { delete w.panel; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        ASSERT_TRUE(shownActive(w));
        w.button->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(w.button->hasFocus());

        c.goAway(w);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w.photo; }, 5000))
            << "the keyboard is on " << nameOf(QApplication::focusWidget());
        ASSERT_TRUE(leftAndCameBack(w));
        EXPECT_EQ(QApplication::focusWidget(), w.photo) << nameOf(QApplication::focusWidget());
    }
}

TEST(KeyboardHome, AWindowActivatedWithNothingHoldingTheKeyboardGivesItToThePhoto) {
    // Nothing ever told the window where its keyboard goes.
    Window fresh;
    ASSERT_TRUE(shownActive(fresh));
    EXPECT_EQ(QApplication::focusWidget(), fresh.photo) << nameOf(QApplication::focusWidget());
    ASSERT_TRUE(leftAndCameBack(fresh));
    EXPECT_EQ(QApplication::focusWidget(), fresh.photo) << nameOf(QApplication::focusWidget());
}

TEST(KeyboardHome, TabStillWalksAndAFieldTheUserChoseKeepsTheKeyboard) {
    Window w;
    ASSERT_TRUE(shownActive(w));
    w.button->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w.button, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.other);

    w.field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(leftAndCameBack(w));
    EXPECT_EQ(QApplication::focusWidget(), w.field);
}

}  // namespace
}  // namespace glimra
