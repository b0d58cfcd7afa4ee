#include "ui/shared/tolo_walk_frames.h"

#include "ui/shared/mascot_art.h"

#include <QThreadPool>

#include <cmath>
#include <utility>

#include "platform/background_work.h"
#include "platform/thread_priority.h"
#include "platform/worker_pools.h"

namespace glimra {
namespace {

// Index arithmetic forgives a total a hair below a frame boundary.
constexpr double kFrameEpsilon = 1e-9;

// The still is drawn at twice the pixel size of the walk pictures.
constexpr double kStillCropScale = 2.0;

QString walkFrameName(int n) { return QStringLiteral("Tolo-Loading-Walk-%1").arg(n, 2, 10, QLatin1Char('0')); }

QSize walkPixels(int pixelHeight) { return QSize(int(std::lround(kWalkAspect * pixelHeight)), pixelHeight); }

// The walk is decoration: one thread of low priority draws it, so it never
// takes a core from the photo being decoded.
QThreadPool& walkDrawingPool() {
    static QThreadPool* pool = newWorkerPool(1);
    return *pool;
}

// Runs draw(MascotArt) on that thread with its own copy of the pictures of
// `art`'s folder, and done with the result on the main thread while context lives.
template <typename Draw, typename Done>
void drawOnWalkThread(const MascotArt& art, QObject* context, Draw draw, Done done) {
    runInBackground(
        walkDrawingPool(), WorkPriority::utility, context,
        [folder = art.folder(), draw = std::move(draw)] {
            lowerToUtilityPriority();
            MascotArt own(folder);
            return draw(own);
        },
        std::move(done));
}

QList<QImage> drawWalk(const MascotArt& art, int pixelHeight) {
    QList<QImage> pictures;
    for (int n = 1; n <= kWalkFrameCount; ++n) {
        QImage picture = art.cropped(walkFrameName(n), walkPixels(pixelHeight), kWalkCropRect);
        if (!picture.isNull()) pictures.append(picture);
    }
    return pictures;
}

}  // namespace

int walkPixelHeight(double height) { return int(std::lround(height * kWalkPixelScale)); }

void ToloWalkPlayer::resume(double now) {
    if (!runStart) runStart = std::isfinite(now) ? now : 0.0;
}

void ToloWalkPlayer::pause(double now) {
    if (!runStart) return;
    if (std::isfinite(now)) played += std::max(now - *runStart, 0.0);
    runStart.reset();
}

int walkFrameIndex(const ToloWalkPlayer& player, double now) {
    const bool running = player.runStart && std::isfinite(now);
    double run = 0;
    if (running) {
        const double difference = now - *player.runStart;
        run = std::isnan(difference) ? 0 : std::max(difference, 0.0);
    }
    const double total = player.played + run;
    if (!(total > 0) || !std::isfinite(total)) return 0;
    return int(std::fmod(std::floor(total / kWalkFrameSeconds + kFrameEpsilon), double(kWalkFrameCount)));
}

ToloWalkFrames::ToloWalkFrames(MascotArt& art, Clock& clock) : m_art(art), m_clock(clock) {}

ToloWalkFrames& ToloWalkFrames::shared() {
    static ToloWalkFrames frames(MascotArt::shared(), systemClock());
    return frames;
}

QList<QImage> ToloWalkFrames::frames(int pixelHeight) {
    m_releaseTask.cancel();
    if (m_decoded && m_decodedHeight == pixelHeight) return *m_decoded;
    QList<QImage> pictures = drawWalk(m_art, pixelHeight);
    keep(pictures, pixelHeight);
    return pictures;
}

std::optional<QList<QImage>> ToloWalkFrames::framesOrDraw(int pixelHeight, QObject* context,
                                                          std::function<void()> drawn) {
    m_releaseTask.cancel();
    if (m_decoded && m_decodedHeight == pixelHeight) return *m_decoded;
    m_waiting.push_back({QPointer<QObject>(context), std::move(drawn)});
    if (m_drawingHeight == pixelHeight) return std::nullopt;
    m_drawingHeight = pixelHeight;
    const int generation = ++m_drawGeneration;
    drawOnWalkThread(
        m_art, &m_context, [pixelHeight](MascotArt& art) { return drawWalk(art, pixelHeight); },
        [this, generation, pixelHeight](QList<QImage> pictures) {
            // A drawing for a height asked after this one is under way.
            if (generation != m_drawGeneration) return;
            m_drawingHeight = 0;
            keep(std::move(pictures), pixelHeight);
            // Each one asks again for the height it now wants.
            for (Waiting& waiting : std::exchange(m_waiting, {}))
                if (waiting.context && waiting.drawn) waiting.drawn();
        });
    return std::nullopt;
}

void ToloWalkFrames::keep(QList<QImage> pictures, int pixelHeight) {
    m_decoded = std::move(pictures);
    m_decodedHeight = pixelHeight;
}

void ToloWalkFrames::releaseNow() {
    m_releaseTask.cancel();
    m_decoded.reset();
    m_decodedHeight = 0;
}

void ToloWalkFrames::scheduleRelease(double seconds) {
    m_releaseTask = m_clock.schedule(std::max(seconds, 0.0), &m_context, [this] { releaseNow(); });
}

QImage walkStillFrame(MascotArt& art, bool dark, int pixelHeight) {
    if (pixelHeight <= 0) return {};
    const QRectF crop(kWalkCropRect.x() * kStillCropScale, kWalkCropRect.y() * kStillCropScale,
                      kWalkCropRect.width() * kStillCropScale, kWalkCropRect.height() * kStillCropScale);
    return art.cropped(toloAssetName(ToloState::loading, dark), walkPixels(pixelHeight), crop);
}

void drawWalkStill(const MascotArt& art, bool dark, int pixelHeight, QObject* context,
                   std::function<void(QImage)> drawn) {
    drawOnWalkThread(
        art, context, [dark, pixelHeight](MascotArt& own) { return walkStillFrame(own, dark, pixelHeight); },
        std::move(drawn));
}

}  // namespace glimra
