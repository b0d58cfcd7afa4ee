/*
 * Answers repeated questions about a file's pixel size from memory. A lookup stamps the file,
 * searches the map under the mutex, and on a miss runs the reader unlocked before locking again to
 * store the result, even an empty one.
 */
#include "media/media_dimensions_cache.h"

#include "media/file_stamp.h"

#include <QHashFunctions>

namespace glimra {

size_t qHash(const MediaDimensionsCache::Key& key, size_t seed) noexcept {
    return qHashMulti(seed, key.path, key.version, key.stamp);
}

MediaDimensionsCache::MediaDimensionsCache(Reader reader, Stamper stamper)
    : m_reader(reader ? std::move(reader) : Reader(readDimensions)),
      m_stamper(stamper ? std::move(stamper) : Stamper(fileStamp)) {}

MediaDimensionsCache& MediaDimensionsCache::shared() {
    static MediaDimensionsCache cache;
    return cache;
}

std::optional<PixelDimensions> MediaDimensionsCache::dimensions(const QString& path, qint64 version) {
    // The stamp is taken before the read, so a file that changes in between is stored under its
    // old stamp and a lookup with a new stamp reads it again.
    const Key key{path, version, m_stamper(path)};
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_cache.constFind(key);
        if (found != m_cache.constEnd()) return *found;
    }
    const std::optional<PixelDimensions> result = m_reader(path);
    const std::lock_guard lock(m_mutex);
    if (m_cache.size() >= kCapacity) m_cache.clear();
    m_cache.insert(key, result);
    return result;
}

int MediaDimensionsCache::size() const {
    const std::lock_guard lock(m_mutex);
    return int(m_cache.size());
}

}  // namespace glimra
