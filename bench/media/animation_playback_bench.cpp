// A GIF of 200 frames at 1600 x 1200 (a twentieth of a second each, 10 s in
// all) played once through at the size of a default viewer window: the
// process's resident memory before, at its highest while playing and after,
// against the 1.5 GB that all frames decoded at full size would take; the
// time to the first frame; and one pass from the first frame to the first
// frame again, against the file's own 10 s.
// GLIMRA_BENCH_GIF plays another file.

#include "media/animation_playback.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

#include "../support/bench_core_application.h"
#include "../support/event_wait.h"

namespace glimra {
namespace {

constexpr int kFrames = 200;
constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
constexpr double kFrameSeconds = 0.05;
// The picture area of a 1100 x 760 window.
constexpr QSize kShownSize(1100, 760);
constexpr int kWaitMs = 120000;
constexpr double kBytesPerMiB = 1024.0 * 1024.0;

QString fixtureGif() {
    const QByteArray given = qgetenv("GLIMRA_BENCH_GIF");
    if (!given.isEmpty()) return QString::fromLocal8Bit(given);
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/glimra-bench-gif-XXXXXX"));
    static const QString gif = [] {
        const QString path = dir.filePath(QStringLiteral("200-frames.gif"));
        const int status = QProcess::execute(
            QStringLiteral("ffmpeg"),
            {"-v", "error", "-y", "-f", "lavfi", "-i",
             QStringLiteral("testsrc2=s=%1x%2:r=20:d=%3").arg(kWidth).arg(kHeight).arg(kFrames * kFrameSeconds),
             "-vf", "split[a][b];[a]palettegen[p];[b][p]paletteuse", "-loop", "0", path});
        return status == 0 && QFile::exists(path) ? path : QString();
    }();
    return gif;
}

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

void BM_PlayA200FrameGifOnce(benchmark::State& state) {
    benchCoreApplication();
    const QString gif = fixtureGif();
    if (gif.isEmpty()) {
        state.SkipWithError("could not make the GIF (is ffmpeg there?)");
        return;
    }
    for (auto _ : state) {
        const double before = residentMiB();
        double highest = before;
        AnimationPlayback playback;
        playback.setFrameSize(kShownSize);
        int shown = 0;
        int lastIndex = -1;
        bool passed = false;
        QElapsedTimer wall;
        double firstFrame = 0;
        double passSeconds = 0;
        QObject::connect(&playback, &AnimationPlayback::frameChanged, [&] {
            highest = std::max(highest, residentMiB());
            if (playback.frameIndex() == lastIndex || playback.frame().isNull()) return;
            const double at = wall.nsecsElapsed() / 1e9;
            if (lastIndex < 0) firstFrame = at;
            // Back at the first frame: one pass is over.
            if (playback.frameIndex() == 0 && lastIndex > 0) {
                passed = true;
                passSeconds = at - firstFrame;
            }
            lastIndex = playback.frameIndex();
            shown += 1;
        });
        wall.start();
        playback.update(gif, true);
        if (!waitForEvents([&] { return passed; }, kWaitMs)) {
            state.SkipWithError("the GIF did not play through");
            return;
        }
        playback.stop();
        state.counters["frames_shown"] = shown - 1;  // the first of the second pass ends it
        state.counters["first_frame_ms"] = firstFrame * 1000;
        state.counters["pass_seconds"] = passSeconds;
        state.counters["own_seconds"] = kFrames * kFrameSeconds;
        state.counters["rss_before_mib"] = before;
        state.counters["rss_highest_mib"] = highest;
        state.counters["rss_growth_mib"] = highest - before;
        state.counters["all_frames_full_size_mib"] = double(kFrames) * kWidth * kHeight * 4 / kBytesPerMiB;
        state.counters["rss_after_mib"] = residentMiB();
    }
}
BENCHMARK(BM_PlayA200FrameGifOnce)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace glimra
