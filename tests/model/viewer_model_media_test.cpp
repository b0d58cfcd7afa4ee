// What kind of media the current file is, and the start of a shown video under
// the delay, autoplay, start-muted and hold rules.

#include <QSignalSpy>

#include "model_test_support.h"
#include "platform/defaults_store.h"
#include "platform/mpv_player.h"
#include "support/video_clips.h"
#include "video/video_preferences.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;
using Hold = VideoSession::Hold;

// Starts each test with no unmute on record and with any path reported as available, so names such
// as /p/a.jpg need no file on disk. Tests that replace a service do so before open(), which builds
// the model.
class MediaTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The unmute mark is reached through free functions and does not belong to the model, so
        // one left behind by an earlier test in the same process would change how the first video
        // here starts.
        forgetVideoUnmutedThisLaunch();
        services.fileAvailability = [](const QString&) { return FileAvailability::available; };
    }
    void TearDown() override {
        // Without this the model would last until the fixture's members are destroyed, which is
        // after the base class has taken down what the model works with.
        model.reset();
        forgetVideoUnmutedThisLaunch();
        ModelTest::TearDown();
    }

    // A model listing the files, the first current.
    void open(const QStringList& files, int index = 0) {
        // A second call replaces the model of the first, so a test that loops over cases gets a
        // new model, and with it no old session, for each row.
        model = makeModel();
        Access::setListQuietly(*model, files, index);
    }
    // Null while there is no video session. The cast holds only with the fake player of the base
    // fixture; MediaWithMpvTest makes real MpvPlayer objects, so its tests must not call this.
    FakeVideoPlayer* player() const {
        return model->videoSession() ? static_cast<FakeVideoPlayer*>(model->videoSession()->player()) : nullptr;
    }

    std::unique_ptr<ViewerModel> model;
};

