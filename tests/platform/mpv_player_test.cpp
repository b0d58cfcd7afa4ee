// The mpv player against a real mpv instance with null outputs, on clips made
// by ffmpeg. Waits are for mpv's reports, never for a fixed time.

#include "platform/mpv_player.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "platform/runtime_libraries.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"

namespace glimra {
namespace {

// An upper limit of 20 seconds for one wait; a wait ends as soon as its condition holds, so a
// large value costs time only when something fails.
constexpr int kWaitMs = 20000;

// Sends the sound to mpv's null output, so no audio device is needed. Frames are not drawn unless
// a test asks for them.
MpvPlayer::Options quiet(bool renderFrames = false) {
    MpvPlayer::Options options;
    options.audioOutput = QStringLiteral("null");
    options.renderFrames = renderFrames;
    return options;
}

// Looks at both the player's own count and the threads that exist in the process, so an instance
// that is counted as ended but has left a thread behind is still noticed.
bool gone() { return MpvPlayer::liveInstances() == 0 && test::mpvThreads().isEmpty(); }

TEST(MpvVolume, LinearGainBecomesMpvsCubicVolume) {
    // mpv cubes its volume to get the gain, so the volume is 100 times the cube root: 0.125 has
    // the root 0.5 and gives 50, and 0.001 gives 10. A gain below 0 or above 1 is held to the ends
    // of the range, and NaN becomes silence.
    const struct Case {
        double gain;
        double volume;
    } cases[] = {{0, 0},     {1, 100},   {0.125, 50}, {0.001, 10},
                 {0.5, 100 * std::cbrt(0.5)}, {-1, 0},   {2, 100},  {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        EXPECT_NEAR(mpvVolumeForGain(c.gain), c.volume, 1e-9);
    }
}

// The first player of a run must not wait for libmpv to load on the main thread.
TEST(MpvPlayerPrepare, OpensTheLibraryInTheBackground) {
    MpvPlayer::prepare();
    const auto loaded = [] {
        // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking
        // cannot load it. A handle counts as one more use of the library and has to be closed
        // again.
        void* handle = dlopen(runtimelibraries::kMpv, RTLD_NOW | RTLD_NOLOAD);
        if (handle) dlclose(handle);
        return handle != nullptr;
    };
    EXPECT_TRUE(QTest::qWaitFor(loaded, kWaitMs));
}

// Gives each test a temporary folder and a clip of its own, and lets none end while an mpv
// instance or thread is still there, so that liveInstances starts from 0 in the next one.
class MpvPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::haveTool(QStringLiteral("ffmpeg"))) GTEST_SKIP() << "ffmpeg is needed to make the clips";
        clip = test::makeClip(dir, QStringLiteral("clip.mp4"));
        ASSERT_FALSE(clip.isEmpty());
    }
    // This runs after the test's own locals are destroyed, so its players are gone by then and
    // just the end of their threads may need waiting for. A failure prints the threads that are
    // still there.
    void TearDown() override { EXPECT_TRUE(QTest::qWaitFor(gone, kWaitMs)) << test::mpvThreads().join(' ').toStdString(); }

    test::TempDir dir;
    QString clip;
};

TEST_F(MpvPlayerTest, StartsPausedPlaysToTheEndAndStartsOverAfterASeek) {
    MpvPlayer player(clip, quiet());
    EXPECT_TRUE(player.isRunning());
    EXPECT_EQ(MpvPlayer::liveInstances(), 1);
    EXPECT_FALSE(player.isPlaying());
    // mpv's flags come back as numbers, 1.0 for yes. The player knows at once that it is not
    // playing, but mpv's own state may follow later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.mpvProperty("pause") == 1.0; }, kWaitMs));

    QSignalSpy ends(&player, &VideoPlayer::reachedEnd);
    QSignalSpy playing(&player, &VideoPlayer::playingChanged);
    player.play();
    EXPECT_TRUE(player.isPlaying());
    // Counted without any wait: play() must report the change before it returns.
    ASSERT_EQ(playing.size(), 1);
    EXPECT_TRUE(ends.wait(kWaitMs));
    EXPECT_FALSE(player.isPlaying());
    // The second change is the stop at the end of the clip.
    EXPECT_EQ(playing.size(), 2);
    ASSERT_TRUE(player.position().has_value());
    EXPECT_GT(*player.position(), 0.3);
    // mpv stays on the last frame, paused.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.mpvProperty("pause") == 1.0; }, kWaitMs));

    player.seek(0);
    // The position is the target of the seek straight away, before the test waits for anything
    // from mpv.
    EXPECT_EQ(player.position(), 0.0);
    player.play();
    EXPECT_TRUE(ends.wait(kWaitMs));
    // The end has to be reported again after the second run, not once in a player's life.
    EXPECT_EQ(ends.size(), 2);
}

