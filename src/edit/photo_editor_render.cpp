// Rendering an edit: one full-size decode with the orientation applied, the
// mirror, turns and crop done on pixels (exact, no resampling), the marks drawn
// on top, then one encode with the carried metadata and one flushed write.

#include "edit/mark_painter.h"
#include "edit/photo_editor.h"

#include "media/svg_image.h"
#include "media/temporary_files.h"
#include "platform/carried_metadata.h"
#include "platform/heif_encoder.h"
#include "platform/image_source.h"
#include "platform/regular_file.h"
#include "platform/run_with_timeout.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace glimra::PhotoEditor {
namespace {

constexpr int kQuarterTurns = 4;

bool isDeepColour(QImage::Format format) {
    switch (format) {
    case QImage::Format_RGBX64: case QImage::Format_RGBA64: case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBX16FPx4: case QImage::Format_RGBA16FPx4: case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBX32FPx4: case QImage::Format_RGBA32FPx4: case QImage::Format_RGBA32FPx4_Premultiplied:
        return true;
    default:
        return false;
    }
}

bool isGreyFormat(QImage::Format format) {
    return format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16;
}

// The format an edit is written from: the source's depth (16-bit grey
// included), grey kept grey, and straight (not premultiplied) pixels with
// alpha, so that every pixel no mark covers is written back exactly as read.
// Grey with alpha has no format of its own: its grey pixels stay in colour ones.
QImage::Format resultFormat(QImage::Format source, bool hasAlpha, bool grey) {
    const bool deep = isDeepColour(source) || source == QImage::Format_Grayscale16;
    if (grey && !hasAlpha) return deep ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8;
    if (hasAlpha) return deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32;
    return deep ? QImage::Format_RGBX64 : QImage::Format_RGB32;
}

// The grey a colour is seen as, in 16 bits: the weights of qGray.
quint16 greyOf(QRgba64 colour) {
    constexpr quint32 kRed = 11, kGreen = 16, kBlue = 5, kSum = kRed + kGreen + kBlue;
    return quint16((colour.red() * kRed + colour.green() * kGreen + colour.blue() * kBlue + kSum / 2) / kSum);
}

// Premultiplied over: what is under shows through the mark's coverage.
QRgba64 over(QRgba64 top, QRgba64 under) {
    constexpr quint32 kMax = 65535;
    const quint32 through = kMax - top.alpha();
    auto channel = [&](quint16 t, quint16 u) { return quint16(t + (quint32(u) * through + kMax / 2) / kMax); };
    return QRgba64::fromRgba64(channel(top.red(), under.red()), channel(top.green(), under.green()),
                               channel(top.blue(), under.blue()), channel(top.alpha(), under.alpha()));
}

// The marks are drawn, a band of rows at a time, on a transparent layer of
// their own and laid over the photo here, pixel by pixel where they cover it.
// A painter on the photo itself would take its pixels through premultiplied
// ones: Qt 6.4 premultiplies 16-bit pixels wrongly (their alpha is multiplied
// by itself too), and a round trip through 8-bit premultiplied pixels changes
// the colour of faint ones, all over the photo and not only under the marks.
void layMarksOver(QImage& photo, const QList<Mark>& marks, const QRectF& photoRect, bool grey) {
    constexpr int kBandRows = 256;
    QImage layer(photo.width(), std::min(kBandRows, photo.height()), QImage::Format_RGBA64_Premultiplied);
    if (layer.isNull()) return;
    for (int top = 0; top < photo.height(); top += layer.height()) {
        layer.fill(Qt::transparent);
        {
            QPainter painter(&layer);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(0, -top);
            paintMarks(painter, marks, photoRect, MarkPaintStyle::photo);
        }
        const int rows = std::min(layer.height(), photo.height() - top);
        for (int row = 0; row < rows; ++row) {
            const auto* ink = reinterpret_cast<const QRgba64*>(layer.constScanLine(row));
            const int y = top + row;
            for (int x = 0; x < photo.width(); ++x) {
                if (ink[x].alpha() == 0) continue;
                QRgba64 colour = over(ink[x], photo.pixelColor(x, y).rgba64().premultiplied()).unpremultiplied();
                if (grey) {
                    const quint16 g = greyOf(colour);
                    colour = QRgba64::fromRgba64(g, g, g, colour.alpha());
                }
                photo.setPixelColor(x, y, QColor::fromRgba64(colour));
            }
        }
    }
}

// Rounds half away from zero to a whole pixel; the caller checks finiteness.
int pixel(double value) { return int(std::round(value)); }

// The source rectangle that the mirror and turns carry onto the crop: each
// clockwise turn undone, then the mirror (which is its own inverse).
QRect sourceRectOf(QRect crop, QSize turned, int turns, bool flipped) {
    QRect r = crop;
    QSize size = turned;
    for (int i = 0; i < turns; ++i) {
        // Before a turn (w, h), after it (h, w): (x, y) went to (h - y, x).
        r = QRect(r.y(), size.width() - (r.x() + r.width()), r.height(), r.width());
        size = size.transposed();
    }
    if (flipped) r.moveLeft(size.width() - (r.x() + r.width()));
    return r;
}

}  // namespace