// Each row is read twice: straight after select(), when the kind is a first guess, and after
// drain(), when the file has been probed. A GIF therefore counts as a photo until its frames are
// known, and a video has the duration 0 until its probe answers.
TEST_F(MediaTest, KindsOfPhotosAnimatedImagesAndVideos) {
    if (!test::haveTool(QStringLiteral("convert"))) GTEST_SKIP() << "ImageMagick makes the GIF files";
    test::TempDir dir;
    const QString photo = dir.writeImage("photo.jpg", 8, 8);
    const QString animated = dir.file("animated.gif");
    const QString still = dir.file("still.gif");
    // The delay is given in hundredths of a second, so three frames of 20 make 3 x 0.2 s = 0.6 s,
    // the duration the table expects.
    ASSERT_EQ(test::runTool("convert", {"-delay", "20", "-size", "8x8", "xc:red", "xc:blue", "xc:green", animated}), 0);
    ASSERT_EQ(test::runTool("convert", {"-size", "8x8", "xc:red", still}), 0);
    // No clip is written to this path, so the kind has to come from the extension, here in upper
    // case.
    const QString video = dir.file("clip.MOV");
    // A duration is given for this one path, so a probe started for another file would leave the
    // last row at 0 instead of 7.5.
    services.videoDuration = [video](const QString& path) {
        return path == video ? std::optional<double>(7.5) : std::nullopt;
    };
    open({photo, animated, still, video});

    const struct Case {
        const char* name;
        int index;
        MediaInfo atOnce;
        MediaInfo settled;
    } cases[] = {
        {"photo", 0, {MediaKind::photo, 1, 0}, {MediaKind::photo, 1, 0}},
        {"animated image", 1, {MediaKind::photo, 1, 0}, {MediaKind::animated, 3, 0.6}},
        {"one-frame GIF", 2, {MediaKind::photo, 1, 0}, {MediaKind::photo, 1, 0}},
        {"video, by its extension", 3, {MediaKind::video, 1, 0}, {MediaKind::video, 1, 7.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model->select(c.index);
        EXPECT_EQ(model->currentMedia(), c.atOnce);
        drain();
        EXPECT_EQ(model->currentMedia().kind, c.settled.kind);
        EXPECT_EQ(model->currentMedia().frameCount, c.settled.frameCount);
        // The duration of a GIF is summed from fractions that binary floating point cannot hold
        // exactly, hence the tolerance.
        EXPECT_NEAR(model->currentMedia().duration, c.settled.duration, 1e-6);
    }
}

// Both probes answer with values that no photo has. A late answer applied to the wrong file would
// show as 4 frames or as 9 seconds on b.jpg.
TEST_F(MediaTest, FactsOfAFileNoLongerShownAreDropped) {
    services.readAnimationFacts = [](const QString&) { return MediaInfo{MediaKind::animated, 4, 2.0}; };
    services.videoDuration = [](const QString&) { return std::optional<double>(9.0); };
    open({"/p/a.gif", "/p/b.jpg", "/p/c.mp4"});
    model->step(+1);  // away before the facts of a.gif arrive
    drain();
    EXPECT_EQ(model->currentMedia(), (MediaInfo{MediaKind::photo, 1, 0}));
    model->step(+1);
    model->step(-1);  // away from the video before its duration arrives
    drain();
    EXPECT_EQ(model->currentMedia(), (MediaInfo{MediaKind::photo, 1, 0}));
    // Selecting the same file again keeps its facts.
    model->step(-1);
    drain();
    // No drain() comes before the check: had select() thrown the facts away, the kind would read
    // photo here until a new probe answered.
    model->select(0);
    EXPECT_EQ(model->currentMedia().kind, MediaKind::animated);
}

// The delay counts from the last move, not from the first video met. The steps fall at 0 s (v.mp4)
// and 0.2 s (w.mp4); at 0.4 s nothing has started, and at 0.5 s, 0.3 s after the second step, the
// player for w.mp4 exists.
TEST_F(MediaTest, AVideoStartsOnlyAfterStayingOnIt) {
    int prepared = 0;
    services.prepareVideoPlayer = [&prepared] { ++prepared; };
    open({"/p/a.jpg", "/p/v.mp4", "/p/w.mp4"});
    EXPECT_EQ(prepared, 0);
    model->step(+1);
    // The player's library is readied during the delay, not at the start.
    EXPECT_GE(prepared, 1);
    clock.advance(0.2);
    model->step(+1);
    clock.advance(0.2);
    // By now v.mp4 would have been due, having been stepped onto 0.4 s ago, while w.mp4 has had
    // 0.2 s. No player at all means that moving on cancelled the first start.
    EXPECT_TRUE(players.isEmpty());
    EXPECT_EQ(model->videoSession(), nullptr);
    clock.advance(0.1);
    ASSERT_EQ(players.size(), 1);
    EXPECT_EQ(players[0].first, "/p/w.mp4");
    ASSERT_NE(model->videoSession(), nullptr);
    EXPECT_EQ(model->videoSession()->url(), "/p/w.mp4");

    // The same file selected again keeps its session.
    VideoSession* session = model->videoSession();
    model->select(2);
    // Well past the start delay, so a start set going again by the select would have made a second
    // player by now.
    clock.advance(1);
    EXPECT_EQ(model->videoSession(), session);
    EXPECT_EQ(players.size(), 1);

    // Another file tears it down at once.
    model->step(+1);
    // The step wrapped from the last file to a.jpg, a photo, so no new session takes the place of
    // the old one.
    EXPECT_EQ(model->videoSession(), nullptr);
    ASSERT_FALSE(players[0].second.isNull());  // freed later, with the session
    EXPECT_TRUE(players[0].second->unloaded);
    // The session is deleted through Qt's deferred deletion, which needs its event delivered.
    // Sending those events by hand frees the player at a known point; until then it is unloaded
    // but still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(players[0].second.isNull());
}

// The three preferences each have an unset state, written {}, that differs from false. Unset
// autoplay plays. Unset start-muted mutes, unless a video was unmuted in this launch; then the
// last muted value decides. A video that will not start by itself waits unmuted, as the rows with
// autoplay off and with the paused slideshow show.
TEST_F(MediaTest, StartRulesForMutingAndPlaying) {
    const struct Case {
        const char* name;
        std::optional<bool> autoplay;
        std::optional<bool> startMuted;
        std::optional<bool> lastMuted;
        bool unmutedThisRun;
        bool slideshow;
        bool slideshowPaused;
        bool playing;
        bool muted;
        QSet<Hold> holds;
    } cases[] = {
        {"first launch", {}, {}, {}, false, false, false, true, true, {}},
        {"after an unmute", {}, {}, false, true, false, false, true, false, {}},
        {"after an unmute, last muted", {}, {}, true, true, false, false, true, true, {}},
        {"start muted off", {}, false, false, false, false, false, true, false, {}},
        {"autoplay off", false, {}, {}, false, false, false, false, false, {}},
        {"slideshow ignores autoplay off", false, {}, {}, false, true, false, true, true, {}},
        {"paused slideshow", {}, {}, {}, false, true, true, false, false, {Hold::slideshowPaused}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The preferences outlast a row, so a value that should be unset has to be removed, or the
        // one from the row before would still count.
        auto setOrRemove = [this](const Preference<bool>& preference, std::optional<bool> value) {
            if (value) {
                preferences->set(preference, *value);
            } else {
                preferences->remove(preference);
            }
        };
        setOrRemove(prefs::videoAutoplay, c.autoplay);
        setOrRemove(prefs::videoStartMuted, c.startMuted);
        setOrRemove(prefs::videoMuted, c.lastMuted);
        // Cleared first and set again only where the row asks for it, because a mark from the row
        // before would otherwise carry over.
        forgetVideoUnmutedThisLaunch();
        if (c.unmutedThisRun) noteVideoUnmuted();

        // The photo comes first so that the slideshow state is in place before the step shows the
        // video and the start rules are applied.
        open({"/p/a.jpg", "/p/v.mp4"});
        Access::setSlideshow(*model, c.slideshow);
        Access::setSlideshowPaused(*model, c.slideshowPaused);
        model->step(+1);
        clock.advance(ViewerModel::kVideoStartDelay);
        VideoSession* session = model->videoSession();
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(player()->playing, c.playing);
        EXPECT_EQ(session->isPlayingNow(), c.playing);
        EXPECT_EQ(player()->muted, c.muted);
        EXPECT_EQ(session->isMuted(), c.muted);
        // The holds tell two stopped videos apart: with autoplay off there is none, while a paused
        // slideshow leaves its own.
        EXPECT_EQ(session->holds(), c.holds);
        // A paused slideshow's video is not even wished to start.
        EXPECT_FALSE(session->heldWhilePlaying());
    }
}

// An unmute leaves two traces, the mark for this launch and a stored muted value of false.
// Together they are the "after an unmute" row of the table above, here reached through
// toggleMute() and seen on the next video.
TEST_F(MediaTest, UnmutingAnyVideoChangesHowLaterVideosStart) {
    open({"/p/v.mp4", "/p/w.mp4"});
    model->select(0);
    clock.advance(ViewerModel::kVideoStartDelay);
    ASSERT_TRUE(model->videoSession()->isMuted());
    model->videoSession()->toggleMute();
    EXPECT_TRUE(videoUnmutedThisLaunch());
    EXPECT_EQ(preferences->stored(prefs::videoMuted), false);

    model->step(+1);
    clock.advance(ViewerModel::kVideoStartDelay);
    EXPECT_FALSE(model->videoSession()->isMuted());
    EXPECT_TRUE(player()->playing);
}

TEST_F(MediaTest, SpaceStartsPausesAndResumesTheShownVideo) {
    // With autoplay off, a video that plays in this test was started by togglePlayPause() and not
    // by the delay.
    preferences->set(prefs::videoAutoplay, false);
    open({"/p/a.jpg", "/p/v.mp4"});

    // Before the delay: Space starts it at once, with sound.
    model->step(+1);
    EXPECT_TRUE(model->togglePlayPause());
    ASSERT_EQ(players.size(), 1);
    EXPECT_TRUE(player()->playing);
    EXPECT_FALSE(player()->muted);
    // Runs past the moment at which the delay from the step ends.
    clock.advance(1);
    EXPECT_EQ(players.size(), 1);  // the delayed start finds the session there

    EXPECT_TRUE(model->togglePlayPause());
    EXPECT_FALSE(player()->playing);
    EXPECT_TRUE(model->togglePlayPause());
    EXPECT_TRUE(player()->playing);

    // Autoplay off: the video waits unmuted; Space plays it with sound.
    model->step(-1);
    model->step(+1);
    clock.advance(ViewerModel::kVideoStartDelay);
    // The list counts the players made, not those alive: leaving v.mp4 ended its first session, so
    // coming back makes a second player.
    ASSERT_EQ(players.size(), 2);
    EXPECT_FALSE(player()->playing);
    EXPECT_FALSE(player()->muted);
    EXPECT_TRUE(model->togglePlayPause());
    EXPECT_TRUE(player()->playing);
    EXPECT_FALSE(player()->muted);

    // A press while held keeps it paused when the hold ends.
    Access::applicationActivityChanged(*model, false);
    // The hold alone has stopped the player here, and the video would go on once the application
    // is active again. The press that follows is accepted although nothing is playing, and it
    // withdraws the wish to play.
    EXPECT_FALSE(player()->playing);
    EXPECT_TRUE(model->togglePlayPause());
    Access::applicationActivityChanged(*model, true);
    EXPECT_FALSE(player()->playing);

    // A still photo does not take the key.
    model->step(-1);
    EXPECT_FALSE(model->togglePlayPause());
}

// A return of false means that the press was not used. The last check matters as well: a refusal
// that paused the video all the same would be caught there.
TEST_F(MediaTest, SpaceIsNotTakenDuringASlideshowOrACrop) {
    open({"/p/v.mp4", "/p/a.jpg"});
    clock.advance(ViewerModel::kVideoStartDelay);
    ASSERT_TRUE(player()->playing);
    Access::setSlideshow(*model, true);
    EXPECT_FALSE(model->togglePlayPause());
    Access::setSlideshow(*model, false);
    Access::setCropSession(*model, new CropSession(QSizeF(10, 10)));
    EXPECT_FALSE(model->togglePlayPause());
    EXPECT_TRUE(player()->playing);
}

TEST_F(MediaTest, AVideoShownInTheBackgroundStartsWhenTheApplicationReturns) {
    applicationActive = false;
    open({"/p/a.jpg", "/p/v.mp4"});
    model->step(+1);
    clock.advance(ViewerModel::kVideoStartDelay);
    VideoSession* session = model->videoSession();
    // The delay runs out in the background too. The session and its player are made, and the hold
    // keeps the player still. Unlike the paused slideshow above, this video is meant to play, so
    // heldWhilePlaying() is true.
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->holds(), QSet<Hold>{Hold::inactive});
    EXPECT_TRUE(session->heldWhilePlaying());
    EXPECT_FALSE(player()->playing);
    // The flag is changed before the notice is sent, so that the two agree when the model reacts.
    applicationActive = true;
    Access::applicationActivityChanged(*model, true);
    EXPECT_TRUE(player()->playing);
}

TEST_F(MediaTest, SpacePausesAnimatedImagesAndReduceMotionStartsThemPaused) {
    services.readAnimationFacts = [](const QString&) { return MediaInfo{MediaKind::animated, 3, 0.3}; };
    open({"/p/a.gif", "/p/b.gif"});
    drain();
    ASSERT_EQ(model->currentMedia().kind, MediaKind::animated);
    EXPECT_FALSE(model->animationPaused());
    EXPECT_TRUE(model->togglePlayPause());
    EXPECT_TRUE(model->animationPaused());
    // The indicator shows the state just entered: pause.fill after pausing, play.fill after
    // resuming.
    EXPECT_EQ(model->slideshowIndicator(), "pause.fill");
    EXPECT_TRUE(model->togglePlayPause());
    EXPECT_FALSE(model->animationPaused());
    EXPECT_EQ(model->slideshowIndicator(), "play.fill");
    // Time stands still until the test moves the clock, so this single advance covers the whole
    // life of the indicator.
    clock.advance(ViewerModel::kSlideshowIndicatorSeconds);
    EXPECT_EQ(model->slideshowIndicator(), std::nullopt);

    // The setting changes while a.gif is running. The check after the step comes without a
    // drain(), so b.gif has to be paused before its facts have been read.
    reduceMotion = true;
    model->step(+1);
    EXPECT_TRUE(model->animationPaused());
}

TEST_F(MediaTest, AClosedWindowStartsNoVideo) {
    open({"/p/a.jpg", "/p/v.mp4"});
    test::FakeModelWindow window;
    model->setWindow(&window);
    model->step(+1);
    // The window closes while the start delay is still running. The second that follows goes past
    // its end and shows that the pending start was dropped.
    model->windowWillClose();
    clock.advance(1);
    EXPECT_TRUE(players.isEmpty());
}

// The same against mpv itself, with null outputs: no instance or thread of it
// outlives the session the model lets go.
class MediaWithMpvTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // The skip leaves this function at once and GoogleTest then leaves out the test body, so
        // no test runs without its clip.
        if (!test::haveTool(QStringLiteral("ffmpeg"))) GTEST_SKIP() << "ffmpeg is needed to make the clips";
        // The length of 2.0 s is what the later checks measure against: more than 1.9 s from the
        // player, and within 0.1 s of 2.0 from the probe.
        clip = test::makeClip(dir, QStringLiteral("clip.mp4"), {QStringLiteral("red"), true, 2.0});
        ASSERT_FALSE(clip.isEmpty());
        photo = dir.writeImage(QStringLiteral("photo.jpg"), 8, 8);
        // Takes the place of the fake player. The null audio output lets the clip run on a machine
        // that has no sound device.
        services.makeVideoPlayer = [](const QString& path) -> std::unique_ptr<VideoPlayer> {
            MpvPlayer::Options options;
            options.audioOutput = QStringLiteral("null");
            return std::make_unique<MpvPlayer>(path, options);
        };
        // The actual probes read the clip, so its facts come from background work that the tests
        // have to wait for.
        services.videoDuration = [](const QString& path) { return videoDuration(path); };
        services.videoHasAudio = [](const QString& path) { return videoHasAudio(path); };
    }
    // Checks the threads as well as the count of instances, since a count of 0 would not reveal a
    // thread still running.
    static bool mpvGone() { return MpvPlayer::liveInstances() == 0 && test::mpvThreads().isEmpty(); }

    test::TempDir dir;
    QString clip;
    QString photo;
};