TEST_F(MpvPlayerTest, MuteAndVolumeReachMpv) {
    MpvPlayer player(clip, quiet());
    player.setMuted(true);
    player.setVolume(0.125);
    EXPECT_TRUE(player.isMuted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.mpvProperty("mute") == 1.0; }, kWaitMs));
    // Gain 0.125 is volume 50. Its cube root is exactly a half, so the plain comparison holds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.mpvProperty("volume") == 50.0; }, kWaitMs));
    player.setMuted(false);
    player.setVolume(1.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.mpvProperty("mute") == 0.0; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.mpvProperty("volume") == 100.0; }, kWaitMs));
}

TEST_F(MpvPlayerTest, UnloadEndsTheInstanceAndItsThreads) {
    MpvPlayer player(clip, quiet());
    player.play();
    // The threads must have been seen first; otherwise finding none after the unload would prove
    // nothing.
    EXPECT_TRUE(QTest::qWaitFor([] { return !test::mpvThreads().isEmpty(); }, kWaitMs));
    player.unload();
    EXPECT_FALSE(player.isRunning());
    EXPECT_FALSE(player.isPlaying());
    // Checked at once and not waited for: unload() may return only when the instance and its
    // threads have ended.
    EXPECT_TRUE(gone());
    // An empty shell: nothing reaches mpv any more.
    player.play();
    player.seek(0.2);
    player.setVolume(0.5);
    EXPECT_FALSE(player.isPlaying());
    // With no instance left to ask, there is no value at all, which differs from a flag that is 0.
    EXPECT_EQ(player.mpvProperty("pause"), std::nullopt);
}

TEST_F(MpvPlayerTest, FilesThatCannotBePlayedFailWithoutHanging) {
    // Opening a pipe to read waits until someone opens it to write, which nobody does here, so a
    // plain open would hang for good.
    const QString fifo = dir.file(QStringLiteral("pipe.mp4"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile source(clip);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    QByteArray corruptHead = bytes;
    // Overwrites the first 64 bytes and keeps the length, so the start of the file is wrong but
    // nothing is missing.
    corruptHead.replace(0, 64, QByteArray(64, 'x'));
    // The text case is a playlist that names an address. It must fail like any other text and not
    // be followed.
    const struct Case {
        const char* name;
        QString path;
    } cases[] = {
        {"missing", dir.file(QStringLiteral("missing.mp4"))},
        {"empty", dir.write(QStringLiteral("empty.mp4"))},
        {"text", dir.write(QStringLiteral("text.mp4"), "#EXTM3U\nhttp://example.invalid/a.mp4\n")},
        {"truncated", dir.write(QStringLiteral("truncated.mp4"), bytes.left(bytes.size() / 4))},
        {"damaged header", dir.write(QStringLiteral("damaged.mp4"), corruptHead)},
        {"folder", dir.mkdir(QStringLiteral("folder.mp4"))},
        {"fifo", fifo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MpvPlayer player(c.path, quiet());
        QSignalSpy failures(&player, &VideoPlayer::failed);
        player.play();
        // The spy waits for a new signal, so the failure has to arrive through the event loop; one
        // sent inside play() would come too early for this wait.
        EXPECT_TRUE(failures.wait(kWaitMs));
        EXPECT_EQ(failures.size(), 1);
        EXPECT_TRUE(player.hasFailed());
        EXPECT_FALSE(player.isPlaying());
        // A failed player keeps no instance running.
        EXPECT_FALSE(player.isRunning());
        // The player is still in scope here, so its threads must end because of the failure and
        // not because it is destroyed.
        EXPECT_TRUE(QTest::qWaitFor(gone, kWaitMs));
    }
}

TEST_F(MpvPlayerTest, DrawsFramesForAViewAtTheSizeItAsks) {
    MpvPlayer player(clip, quiet(true));
    EXPECT_EQ(player.picture(), VideoPicture::image);
    QSignalSpy frames(&player, &VideoPlayer::frameReady);
    QSignalSpy ends(&player, &VideoPlayer::reachedEnd);
    QSignalSpy sizes(&player, &VideoPlayer::displaySizeChanged);
    // The size is compared first, so the pixel in the middle is read only from a picture that has
    // one. The colour is tested with some room, since video compression shifts it a little.
    const auto redFrameOf = [&](QSize size) {
        const QImage frame = player.currentImage();
        if (frame.size() != size) return false;
        const QColor centre = frame.pixelColor(size.width() / 2, size.height() / 2);
        return centre.red() > 200 && centre.green() < 60 && centre.blue() < 60;
    };
    player.setImageSize(QSize(32, 24));
    player.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return redFrameOf(QSize(32, 24)); }, kWaitMs));
    // The frame is drawn on mpv's thread and its notices are queued: the picture
    // can be there before they arrive.
    EXPECT_TRUE(!frames.isEmpty() || frames.wait(kWaitMs));
    EXPECT_TRUE(!sizes.isEmpty() || sizes.wait(kWaitMs));
    // The display size is the clip's own 64 by 48 and does not follow the 32 by 24 asked for
    // above.
    EXPECT_EQ(player.displaySize(), QSize(64, 48));
    // The end may have been reported during an earlier wait, and wait() would then look for
    // another one that never comes, hence the look at the count first.
    EXPECT_TRUE(ends.size() == 1 || ends.wait(kWaitMs));

    // Paused on the last frame, the picture still follows the view's size.
    player.setImageSize(QSize(16, 12));
    // No new frame arrives on a paused video, so the last one has to be drawn again at the new
    // size.
    EXPECT_TRUE(QTest::qWaitFor([&] { return redFrameOf(QSize(16, 12)); }, kWaitMs));
    EXPECT_GT(player.framesDrawn(), 1u);

    // Unloading ends the drawing thread with mpv's own.
    player.unload();
    EXPECT_EQ(player.picture(), VideoPicture::none);
    EXPECT_TRUE(gone());

    // A player that draws nothing has no frames to give.
    MpvPlayer blind(clip, quiet(false));
    EXPECT_EQ(blind.picture(), VideoPicture::none);
    blind.setImageSize(QSize(32, 24));
    // Asking for a size does not start any drawing when renderFrames is off.
    EXPECT_TRUE(blind.currentImage().isNull());
}

