/*
 * Opens a photo with the reader its content type calls for, and holds the steps that apply once
 * pixels exist. open() sniffs the type first and then moves the open file into the source, so one
 * descriptor serves for as long as the source lives. finishDecodedImage bounds a decoded image
 * with boundedSize, asks shrinksAsDecoded whether its format can be scaled directly, and ends in
 * sRGB at four bytes a pixel. orientImage and turnedImage turn stored pixels upright, while
 * orientedSizeOf works out the upright size from the properties alone.
 */
#include "platform/image_source.h"

#include <QColorSpace>
#include <QTransform>

#include <cmath>

namespace glimra {

ImageSource::Opened ImageSource::open(const QString& path) {
    RegularFile file(path);
    if (!file.isOpen()) return file.openFailure();
    const ContentType type = sniffContentType(file, lowercasedExtensionOf(path));
    switch (type) {
    case ContentType::jpeg: case ContentType::png: case ContentType::gif:
    case ContentType::tiff: case ContentType::bmp: case ContentType::webp:
        return openQtImageSource(std::move(file), type);
    case ContentType::heic: case ContentType::heif:
        return openHeifImageSource(std::move(file), type);
    case ContentType::psd:
        return openPsdImageSource(std::move(file), type);
    default:
        if (isRawType(type)) return openRawImageSource(std::move(file), type);
        return DecodeFailure::unsupported;
    }
}

std::optional<QSize> orientedSizeOf(ImageSource& source) {
    const auto props = source.properties(0);
    if (!props || props->pixelWidth <= 0 || props->pixelHeight <= 0) return std::nullopt;
    QSize size(props->pixelWidth, props->pixelHeight);
    // A file that states no orientation counts as upright (1). A 4000 x 3000 image with
    // orientation 6 gives 3000 x 4000.
    if (swapsAxes(props->orientation.value_or(1))) size.transpose();
    return size;
}

QImage turnedImage(const QImage& image, int quarterTurns) {
    constexpr int kDegreesPerTurn = 90;
    QImage turned = image.transformed(QTransform().rotate(quarterTurns * kDegreesPerTurn));
    turned.setColorSpace(image.colorSpace());
    return turned;
}

QImage orientImage(QImage image, int orientation) {
    if (image.isNull()) return image;
    switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return image.mirrored(true, true);
    case 4: return image.mirrored(false, true);
    // Orientations 5 and 7 turn first and mirror second: 5 ends as a plain swap of x and y, 7 as
    // the swap across the other diagonal.
    case 5: return turnedImage(image, 1).mirrored(true, false);
    case 6: return turnedImage(image, 1);
    case 7: return turnedImage(image, 1).mirrored(false, true);
    case 8: return turnedImage(image, 3);
    default: return image;
    }
}

QSize boundedSize(QSize size, int maxPixel) {
    const int longSide = qMax(size.width(), size.height());
    if (maxPixel <= 0 || longSide <= maxPixel || size.isEmpty()) return size;
    const double scale = double(maxPixel) / longSide;
    auto side = [scale, maxPixel](int value, bool isLong) {
        // The long side takes maxPixel itself, free of rounding: 4000 x 3000 at 1000 gives 1000 x
        // 750. The short side of 10000 x 3 at 100 would round to 0, so it is raised to 1.
        if (isLong) return maxPixel;
        return qMax(1, int(std::round(value * scale)));
    };
    const bool wide = size.width() >= size.height();
    return {side(size.width(), wide), side(size.height(), !wide)};
}

bool shrinksAsDecoded(QImage::Format format) {
    if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8)
        return false;
    const QPixelFormat pixels = QImage::toPixelFormat(format);
    const bool deep = pixels.typeInterpretation() == QPixelFormat::UnsignedShort ||
                      pixels.typeInterpretation() == QPixelFormat::FloatingPoint;
    return !deep || pixels.alphaUsage() != QPixelFormat::UsesAlpha;
}

DecodeResult<QImage> finishDecodedImage(QImage image, int maxPixel) {
    if (image.isNull()) return DecodeFailure::tooLarge;
    const QSize target = boundedSize(image.size(), maxPixel);
    if (target != image.size()) {
        if (!shrinksAsDecoded(image.format())) {
            image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
            if (image.isNull()) return DecodeFailure::tooLarge;
        }
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Colours are converted after the shrinking, so fewer pixels go through the conversion. An
    // image without a valid colour space keeps its values.
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) image.convertToColorSpace(QColorSpace::SRgb);
    // Four bytes a pixel in the formats the painter draws fastest, whatever the
    // file held (16-bit PNG, palette GIF, RGB888 from libheif and LibRaw).
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format) image.convertTo(format);
    if (image.isNull()) return DecodeFailure::tooLarge;
    return image;
}

}  // namespace glimra