QImage drawEdit(const QImage& image, const Edit& edit, bool alphaAllowed, bool grey) {
    if (image.isNull()) return {};
    const QRectF& crop = edit.crop;
    if (!std::isfinite(crop.x()) || !std::isfinite(crop.y()) || !std::isfinite(crop.width()) ||
        !std::isfinite(crop.height()))
        return {};
    const int turns = ((edit.rotation % kQuarterTurns) + kQuarterTurns) % kQuarterTurns;
    const QSize turned = turns % 2 ? image.size().transposed() : image.size();
    const int ow = turned.width();
    const int oh = turned.height();

    // The crop in pixels of the turned photo, at least one pixel, inside it.
    const int x = std::min(ow - 1, std::max(0, pixel(crop.x() * ow)));
    const int y = std::min(oh - 1, std::max(0, pixel(crop.y() * oh)));
    const int cw = std::min(ow - x, std::max(1, pixel(crop.width() * ow)));
    const int ch = std::min(oh - y, std::max(1, pixel(crop.height() * oh)));

    grey = grey || isGreyFormat(image.format());
    const bool hasAlpha = alphaAllowed && image.hasAlphaChannel();
    const QImage::Format format = resultFormat(image.format(), hasAlpha, grey);

    // Only the part that is kept is copied, mirrored and turned: pixels moved,
    // never resampled or converted, in the source's own format.
    QImage piece = image.copy(sourceRectOf(QRect(x, y, cw, ch), turned, turns, edit.flipped));
    if (piece.isNull()) return {};
    if (edit.flipped) piece = piece.mirrored(true, false);
    if (turns) piece = turnedImage(piece, turns);

    QImage result;
    if (!hasAlpha && piece.hasAlphaChannel()) {
        // An opaque result shows transparent parts over black, as a new opaque
        // canvas starts out. Over black only the premultiplied colour counts,
        // which Qt gets right whatever the depth.
        QImage flat(piece.size(), format == QImage::Format_Grayscale16 || format == QImage::Format_RGBX64
                                      ? QImage::Format_RGBX64
                                      : QImage::Format_RGB32);
        if (flat.isNull()) return {};
        flat.fill(Qt::black);
        QPainter(&flat).drawImage(0, 0, piece);
        result = flat.convertToFormat(format);
    } else {
        result = piece.convertToFormat(format);
    }
    if (result.isNull()) return {};
    result.setColorSpace(image.colorSpace());
    result.setDotsPerMeterX(image.dotsPerMeterX());
    result.setDotsPerMeterY(image.dotsPerMeterY());

    // The whole turned photo, shifted so that the crop fills the result: line
    // widths follow the photo's shorter side, whatever the crop.
    if (!edit.marks.isEmpty()) layMarksOver(result, edit.marks, QRectF(-x, -y, ow, oh), grey);
    return result;
}

namespace {

struct Decoded {
    QImage image;
    bool grey = false;
    // None for an SVG drawing, which has no metadata to carry.
    std::optional<CarriedMetadata> metadata;
};

std::optional<Decoded> decode(const QString& source) {
    if (lowercasedExtensionOf(source) == QLatin1String("svg")) {
        const auto drawn = runWithTimeout<QImage>([source]() -> std::optional<QImage> {
            QImage image = SVGImage::render(source, kSvgRenderScale);
            if (image.isNull()) return std::nullopt;
            return image;
        });
        if (!drawn) return std::nullopt;
        return Decoded{*drawn, false, std::nullopt};
    }
    const auto opened = ImageSource::open(source);
    if (!opened) return std::nullopt;
    ImageSource& photo = **opened;
    DecodeResult<QImage> image = photo.decodeFullImage();
    if (!image) return std::nullopt;
    return Decoded{std::move(image).value(), photo.storesGreyPixels(),
                   CarriedMetadata::read(RegularFile(source), photo.exifBlock())};
}

std::optional<QByteArray> encodeWithQt(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) return std::nullopt;
    return bytes;
}

std::optional<QByteArray> encode(QImage image, ContentType type, std::optional<CarriedMetadata>& metadata) {
    const int lossyQuality = int(std::lround(kLossyQuality * 100));
    if (metadata) metadata->setImageSize(image.size());
    std::optional<QByteArray> bytes;
    switch (type) {
    case ContentType::heic:
        return encodeHeic(image, lossyQuality, metadata ? metadata->exifBlock() : QByteArray());
    case ContentType::jpeg:
        // Eight bits a channel is all JPEG has.
        if (image.depth() > 32) image = image.convertToFormat(QImage::Format_RGB32);
        bytes = encodeWithQt(image, "jpeg", lossyQuality);
        break;
    case ContentType::png:
        bytes = encodeWithQt(image, "png", -1);
        break;
    case ContentType::tiff:
        bytes = encodeWithQt(image, "tiff", -1);
        break;
    default:
        return std::nullopt;
    }
    if (!bytes || !metadata) return bytes;
    return metadata->writeInto(*bytes, type);
}

}  // namespace

std::optional<EditError> renderAndWrite(const Edit& edit, const QString& source, const QString& destination) {
    const auto size = pixelSize(source);
    if (!size) return EditError::unreadable;
    if (!isWithinLimit(size->width(), size->height())) return EditError::tooLarge;
    const Format format = outputFormat(source);

    auto decoded = decode(source);
    if (!decoded) return EditError::unreadable;
    QImage edited = drawEdit(decoded->image, edit, format.type != ContentType::jpeg, decoded->grey);
    decoded->image = QImage();  // the full-size decode is not needed any more
    if (edited.isNull()) return EditError::cannotRender;

    const auto bytes = encode(std::move(edited), format.type, decoded->metadata);
    if (!bytes) return EditError::cannotWrite;
    auto file = TemporaryFile::createAt(destination);
    if (!file || file.value().writeAndSync(*bytes)) return EditError::cannotWrite;
    file.value().release();
    return std::nullopt;
}

}  // namespace glimra::PhotoEditor
