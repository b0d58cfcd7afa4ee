// The playback of animated images on the manual clock: how long each frame
// shows, pausing and playing again where it stood, loops, files that change or
// break while they play. Frames decode on the calling thread here, except in
// the last test, which plays a real GIF through the decoding pool.

#include "media/animation_playback.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <limits>

#include "support/gif_writer.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

constexpr int kWaitMs = 10000;

// Frames of one colour each (the colour's red value is the frame's index), with
// the delays given; a frame can be made to fail as if the file were cut there.
class FakeDecoder final : public AnimationDecoder {
public:
    struct Log {
        int decoded = 0;
        int alive = 0;
        QSize lastSize;
    };
    FakeDecoder(QList<FrameDelays> delays, int plays, std::shared_ptr<Log> log, int failAt = -1,
                QSemaphore* gate = nullptr)
        : AnimationDecoder(QSize(400, 300), plays, delays), m_count(int(delays.size())), m_failAt(failAt),
          m_gate(gate), m_log(std::move(log)) {
        m_log->alive += 1;
    }
    ~FakeDecoder() override { m_log->alive -= 1; }

protected:
    QImage decodeNext(QSize target) override {
        // A slow frame: decoding waits until the test lets it finish.
        if (m_gate) m_gate->acquire();
        if (m_at >= m_count || m_at == m_failAt) return {};
        m_log->decoded += 1;
        m_log->lastSize = target;
        QImage image(target, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(m_at, 0, 0));
        m_at += 1;
        return image;
    }
    bool reopen() override {
        m_at = 0;
        return true;
    }

private:
    int m_count;
    int m_at = 0;
    int m_failAt;
    QSemaphore* m_gate;
    std::shared_ptr<Log> m_log;
};

FrameDelays delay(double seconds) { return {seconds, seconds}; }

class AnimationPlaybackTest : public ::testing::Test {
protected:
    // A file per path: its delays, its plays and where it breaks.
    struct File {
        QList<FrameDelays> delays;
        int plays = 0;
        int failAt = -1;
    };
    AnimationPlayback& make() {
        AnimationPlayback::Services services;
        services.clock = &clock;
        services.open = [this](const QString& path) -> std::unique_ptr<AnimationDecoder> {
            if (!files.contains(path)) return nullptr;
            const File& file = files[path];
            return std::make_unique<FakeDecoder>(file.delays, file.plays, log, file.failAt);
        };
        playback = std::make_unique<AnimationPlayback>(services);
        return *playback;
    }
    // The index of the frame on screen (its colour); -1 for none.
    int shown() const { return playback->frame().isNull() ? -1 : playback->frame().pixelColor(0, 0).red(); }

    test::ManualClock clock;
    QMap<QString, File> files;
    std::shared_ptr<FakeDecoder::Log> log = std::make_shared<FakeDecoder::Log>();
    std::unique_ptr<AnimationPlayback> playback;
};

