// One slideshow transition of each kind between two 24-megapixel photos shown
// at 1600 x 1000: every frame of the 0.6 s animation at 60 frames a second,
// painted through a window of that size (frames per second of painting, frame
// time p95), and the making of the two renditions the frames are drawn from.
// Run under Xvfb (QT_QPA_PLATFORM=xcb) to paint through a real window system;
// offscreen painting is measured otherwise.

#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "../../support/bench_application.h"
#include "../../support/photo_like_image.h"
#include "ui/viewer/photo_transition_player.h"

namespace glimra {
namespace {

constexpr int kPhotoWidth = 6000;  // 24 megapixels
constexpr int kPhotoHeight = 4000;
constexpr int kViewWidth = 1600;
constexpr int kViewHeight = 1000;
// The window-sized decode the canvas holds during a slideshow: the view's long side.
constexpr int kWindowBound = 1600;
constexpr double kFramesPerSecond = 60;
constexpr double kP95 = 0.95;
constexpr int kExposeWaitMs = 10000;
constexpr int kEventWaitMs = 50;
const QColor kBackdrop(30, 28, 33);

// Time stands still between frames; each frame sets it.
class FrameClock final : public Clock {
public:
    double uptime() const override { return m_now; }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    TimerHandle schedule(double, QObject*, std::function<void()>) override { return {}; }
    void set(double seconds) { m_now = seconds; }

private:
    double m_now = 0;
};

struct Photos {
    QImage first;
    QImage second;
};

const Photos& fullSizePhotos() {
    static const Photos photos = [] {
        QImage first = photoLikeImage(kPhotoWidth, kPhotoHeight);
        QImage second = first.mirrored(true, true);
        return Photos{std::move(first), std::move(second)};
    }();
    return photos;
}

// What a window-bound decode gives the canvas.
const Photos& windowSizePhotos() {
    static const Photos photos = [] {
        const Photos& full = fullSizePhotos();
        auto bound = [](const QImage& image) {
            return image.scaled(kWindowBound, kWindowBound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        };
        return Photos{bound(full.first), bound(full.second)};
    }();
    return photos;
}

// The fitted rectangle of a 3:2 photo in the view.
QRectF photoFrame() {
    const QSizeF fitted = QSizeF(kPhotoWidth, kPhotoHeight).scaled(kViewWidth, kViewHeight, Qt::KeepAspectRatio);
    return {(kViewWidth - fitted.width()) / 2, (kViewHeight - fitted.height()) / 2, fitted.width(), fitted.height()};
}

class Host : public QWidget {
public:
    explicit Host(const PhotoTransitionPlayer& player) : m_player(player) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(kViewWidth, kViewHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), kBackdrop);
        m_player.paint(painter);
    }

private:
    const PhotoTransitionPlayer& m_player;
};

// Painting needs a window on screen.
bool shown(QWidget& widget) {
    widget.show();
    QElapsedTimer timer;
    timer.start();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed())) {
        if (timer.elapsed() > kExposeWaitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, kEventWaitMs);
    }
    return true;
}

// Processor time of the whole program (Qt spreads large fills over threads):
// what a frame costs when the machine is busy with other work.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(std::ceil(share * double(values.size()))) - 1);
    return values[index];
}

void BM_TransitionFrames(benchmark::State& state) {
    benchApplication();
    const auto kind = SlideshowTransitionKind(state.range(0));
    const int direction = int(state.range(1));
    const Photos& photos = windowSizePhotos();
    const QRectF frame = photoFrame();
    FrameClock clock;
    PhotoTransitionPlayer player(clock);
    Host host(player);
    if (!shown(host)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    const double dpr = host.devicePixelRatioF();
    const TransitionLayer first = transitionLayer(photos.first, frame, dpr);
    const TransitionLayer second = transitionLayer(photos.second, frame, dpr);
    const PhotoTransition transition = slideshowTransition(kind, direction);
    const int frames = int(std::lround(transition.seconds * kFramesPerSecond));

    std::vector<double> frameSeconds;
    std::vector<double> frameCpuSeconds;
    for (auto _ : state) {
        clock.set(0);
        player.stop();
        player.start({first, second, transition, QRectF(0, 0, kViewWidth, kViewHeight), dpr});
        double total = 0;
        for (int i = 1; i <= frames; ++i) {
            clock.set(double(i) / kFramesPerSecond);
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = processSeconds();
            host.repaint();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            frameCpuSeconds.push_back(processSeconds() - cpuStart);
            frameSeconds.push_back(seconds);
            total += seconds;
        }
        state.SetIterationTime(total);
    }
    double sum = 0;
    for (double s : frameSeconds) sum += s;
    state.counters["fps"] = sum > 0 ? double(frameSeconds.size()) / sum : 0;
    state.counters["p95_ms"] = percentile(frameSeconds, kP95) * 1000;
    state.counters["cpu_p95_ms"] = percentile(frameCpuSeconds, kP95) * 1000;
    state.SetLabel(rawValue(kind).toStdString() + (direction > 0 ? " forward" : " backward"));
}
BENCHMARK(BM_TransitionFrames)
    ->ArgsProduct({{int(SlideshowTransitionKind::fade), int(SlideshowTransitionKind::slide),
                    int(SlideshowTransitionKind::push), int(SlideshowTransitionKind::zoom),
                    int(SlideshowTransitionKind::wipe), int(SlideshowTransitionKind::flip)},
                   {1}})
    ->Args({int(SlideshowTransitionKind::flip), -1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The two renditions a transition draws from, made once as it starts: from the
// window-sized decode of a slideshow (range 0) or, at worst, from the full
// 24-megapixel bitmap of a photo that was zoomed in (range 1).
void BM_TransitionRenditions(benchmark::State& state) {
    benchApplication();
    const Photos& photos = state.range(0) ? fullSizePhotos() : windowSizePhotos();
    const QRectF frame = photoFrame();
    for (auto _ : state) {
        TransitionLayer first = transitionLayer(photos.first, frame, 1);
        TransitionLayer second = transitionLayer(photos.second, frame, 1);
        benchmark::DoNotOptimize(first.image.constBits());
        benchmark::DoNotOptimize(second.image.constBits());
    }
    state.SetLabel(state.range(0) ? "from 6000 x 4000" : "from the window-sized decode");
}
BENCHMARK(BM_TransitionRenditions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace glimra