// A phone held upright stores its picture turned and says so in a tag: each
// renderer gets the frames upright, at the size shown (mpv's software renderer
// used to abort the whole process on a quarter-turned frame).
TEST_F(MpvPlayerTest, TurnedRecordingsAreDrawnUpright) {
    // The tag turns the picture counterclockwise: red stored at the top left moves to the bottom
    // left at 90 and to the top right at 270. A quarter turn also swaps the sides, so 64 by 48 is
    // shown as 48 by 64.
    const struct Case {
        int tag;
        QSize shown;
        const char* redCorner;
    } cases[] = {
        {0, {64, 48}, "top-left"},
        {90, {48, 64}, "bottom-left"},
        {180, {64, 48}, "bottom-right"},
        {270, {48, 64}, "top-right"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        test::ClipSpec spec;
        spec.redCorner = true;
        spec.sound = false;
        spec.rotateTag = c.tag;
        const QString turned = test::makeClip(dir, QStringLiteral("turned-%1.mp4").arg(c.tag), spec);
        ASSERT_FALSE(turned.isEmpty());
        MpvPlayer player(turned, quiet(true));
        QSignalSpy ends(&player, &VideoPlayer::reachedEnd);
        // Twice the shown size, for example 96 by 128 at tag 90, so turning and scaling are tested
        // together.
        player.setImageSize(c.shown * 2);
        player.play();
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.currentImage().size() == c.shown * 2; }, kWaitMs));
        EXPECT_EQ(test::redCorner(player.currentImage()), QString::fromUtf8(c.redCorner));
        EXPECT_TRUE(QTest::qWaitFor([&] { return player.displaySize() == c.shown; }, kWaitMs));
        EXPECT_TRUE(ends.size() == 1 || ends.wait(kWaitMs));
        EXPECT_FALSE(player.hasFailed());
    }
}

// Frames larger than the bound are never decoded: the file fails as too large
// and the instance ends. Within the bound it plays.
TEST_F(MpvPlayerTest, FramesLargerThanTheBoundFailAsTooLarge) {
    // The clip has 64 × 48 = 3072 pixels a frame. A bound of 3071 refuses it, 3072 still lets it
    // play, and 0 switches the bound off.
    const struct Case {
        const char* name;
        qint64 bound;
        bool plays;
    } cases[] = {
        {"one pixel too many", 64 * 48 - 1, false},
        {"exactly the bound", 64 * 48, true},
        {"no bound", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MpvPlayer::Options options = quiet(true);
        options.maxFramePixels = c.bound;
        MpvPlayer player(clip, options);
        QSignalSpy failures(&player, &VideoPlayer::failed);
        QSignalSpy ends(&player, &VideoPlayer::reachedEnd);
        player.setImageSize(QSize(32, 24));
        player.play();
        // Waits for either outcome, so a wrong one is reported at once instead of after the full
        // time limit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty() || !ends.isEmpty(); }, kWaitMs));
        EXPECT_EQ(failures.isEmpty(), c.plays);
        if (c.plays) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !player.currentImage().isNull(); }, kWaitMs));
        } else {
            EXPECT_TRUE(player.currentImage().isNull());
            EXPECT_EQ(player.failure(), DecodeFailure::tooLarge);
            // The instance must already have ended when the failure is reported, so there is no
            // wait here.
            EXPECT_FALSE(player.isRunning());
            EXPECT_EQ(player.framesDrawn(), 0u);
        }
    }
}

}  // namespace
}  // namespace glimra