// Three ways out are tried: a step away, the closing of the window and the end of the model.
// mpvGone() is asked right after each call without any waiting, so the player must have ended by
// the time the call returns.
TEST_F(MediaWithMpvTest, EveryWayOutOfAVideoEndsItsPlayer) {
    open({photo, clip});
    model->step(+1);
    clock.advance(ViewerModel::kVideoStartDelay);
    VideoSession* session = model->videoSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(MpvPlayer::liveInstances(), 1);
    EXPECT_TRUE(session->isPlayingNow());
    EXPECT_TRUE(session->isMuted());
    // The manual clock governs the start delay, but mpv works in real time, so the test waits for
    // it, for at most 20 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->duration() > 1.9; }, 20000));
    EXPECT_TRUE(session->hasAudio());
    // The file's own duration comes from a probe of its own, which may finish later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->currentMedia().duration > 0; }, 20000));
    EXPECT_NEAR(model->currentMedia().duration, 2.0, 0.1);

    // Moving on.
    model->step(-1);
    EXPECT_TRUE(mpvGone());

    // The window closing.
    test::FakeModelWindow window;
    model->setWindow(&window);
    model->step(+1);
    clock.advance(ViewerModel::kVideoStartDelay);
    EXPECT_EQ(MpvPlayer::liveInstances(), 1);
    model->windowWillClose();
    EXPECT_TRUE(mpvGone());

    // The model going away.
    model = makeModel();
    Access::setListQuietly(*model, {clip}, 0);
    model->select(0);
    clock.advance(ViewerModel::kVideoStartDelay);
    EXPECT_EQ(MpvPlayer::liveInstances(), 1);
    model.reset();
    EXPECT_TRUE(mpvGone());
}

TEST_F(MediaWithMpvTest, AVideoThatCannotBePlayedEndsItsSession) {
    // A run of 4096 equal letters is no video container. The extension still makes it a video for
    // the model, so the failure shows up in the player and not earlier.
    const QString broken = dir.write(QStringLiteral("broken.mp4"), QByteArray(4096, 'x'));
    open({photo, broken});
    model->step(+1);
    clock.advance(ViewerModel::kVideoStartDelay);
    VideoSession* session = model->videoSession();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->failed(); }, 20000));
    EXPECT_FALSE(session->isPlayingNow());
    // The failure ends the player without any move by the user. The session object stays, which is
    // why its duration and sound can still be asked for below.
    EXPECT_TRUE(QTest::qWaitFor(mpvGone, 20000));
    // Lets late probe answers arrive first, so that the values checked next are final.
    drain();
    EXPECT_EQ(session->duration(), 0);
    EXPECT_FALSE(session->hasAudio());
    // The user can still move on and come back.
    model->step(-1);
    EXPECT_EQ(model->currentURL(), photo);
}

}  // namespace
}  // namespace glimra
