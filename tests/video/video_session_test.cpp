/*
 * Drives a VideoSession over a fake player and a manual clock, so the session's ticks come only
 * when a test advances the clock. The fixture gives the session chosen facts about its file; these
 * are read in the background and stay unknown until settleFacts() has run, so tests of limits and
 * sound call it first. What the session asks of the player shows in the fake's fields and its log.
 * The last test needs no session: it checks the rule for starting muted, which depends on stored
 * preferences and on a note kept for the run.
 */
#include "video/video_session.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/fake_video_player.h"
#include "support/manual_clock.h"
#include "support/test_preferences.h"
#include "video/video_preferences.h"
#include "support/background_work_settle.h"

// gtest finds these by argument-dependent lookup, so they stand in the global namespace with the
// Qt types; inside glimra a failed comparison would not find them.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace glimra {
namespace {

using Hold = VideoSession::Hold;

class VideoSessionTest : public ::testing::Test {
protected:
    // A session over a fake player, with the given facts of its file.
    void make(bool muted = false, std::optional<double> duration = 10.0, bool hasAudio = true) {
        // The session takes ownership of the fake, so its address is kept before the move. The
        // pointer is good as long as that session lives, and a further make() points it at the new
        // fake.
        auto owned = std::make_unique<FakeVideoPlayer>();
        player = owned.get();
        VideoSession::Services services;
        services.clock = &clock;
        services.preferences = &preferences.preferences();
        // Captured by value: the reads run in the background and can outlast this call, whose
        // parameters would be gone by then.
        services.duration = [duration](const QString&) { return duration; };
        services.hasAudio = [hasAudio](const QString&) { return hasAudio; };
        session = std::make_unique<VideoSession>(QStringLiteral("/v.mp4"), muted, std::move(owned), services);
    }
    // Lets the facts read in the background arrive.
    void settleFacts() {
        // First the reads must end, then their results, which wait for this thread's event loop,
        // are delivered. The other way round the events could be processed before there are any.
        EXPECT_TRUE(test::waitForBackgroundWork());
        QCoreApplication::processEvents();
    }

