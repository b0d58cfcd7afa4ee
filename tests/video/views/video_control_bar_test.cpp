// The video control bar over a session on the fake player: play and pause, the
// times, and the position slider before the duration is known, while it plays
// and while the user drags it.

#include "video/views/video_control_bar.h"

#include <QAccessible>
#include <QLabel>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/shared/bar_button.h"
#include "ui/shared/bar_icon.h"
#include "platform/text_helpers.h"
#include "video_bar_test_support.h"

namespace glimra {
namespace {

// Real milliseconds, for the window and the background reads, which the manual clock does not
// drive.
constexpr int kWaitMs = 5000;

class VideoControlBarTest : public ::testing::Test {
protected:
    // An ASSERT here ends only make(), not the test that called it. The facts are awaited because
    // the bar's range and labels depend on them; with no duration there is nothing to wait for.
    void make(std::optional<double> duration = 10.0) {
        fake = std::make_unique<test::FakeSession>(false, duration);
        VideoBarServices services;
        services.clock = &fake->clock;
        services.appearance = &appearance;
        bar = std::make_unique<VideoControlBar>(fake->session.get(), nullptr, services);
        bar->resize(bar->maximumWidth(), bar->sizeHint().height());
        bar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
        if (duration) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return fake->factsKnown(duration); }, kWaitMs));
        }
    }
    VideoSession* session() const { return fake->session.get(); }
    PositionSlider* slider() const { return bar->positionSlider(); }
    // Asks the style where it draws the handle instead of working it out. initFrom() fills in only
    // what all widgets share, so the slider's range and position are copied by hand; without them
    // the style would place the handle for another range.
    QPoint handleCentre() const {
        QStyleOptionSlider option;
        option.initFrom(slider());
        option.orientation = Qt::Horizontal;
        option.minimum = slider()->minimum();
        option.maximum = slider()->maximum();
        option.sliderPosition = slider()->sliderPosition();
        option.sliderValue = slider()->value();
        return slider()->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider()).center();
    }
    // Leaves out play and pause, so tests can count seeks whatever else the player was told.
    QStringList seeks() const { return fake->player->log.filter(QStringLiteral("seek")); }

    Appearance appearance{test::stillTraits()};
    std::unique_ptr<test::FakeSession> fake;
    // At the end of a test the members go in reverse order: the bar before the session it shows,
    // and both before the appearance.
    std::unique_ptr<VideoControlBar> bar;
};

TEST_F(VideoControlBarTest, LaysOutItsControlsOnACapsuleAtMost440Wide) {
    make();
    EXPECT_EQ(bar->maximumWidth(), 440);
    EXPECT_LE(bar->width(), 440);
    const int y = bar->height() / 2;
    // Left to right: play, volume, elapsed time, position, duration.
    const QWidget* order[] = {bar->playButton(), bar->volumeControl(), bar->elapsedLabel(), slider(),
                              bar->durationLabel()};
    for (int i = 1; i < 5; ++i) EXPECT_LT(order[i - 1]->geometry().right(), order[i]->geometry().left());
    EXPECT_EQ(bar->playButton()->size(), QSize(32, 32));
    EXPECT_EQ(bar->volumeControl()->size(), QSize(32, 32));
    EXPECT_GE(bar->elapsedLabel()->width(), 36);
    EXPECT_GE(bar->durationLabel()->width(), 36);
    EXPECT_TRUE(bar->elapsedLabel()->alignment() & Qt::AlignRight);
    EXPECT_TRUE(bar->durationLabel()->alignment() & Qt::AlignLeft);
    // childAt() gives the child visible under the point, so nothing else in the bar may cover the
    // button at mid-height.
    EXPECT_EQ(bar->childAt(bar->playButton()->geometry().center().x(), y), bar->playButton());
    // Only the mute button is a keyboard stop.
    EXPECT_EQ(bar->playButton()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(slider()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(slider()->accessibleName(), QStringLiteral("Position"));
}

TEST_F(VideoControlBarTest, PlayButtonFollowsThePlayingState) {
    make();
    EXPECT_EQ(bar->playIcon()->symbol(), QStringLiteral("play.fill"));
    EXPECT_EQ(bar->playButton()->toolTip(), QStringLiteral("Play (Space)"));
    EXPECT_EQ(bar->playButton()->accessibleName(), QStringLiteral("Play"));

    bar->playButton()->click();
    EXPECT_TRUE(fake->player->isPlaying());
    EXPECT_EQ(bar->playIcon()->symbol(), QStringLiteral("pause.fill"));
    EXPECT_EQ(bar->playButton()->toolTip(), QStringLiteral("Pause (Space)"));
    EXPECT_EQ(bar->playButton()->accessibleName(), QStringLiteral("Pause"));

    // The player stopping by itself (the end) shows Play again.
    fake->player->finish();
    EXPECT_EQ(bar->playIcon()->symbol(), QStringLiteral("play.fill"));
    bar->playButton()->click();
    // Only the last two calls matter: after the end the session rewinds before it plays.
    EXPECT_EQ(fake->player->log.mid(fake->player->log.size() - 2), QStringList({"seek 0", "play"}));
}

TEST_F(VideoControlBarTest, BeforeTheDurationIsKnownTheSliderIsOffAndSpansATenthOfASecond) {
    make(std::nullopt);
    EXPECT_FALSE(slider()->isEnabled());
    EXPECT_EQ(slider()->minimum(), 0);
    EXPECT_EQ(slider()->maximum(), 100);  // milliseconds
    EXPECT_EQ(bar->elapsedLabel()->text(), QStringLiteral("0:00"));
    EXPECT_EQ(bar->durationLabel()->text(), QStringLiteral("0:00"));
}

TEST_F(VideoControlBarTest, TimesAndSliderFollowThePlayingPosition) {
    make(3725.0);
    EXPECT_TRUE(slider()->isEnabled());
    // The slider counts milliseconds: 1 h 2 min 5 s is 3600 + 120 + 5 = 3725 s, so 3725000.
    EXPECT_EQ(slider()->maximum(), 3725000);
    EXPECT_EQ(bar->durationLabel()->text(), QStringLiteral("1:02:05"));

    bar->playButton()->click();
    fake->player->at = 65.4;
    // One tick makes the session read the new position. The label rounds 65.4 s to 1:05, while the
    // slider keeps the fraction as 65400.
    fake->clock.advance(VideoSession::kTimeUpdateSeconds);
    EXPECT_EQ(bar->elapsedLabel()->text(), QStringLiteral("1:05"));
    EXPECT_EQ(slider()->value(), 65400);
    // Moving the bar along seeks nothing.
    EXPECT_TRUE(seeks().isEmpty());
}

// A screen reader hears the position as the bar shows it, in times and whole
// seconds, never the slider's milliseconds; setting it seeks.
TEST_F(VideoControlBarTest, AScreenReaderHearsThePositionAsTimes) {
    make(70.0);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(slider());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Slider);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Position"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("0:00 of 1:10"));
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("0:00 of 1:10"));
    QAccessibleValueInterface* value = accessible->valueInterface();
    ASSERT_NE(value, nullptr);
    // An int 0, as the interface speaks in whole seconds: the maximum is 70, where the slider
    // itself has 70000.
    EXPECT_EQ(value->currentValue(), QVariant(0));
    EXPECT_EQ(value->maximumValue(), QVariant(70));

    bar->playButton()->click();
    fake->player->at = 65.4;
    fake->clock.advance(VideoSession::kTimeUpdateSeconds);
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("1:05 of 1:10"));
    EXPECT_EQ(value->currentValue(), QVariant(65));

    // Also in seconds: 12 must arrive as seek 12, so the value is not taken for the slider's
    // milliseconds.
    value->setCurrentValue(12);
    EXPECT_EQ(seeks(), QStringList{QStringLiteral("seek 12")});
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("0:12 of 1:10"));

    // Before the duration is known, the elapsed time alone.
    make(std::nullopt);
    // Asked for anew, because the second make() built another bar and the earlier interface
    // belonged to the old slider.
    accessible = QAccessible::queryAccessibleInterface(slider());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("0:00"));
}

