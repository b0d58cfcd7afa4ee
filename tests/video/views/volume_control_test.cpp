// The volume control over a session on the fake player: its symbol and spoken
// value, the pill that opens with the pointer or focus and closes 350 ms later,
// the slider, scrolling and the accessibility actions.

#include "video/views/volume_control.h"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/shared/bar_button.h"
#include "ui/shared/bar_icon.h"
#include "video_bar_test_support.h"

namespace glimra {
namespace {

constexpr int kWaitMs = 5000;

// Counts the wheel events that reach a widget.
class WheelSpy : public QObject {
public:
    explicit WheelSpy(QObject* target) { target->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Wheel) count += 1;
        return false;
    }
};

TEST(VolumeTexts, SymbolAndSpokenValueFollowMuteAndVolume) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct Case {
        bool muted;
        double volume;
        const char* symbol;
        const char* spoken;  // of the volume as heard
    } cases[] = {
        {true, 0.8, "speaker.slash.fill", "0 percent"},
        {false, 0.0, "speaker.slash.fill", "0 percent"},
        {false, 0.2, "speaker.wave.1.fill", "20 percent"},
        {false, 0.5, "speaker.wave.2.fill", "50 percent"},
        {false, 0.66, "speaker.wave.2.fill", "66 percent"},
        {false, 0.67, "speaker.wave.3.fill", "67 percent"},
        {false, 1.0, "speaker.wave.3.fill", "100 percent"},
        {false, 0.005, "speaker.wave.1.fill", "1 percent"},  // half away from zero
        {false, 0.004, "speaker.wave.1.fill", "0 percent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        EXPECT_EQ(volumeSymbol(c.muted, c.volume), QLatin1String(c.symbol));
        EXPECT_EQ(volumePercentText(c.muted ? 0 : c.volume), QLatin1String(c.spoken));
    }
    EXPECT_EQ(volumePercentText(nan), QStringLiteral("100 percent"));
    EXPECT_EQ(volumePercentText(1.5), QStringLiteral("100 percent"));
    EXPECT_EQ(volumePercentText(-0.3), QStringLiteral("0 percent"));
}

class VolumeControlTest : public ::testing::Test {
protected:
    void make(bool muted = false, bool hasAudio = true) {
        fake = std::make_unique<test::FakeSession>(muted, 10.0, hasAudio);
        window = std::make_unique<QWidget>();
        window->resize(300, 60);
        // The window's first keyboard stop, before the control.
        field = new QLineEdit(window.get());
        field->setGeometry(200, 10, 80, 30);
        // A neighbour where the open pill lies, as the elapsed time does in the bar.
        neighbour = new QLabel(QStringLiteral("0:00"), window.get());
        neighbour->setGeometry(50, 10, 100, 32);
        VideoBarServices services;
        services.clock = &fake->clock;
        services.appearance = &appearance;
        control = new VolumeControl(fake->session.get(), window.get(), services);
        control->move(10, 10);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (!hasAudio) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !fake->session->hasAudio(); }, kWaitMs));
        }
    }
    VideoSession* session() const { return fake->session.get(); }
    void pointer(QWidget* target, bool entering) {
        if (entering) {
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), target->mapToGlobal(QPointF(1, 1)));
            QCoreApplication::sendEvent(target, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(target, &leave);
        }
    }
    // Scrolls at a point of the window, as the window system delivers it to the
    // widget under the pointer; true when that widget got the scroll.
    bool scroll(QPoint at, QPoint pixels, QPoint angle = {}) {
        QWidget* target = window->childAt(at);
        if (!target) target = window.get();
        WheelSpy spy(target);
        const QPointF local = target->mapFrom(window.get(), QPointF(at));
        QWheelEvent wheel(local, target->mapToGlobal(local), pixels, angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
        return spy.count > 0;
    }

    Appearance appearance{test::stillTraits()};
    std::unique_ptr<test::FakeSession> fake;
    std::unique_ptr<QWidget> window;
    QLabel* neighbour = nullptr;
    QLineEdit* field = nullptr;
    VolumeControl* control = nullptr;
};

