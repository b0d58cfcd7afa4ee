#pragma once
// Decides whether a photo has enough transparent area to deserve a backdrop, and
// measures its visible colours so the backdrop can contrast with them. analyse()
// is a pure computation over one bitmap (the thumbnail loader runs it on every
// photo thumbnail); info() gives the analysis of a file through a small cache.

#include "media/image_cache.h"
#include "media/transparency_info.h"
#include "platform/memory_cache.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

namespace glimra {

class TransparencyProbe {
public:
    static constexpr qsizetype kCountLimit = 500;
    // Files are analysed from a decode of at most this many pixels on the long side.
    static constexpr int kSampleBound = 256;

    explicit TransparencyProbe(ImageCache& images = ImageCache::shared());
    TransparencyProbe(const TransparencyProbe&) = delete;
    TransparencyProbe& operator=(const TransparencyProbe&) = delete;

    // The shared probe over the shared image cache.
    static TransparencyProbe& shared();

    // Analyses at most 256 x 256 samples of the image; opaque() for a null image.
    // Pure and callable from any thread.
    static TransparencyInfo analyse(const QImage& image);

    // The analysis of a file on a background thread; done runs on the main thread
    // unless the context (a main-thread object) is gone by then. Never fails: every
    // failure answers TransparencyInfo::opaque().
    void info(const QString& path, QObject* context, std::function<void(const TransparencyInfo&)> done);
    // The same on the calling thread, which it blocks. Never on the main thread.
    TransparencyInfo infoBlocking(const QString& path);

    // Results held right now (tests).
    qsizetype cachedCount() const { return m_results.count(); }

private:
    ImageCache& m_images;
    MemoryCache<QString, TransparencyInfo> m_results;
};

}  // namespace glimra
