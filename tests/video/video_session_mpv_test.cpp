// The session over a real mpv instance with null outputs, on clips made by
// ffmpeg. Waits are for mpv's reports, never for a fixed time.

#include "video/video_session.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/mpv_player.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"
#include "support/test_preferences.h"

namespace glimra {
namespace {

using Hold = VideoSession::Hold;
// An upper bound for slow machines; each wait returns as soon as its condition holds.
constexpr int kWaitMs = 20000;

class SessionWithMpvTest : public ::testing::Test {
protected:
    // Skipping or failing here leaves out the test body, but TearDown still runs, then with no
    // session to reset.
    void SetUp() override {
        if (!test::haveTool(QStringLiteral("ffmpeg"))) GTEST_SKIP() << "ffmpeg is needed to make the clips";
        clip = test::makeClip(dir, QStringLiteral("clip.mp4"), {QStringLiteral("red"), true, 1.0});
        ASSERT_FALSE(clip.isEmpty());
    }
    void TearDown() override {
        // The session owns the player, so it has to go before the instances and threads are
        // counted. This also catches a test that leaves mpv running.
        session.reset();
        EXPECT_EQ(MpvPlayer::liveInstances(), 0);
        EXPECT_TRUE(test::mpvThreads().isEmpty());
    }

    void start(const QString& path, bool muted) {
        MpvPlayer::Options options;
        options.audioOutput = QStringLiteral("null");
        auto owned = std::make_unique<MpvPlayer>(path, options);
        // Taken before the move, to ask mpv directly what it was told. The session owns the
        // player, so this pointer must not be used after teardown or reset.
        player = owned.get();
        VideoSession::Services services = VideoSession::Services::standard();
        // The test's own preferences replace the standard ones, so setting the volume here does
        // not go through the user's settings. The session gets their address, so they are declared
        // before it and outlive it.
        services.preferences = &preferences.preferences();
        session = std::make_unique<VideoSession>(path, muted, std::move(owned), services);
    }
    // Commands reach mpv with a delay, so the property is polled until it equals the value. Flags
    // read as 0 or 1.
    bool mpvSays(const char* property, double value) {
        return QTest::qWaitFor([&] { return player->mpvProperty(property) == value; }, kWaitMs);
    }

    test::TempDir dir;
    test::TestPreferences preferences;
    QString clip;
    MpvPlayer* player = nullptr;
    std::unique_ptr<VideoSession> session;
};

TEST_F(SessionWithMpvTest, PlaysHoldsResumesEndsAndStartsOver) {
    start(clip, true);
    EXPECT_TRUE(mpvSays("mute", 1));
    EXPECT_TRUE(mpvSays("pause", 1));
    // The duration is known after mpv has loaded the file. The clip is made one second long, and
    // the bounds leave room for encoding.
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->duration() > 0.9; }, kWaitMs));
    EXPECT_LT(session->duration(), 1.2);
    EXPECT_TRUE(session->hasAudio());

    int finished = 0;
    session->onFinished = [&finished] { finished += 1; };
    session->play();
    // The session answers at once from its own state, while mpv's pause flag follows later and
    // needs a wait.
    EXPECT_TRUE(session->isPlayingNow());
    EXPECT_TRUE(mpvSays("pause", 0));

    // A hold pauses mpv; its release plays on.
    session->setHold(Hold::inactive, true);
    // The hold stops playback without cancelling the wish to play, so releasing it needs no second
    // play().
    EXPECT_FALSE(session->isPlayingNow());
    EXPECT_TRUE(mpvSays("pause", 1));
    session->setHold(Hold::inactive, false);
    EXPECT_TRUE(session->isPlayingNow());
    EXPECT_TRUE(mpvSays("pause", 0));

    // The position moves while it plays, inside the duration.
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->currentTime() > 0.2; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, kWaitMs));
    EXPECT_TRUE(session->reachedEnd());
    EXPECT_FALSE(session->isPlayingNow());
    EXPECT_LE(session->currentTime(), session->duration());

    // Playing after the end starts from the beginning.
    session->play();
    // Read without a wait: the session shows the start at once instead of the old end position.
    // The second finish below shows that mpv really played again.
    EXPECT_EQ(session->currentTime(), 0.0);
    EXPECT_TRUE(session->isPlayingNow());
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished == 2; }, kWaitMs));
}

TEST_F(SessionWithMpvTest, TheLinearVolumeReachesMpvCubed) {
    start(clip, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->duration() > 0; }, kWaitMs));
    const struct Case {
        double volume;
        // mpv cubes its volume to get the gain, so the session sends 100 times the cube root:
        // 0.125 gives 50 and 0.512 gives 80. Volume 0 also mutes, and the case after it checks
        // that sound comes back.
        double mpvVolume;
        double mpvMute;
    } cases[] = {{1.0, 100, 0}, {0.125, 50, 0}, {0.001, 10, 0}, {0, 0, 1}, {0.512, 80, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        session->setVolume(c.volume);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const auto volume = player->mpvProperty("volume");
                // The cube root may be off by rounding, so this check has a tolerance where
                // mpvSays compares exactly.
                return volume && std::abs(*volume - c.mpvVolume) < 1e-9;
            },
            kWaitMs));
        EXPECT_TRUE(mpvSays("mute", c.mpvMute));
    }
    // The mute key after volume 0 gives full volume with sound.
    session->setVolume(0);
    EXPECT_TRUE(mpvSays("mute", 1));
    session->toggleMute();
    EXPECT_TRUE(mpvSays("volume", 100));
    EXPECT_TRUE(mpvSays("mute", 0));
}

TEST_F(SessionWithMpvTest, ASilentVideoIgnoresTheMuteKey) {
    const QString silent =
        test::makeClip(dir, QStringLiteral("silent.mp4"), {QStringLiteral("blue"), false, 0.5});
    ASSERT_FALSE(silent.isEmpty());
    start(silent, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session->hasAudio(); }, kWaitMs));
    session->toggleMute();
    // On a clip with sound 0.3 would reach mpv as about 67; here its volume stays at 100.
    session->setVolume(0.3);
    EXPECT_TRUE(session->isMuted());
    EXPECT_TRUE(mpvSays("mute", 1));
    EXPECT_TRUE(mpvSays("volume", 100));
}

TEST_F(SessionWithMpvTest, TeardownStopsMpvAndLeavesAnEmptyShell) {
    start(clip, false);
    session->play();
    // Makes sure mpv threads exist first, or finding none after teardown would prove nothing.
    EXPECT_TRUE(QTest::qWaitFor([] { return !test::mpvThreads().isEmpty(); }, kWaitMs));
    session->teardown();
    // Checked without a wait, so teardown has to return after mpv has ended, not merely ask it to
    // stop.
    EXPECT_EQ(MpvPlayer::liveInstances(), 0);
    EXPECT_TRUE(test::mpvThreads().isEmpty());
    EXPECT_FALSE(session->isPlayingNow());
    // The player is gone, so these calls must do nothing and leave the session not playing.
    session->play();
    session->togglePlayback();
    session->seek(0.5);
    EXPECT_FALSE(session->isPlayingNow());
}

}  // namespace
}  // namespace glimra
