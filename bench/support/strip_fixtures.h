#pragma once
// A folder's worth of names and thumbnails that arrive at once, so a strip
// benchmark measures the strip and not the decoder.

#include <QImage>
#include <QStringList>

#include <memory>

#include "media/thumbnail_loader.h"

namespace glimra::bench {

inline ThumbnailLoader::Functions instantThumbnails() {
    auto picture = std::make_shared<StripThumb>();
    picture->image = QImage(128, 96, QImage::Format_ARGB32_Premultiplied);
    picture->image.fill(QColor(90, 140, 200));
    ThumbnailLoader::Functions f;
    f.decode = [picture](const QString&, const CancelFlag&, ThumbnailLoader::DecodeDone done) {
        // Each file its own picture object, as real decodes give.
        done(StripThumbPtr(std::make_shared<StripThumb>(*picture)));
    };
    f.isCloudOnly = [](const QString&) { return false; };
    f.stampOf = [](const QString&) { return QStringLiteral("1.0-100"); };
    return f;
}

inline QStringList stripFiles(int count) {
    QStringList urls;
    urls.reserve(count);
    for (int i = 0; i < count; ++i) urls.append(QStringLiteral("/photos/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
    return urls;
}

}  // namespace glimra::bench
