// The standard functions of the thumbnail loader.

#include "media/thumbnail_loader.h"

#include "media/file_stamp.h"
#include "media/image_cache.h"
#include "media/image_decoding.h"
#include "media/media_extensions.h"
#include "media/transparency_probe.h"
#include "platform/thread_priority.h"
#include "platform/worker_pools.h"

#include <QThreadPool>

namespace glimra {

QThreadPool& ThumbnailLoader::decodePool() {
    static QThreadPool* pool = newWorkerPool(kMaxInFlight);
    return *pool;
}

ThumbnailLoader::Functions ThumbnailLoader::Functions::standard() {
    Functions functions;
    functions.decode = [](const QString& path, DecodeDone done) {
        decodePool().start([path, done = std::move(done)] {
            lowerToUtilityPriority();
            done(defaultDecode(path));
        });
    };
    functions.isCloudOnly = defaultIsCloudOnly;
    functions.stampOf = fileStamp;
    return functions;
}

StripThumbPtr ThumbnailLoader::defaultDecode(const QString& path) {
    const QString extension = lowercasedExtension(path);
    const bool video = isVideoExtension(extension);
    QImage image;
    if (video || extension == QLatin1String("svg")) {
        image = ImageCache::shared().loadBlocking(path, kThumbnailBound).bitmap;
    } else {
        image = decodeImage(path, kThumbnailBound).bitmap;
    }
    if (image.isNull()) return nullptr;
    auto thumb = std::make_shared<StripThumb>();
    thumb->transparency = video ? TransparencyInfo::opaque() : TransparencyProbe::analyse(image);
    thumb->image = std::move(image);
    return thumb;
}

bool ThumbnailLoader::defaultIsCloudOnly(const QString&) { return false; }

}  // namespace glimra
