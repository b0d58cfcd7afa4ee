// The toast's timed dismissal with its holds, and the window's one question with
// the keyboard taken and given back.

#include "model/toasts.h"

#include <QSignalSpy>

#include <vector>

#include "model/model_test_support.h"
#include "support/manual_clock.h"

namespace glimra {
namespace {

using test::ManualClock;

enum class Kind { plain, withUndo, withAction };

Toast makeToast(Kind kind, const QString& text = QStringLiteral("Copied")) {
    Toast toast;
    toast.text = text;
    toast.symbol = QStringLiteral("checkmark.circle.fill");
    if (kind == Kind::withUndo) toast.undoTitle = QStringLiteral("Undo");
    if (kind == Kind::withAction) toast.actions = {ToastAction{QStringLiteral("Open"), [] {}}};
    return toast;
}

struct HoldEvent {
    double at;  // seconds after the toast showed
    ToastHold hold;
    bool on;
};

struct HoldCase {
    const char* name;
    Kind kind;
    std::vector<HoldEvent> events;
    double goneAt;  // seconds after the toast showed
};

void PrintTo(const HoldCase& c, std::ostream* out) { *out << c.name; }

class ToastHoldTest : public ::testing::TestWithParam<HoldCase> {};

// Each case runs on a manual clock from the moment the toast shows; the toast
// must still be there just before goneAt and gone just after.
TEST_P(ToastHoldTest, TheToastGoesWhenItsTimeAndItsHoldsSay) {
    const HoldCase& c = GetParam();
    ManualClock clock;
    Toasts toasts(clock);
    toasts.show(makeToast(c.kind));
    const double start = clock.uptime();
    constexpr double kMargin = 0.001;
    for (const HoldEvent& event : c.events) {
        clock.advance(start + event.at - clock.uptime());
        ASSERT_TRUE(toasts.toast()) << "gone before the event at " << event.at;
        toasts.setHold(event.hold, event.on);
    }
    clock.advance(start + c.goneAt - kMargin - clock.uptime());
    EXPECT_TRUE(toasts.toast()) << "gone too early";
    clock.advance(2 * kMargin);
    EXPECT_FALSE(toasts.toast()) << "still there after " << c.goneAt;
    EXPECT_FALSE(toasts.deadline());
}

INSTANTIATE_TEST_SUITE_P(
    Holds, ToastHoldTest,
    ::testing::Values(
        HoldCase{"plain", Kind::plain, {}, 2.0},
        HoldCase{"undo", Kind::withUndo, {}, 6.0},
        HoldCase{"action", Kind::withAction, {}, 6.0},
        // Resting from 0.5 s to 10 s: the rest of 1.5 s runs after the pointer leaves.
        HoldCase{"longRest", Kind::plain, {{0.5, ToastHold::pointer, true}, {10.0, ToastHold::pointer, false}}, 11.5},
        // Resting from 1.8 s to 2.5 s leaves 0.2 s, raised to the 1.5 s minimum.
        HoldCase{"shortRest", Kind::plain, {{1.8, ToastHold::pointer, true}, {2.5, ToastHold::pointer, false}}, 4.0},
        // The Undo toast keeps its own longer rest.
        HoldCase{"undoRest", Kind::withUndo, {{1.0, ToastHold::pointer, true}, {3.0, ToastHold::pointer, false}}, 8.0},
        // Pointer and keyboard together: the pointer leaving alone keeps the toast.
        HoldCase{"twoHolds",
                 Kind::plain,
                 {{1.0, ToastHold::pointer, true},
                  {1.2, ToastHold::keyboardFocus, true},
                  {3.0, ToastHold::pointer, false},
                  {5.0, ToastHold::keyboardFocus, false}},
                 6.5},
        // A second report of the same hold, and a later hold, keep the first rest.
        HoldCase{"repeatedHold",
                 Kind::withAction,
                 {{1.0, ToastHold::pointer, true},
                  {2.0, ToastHold::pointer, true},
                  {4.0, ToastHold::voiceOverFocus, true},
                  {4.5, ToastHold::pointer, false},
                  {7.0, ToastHold::voiceOverFocus, false}},
                 12.0},
        // A release that was never held does not touch the running timer.
        HoldCase{"stray release", Kind::plain, {{1.0, ToastHold::keyboardFocus, false}}, 2.0},
        // Holding again after a release stops the re-armed timer again.
        HoldCase{"holdAgain",
                 Kind::plain,
                 {{0.5, ToastHold::pointer, true},
                  {1.0, ToastHold::pointer, false},
                  {2.0, ToastHold::pointer, true},
                  {9.0, ToastHold::pointer, false}},
                 10.5}),
    [](const ::testing::TestParamInfo<HoldCase>& info) {
        std::string name = info.param.name;
        std::erase(name, ' ');
        return name;
    });

TEST(Toasts, AHoldReportedWithoutAToastLeavesNothingAndANewToastStartsAfresh) {
    ManualClock clock;
    Toasts toasts(clock);
    toasts.setHold(ToastHold::pointer, true);
    EXPECT_TRUE(toasts.holds().empty());

    // The stray hold did not stop the next toast's timer.
    toasts.show(makeToast(Kind::plain));
    clock.advance(Toasts::kSeconds);
    EXPECT_FALSE(toasts.toast());

    // A new toast while the old one is held: no holds, its own 2 s.
    toasts.show(makeToast(Kind::withUndo, QStringLiteral("Moved to the Bin")));
    toasts.setHold(ToastHold::pointer, true);
    clock.advance(20.0);
    ASSERT_TRUE(toasts.heldRemaining());
    toasts.show(makeToast(Kind::plain, QStringLiteral("Copied")));
    EXPECT_TRUE(toasts.holds().empty());
    EXPECT_FALSE(toasts.heldRemaining());
    // The pointer leaving the old toast's place changes nothing for the new one.
    toasts.setHold(ToastHold::pointer, false);
    clock.advance(Toasts::kSeconds - 0.01);
    ASSERT_TRUE(toasts.toast());
    EXPECT_EQ(toasts.toast()->text, QStringLiteral("Copied"));
    clock.advance(0.02);
    EXPECT_FALSE(toasts.toast());
}

TEST(Toasts, AHoldAtTheDeadlineKeepsTheToastAndReleasesToTheMinimum) {
    ManualClock clock;
    Toasts toasts(clock);
    // Work due at the same moment as the dismissal, queued before it, holds the
    // toast when its time is already up but the dismissal has not run.
    TimerHandle lateHold = clock.schedule(Toasts::kSeconds, nullptr, [&] { toasts.setHold(ToastHold::pointer, true); });
    toasts.show(makeToast(Kind::plain));
    clock.advance(Toasts::kSeconds);
    ASSERT_TRUE(toasts.toast());
    EXPECT_EQ(toasts.heldRemaining(), 0.0);
    toasts.setHold(ToastHold::pointer, false);
    clock.advance(Toasts::kAfterHoldSeconds - 0.01);
    EXPECT_TRUE(toasts.toast());
    clock.advance(0.02);
    EXPECT_FALSE(toasts.toast());
}

TEST(Toasts, DismissingClearsTheHoldsAndTheTimerAndADismissalOutlivesNoOwner) {
    ManualClock clock;
    Toasts toasts(clock);
    QSignalSpy changes(&toasts, &Toasts::toastChanged);
    toasts.show(makeToast(Kind::withUndo));
    toasts.setHold(ToastHold::keyboardFocus, true);
    toasts.dismiss();
    EXPECT_FALSE(toasts.toast());
    EXPECT_TRUE(toasts.holds().empty());
    EXPECT_FALSE(toasts.heldRemaining());
    EXPECT_FALSE(toasts.deadline());
    EXPECT_FALSE(toasts.dismissalPending());
    EXPECT_EQ(changes.count(), 2);

    // A part that has gone is never touched by its pending dismissal.
    auto gone = std::make_unique<Toasts>(clock);
    gone->show(makeToast(Kind::plain));
    gone.reset();
    clock.advance(Toasts::kSeconds);
    EXPECT_EQ(clock.pendingCount(), 0);
}

// ---- The model's channels ----

class ModelChannelsTest : public test::ModelTest {
protected:
    void SetUp() override {
        test::ModelTest::SetUp();
        model = makeModel();
        model->setWindow(&window);
    }
    void TearDown() override {
        model.reset();
        test::ModelTest::TearDown();
    }

