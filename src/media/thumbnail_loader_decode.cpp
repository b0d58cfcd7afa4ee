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

ThumbnailLoader::Functions ThumbnailLoader::Functions::standard(ImageCache* cache) {
    Functions functions;
    functions.decode = [cache](const QString& path, const CancelFlag& cancel, DecodeDone done) {
        decodePool().start([path, cancel, cache, done = std::move(done)] {
            lowerToUtilityPriority();
            done(defaultDecode(path, cancel, cache));
        });
    };
    functions.isCloudOnly = defaultIsCloudOnly;
    functions.stampOf = fileStamp;
    return functions;
}

ThumbnailLoader::Result ThumbnailLoader::defaultDecode(const QString& path, const CancelFlag& cancel,
                                                       ImageCache* cache) {
    const QString extension = lowercasedExtension(path);
    const bool video = isVideoExtension(extension);
    // Through the cache, which decodes a file once at a time and makes a photo's
    // thumbnail from the window's larger picture of it; kept there only for
    // videos and drawings, whose pictures cost more to make again.
    ImageCache& images = cache ? *cache : ImageCache::shared();
    const DecodedImage decoded = video || extension == QLatin1String("svg")
                                     ? images.loadBlocking(path, kThumbnailBound, cancel)
                                     : images.loadUnkept(path, kThumbnailBound, cancel);
    if (decoded.isNull()) return decoded.failure.value_or(DecodeFailure::corrupt);
    auto thumb = std::make_shared<StripThumb>();
    thumb->transparency = video ? TransparencyInfo::opaque() : TransparencyProbe::analyse(decoded.bitmap);
    thumb->image = decoded.bitmap;
    return StripThumbPtr(std::move(thumb));
}

bool ThumbnailLoader::defaultIsCloudOnly(const QString&) { return false; }

}  // namespace glimra
