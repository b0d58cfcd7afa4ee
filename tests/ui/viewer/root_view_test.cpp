// The root view's question: the real card over the window, taking the keyboard
// while it shows. Where the keyboard goes back to is the model's dialog change
// step (tests/model/toasts_test.cpp, tests/app/viewer_window_test.cpp).

#include "ui/viewer/viewer_test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "ui/shared/dialog_button.h"
#include "ui/shared/dialog_card.h"
#include "ui/viewer/root_view.h"

namespace glimra {
namespace {

// Puts a line edit above the root view in the same window, so the keyboard has a place outside the
// card from which a question must take it.
class RootViewTest : public test::ViewerTest {
protected:
    void SetUp() override {
        test::ViewerTest::SetUp();
        window.resize(kWidth, kHeight);
        auto* column = new QVBoxLayout(&window);
        opener = new QLineEdit(&window);
        root = new RootView(model.get(), false, viewServices(), &appearance, &window);
        column->addWidget(opener);
        column->addWidget(root, 1);
        window.show();
        QApplication::setActiveWindow(&window);
        // A widget reports hasFocus() only in the active window, so activation has to come before
        // the focus is set and checked.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        opener->setFocus();
    }

    // Looked up on each call, because a new question replaces the card; null while none is shown.
    DialogCard* card() const { return qobject_cast<DialogCard*>(root->dialogCard()); }
    bool focusInCard() const {
        QWidget* focus = QApplication::focusWidget();
        // The card itself counts too, as the primary button is checked for focus only after the
        // answer delay.
        return card() && focus && (focus == card() || card()->isAncestorOf(focus));
    }

    static DialogSpec question(const char* title) {
        DialogSpec spec;
        spec.title = QString::fromLatin1(title);
        spec.primaryTitle = QStringLiteral("OK");
        spec.cancelTitle = QStringLiteral("Cancel");
        return spec;
    }

    QWidget window;
    QLineEdit* opener = nullptr;
    RootView* root = nullptr;
};

TEST_F(RootViewTest, AQuestionTakesTheKeyboardAndAReplacementShowsAFreshCard) {
    ASSERT_TRUE(opener->hasFocus());
    model->setDialog(question("First"));
    ASSERT_NE(card(), nullptr);
    EXPECT_TRUE(focusInCard());
    // Moves the test's clock past the delay, so nothing really sleeps.
    clock.advance(DialogCard::kAnswerDelaySeconds);
    EXPECT_TRUE(card()->primaryButton()->hasFocus());

    model->setDialog(question("Second"));
    EXPECT_EQ(card()->spec().title, QStringLiteral("Second"));
    // The first card's delay had already run out; the replacement starts its own, so the clock
    // must advance again before Cancel is clicked.
    EXPECT_FALSE(card()->accepting());
    EXPECT_TRUE(focusInCard());

    clock.advance(DialogCard::kAnswerDelaySeconds);
    QTest::mouseClick(card()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(model->dialog());
    EXPECT_EQ(root->dialogCard(), nullptr);
}

TEST_F(RootViewTest, TheAnswerRunsAfterTheQuestionIsGoneAndMayAskAnother) {
    DialogSpec first = question("First");
    first.onPrimary = [this](const QString&) {
        // The first question is already gone: this one shows as a fresh card.
        EXPECT_FALSE(model->dialog());
        model->setDialog(question("Follow-up"));
    };
    model->setDialog(first);
    clock.advance(DialogCard::kAnswerDelaySeconds);
    // The callback runs inside this click. Were the dialog cleared after it instead of before, the
    // follow-up would be wiped out too.
    QTest::mouseClick(card()->primaryButton(), Qt::LeftButton);
    ASSERT_TRUE(model->dialog());
    EXPECT_EQ(model->dialog()->title, QStringLiteral("Follow-up"));
    EXPECT_EQ(card()->spec().title, QStringLiteral("Follow-up"));
    // The follow-up is not yet accepting, so it waits out a delay of its own.
    EXPECT_FALSE(card()->accepting());
}

}  // namespace
}  // namespace glimra