    test::ManualClock clock;
    test::TestPreferences preferences;
    FakeVideoPlayer* player = nullptr;
    // Declared last so that it is destroyed first, while the clock and the preferences it points
    // to still exist.
    std::unique_ptr<VideoSession> session;
};

TEST_F(VideoSessionTest, HoldsPauseAndOnlyAPlayingVideoPlaysOnAfterTheLastRelease) {
    make();
    session->play();
    // The session pauses the player but remembers that it was playing; that memory is what
    // heldWhilePlaying() reports and what the last release acts on.
    session->setHold(Hold::inactive, true);
    EXPECT_FALSE(player->playing);
    EXPECT_TRUE(session->heldWhilePlaying());
    session->setHold(Hold::slideshowPaused, true);
    session->setHold(Hold::inactive, false);
    EXPECT_FALSE(player->playing);  // one hold left
    session->setHold(Hold::slideshowPaused, false);
    EXPECT_TRUE(player->playing);
    EXPECT_FALSE(session->heldWhilePlaying());

    // A paused video stays paused; releasing an absent hold does nothing.
    player->pause();
    // The pause above went straight to the player, so the hold finds nothing playing and has
    // nothing to resume.
    session->setHold(Hold::inactive, true);
    session->setHold(Hold::inactive, false);
    session->setHold(Hold::slideshowPaused, false);
    EXPECT_FALSE(player->playing);
}

TEST_F(VideoSessionTest, PlayWhileHeldWaitsForTheReleaseAndAfterTheEndStartsOver) {
    make();
    session->setHold(Hold::inactive, true);
    session->play();
    EXPECT_FALSE(player->playing);
    session->setHold(Hold::inactive, false);
    EXPECT_TRUE(player->playing);

    int finished = 0;
    session->onFinished = [&finished] { finished += 1; };
    player->finish();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(session->reachedEnd());
    EXPECT_FALSE(session->isPlayingNow());
    player->log.clear();
    session->play();
    // The order counts: rewinding comes before playing. The extra parentheses keep the macro from
    // splitting its arguments at the comma inside the braces.
    EXPECT_EQ(player->log, (QStringList{"seek 0", "play"}));
    EXPECT_FALSE(session->reachedEnd());

    // A seek after the end clears it too: the next play goes on from there.
    player->finish();
    session->seek(4);
    player->log.clear();
    session->play();
    EXPECT_EQ(player->log, QStringList{"play"});
}

TEST_F(VideoSessionTest, TeardownLeavesAnEmptyShell) {
    make();
    int finished = 0, unmuted = 0;
    session->onFinished = [&finished] { finished += 1; };
    session->onUnmuted = [&unmuted] { unmuted += 1; };
    session->play();
    session->teardown();
    EXPECT_FALSE(player->playing);
    EXPECT_TRUE(player->unloaded);
    EXPECT_TRUE(session->isTornDown());
    EXPECT_FALSE(session->isPlayingNow());
    // Both callbacks are still set, yet neither the player's end nor an unmute may reach them once
    // the session is torn down.
    player->finish();
    session->play();
    session->setMuted(false);
    EXPECT_FALSE(player->playing);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(unmuted, 0);
    // Facts that arrive after the teardown are dropped.
    settleFacts();
    EXPECT_EQ(session->duration(), 0);
    EXPECT_TRUE(session->hasAudio());
}

TEST_F(VideoSessionTest, StartsPausedWithTheMuteStateAndTheStoredVolume) {
    const struct Case {
        const char* name;
        QVariant stored;
        double volume;
    } cases[] = {
        {"absent", QVariant(), 1.0},
        {"stored", 0.4, 0.4},
        {"above the range", 7.0, 1.0},
        {"below the range", -1.0, 0.0},
        {"not a number", QStringLiteral("loud"), 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored before make(), since the session takes the volume when it is built. Writing by
        // key lets a string stand where a number belongs; an invalid QVariant stands for no stored
        // value.
        preferences.store().setValue(prefs::videoVolume.key, c.stored);
        make(true);
        EXPECT_FALSE(player->playing);
        EXPECT_FALSE(session->isPlayingNow());
        EXPECT_TRUE(player->muted);
        EXPECT_TRUE(session->isMuted());
        // Numbers are brought into 0 to 1, so 7.0 gives 1.0 and -1.0 gives 0.0; a missing or
        // non-numeric value gives full volume.
        EXPECT_DOUBLE_EQ(player->volume, c.volume);
        EXPECT_DOUBLE_EQ(session->volume(), c.volume);
        // Sound is assumed until the tracks are known.
        EXPECT_TRUE(session->hasAudio());
        EXPECT_EQ(session->duration(), 0);
    }
}

TEST_F(VideoSessionTest, DurationAndSoundArriveOnceRead) {
    const struct Case {
        const char* name;
        std::optional<double> duration;
        bool hasAudio;
        double published;
    } cases[] = {
        {"readable", 12.5, true, 12.5},
        {"silent", 3.0, false, 3.0},
        {"unreadable", std::nullopt, false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make(false, c.duration, c.hasAudio);
        QSignalSpy durationChanges(session.get(), &VideoSession::durationChanged);
        settleFacts();
        EXPECT_DOUBLE_EQ(session->duration(), c.published);
        EXPECT_EQ(session->hasAudio(), c.hasAudio);
        EXPECT_EQ(durationChanges.size(), c.published > 0 ? 1 : 0);
    }
}

TEST_F(VideoSessionTest, SeeksLandInsideTheVideo) {
    make();
    // Before the duration is known a seek goes where it is asked (not below 0).
    const struct Case {
        double asked;
        double before;
        double after;
    } cases[] = {{4, 4, 4}, {12, 12, 10}, {-3, 0, 0}, {10, 10, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        session->seek(c.asked);
        // Asked for 12, the session reports 12 for now; in the second loop, with the duration of
        // 10 known, the same request gives 10.
        EXPECT_DOUBLE_EQ(session->currentTime(), c.before);
        EXPECT_EQ(player->log.last(), QStringLiteral("seek %1").arg(c.before));
    }
    settleFacts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        session->seek(c.asked);
        EXPECT_DOUBLE_EQ(session->currentTime(), c.after);
        EXPECT_EQ(player->log.last(), QStringLiteral("seek %1").arg(c.after));
    }
    const qsizetype calls = player->log.size();
    // NaN compares false with both limits and so could slip through a clamp; the seek is dropped
    // before it reaches the player.
    session->seek(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(player->log.size(), calls);
}

TEST_F(VideoSessionTest, VolumeZeroMutesAndMuteKeyRestoresFullVolume) {
    make(false);
    settleFacts();
    int unmuted = 0;
    session->onUnmuted = [&unmuted] { unmuted += 1; };

    session->setVolume(0.5);
    EXPECT_DOUBLE_EQ(player->volume, 0.5);
    EXPECT_DOUBLE_EQ(preferences->value(prefs::videoVolume), 0.5);

    // Dragging to 0 mutes without counting as an unmute.
    session->setVolume(0);
    EXPECT_TRUE(player->muted);
    EXPECT_TRUE(session->isMuted());
    EXPECT_EQ(preferences->stored(prefs::videoMuted), true);
    EXPECT_EQ(preferences->stored(prefs::videoVolume), 0.0);
    EXPECT_EQ(unmuted, 0);

    // M at volume 0: full volume, unmuted.
    session->toggleMute();
    // The earlier 0.5 is not brought back. Merely clearing the mute at volume 0 would leave the
    // video silent, so the volume goes to 1.
    EXPECT_DOUBLE_EQ(session->volume(), 1.0);
    EXPECT_FALSE(player->muted);
    EXPECT_FALSE(session->isMuted());
    EXPECT_EQ(preferences->stored(prefs::videoMuted), false);
    EXPECT_EQ(unmuted, 1);

    // M otherwise flips the mute and keeps the volume.
    session->toggleMute();
    EXPECT_TRUE(session->isMuted());
    EXPECT_DOUBLE_EQ(session->volume(), 1.0);
    session->toggleMute();
    EXPECT_FALSE(session->isMuted());
    EXPECT_EQ(unmuted, 2);

    // Raising the volume of a muted video unmutes it; odd values are tamed.
    session->setMuted(true);
    session->setVolume(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(session->volume(), 1.0);
    EXPECT_FALSE(session->isMuted());
    session->setVolume(-2);
    EXPECT_DOUBLE_EQ(session->volume(), 0.0);
}

TEST_F(VideoSessionTest, WithoutSoundTheVolumeAndMuteKeyChangeNothing) {
    make(true, 5.0, false);
    settleFacts();
    // This must end the test if it fails, because until the read arrives sound is assumed and the
    // calls below would act.
    ASSERT_FALSE(session->hasAudio());
    player->log.clear();
    session->toggleMute();
    session->setVolume(0.2);
    EXPECT_TRUE(player->log.isEmpty());
    EXPECT_TRUE(session->isMuted());
    EXPECT_DOUBLE_EQ(session->volume(), 1.0);
}

TEST_F(VideoSessionTest, TogglePlaybackPausesPlaysAndCancelsAWishWhileHeld) {
    make();
    session->togglePlayback();
    EXPECT_TRUE(player->playing);
    EXPECT_TRUE(session->isPlayingNow());
    session->togglePlayback();
    EXPECT_FALSE(player->playing);

    // Held while playing: a press cancels the wish, so the release leaves it paused.
    session->play();
    session->setHold(Hold::inactive, true);
    ASSERT_TRUE(session->heldWhilePlaying());
    // With a hold in place the toggle flips the wish and leaves the player alone, since playing
    // must not start before the release.
    session->togglePlayback();
    EXPECT_FALSE(session->heldWhilePlaying());
    session->setHold(Hold::inactive, false);
    EXPECT_FALSE(player->playing);

    // Held while paused: a press makes the wish, a second press cancels it.
    session->setHold(Hold::slideshowPaused, true);
    session->togglePlayback();
    EXPECT_TRUE(session->heldWhilePlaying());
    EXPECT_FALSE(player->playing);
    session->togglePlayback();
    EXPECT_FALSE(session->heldWhilePlaying());
    session->setHold(Hold::slideshowPaused, false);
    EXPECT_FALSE(player->playing);
}

TEST_F(VideoSessionTest, PositionIsPublishedTenTimesASecondWhilePlaying) {
    make();
    settleFacts();
    QSignalSpy times(session.get(), &VideoSession::currentTimeChanged);
    player->at = 1.0;
    clock.advance(1.0);
    EXPECT_EQ(times.size(), 0);  // paused: nothing follows the position

    session->play();
    player->at = 1.05;
    clock.advance(0.05);
    const qsizetype afterStart = times.size();
    player->at = 1.2;
    // The two steps of 0.05 add up to the first tick after play(), which reads 1.2.
    clock.advance(0.05);
    EXPECT_DOUBLE_EQ(session->currentTime(), 1.2);
    for (int i = 0; i < 10; ++i) {
        player->at = *player->at + 0.1;
        clock.advance(0.1);
    }
    // One tick at 1.2 and ten in the loop, the last at about 2.2, make 11.
    EXPECT_EQ(times.size(), afterStart + 11);
    // Never beyond the duration.
    player->at = 42.0;
    clock.advance(0.1);
    EXPECT_DOUBLE_EQ(session->currentTime(), 10.0);

    session->togglePlayback();
    const qsizetype paused = times.size();
    player->at = 3.0;
    clock.advance(1.0);
    EXPECT_EQ(times.size(), paused);
    // Pausing cancels the next tick, so an idle session leaves nothing on the clock.
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(VideoSessionTest, AnUnplayableFileEndsThePlaybackOnce) {
    make();
    int finished = 0;
    session->onFinished = [&finished] { finished += 1; };
    QSignalSpy failures(session.get(), &VideoSession::failedChanged);
    session->play();
    player->fail();
    EXPECT_TRUE(session->failed());
    EXPECT_FALSE(session->isPlayingNow());
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(finished, 1);
}

TEST(VideoPreferences, StartMutedRule) {
    test::TestPreferences preferences;
    const struct Case {
        const char* name;
        std::optional<bool> startMuted;
        std::optional<bool> lastMuted;
        bool unmutedThisRun;
        bool expected;
    } cases[] = {
        {"first launch", std::nullopt, std::nullopt, false, true},
        {"after an unmute, the last choice", std::nullopt, false, true, false},
        {"after an unmute, muted again", std::nullopt, true, true, true},
        {"start muted off", false, std::nullopt, false, false},
        {"start muted off, last muted", false, true, false, true},
    };
    DefaultsStore& store = preferences.store();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An invalid QVariant stands for a choice never made, which differs from a stored false:
        // with no choice at all a video starts muted.
        store.setValue(prefs::videoStartMuted.key, c.startMuted ? QVariant(*c.startMuted) : QVariant());
        store.setValue(prefs::videoMuted.key, c.lastMuted ? QVariant(*c.lastMuted) : QVariant());
        // The note of an unmute is kept outside the preferences and outlasts a case, so each case
        // begins without it.
        forgetVideoUnmutedThisLaunch();
        if (c.unmutedThisRun) noteVideoUnmuted();
        // Starting muted wins unless it is switched off or a video was unmuted in this run; then
        // the last mute state decides, and a missing one counts as not muted.
        EXPECT_EQ(videoStartsMuted(preferences), c.expected);
    }
    forgetVideoUnmutedThisLaunch();
}

}  // namespace
}  // namespace glimra