TEST(FramePlaybackDelay, TinyOrMissingDelaysPlayAtATenthOfASecond) {
    const struct Case {
        const char* name;
        FrameDelays delays;
        double seconds;
    } cases[] = {
        {"none", {}, 0.1},
        {"zero as read", {0.0, 0.1}, 0.1},  // the file layer reads 10 ms or less as 100 ms
        {"zero unclamped only", {0.0, std::nullopt}, 0.1},
        {"stored as 0", {0.0, 0.0}, 0.1},
        {"twenty milliseconds", {0.02, 0.02}, 0.02},
        {"half a second", {0.5, 0.5}, 0.5},
        {"the longest a GIF holds", {655.35, 655.35}, 655.35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(framePlaybackDelay(c.delays), c.seconds);
    }
}

TEST_F(AnimationPlaybackTest, EachFrameShowsForItsDelayAndThePassesLoop) {
    files["/a.gif"] = {{delay(0.1), delay(0.5), delay(0.2)}};
    make().update(QStringLiteral("/a.gif"), true);
    EXPECT_EQ(shown(), 0);
    const struct Step {
        double advance;
        int frame;
    } steps[] = {{0.09, 0}, {0.01, 1}, {0.49, 1}, {0.01, 2}, {0.19, 2}, {0.01, 0}, {0.1, 1}};
    int framesShown = 1;
    for (const auto& step : steps) {
        const int before = playback->frameIndex();
        clock.advance(step.advance);
        EXPECT_EQ(shown(), step.frame) << "at " << clock.uptime();
        EXPECT_EQ(playback->frameIndex(), step.frame);
        if (playback->frameIndex() != before) framesShown += 1;
        // Never more than two frames decoded ahead of the one shown.
        EXPECT_LE(log->decoded, framesShown + 2);
    }
    EXPECT_EQ(log->alive, 1);
}

TEST_F(AnimationPlaybackTest, PausingKeepsTheFrameAndPlayingAgainGoesOnFromThere) {
    files["/a.gif"] = {{delay(0.1), delay(0.5), delay(0.2)}};
    make().update(QStringLiteral("/a.gif"), true);
    clock.advance(0.1);
    ASSERT_EQ(shown(), 1);
    const int generation = playback->generation();

    playback->update(QStringLiteral("/a.gif"), false);
    EXPECT_FALSE(playback->isRunning());
    EXPECT_GT(playback->generation(), generation);
    clock.advance(60);
    EXPECT_EQ(shown(), 1);

    // Not frame 0: the paused frame shows its delay again, then the next.
    playback->update(QStringLiteral("/a.gif"), true);
    EXPECT_EQ(shown(), 1);
    clock.advance(0.49);
    EXPECT_EQ(shown(), 1);
    clock.advance(0.01);
    EXPECT_EQ(shown(), 2);

    // The same file and playing again while it plays changes nothing.
    const int running = playback->generation();
    playback->update(QStringLiteral("/a.gif"), true);
    EXPECT_EQ(playback->generation(), running);
    clock.advance(0.2);
    EXPECT_EQ(shown(), 0);
}

TEST_F(AnimationPlaybackTest, AnotherFileShowsItsFirstFrameAtOnceAndTheOldTimerCannotStepIt) {
    files["/a.gif"] = {{delay(0.1), delay(0.1), delay(0.1)}};
    files["/b.gif"] = {{delay(1.0), delay(1.0)}};
    make().update(QStringLiteral("/a.gif"), true);
    clock.advance(0.15);
    ASSERT_EQ(shown(), 1);

    playback->update(QStringLiteral("/b.gif"), true);
    EXPECT_EQ(playback->url(), QStringLiteral("/b.gif"));
    EXPECT_EQ(shown(), 0);
    // The old file's 0.1 s would have been up by now.
    clock.advance(0.9);
    EXPECT_EQ(shown(), 0);
    clock.advance(0.1);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(log->alive, 1);
}

TEST_F(AnimationPlaybackTest, StoppingClearsTheFrameAndLetsTheFileGo) {
    files["/a.gif"] = {{delay(0.1), delay(0.1)}};
    make().update(QStringLiteral("/a.gif"), true);
    QSignalSpy changes(playback.get(), &AnimationPlayback::frameChanged);
    playback->stop();
    EXPECT_TRUE(playback->frame().isNull());
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(log->alive, 0);
    EXPECT_FALSE(playback->isRunning());
    clock.advance(1.0);
    EXPECT_TRUE(playback->frame().isNull());
}

TEST_F(AnimationPlaybackTest, PlaysAsOftenAsTheFileSaysThenKeepsTheLastFrame) {
    files["/twice.gif"] = {{delay(0.1), delay(0.1)}, 2};
    make().update(QStringLiteral("/twice.gif"), true);
    const int expected[] = {1, 0, 1, 1, 1};
    for (int frame : expected) {
        clock.advance(0.1);
        EXPECT_EQ(shown(), frame) << "at " << clock.uptime();
    }
    EXPECT_TRUE(playback->isFinished());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(AnimationPlaybackTest, BrokenFilesPlayWhatTheyHoldOrShowNothing) {
    // Cut in its third frame: the pass ends after the second.
    files["/cut.gif"] = {{delay(0.1), delay(0.1), delay(0.1), delay(0.1)}, 0, 2};
    make().update(QStringLiteral("/cut.gif"), true);
    const int expected[] = {1, 0, 1, 0};
    for (int frame : expected) {
        clock.advance(0.1);
        EXPECT_EQ(shown(), frame) << "at " << clock.uptime();
    }

    // No frame at all: nothing is drawn and playing does nothing.
    playback->update(QStringLiteral("/unreadable.gif"), true);
    EXPECT_TRUE(playback->failed());
    EXPECT_TRUE(playback->frame().isNull());
    EXPECT_FALSE(playback->isRunning());
    clock.advance(1.0);
    EXPECT_EQ(clock.pendingCount(), 0);

    // A frame that would show for days waits that long, and no longer.
    files["/slow.gif"] = {{delay(655.35), delay(0.1)}};
    playback->update(QStringLiteral("/slow.gif"), true);
    clock.advance(655.3);
    EXPECT_EQ(shown(), 0);
    clock.advance(0.05);
    EXPECT_EQ(shown(), 1);
}

TEST_F(AnimationPlaybackTest, FramesAreDecodedAtTheSizeShown) {
    files["/a.gif"] = {{delay(0.1), delay(0.1)}};
    make().setFrameSize(QSize(200, 200));
    playback->update(QStringLiteral("/a.gif"), true);
    EXPECT_EQ(playback->frame().size(), QSize(200, 150));
    EXPECT_EQ(playback->canvasSize(), QSize(400, 300));
    playback->setFrameSize(QSize(80, 80));
    // The two frames decoded ahead keep the old size; the ones after have the new.
    clock.advance(0.2);
    EXPECT_EQ(playback->frame().size(), QSize(200, 150));
    clock.advance(0.1);
    EXPECT_EQ(playback->frame().size(), QSize(80, 60));
}

TEST(AnimationPlaybackOnThePool, ALateFrameShowsWhenDecodedAndTheNextKeepsTheFilesTimeline) {
    test::ManualClock clock;
    QSemaphore gate;
    QThreadPool pool;
    auto log = std::make_shared<FakeDecoder::Log>();
    AnimationPlayback::Services services;
    services.clock = &clock;
    services.pool = &pool;
    services.open = [&](const QString&) {
        return std::make_unique<FakeDecoder>(QList<FrameDelays>{delay(0.1), delay(0.1), delay(0.1), delay(0.1)}, 0,
                                             log, -1, &gate);
    };
    AnimationPlayback playback(services);
    const auto shows = [&](int index) {
        return QTest::qWaitFor([&] { return !playback.frame().isNull() && playback.frameIndex() == index; }, kWaitMs);
    };
    playback.update(QStringLiteral("/slow.gif"), true);
    gate.release();
    ASSERT_TRUE(shows(0));

    // Frame 1 is still decoding when its time comes.
    clock.advance(0.1);
    clock.advance(0.05);
    EXPECT_EQ(playback.frameIndex(), 0);
    gate.release();
    ASSERT_TRUE(shows(1));
    // Frame 2 is due 0.2 s after the start, as the file says, not 0.1 s after
    // the late frame 1.
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->decoded >= 3; }, kWaitMs));
    clock.advance(0.049);
    EXPECT_EQ(playback.frameIndex(), 1);
    clock.advance(0.001);
    EXPECT_TRUE(shows(2));
    playback.stop();
    gate.release(10);
    pool.waitForDone();
}

