#pragma once
// The shared cache of pixel sizes behind the viewer window's status row, so that
// it does not reopen a video or redraw an SVG file while the item stays the same.
// Entries are keyed by path, a caller's version and the file's stamp; a cached
// absence of a size is an answer too. Thread-safe; reads happen outside the lock.

#include "media/pixel_dimensions.h"

#include <QHash>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace glimra {

class MediaDimensionsCache {
public:
    struct Key {
        QString path;
        qint64 version = 0;
        QString stamp;
        bool operator==(const Key&) const = default;
    };
    using Reader = std::function<std::optional<PixelDimensions>(const QString& path)>;
    using Stamper = std::function<QString(const QString& path)>;

    // When the cache is about to take a new entry while holding this many, it
    // starts afresh.
    static constexpr int kCapacity = 2000;

    // The reader and stamper default to readDimensions and fileStamp.
    explicit MediaDimensionsCache(Reader reader = {}, Stamper stamper = {});

    static MediaDimensionsCache& shared();

    // Blocks on the read when the key is new; call off the main thread. Two
    // requests for the same new key may both read the file.
    std::optional<PixelDimensions> dimensions(const QString& path, qint64 version);

    int size() const;

private:
    Reader m_reader;
    Stamper m_stamper;
    mutable std::mutex m_mutex;
    QHash<Key, std::optional<PixelDimensions>> m_cache;
};

size_t qHash(const MediaDimensionsCache::Key& key, size_t seed = 0) noexcept;

}  // namespace glimra
