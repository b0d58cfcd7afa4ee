/*
 * Finds the natural size of an SVG drawing and draws bitmaps from it. The text is read apart from
 * the loaded document to see whether the root tag states a size, which decides between the
 * document's own size and a fixed square. render() and preview() both hand the natural size times
 * a scale to rasterize(), which holds the side and pixel limits. preview() looks at its cancel
 * flag before loading and again before drawing.
 */
#include "media/svg_image.h"

#include "media/image_decoding.h"
#include "platform/regular_file.h"

#include <QStringDecoder>

#include <cmath>

namespace glimra::SVGImage {
namespace {

// The root tag is searched in files up to this size; larger ones are not drawn
// either (SvgDocument refuses them).
constexpr qint64 kMaxTextBytes = 64 << 20;
constexpr int kBytesPerPixel = 4;

// A very thin drawing keeps at least one pixel: 0.3 gives 1, 2.5 gives 3.
int roundedSide(double value) {
    const double rounded = std::round(value);  // halves away from zero
    return rounded < 1 ? 1 : int(rounded);
}

}  // namespace

bool svgHasSizeAttributes(const QString& path) {
    const RegularFile file(path);
    if (!file.isOpen()) return false;
    const QByteArray bytes = file.readAll(kMaxTextBytes);
    if (bytes.isEmpty()) return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Latin-1 accepts every byte, so the ASCII tag can still be found in a file that isn't valid
    // UTF-8.
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    const qsizetype open = text.indexOf(QLatin1String("<svg"), 0, Qt::CaseInsensitive);
    if (open < 0) return false;
    const qsizetype close = text.indexOf(QLatin1Char('>'), open + 4);
    if (close < 0) return false;
    // The 4 is the length of "<svg": for <svg width="5"> open is 0 and close is 14, which leaves
    // the 10 characters between them.
    const QStringView tag = QStringView(text).sliced(open + 4, close - open - 4);
    return tag.contains(QLatin1String("width=")) || tag.contains(QLatin1String("height=")) ||
           tag.contains(QLatin1String("viewBox="));
}

std::optional<QSizeF> naturalSize(const SvgDocument& document, const QString& path) {
    if (!svgHasSizeAttributes(path)) return QSizeF(kUnsizedSide, kUnsizedSide);
    const auto size = document.intrinsicSize();
    if (!size) return std::nullopt;
    const double w = size->width(), h = size->height();
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return std::nullopt;
    return size;
}

QImage rasterize(const SvgDocument& document, QSizeF natural, double width, double height) {
    // Checked before roundedSide(), because converting NaN or an out-of-range double to int is
    // undefined.
    if (!std::isfinite(width) || !std::isfinite(height) || width > kMaxSide || height > kMaxSide) return {};
    const int w = roundedSide(width), h = roundedSide(height);
    // Each side may reach 65,536, but no bitmap is larger than any decode may be.
    if (qint64(w) * h > kMaxSourcePixels) return {};
    return document.rasterize(QSize(w, h), natural);
}

std::optional<QSizeF> pixelSize(const QString& path) {
    const auto document = SvgDocument::load(path);
    if (!document) return std::nullopt;
    return naturalSize(*document, path);
}

QImage render(const QString& path, double scale) {
    const auto document = SvgDocument::load(path);
    if (!document) return {};
    const auto natural = naturalSize(*document, path);
    if (!natural) return {};
    return rasterize(*document, *natural, natural->width() * scale, natural->height() * scale);
}

DecodeResult<DecodedImage> preview(const QString& path, int maxPixel, const CancelFlag& cancel) {
    if (cancel.isCancelled()) return DecodeFailure::cancelled;
    const auto document = SvgDocument::load(path);
    if (!document) {
        // Opened again only to tell the failures apart: a file that opens is reported as corrupt,
        // otherwise the reason it didn't open is passed on.
        const RegularFile file(path);
        return file.isOpen() ? DecodeFailure::corrupt : file.openFailure();
    }
    const auto natural = naturalSize(*document, path);
    if (!natural) return DecodeFailure::corrupt;
    const double longest = qMax(natural->width(), natural->height());
    // A maxPixel of 4000 on a 1000 by 500 drawing gives a bound of 2048, a scale of 2.048 and a
    // bitmap of 2048 by 1024.
    const int bound = maxPixel <= kThumbnailBoundLimit ? maxPixel : qMin(maxPixel, kMaxTestDrawSide);
    const double scale = longest > 0 ? bound / longest : 1.0;
    if (cancel.isCancelled()) return DecodeFailure::cancelled;
    QImage bitmap = rasterize(*document, *natural, natural->width() * scale, natural->height() * scale);
    if (bitmap.isNull()) return DecodeFailure::tooLarge;
    DecodedImage result;
    result.fullSize = natural->toSize();
    result.cost = qint64(bitmap.width()) * bitmap.height() * kBytesPerPixel;
    if (maxPixel <= kThumbnailBoundLimit) {
        result.size = bitmap.size();
    } else {
        result.size = *natural;
        result.vector = document;
    }
    result.bitmap = std::move(bitmap);
    return result;
}

}  // namespace glimra::SVGImage
