// The standard roads of the decoded-image cache.
//
// Interim: a plain bounded Qt decode and a stamp from the file's attributes, until
// the program's own decoders (all photo formats, SVG drawing, video frames) are
// wired in here. Videos and SVG files give no image meanwhile.

#include "media/image_cache.h"

#include "platform/file_resource_values.h"

#include <QImageReader>

namespace glimra {

namespace {

constexpr int kAllocationLimitMiB = 1024;

QString interimStamp(const QString& path) {
    const std::optional<FileResourceValues> values = readFileResourceValues(path, false);
    const double time = values ? values->contentModificationDate.value_or(0.0) : 0.0;
    const qint64 size = values ? values->fileSize.value_or(-1) : -1;
    return QString::number(time, 'f', QLocale::FloatingPointShortest) + QLatin1Char('-') + QString::number(size);
}

CachedImage interimPhoto(const QString& path, int maxPixel) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kAllocationLimitMiB);
    const QSize full = reader.size();
    if (full.isValid() && std::max(full.width(), full.height()) > maxPixel)
        reader.setScaledSize(full.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) return {};
    const qint64 cost = qint64(image.width()) * image.height() * 4;
    const QSizeF size = image.size();
    return {std::move(image), size, cost};
}

}  // namespace

ImageCache::Roads ImageCache::Roads::standard() {
    Roads roads;
    roads.stamp = interimStamp;
    roads.photo = interimPhoto;
    roads.videoThumbnail = [](const QString&, int) { return CachedImage{}; };
    roads.posterFrame = [](const QString&, int) { return CachedImage{}; };
    roads.svgPreview = [](const QString&, int) { return CachedImage{}; };
    return roads;
}

}  // namespace glimra
