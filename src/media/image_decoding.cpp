/*
 * Turns a file path into a bounded DecodedImage and works out the pixel bounds to ask for. Photos
 * and video stills check the cancel flag, try a helper process, and decode in this process when
 * the helper gives no answer. Photo results, including those shrunk from a larger decode, are
 * packed by decodedImageOf, video frames by frameImage; both record the layout size, the full size
 * and the byte cost. The sizing functions from targetPixelSize on touch no file.
 */
#include "media/image_decoding.h"

#include "platform/content_type.h"
#include "platform/decoder_processes.h"
#include "platform/video_asset.h"

#include <QWindow>

#include <algorithm>
#include <cmath>

namespace glimra {
namespace {

constexpr int kBytesPerPixel = 4;
constexpr int kTransparencyProbeSide = 16;

DecodedImage decodedImageOf(const QString& path, int maxPixel, DecodeResult<QImage> decoded,
                            const std::optional<QSize>& full) {
    if (!decoded) return DecodedImage::failed(decoded.failure());
    QImage bitmap = std::move(decoded).value();
    // Only PSD files are tested: a transparent PNG or TIFF is a real picture.
    if (lowercasedExtensionOf(path) == QLatin1String("psd") && isFullyTransparent(bitmap))
        return DecodedImage::failed(DecodeFailure::unsupported);

    DecodedImage result;
    if (full) result.fullSize = *full;
    result.size = bitmap.size();
    // Above the thumbnail bounds the layout size is the photo's own, not the bitmap's: a 6000 x
    // 4000 photo decoded at 3000, if that is above the limit, holds a 3000 x 2000 bitmap but
    // reports 6000 x 4000.
    if (maxPixel > kThumbnailBoundLimit && full) result.size = *full;
    // Read before the bitmap is moved away below. The first factor is widened so that the whole
    // product is computed in 64 bits; 3000 x 2000 costs 24,000,000 bytes.
    result.cost = qint64(bitmap.width()) * bitmap.height() * kBytesPerPixel;
    result.bitmap = std::move(bitmap);
    return result;
}

DecodedImage frameImage(DecodeResult<QImage> frame) {
    if (!frame) return DecodedImage::failed(frame.failure());
    DecodedImage image;
    image.size = frame->size();
    // The full size is that of the decoded frame, so it follows maxPixel and says nothing about
    // the video's native dimensions.
    image.fullSize = frame->size();
    image.cost = qint64(frame->width()) * frame->height() * kBytesPerPixel;
    image.bitmap = std::move(frame).value();
    return image;
}

DecodedImage decodeVideoStill(const QString& path, int maxPixel, const CancelFlag& cancel, DecodeWork work) {
    if (cancel.isCancelled()) return DecodedImage::failed(DecodeFailure::cancelled);
    if (DecoderProcesses* helpers = DecoderProcesses::shared()) {
        // An empty answer falls through to the decode in this process. A decode that failed in the
        // helper is still an answer: its reason is returned and the file is not tried again here.
        if (auto decoded = helpers->decode(path, maxPixel, cancel, work)) return frameImage(std::move(decoded->image));
    }
    return frameImage(work == DecodeWork::posterFrame ? videoPosterFrame(path, maxPixel, cancel)
                                                      : quickLook(path, maxPixel, cancel));
}

}  // namespace

DecodedImage decodePosterFrame(const QString& path, int maxPixel, const CancelFlag& cancel) {
    return decodeVideoStill(path, maxPixel, cancel, DecodeWork::posterFrame);
}

DecodedImage decodeVideoThumbnail(const QString& path, int maxPixel, const CancelFlag& cancel) {
    return decodeVideoStill(path, maxPixel, cancel, DecodeWork::videoThumbnail);
}

DecodedImage decodeImage(const QString& path, int maxPixel, const CancelFlag& cancel) {
    if (cancel.isCancelled()) return DecodedImage::failed(DecodeFailure::cancelled);
    if (DecoderProcesses* helpers = DecoderProcesses::shared()) {
        if (auto decoded = helpers->decode(path, maxPixel, cancel)) {
            // The oriented size arrives with the helper's answer, so the file is not opened here
            // just to measure it.
            return decodedImageOf(path, maxPixel, std::move(decoded->image), decoded->orientedSize);
        }
    }
    const auto opened = ImageSource::open(path);
    if (!opened) return DecodedImage::failed(opened.failure());
    ImageSource& source = **opened;
    DecodeResult<QImage> decoded = source.createThumbnail(maxPixel, cancel);
    return decodedImageOf(path, maxPixel, std::move(decoded), orientedSizeOf(source));
}

std::optional<DecodedImage> shrunkDecode(const DecodedImage& larger, int maxPixel) {
    if (larger.isNull()) return std::nullopt;
    // The size a decode at maxPixel gives, from the photo's own size when known.
    const QSize target = boundedSize(larger.fullSize.isEmpty() ? larger.bitmap.size() : larger.fullSize, maxPixel);
    // Only shrinking is accepted. A 3000 x 2000 bitmap of a 6000 x 4000 photo can serve a bound of
    // 600, but a bound of 4000 would mean enlarging it, so the caller gets none.
    if (target.isEmpty() || target.width() > larger.bitmap.width() || target.height() > larger.bitmap.height())
        return std::nullopt;
    // Already upright, in sRGB and in the formats a decode ends in.
    QImage shrunk = larger.bitmap.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A failed scaling is an answer with a reason; none is kept for a larger decode that cannot
    // serve this bound.
    if (shrunk.isNull()) return DecodedImage::failed(DecodeFailure::tooLarge);
    std::optional<QSize> full;
    // An unknown full size stays absent. Passed on as an empty size, it would become the layout
    // size above the thumbnail bounds.
    if (!larger.fullSize.isEmpty()) full = larger.fullSize;
    return decodedImageOf(QString(), maxPixel, DecodeResult<QImage>(std::move(shrunk)), full);
}

std::optional<QSizeF> orientedPixelSize(const QString& path) {
    const auto opened = ImageSource::open(path);
    if (!opened) return std::nullopt;
    if (const auto size = orientedSizeOf(**opened)) return QSizeF(*size);
    return std::nullopt;
}

int targetPixelSize(QSizeF contentSize, qreal devicePixelRatio) {
    const double longest = std::ceil(qMax(contentSize.width(), contentSize.height()) * devicePixelRatio);
    // The negated comparison also sends NaN to the minimum, and the upper bound is tested before
    // the cast, so the conversion to int stays in range. 1280 x 800 at ratio 1.5 gives 1920, while
    // 500 x 400 at 2 gives 1000 and is raised to 1024.
    if (!(longest > kMinWindowBound)) return kMinWindowBound;
    if (longest >= kLargestDecodeBound) return kLargestDecodeBound;
    return int(longest);
}

int targetPixelSize(const QWindow* window) {
    if (!window) return kLargestDecodeBound;
    return targetPixelSize(QSizeF(window->size()), window->devicePixelRatio());
}

QSizeF fittedSize(QSizeF imageSize, QSizeF box) {
    const double w = imageSize.width(), h = imageSize.height();
    if (!(w > 0) || !(h > 0)) return {};
    // The 1.0 prevents enlarging. A 4000 x 3000 image in a 1000 x 600 box takes the smaller of
    // 0.25 and 0.2 and becomes 800 x 600.
    const double scale = std::min({box.width() / w, box.height() / h, 1.0});
    // A box with a negative side gives a negative scale; the result is then held at zero.
    return {std::max(0.0, w * scale), std::max(0.0, h * scale)};
}

QSize devicePixelSize(QSizeF points, qreal devicePixelRatio) {
    return {int(std::lround(points.width() * devicePixelRatio)), int(std::lround(points.height() * devicePixelRatio))};
}

int fittedBound(const std::optional<QSizeF>& orientedSize, QSizeF box, int windowBound) {
    if (!orientedSize || orientedSize->isEmpty() || box.isEmpty()) return windowBound;
    const QSizeF fitted = fittedSize(*orientedSize, box);
    const double longest = std::round(std::max(fitted.width(), fitted.height()));
    if (!std::isfinite(longest)) return windowBound;
    // The window's bound is applied last, so it wins even when it lies below the thumbnail limit.
    // A 6000 x 4000 photo in a 1500 x 900 box fits as 1350 x 900 and yields 1350, provided that
    // lies between the two.
    return int(std::min(std::max(longest, double(kThumbnailBoundLimit + 1)), double(windowBound)));
}

bool isFullyTransparent(const QImage& image) {
    if (image.isNull() || !image.hasAlphaChannel()) return false;
    // Area-averaged, so that a few visible pixels in a large image still count.
    const QImage probe = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .scaled(kTransparencyProbeSide, kTransparencyProbeSide, Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
    for (int y = 0; y < probe.height(); ++y) {
        // The conversion above makes each pixel one 32-bit QRgb, whatever format the image came
        // in; this cast depends on it.
        const auto* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
        for (int x = 0; x < probe.width(); ++x)
            if (qAlpha(line[x]) != 0) return false;
    }
    return true;
}

}  // namespace glimra