    static DialogSpec question(const char* title) {
        DialogSpec spec;
        spec.title = QString::fromLatin1(title);
        spec.primaryTitle = QStringLiteral("OK");
        spec.cancelTitle = QStringLiteral("Cancel");
        return spec;
    }

    test::FakeModelWindow window;
    std::unique_ptr<ViewerModel> model;
};

TEST_F(ModelChannelsTest, FullScreenShowsOnlyErrorToastsAndHoldsGoThroughTheModel) {
    window.fullScreen = true;
    model->showToast(QStringLiteral("Copied"), QStringLiteral("checkmark.circle.fill"));
    EXPECT_FALSE(model->toast());
    model->showToast(QStringLiteral("This folder is no longer available"), QStringLiteral("exclamationmark.triangle"),
                     true);
    ASSERT_TRUE(model->toast());

    model->setToastHold(ToastHold::pointer, true);
    clock.advance(30.0);
    ASSERT_TRUE(model->toast());
    // Held from the start: the whole 2 s remain once the pointer leaves.
    model->setToastHold(ToastHold::pointer, false);
    clock.advance(Toasts::kSeconds - 0.01);
    EXPECT_TRUE(model->toast());
    clock.advance(0.02);
    EXPECT_FALSE(model->toast());
}

TEST_F(ModelChannelsTest, ASecondQuestionIsRefusedWhileOneShows) {
    QSignalSpy changes(model.get(), &ViewerModel::dialogChanged);
    model->present(question("First"));
    model->present(question("Second"));
    ASSERT_TRUE(model->dialog());
    EXPECT_EQ(model->dialog()->title, QStringLiteral("First"));
    EXPECT_EQ(changes.count(), 1);

    // Once it is answered, the next question shows.
    model->setDialog(std::nullopt);
    model->present(question("Second"));
    ASSERT_TRUE(model->dialog());
    EXPECT_EQ(model->dialog()->title, QStringLiteral("Second"));
}

TEST_F(ModelChannelsTest, TheKeyboardIsTakenWhenAQuestionOpensAndGivenBackWhenItCloses) {
    // Taken before the card shows, so the card's own focus is not what is remembered.
    int capturesSeenByTheCard = -1;
    QObject::connect(model.get(), &ViewerModel::dialogChanged, model.get(),
            [&] { capturesSeenByTheCard = window.focusCaptures; });
    model->present(question("First"));
    EXPECT_EQ(window.focusCaptures, 1);
    EXPECT_EQ(capturesSeenByTheCard, 1);

    // A question replacing another keeps the first one's memory.
    model->setDialog(question("Replacement"));
    EXPECT_EQ(window.focusCaptures, 1);
    EXPECT_EQ(window.focusReturns, 0);

    model->setSearchFieldFocused(true);
    model->setDialog(std::nullopt);
    EXPECT_EQ(window.focusReturns, 1);
    EXPECT_EQ(window.viewerFocused, 0);
    EXPECT_TRUE(model->searchFieldFocused());  // the field had it: it keeps it

    // Nothing to close: no focus change.
    model->setDialog(std::nullopt);
    EXPECT_EQ(window.focusReturns, 1);
}

TEST_F(ModelChannelsTest, AKeyboardThatCannotGoBackGoesToTheViewerAndEndsSearchEditing) {
    window.focusCanReturn = false;
    model->present(question("Question"));
    model->setSearchFieldFocused(true);
    const int searchReturns = model->searchFocusReturns();
    model->setDialog(std::nullopt);
    EXPECT_EQ(window.focusReturns, 1);
    EXPECT_EQ(window.viewerFocused, 1);
    EXPECT_FALSE(model->searchFieldFocused());
    EXPECT_EQ(model->searchFocusReturns(), searchReturns + 1);
    EXPECT_EQ(window.textEditingEnded, 1);

    // A model without a window still ends the search editing.
    model->setWindow(nullptr);
    model->present(question("Question"));
    model->setSearchFieldFocused(true);
    model->setDialog(std::nullopt);
    EXPECT_FALSE(model->searchFieldFocused());
}

}  // namespace
}  // namespace glimra
