#include "ui/shared/tolo_walk_frames.h"

#include "ui/shared/mascot_art.h"

#include <QThreadPool>

#include <algorithm>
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
// `art`'s folder, and done with the result on the main thread while context
// lives. Drawings run in the order asked (all at one priority: the pool would
// put a drawing handed to an idle thread behind later ones of a higher priority).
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

// Pictures `from` to `to` (1...12) of the walk.
QList<QImage> drawWalk(const MascotArt& art, int pixelHeight, int from = 1, int to = kWalkFrameCount) {
    QList<QImage> pictures;
    for (int n = from; n <= to; ++n) {
        QImage picture = art.cropped(walkFrameName(n), walkPixels(pixelHeight), kWalkCropRect);
        if (!picture.isNull()) pictures.append(picture);
    }
    return pictures;
}

}  // namespace

int walkPixelHeight(double height, double pixelRatio) {
    return int(std::lround(height * std::max(pixelRatio, 1.0)));
}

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
    const auto same = std::find_if(m_waiting.begin(), m_waiting.end(),
                                   [context](const Waiting& waiting) { return waiting.context == context; });
    if (same != m_waiting.end())
        same->drawn = std::move(drawn);
    else
        m_waiting.push_back({QPointer<QObject>(context), std::move(drawn)});
    if (m_drawingHeight == pixelHeight) return std::nullopt;
    m_drawingHeight = pixelHeight;
    m_first = QImage();
    const int generation = ++m_drawGeneration;
    // Two drawings on the one walk thread, in this order: the first picture, then the rest.
    drawOnWalkThread(
        m_art, &m_context, [pixelHeight](MascotArt& art) { return drawWalk(art, pixelHeight, 1, 1).value(0); },
        [this, generation](QImage first) {
            // A drawing for a height asked after this one is under way.
            if (generation != m_drawGeneration || first.isNull()) return;
            m_first = std::move(first);
            tellWaiting(false);
        });
    drawOnWalkThread(
        m_art, &m_context, [pixelHeight](MascotArt& art) { return drawWalk(art, pixelHeight, 2); },
        [this, generation, pixelHeight](QList<QImage> rest) {
            if (generation != m_drawGeneration) return;
            m_drawingHeight = 0;
            if (!m_first.isNull()) rest.prepend(std::exchange(m_first, QImage()));
            keep(std::move(rest), pixelHeight);
            tellWaiting(true);
        });
    return std::nullopt;
}

// Each one asks again for the height it now wants.
void ToloWalkFrames::tellWaiting(bool last) {
    std::vector<Waiting> waiting = last ? std::exchange(m_waiting, {}) : m_waiting;
    for (Waiting& one : waiting)
        if (one.context && one.drawn) one.drawn();
}

QImage ToloWalkFrames::firstFrame(int pixelHeight) const {
    if (m_decoded && m_decodedHeight == pixelHeight) return m_decoded->value(0);
    return m_drawingHeight == pixelHeight ? m_first : QImage();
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
