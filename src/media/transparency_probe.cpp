// The transparency statistics of one bitmap, and their cache per file version.

#include "media/transparency_probe.h"

#include "media/media_extensions.h"
#include "platform/background_work.h"
#include "platform/content_type.h"
#include "platform/file_resource_values.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace glimra {

namespace {

constexpr double kSampleSide = 256.0;
constexpr double kMarginShare = 0.15;
// Alpha bytes: at most this is transparent; at least kVisibleAlpha is visible.
constexpr int kTransparentAlpha = 249;
constexpr int kVisibleAlpha = 129;
constexpr double kTransparentShare = 0.2;
constexpr double kTransparentShareWithHole = 0.1;
constexpr double kInnerHoleShare = 0.05;
constexpr double kNearBlack = 0.15;
constexpr double kNearWhite = 0.85;

double luminance(double r, double g, double b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }

// The sample the statistics are taken from: the image drawn into w x h premultiplied
// pixels, where the long side is at most 256 and the image is never enlarged.
QImage sampleOf(const QImage& image) {
    const int width = image.width();
    const int height = image.height();
    const double scale = std::min(kSampleSide / std::max(width, height), 1.0);
    const int w = std::max(int(std::round(width * scale)), 1);
    const int h = std::max(int(std::round(height * scale)), 1);
    QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (w == width && h == height) return premultiplied;
    return premultiplied.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString cacheKey(const QString& path) {
    const std::optional<FileResourceValues> values = readFileResourceValues(path, false);
    const double time = values ? values->contentModificationDate.value_or(0.0) : 0.0;
    return path + QLatin1Char('|') + QString::number(time, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

TransparencyProbe::TransparencyProbe(ImageCache& images) : m_images(images), m_results(kCountLimit) {}

TransparencyProbe& TransparencyProbe::shared() {
    static TransparencyProbe* probe = new TransparencyProbe;  // lives as long as the shared image cache
    return *probe;
}

TransparencyInfo TransparencyProbe::analyse(const QImage& image) {
    if (image.isNull()) return TransparencyInfo::opaque();
    const QImage sample = sampleOf(image);
    if (sample.isNull()) return TransparencyInfo::opaque();
    const int w = sample.width();
    const int h = sample.height();
    const int mx = int(std::floor(w * kMarginShare));
    const int my = int(std::floor(h * kMarginShare));
    const qint64 innerCount = std::max<qint64>(qint64(w - 2 * mx) * (h - 2 * my), 1);

    qint64 transparentCount = 0;
    qint64 innerTransparent = 0;
    double weightSum = 0, lumSum = 0, chromaSum = 0, rSum = 0, gSum = 0, bSum = 0;
    double nearBlack = 0, nearWhite = 0;
    double darkest = 2, lightest = -1;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(sample.constScanLine(y));
        const bool innerRow = y >= my && y < h - my;
        for (int x = 0; x < w; ++x) {
            const QRgb pixel = line[x];
            const int a = qAlpha(pixel);
            if (a <= kTransparentAlpha) {
                ++transparentCount;
                if (innerRow && x >= mx && x < w - mx) ++innerTransparent;
            }
            if (a < kVisibleAlpha) continue;
            // Un-premultiplied and deliberately not clamped.
            const double alpha = a / 255.0;
            const double r = double(qRed(pixel)) / a;
            const double g = double(qGreen(pixel)) / a;
            const double b = double(qBlue(pixel)) / a;
            const double l = luminance(r, g, b);
            darkest = std::min(darkest, l);
            lightest = std::max(lightest, l);
            weightSum += alpha;
            lumSum += alpha * l;
            chromaSum += alpha * (std::max({r, g, b}) - std::min({r, g, b}));
            rSum += alpha * r;
            gSum += alpha * g;
            bSum += alpha * b;
            if (l < kNearBlack) nearBlack += alpha;
            if (l > kNearWhite) nearWhite += alpha;
        }
    }

    TransparencyInfo info = TransparencyInfo::opaque();
    // Transparency confined to the margins needs 20 % of the sample; transparency
    // that reaches the inner region counts from 10 %.
    const double share = double(transparentCount) / (double(w) * h);
    info.hasTransparency = share >= kTransparentShare ||
                           (share >= kTransparentShareWithHole && double(innerTransparent) / innerCount >= kInnerHoleShare);
    if (weightSum > 0) {
        info.visibleLuminance = lumSum / weightSum;
        info.visibleChroma = chromaSum / weightSum;
        info.averageColour = {rSum / weightSum, gSum / weightSum, bSum / weightSum};
        info.nearBlackShare = nearBlack / weightSum;
        info.nearWhiteShare = nearWhite / weightSum;
        info.darkestVisible = darkest;
        info.lightestVisible = lightest;
    }
    return info;
}

TransparencyInfo TransparencyProbe::infoBlocking(const QString& path) {
    if (isVideoExtension(lowercasedExtension(path))) return TransparencyInfo::opaque();
    // A JPEG holds no alpha: the answer needs no second decode of what may be a
    // large photo (the viewer waits for it before showing the photo).
    if (contentTypeOfFile(path) == ContentType::jpeg) return TransparencyInfo::opaque();
    const QString key = cacheKey(path);
    if (std::optional<TransparencyInfo> known = m_results.object(key)) return *known;
    const DecodedImage image = m_images.loadBlocking(path, kSampleBound);
    if (image.isNull()) return TransparencyInfo::opaque();  // not cached: the next call tries again
    const TransparencyInfo info = analyse(image.bitmap);
    m_results.setObject(key, info);
    return info;
}

void TransparencyProbe::info(const QString& path, QObject* context,
                             std::function<void(const TransparencyInfo&)> done) {
    runInBackground(
        WorkPriority::userInitiated, context ? context : QCoreApplication::instance(),
        [this, path] { return infoBlocking(path); },
        [done = std::move(done)](const TransparencyInfo& info) {
            if (done) done(info);
        });
}

}  // namespace glimra