TEST(AnimationPlaybackOnThePool, ARealGifPlaysThroughTheDecodingThreads) {
    test::TempDir dir;
    const QString path = dir.write(
        QStringLiteral("a.gif"),
        test::makeGif({64, 48}, {Qt::red, QColor(0, 255, 0), Qt::blue, Qt::white}, {{0, 0}, {20, 1}, {1, 2}}));
    test::ManualClock clock;
    AnimationPlayback::Services services = AnimationPlayback::Services::standard();
    services.clock = &clock;
    AnimationPlayback playback(services);
    playback.update(path, true);
    const auto showing = [&](QColor colour) {
        return QTest::qWaitFor([&] { return !playback.frame().isNull() && playback.frame().pixelColor(32, 24) == colour; },
                               kWaitMs);
    };
    ASSERT_TRUE(showing(Qt::red));
    // A zero delay plays at a tenth of a second, as does one hundredth.
    clock.advance(0.099);
    EXPECT_EQ(playback.frame().pixelColor(32, 24), QColor(Qt::red));
    clock.advance(0.001);
    ASSERT_TRUE(showing(QColor(0, 255, 0)));
    clock.advance(0.2);
    ASSERT_TRUE(showing(Qt::blue));
    clock.advance(0.09);
    EXPECT_EQ(playback.frame().pixelColor(32, 24), QColor(Qt::blue));
    clock.advance(0.01);
    EXPECT_TRUE(showing(Qt::red));
}

}  // namespace
}  // namespace glimra