TEST_F(VolumeControlTest, MutedAtPointEightShowsSilenceAndUnmutesAtPointEight) {
    make(true);
    session()->setVolume(0.8);  // which unmutes
    session()->setMuted(true);
    EXPECT_EQ(control->muteIcon()->symbol(), QStringLiteral("speaker.slash.fill"));
    EXPECT_EQ(control->volumeSlider()->value(), 0);
    EXPECT_EQ(control->muteButton()->toolTip(), QStringLiteral("Unmute (M)"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("0 percent"));

    control->muteButton()->click();
    EXPECT_FALSE(session()->isMuted());
    EXPECT_DOUBLE_EQ(session()->volume(), 0.8);
    EXPECT_FALSE(fake->player->muted);
    EXPECT_EQ(control->muteIcon()->symbol(), QStringLiteral("speaker.wave.3.fill"));
    EXPECT_EQ(control->volumeSlider()->value(), 800);
    EXPECT_EQ(control->muteButton()->toolTip(), QStringLiteral("Mute (M)"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("80 percent"));
}

TEST_F(VolumeControlTest, TheSliderSetsTheLinearVolumeAndSilenceMutes) {
    make();
    control->volumeSlider()->setValue(250);
    EXPECT_DOUBLE_EQ(session()->volume(), 0.25);
    // The player gets the linear gain; mpv's cubic scale is the player's business.
    EXPECT_DOUBLE_EQ(fake->player->volume, 0.25);
    EXPECT_EQ(control->muteIcon()->symbol(), QStringLiteral("speaker.wave.1.fill"));

    control->volumeSlider()->setValue(0);
    EXPECT_TRUE(session()->isMuted());
    EXPECT_EQ(control->muteIcon()->symbol(), QStringLiteral("speaker.slash.fill"));
    // Unmuting from silence comes back at full volume.
    control->muteButton()->click();
    EXPECT_FALSE(session()->isMuted());
    EXPECT_DOUBLE_EQ(session()->volume(), 1.0);
    EXPECT_EQ(control->volumeSlider()->value(), 1000);
}

TEST_F(VolumeControlTest, PillOpensWithThePointerAndClosesAFractionOfASecondAfterItLeaves) {
    make();
    const QPoint overPill = neighbour->geometry().center();
    EXPECT_FALSE(control->isExpanded());
    // Closed, the pill lets the pointer through to what lies under it.
    EXPECT_EQ(window->childAt(overPill), neighbour);

    QSignalSpy changes(control, &VolumeControl::expandedChanged);
    pointer(control->muteButton(), true);
    EXPECT_TRUE(control->isExpanded());
    EXPECT_EQ(changes.size(), 1);
    EXPECT_DOUBLE_EQ(control->pill()->graphicsEffect()->property("opacity").toDouble(), 1.0);
    // Open, it lies above its neighbour and takes the pointer, under the button.
    EXPECT_EQ(window->childAt(overPill), control->volumeSlider());
    EXPECT_EQ(window->childAt(control->geometry().center()), control->muteButton());

    // From the button over to the pill: it stays open all the way.
    pointer(control->muteButton(), false);
    EXPECT_TRUE(control->isExpanded());
    EXPECT_TRUE(control->isLingering());
    pointer(control->pill(), true);
    EXPECT_FALSE(control->isLingering());
    fake->clock.advance(1.0);
    EXPECT_TRUE(control->isExpanded());

    // Leaving the pill: open for 350 ms more, unless the pointer comes back.
    pointer(control->pill(), false);
    fake->clock.advance(0.3);
    EXPECT_TRUE(control->isExpanded());
    pointer(control->muteButton(), true);
    fake->clock.advance(1.0);
    EXPECT_TRUE(control->isExpanded());
    pointer(control->muteButton(), false);
    fake->clock.advance(0.34);
    EXPECT_TRUE(control->isExpanded());
    fake->clock.advance(0.02);
    EXPECT_FALSE(control->isExpanded());
    EXPECT_EQ(changes.size(), 2);
    EXPECT_DOUBLE_EQ(control->pill()->graphicsEffect()->property("opacity").toDouble(), 0.0);
    EXPECT_EQ(window->childAt(overPill), neighbour);
}

TEST_F(VolumeControlTest, KeyboardFocusOnTheButtonHoldsThePillOpen) {
    make();
    EXPECT_EQ(control->muteButton()->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(control->volumeSlider()->focusPolicy(), Qt::NoFocus);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The window's first focus does not open the pill; Tab onto the button does.
    field->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_FALSE(control->isExpanded());
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(control->muteButton()->hasFocus());
    EXPECT_TRUE(control->isExpanded());
    EXPECT_TRUE(control->muteButton()->isFocused());  // the focus ring
    fake->clock.advance(2.0);
    EXPECT_TRUE(control->isExpanded());

    // Space presses the focused button.
    QTest::keyClick(control->muteButton(), Qt::Key_Space);
    EXPECT_TRUE(session()->isMuted());

    control->muteButton()->clearFocus();
    EXPECT_TRUE(control->isExpanded());
    fake->clock.advance(VolumeControl::kCollapseDelay);
    EXPECT_FALSE(control->isExpanded());
}

TEST_F(VolumeControlTest, AVideoWithoutSoundKeepsTheButtonOffAndThePillClosed) {
    make(false, false);
    EXPECT_FALSE(control->muteButton()->isEnabled());
    EXPECT_EQ(control->muteButton()->toolTip(), QStringLiteral("This video has no sound"));
    pointer(control->muteButton(), true);
    EXPECT_FALSE(control->isExpanded());
    // Scrolling over it changes nothing either.
    scroll(control->geometry().center(), QPoint(0, 5));
    EXPECT_DOUBLE_EQ(session()->volume(), 1.0);
    // The icon still follows the mute state.
    session()->setMuted(true);
    EXPECT_EQ(control->muteIcon()->symbol(), QStringLiteral("speaker.slash.fill"));
}

TEST_F(VolumeControlTest, VerticalScrollingOverTheControlStepsTheVolume) {
    make();
    QApplication::setWheelScrollLines(3);
    session()->setVolume(0.5);
    const QPoint overButton = control->geometry().center();
    const QPoint overNeighbour = neighbour->geometry().center();

    EXPECT_FALSE(scroll(overButton, QPoint(0, 5)));
    EXPECT_NEAR(session()->volume(), 0.55, 1e-9);
    EXPECT_FALSE(scroll(overButton, QPoint(0, -5)));
    EXPECT_NEAR(session()->volume(), 0.50, 1e-9);
    // A wheel notch scrolls three lines: three steps.
    EXPECT_FALSE(scroll(overButton, {}, QPoint(0, 120)));
    EXPECT_NEAR(session()->volume(), 0.53, 1e-9);
    // Sideways scrolling is not a volume step: it passes on.
    EXPECT_TRUE(scroll(overButton, QPoint(7, 0)));
    EXPECT_NEAR(session()->volume(), 0.53, 1e-9);

    // Closed, only the button's own square takes scrolling; elsewhere it passes on.
    EXPECT_TRUE(scroll(overNeighbour, QPoint(0, 5)));
    EXPECT_NEAR(session()->volume(), 0.53, 1e-9);
    // Open, the scroll area reaches over the pill.
    pointer(control->muteButton(), true);
    EXPECT_FALSE(scroll(overNeighbour, QPoint(0, 5)));
    EXPECT_NEAR(session()->volume(), 0.58, 1e-9);
    // Clamped at the top.
    EXPECT_FALSE(scroll(overButton, QPoint(0, 500)));
    EXPECT_DOUBLE_EQ(session()->volume(), 1.0);

    // Gone from the window, it watches no more.
    window->hide();
    EXPECT_FALSE(control->scrollCatcher()->isMonitoring());
}

TEST_F(VolumeControlTest, AssistiveTechnologySeesOneVolumeElementWithItsActions) {
    make();
    session()->setVolume(0.5);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Volume"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("50 percent"));
    EXPECT_EQ(accessible->childCount(), 0);
    // What the desktop's accessibility bus carries: the words as the
    // description, and a number that counts percent, never a bare 0.5.
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("50 percent"));
    QAccessibleValueInterface* value = accessible->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue(), QVariant(50));
    EXPECT_EQ(value->minimumValue(), QVariant(0));
    EXPECT_EQ(value->maximumValue(), QVariant(100));
    EXPECT_EQ(value->minimumStepSize(), QVariant(10));
    value->setCurrentValue(97);
    EXPECT_NEAR(session()->volume(), 0.97, 1e-9);
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("97 percent"));
    value->setCurrentValue(50);

    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_NEAR(session()->volume(), 0.6, 1e-9);
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_NEAR(session()->volume(), 0.4, 1e-9);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(session()->isMuted());
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("0 percent"));

    // The pill and the scroll area stay out of the tree, and so does the
    // pill's own slider, which a screen reader's bridge would otherwise list
    // under the pill.
    QAccessibleInterface* pill = QAccessible::queryAccessibleInterface(control->pill());
    ASSERT_NE(pill, nullptr);
    EXPECT_TRUE(pill->state().invisible);
    EXPECT_EQ(pill->childCount(), 0);
    QAccessibleInterface* pillSlider = QAccessible::queryAccessibleInterface(control->volumeSlider());
    ASSERT_NE(pillSlider, nullptr);
    EXPECT_TRUE(pillSlider->state().invisible);
    EXPECT_EQ(pillSlider->valueInterface(), nullptr);
}

}  // namespace
}  // namespace glimra
