#include "ui/shared/tolo_walk_frames.h"

#include "ui/shared/mascot_art.h"

#include <cmath>

namespace glimra {
namespace {

// Index arithmetic forgives a total a hair below a frame boundary.
constexpr double kFrameEpsilon = 1e-9;

// The still is drawn at twice the pixel size of the walk pictures.
constexpr double kStillCropScale = 2.0;

QString walkFrameName(int n) { return QStringLiteral("Tolo-Loading-Walk-%1").arg(n, 2, 10, QLatin1Char('0')); }

QSize walkPixels(int pixelHeight) { return QSize(int(std::lround(kWalkAspect * pixelHeight)), pixelHeight); }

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
    QList<QImage> pictures;
    for (int n = 1; n <= kWalkFrameCount; ++n) {
        QImage picture = m_art.cropped(walkFrameName(n), walkPixels(pixelHeight), kWalkCropRect);
        if (!picture.isNull()) pictures.append(picture);
    }
    m_decoded = pictures;
    m_decodedHeight = pixelHeight;
    return pictures;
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

}  // namespace glimra