TEST_F(VideoControlBarTest, DraggingShowsTheDraggedTimeSeeksOnEveryChangeAndGivesTheLabelBack) {
    make();
    session()->seek(2.0);
    fake->player->log.clear();
    ASSERT_EQ(slider()->value(), 2000);

    const QPoint start = handleCentre();
    QTest::mousePress(slider(), Qt::LeftButton, {}, start);
    EXPECT_TRUE(bar->isScrubbing());
    EXPECT_DOUBLE_EQ(bar->scrubValue(), 2.0);
    // A tenth of the width less 20, for a video of 10 s; the whole-number division rounds it down,
    // so distances are approximate.
    const int pixelsPerSecond = (slider()->width() - 20) / 10;
    QTest::mouseMove(slider(), start + QPoint(pixelsPerSecond * 3, 0));
    QTest::mouseMove(slider(), start + QPoint(pixelsPerSecond * 5, 0));
    // One seek for each move and none for the press, which took the handle where it stood.
    EXPECT_EQ(seeks().size(), 2);
    // From 2 s a move worth 5 s ends near 7; the bound leaves room for the rounding.
    EXPECT_GT(bar->scrubValue(), 5.0);
    EXPECT_EQ(bar->elapsedLabel()->text(), durationText(bar->scrubValue()));

    // While dragging, the playing position does not pull the label or the slider back.
    fake->player->at = 2.5;
    // Playing makes the session tick, which would move the label to the position 2.5 if the drag
    // did not have precedence.
    bar->playButton()->click();
    fake->clock.advance(VideoSession::kTimeUpdateSeconds);
    EXPECT_EQ(bar->elapsedLabel()->text(), durationText(bar->scrubValue()));
    EXPECT_EQ(slider()->value(), int(bar->scrubValue() * 1000));

    QTest::mouseRelease(slider(), Qt::LeftButton, {}, start + QPoint(pixelsPerSecond * 5, 0));
    EXPECT_FALSE(bar->isScrubbing());
    fake->clock.advance(VideoSession::kTimeUpdateSeconds);
    // The drag is over, so the tick shows the player's position again: 2.5 rounds up to 0:03 and
    // the slider stands at 2500.
    EXPECT_EQ(bar->elapsedLabel()->text(), QStringLiteral("0:03"));
    EXPECT_EQ(slider()->value(), 2500);
}

TEST_F(VideoControlBarTest, APressBesideTheHandleJumpsThereAndSeeks) {
    make();
    const QRect groove = slider()->rect();
    // Two pixels from the right end of a 10 s slider lies past 9 s. The press must go there in one
    // seek; moving by a page step, as a plain QSlider commonly does, would stop short.
    QTest::mouseClick(slider(), Qt::LeftButton, {}, QPoint(groove.right() - 2, groove.center().y()));
    ASSERT_EQ(seeks().size(), 1);
    EXPECT_GT(session()->currentTime(), 9.0);
    EXPECT_FALSE(bar->isScrubbing());
    EXPECT_EQ(bar->elapsedLabel()->text(), durationText(session()->currentTime()));
}

}  // namespace
}  // namespace glimra
