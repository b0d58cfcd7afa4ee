// A 4K H.264 clip (3840 x 2160, 30 frames a second, 10 s, with sound) played
// to its end through the player view and the control bar in a window of the
// viewer's default size: frames put on screen per second, frames mpv dropped
// (late or undecoded), frames drawn but replaced before the view showed them,
// the playing speed against the clock, the longest the main thread was away
// (what the bar's responsiveness feels), and how long leaving takes until no
// thread of the player is left.
//
// Run under Xvfb with QT_QPA_PLATFORM=xcb to paint through a window system.
// GLIMRA_BENCH_CLIP plays another file; GLIMRA_BENCH_VIDEO_RENDERER=software
// or opengl forces the renderer (OpenGL is chosen only on graphics hardware
// otherwise), and =none plays the clip with no picture drawn at all, which
// tells mpv's own decoding drops from the view's; GLIMRA_SHOT_DIR saves the
// window at 2 s and 3 s. Drops are also counted from 2 s on, after the
// decoder's start.

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "../../support/bench_application.h"
#include "../../support/event_wait.h"
#include "platform/mpv_player.h"
#include "video/video_session.h"
#include "video/views/video_control_bar.h"
#include "video/views/video_player_view.h"

namespace glimra {
namespace {

constexpr int kWindowWidth = 1100;
constexpr int kWindowHeight = 760;
constexpr int kBarMargin = 16;
constexpr int kWaitMs = 120000;
constexpr int kStallProbeMs = 5;
constexpr double kFirstShot = 2.0;
constexpr double kSecondShot = 3.0;
// Drops from here on are the steady state's.
constexpr double kSteadyFrom = 2.0;

QString fixtureClip() {
    const QByteArray given = qgetenv("GLIMRA_BENCH_CLIP");
    if (!given.isEmpty()) return QString::fromLocal8Bit(given);
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/glimra-bench-4k-XXXXXX"));
    static const QString clip = [] {
        const QString path = dir.filePath(QStringLiteral("clip-4k.mp4"));
        const int status = QProcess::execute(
            QStringLiteral("ffmpeg"),
            {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=3840x2160:r=30:d=10", "-f", "lavfi", "-i",
             "sine=f=440:d=10", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac",
             "-shortest", path});
        return status == 0 && QFile::exists(path) ? path : QString();
    }();
    return clip;
}

bool drawingAsked() { return qgetenv("GLIMRA_BENCH_VIDEO_RENDERER") != "none"; }

MpvPlayer::Renderer rendererAsked() {
    const QByteArray asked = qgetenv("GLIMRA_BENCH_VIDEO_RENDERER");
    if (asked == "software") return MpvPlayer::Renderer::software;
    if (asked == "opengl") return MpvPlayer::Renderer::openGL;
    return MpvPlayer::Renderer::automatic;
}

bool threadsOfThePlayerLeft() {
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("mpv/")) return true;
    }
    return false;
}

bool waitFor(const std::function<bool()>& done) { return waitForEvents(done, kWaitMs); }

void BM_Play4KClipThroughThePlayerView(benchmark::State& state) {
    benchApplication();
    const QString clip = fixtureClip();
    if (clip.isEmpty()) {
        state.SkipWithError("could not make the 4K clip (is ffmpeg there?)");
        return;
    }
    const QString shots = QString::fromLocal8Bit(qgetenv("GLIMRA_SHOT_DIR"));
    for (auto _ : state) {
        MpvPlayer::Options options;
        options.audioOutput = QStringLiteral("null");
        options.renderFrames = drawingAsked();
        options.renderer = rendererAsked();
        auto owned = std::make_unique<MpvPlayer>(clip, options);
        MpvPlayer* player = owned.get();
        VideoSession session(clip, true, std::move(owned));
        bool ended = false;
        session.onFinished = [&] { ended = true; };

        QWidget window;
        window.resize(kWindowWidth, kWindowHeight);
        QPalette ground = window.palette();
        ground.setColor(QPalette::Window, QColor(30, 28, 33));
        window.setPalette(ground);
        window.setAutoFillBackground(true);
        auto* view = new VideoPlayerView(&session, &window);
        view->setGeometry(window.rect());
        auto* bar = new VideoControlBar(&session, &window);
        const int barWidth = std::min(VideoControlBar::kMaxWidth, kWindowWidth - 2 * kBarMargin);
        bar->setGeometry((kWindowWidth - barWidth) / 2, kWindowHeight - kBarMargin - bar->sizeHint().height(),
                         barWidth, bar->sizeHint().height());
        window.show();
        if (!waitFor([&] { return player->displaySize().has_value() || !drawingAsked(); })) {
            state.SkipWithError("the clip shows no picture");
            return;
        }

        // The main thread's longest absence while the clip plays.
        QElapsedTimer sinceProbe;
        qint64 longestStall = 0;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, sinceProbe.restart());
        });
        int shotsTaken = 0;
        std::optional<double> dropsAtSteady;
        QObject::connect(&session, &VideoSession::currentTimeChanged, [&] {
            if (!dropsAtSteady && session.currentTime() >= kSteadyFrom)
                dropsAtSteady = player->mpvProperty("frame-drop-count");
            if (shots.isEmpty()) return;
            const double at = shotsTaken == 0 ? kFirstShot : kSecondShot;
            if (shotsTaken < 2 && session.currentTime() >= at) {
                shotsTaken += 1;
                window.grab().save(QDir(shots).filePath(QStringLiteral("video-4k-%1.png").arg(shotsTaken)));
            }
        });

        QElapsedTimer wall;
        wall.start();
        sinceProbe.start();
        probe.start(kStallProbeMs);
        session.play();
        if (!waitFor([&] { return ended; })) {
            state.SkipWithError("the clip did not play to its end");
            return;
        }
        const double seconds = wall.nsecsElapsed() / 1e9;
        probe.stop();

        const double shown = double(view->framesShown());
        state.counters["shown_fps"] = shown / seconds;
        state.counters["frames_shown"] = shown;
        state.counters["mpv_dropped"] = player->mpvProperty("frame-drop-count").value_or(-1);
        if (dropsAtSteady)
            state.counters["mpv_dropped_after_2s"] =
                player->mpvProperty("frame-drop-count").value_or(0) - *dropsAtSteady;
        state.counters["decoder_dropped"] = player->mpvProperty("decoder-frame-drop-count").value_or(-1);
        state.counters["replaced_unshown"] = double(player->framesReplaced());
        state.counters["speed"] = session.duration() / seconds;
        state.counters["longest_main_stall_ms"] = double(longestStall);
        state.counters["opengl"] = player->picture() == VideoPicture::openGL ? 1 : 0;

        QElapsedTimer leaving;
        leaving.start();
        session.teardown();
        const bool left = !threadsOfThePlayerLeft();
        state.counters["leave_ms"] = leaving.nsecsElapsed() / 1e6;
        state.counters["threads_left"] = left ? 0 : 1;
    }
}
BENCHMARK(BM_Play4KClipThroughThePlayerView)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace glimra
