// Lookup, store and the removal rules of the decoded-image cache.

#include "media/image_cache.h"

#include "media/image_decoding.h"
#include "media/media_extensions.h"
#include "platform/background_work.h"
#include "platform/run_with_timeout.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <utility>

namespace glimra {

namespace {

const QLatin1Char kKeySeparator('#');
constexpr qsizetype kMemoLimit = 2000;
// How often a load waiting for another decode of its file asks its own flag.
constexpr int kWaitTurnMs = 20;
constexpr double kMaxCost = 1e15;

// The file a key belongs to: the text before its last '#' (a path may hold '#').
QStringView pathOfKey(const QString& key) {
    const qsizetype separator = key.lastIndexOf(kKeySeparator);
    return separator < 0 ? QStringView() : QStringView(key).left(separator);
}

// Takes the keys that match out of the set and gives them; the caller holds
// the lock and removes their images once it let go of it.
template <typename Match>
QStringList takeKeys(QSet<QString>& keys, Match match) {
    QStringList taken;
    for (auto k = keys.begin(); k != keys.end();) {
        if (match(*k)) {
            taken.append(*k);
            k = keys.erase(k);
        } else {
            ++k;
        }
    }
    return taken;
}

}  // namespace

ImageCache::ImageCache(Roads roads, std::chrono::milliseconds svgTimeLimit)
    : m_roads(std::move(roads)), m_svgTimeLimit(svgTimeLimit), m_images(kCountLimit, kTotalCostLimit) {}

ImageCache& ImageCache::shared() {
    static ImageCache* cache = new ImageCache;  // lives as long as the process, like its pools
    return *cache;
}

QString ImageCache::key(const QString& path, int maxPixel) { return path + kKeySeparator + QString::number(maxPixel); }

qint64 ImageCache::costOfSize(QSizeF size) {
    const double cost = size.width() * size.height() * 4.0;
    if (!std::isfinite(cost) || cost <= 0) return 0;
    return qint64(std::min(cost, kMaxCost));
}

bool ImageCache::holds(const QString& path, int maxPixel) const { return m_images.contains(key(path, maxPixel)); }

int ImageCache::callersOfDecode(const QString& path, int maxPixel) const {
    QMutexLocker lock(&m_lock);
    const std::shared_ptr<Decoding> decoding = m_decodings.value(key(path, maxPixel));
    return decoding ? decoding->callers : 0;
}

void ImageCache::load(const QString& path, int maxPixel, QObject* context, Done done, const CancelFlag& cancel) {
    auto work = [this, path, maxPixel, cancel] { return loadBlocking(path, maxPixel, cancel); };
    if (!done) {
        QThreadPool::globalInstance()->start(std::move(work), int(WorkPriority::userInitiated));
        return;
    }
    runInBackground(WorkPriority::userInitiated, context ? context : QCoreApplication::instance(), std::move(work),
                    [done = std::move(done)](const DecodedImage& image) { done(image); });
}

DecodedImage ImageCache::loadBlocking(const QString& path, int maxPixel, const CancelFlag& cancel) {
    return load(path, maxPixel, cancel, std::nullopt);
}

DecodedImage ImageCache::loadUnkept(const QString& path, int maxPixel, const CancelFlag& cancel) {
    return load(path, maxPixel, cancel, std::nullopt, false);
}

DecodedImage ImageCache::load(const QString& path, int maxPixel, const CancelFlag& cancel,
                              std::optional<QString> noted, bool keep) {
    const QString k = key(path, maxPixel);
    const bool derives = derivesFromLarger(path, maxPixel);
    QString stamp;
    std::shared_ptr<Decoding> decoding;
    for (;;) {
        if (cancel.isCancelled()) return DecodedImage::failed(DecodeFailure::cancelled);
        // The stamp is read afresh on every call, so a changed file loses its images
        // before the lookup.
        stamp = noted ? *std::exchange(noted, std::nullopt) : keep ? noteStampOf(path).first : stampOfUnkept(path);
        if (std::optional<DecodedImage> hit = m_images.object(k)) return *hit;
        if (derives) {
            if (std::optional<DecodedImage> derived = derivedFromHeld(path, maxPixel)) {
                if (keep) {
                    QMutexLocker lock(&m_lock);
                    store(path, k, stamp, *derived);
                }
                return *derived;
            }
        }

        // One decode per key and file version at a time: a second caller (a step
        // onto the neighbour still being decoded ahead) waits for the first one's
        // picture instead of decoding the file again.
        QMutexLocker lock(&m_lock);
        const auto running = m_decodings.constFind(k);
        if (running != m_decodings.cend() && (*running)->stamp == stamp) {
            const std::shared_ptr<Decoding> other = *running;
            other->cancel.join(cancel);
            other->keep = other->keep || keep;
            ++other->callers;
            while (!other->done) other->finished.wait(&m_lock);
            // Everyone else gave that decode up just before this caller came: this
            // caller still wants the picture, so it asks again.
            if (other->image.failure == DecodeFailure::cancelled && !cancel.isCancelled()) continue;
            return other->image;
        }
        // One decode of a file at a time, whatever its bound: a huge photo costs
        // its decoder's memory once, not once for the photo, its neighbour
        // prefetch and its thumbnail together.
        if (const std::shared_ptr<Decoding> other = decodingOfFile(path)) {
            if (derives && other->stamp == stamp && other->maxPixel >= maxPixel) {
                // A thumbnail waits for the larger picture and is made from it,
                // without keeping it going: the larger picture's callers alone say
                // whether it is still wanted (given up, the thumbnail decodes its own).
                while (!other->done && !cancel.isCancelled())
                    other->finished.wait(&m_lock, QDeadlineTimer(kWaitTurnMs));
                if (!other->done) continue;
                const DecodedImage larger = other->image;
                lock.unlock();
                if (larger.failure == DecodeFailure::cancelled) continue;
                // The file's failure is this size's too.
                if (larger.isNull()) return larger;
                std::optional<DecodedImage> derived = shrunkDecode(larger, maxPixel);
                if (!derived) continue;
                if (keep) {
                    lock.relock();
                    store(path, k, stamp, *derived);
                }
                return *derived;
            }
            // Anything else waits for the decode to end, without keeping it going.
            while (!other->done && !cancel.isCancelled())
                other->finished.wait(&m_lock, QDeadlineTimer(kWaitTurnMs));
            continue;
        }
        decoding = std::make_shared<Decoding>();
        decoding->stamp = stamp;
        decoding->maxPixel = maxPixel;
        decoding->keep = keep;
        decoding->cancel.join(cancel);
        decoding->callers = 1;
        m_decodings.insert(k, decoding);
        if (maxPixel > kThumbnailBoundLimit) {
            QList<int>& bounds = memoOf(path, stamp).displayBounds;
            if (!bounds.contains(maxPixel)) bounds.append(maxPixel);
        }
        break;
    }

    DecodedImage decoded = decode(path, maxPixel, decoding->cancel);

    QMutexLocker lock(&m_lock);
    if (decoding->keep) store(path, k, stamp, decoded);
    decoding->image = decoded;
    decoding->done = true;
    if (m_decodings.value(k) == decoding) m_decodings.remove(k);
    decoding->finished.wakeAll();
    return decoded;
}

void ImageCache::store(const QString& path, const QString& k, const QString& stamp, const DecodedImage& image) {
    if (image.isNull()) return;
    // Stored only while the file still has the stamp this decode started from: a
    // decode that raced with a change on disk (or with removeAll after a save in
    // place) must not leave the old picture behind under the key.
    const auto known = m_stamps.constFind(path);
    if (known == m_stamps.cend() || *known != stamp) return;
    m_images.setObject(k, image, image.cost);
    m_keys.insert(k);
}

QString ImageCache::stampOfUnkept(const QString& path) {
    const QString stamp = m_roads.stamp(path);
    {
        QMutexLocker lock(&m_lock);
        const auto known = m_stamps.constFind(path);
        if (known == m_stamps.cend() || *known == stamp) return stamp;
    }
    return noteStampOf(path).first;
}

std::shared_ptr<ImageCache::Decoding> ImageCache::decodingOfFile(const QString& path) const {
    for (auto it = m_decodings.cbegin(); it != m_decodings.cend(); ++it)
        if (pathOfKey(it.key()) == path) return it.value();
    return nullptr;
}

bool ImageCache::derivesFromLarger(const QString& path, int maxPixel) const {
    if (maxPixel <= 0 || maxPixel > kThumbnailBoundLimit) return false;
    const QString extension = lowercasedExtension(path);
    return !isVideoExtension(extension) && extension != QLatin1String("svg");
}

std::optional<DecodedImage> ImageCache::derivedFromHeld(const QString& path, int maxPixel) const {
    QList<int> bounds;
    {
        QMutexLocker lock(&m_lock);
        for (const QString& k : m_keys) {
            const QStringView owner = pathOfKey(k);
            if (owner != path) continue;
            const int bound = QStringView(k).mid(owner.size() + 1).toInt();
            if (bound > maxPixel) bounds.append(bound);
        }
    }
    std::sort(bounds.begin(), bounds.end());
    for (const int bound : std::as_const(bounds)) {
        const std::optional<DecodedImage> larger = m_images.object(key(path, bound));
        if (!larger || larger->isNull()) continue;
        if (std::optional<DecodedImage> derived = shrunkDecode(*larger, maxPixel)) return derived;
    }
    return std::nullopt;
}

void ImageCache::loadFitted(const QString& path, QSizeF box, int windowBound, QObject* context, FittedDone done,
                            const CancelFlag& cancel) {
    auto work = [this, path, box, windowBound, cancel] { return loadFittedBlocking(path, box, windowBound, cancel); };
    if (!done) {
        QThreadPool::globalInstance()->start(std::move(work), int(WorkPriority::userInitiated));
        return;
    }
    runInBackground(WorkPriority::userInitiated, context ? context : QCoreApplication::instance(), std::move(work),
                    [done = std::move(done)](const std::pair<DecodedImage, int>& loaded) {
                        done(loaded.first, loaded.second);
                    });
}

std::pair<DecodedImage, int> ImageCache::loadFittedBlocking(const QString& path, QSizeF box, int windowBound,
                                                            const CancelFlag& cancel) {
    const auto [bound, stamp] = fittedBoundOf(path, box, windowBound);
    return {load(path, bound, cancel, stamp), bound};
}

ImageCache::FileMemo& ImageCache::memoOf(const QString& path, const QString& stamp) {
    // Cheap to learn again: a long browse starts the memos afresh.
    if (m_memos.size() >= kMemoLimit && !m_memos.contains(path)) m_memos.clear();
    FileMemo& memo = m_memos[path];
    if (memo.stamp != stamp) memo = FileMemo{stamp, std::nullopt, {}};
    return memo;
}

std::pair<int, std::optional<QString>> ImageCache::fittedBoundOf(const QString& path, QSizeF box, int windowBound) {
    // Videos and drawings have no header size to fit; they load as before.
    const QString extension = lowercasedExtension(path);
    if (box.isEmpty() || !m_roads.orientedSize || isVideoExtension(extension) || extension == QLatin1String("svg"))
        return {windowBound, std::nullopt};
    const QString stamp = noteStampOf(path).first;
    std::optional<std::optional<QSizeF>> size;
    {
        QMutexLocker lock(&m_lock);
        size = memoOf(path, stamp).size;
    }
    if (!size) {
        size = m_roads.orientedSize(path);
        QMutexLocker lock(&m_lock);
        memoOf(path, stamp).size = *size;
    }
    const int bound = glimra::fittedBound(*size, box, windowBound);
    // A decode of the file already held or under way that is at least as large
    // and within the window's bound serves as it is: the launch's at the
    // window's bound, or a neighbour's decoded ahead for a larger frame (the
    // canvas shrank when the filmstrip came).
    QList<int> larger{bound, windowBound};
    QSet<int> decoding;
    {
        QMutexLocker lock(&m_lock);
        larger += memoOf(path, stamp).displayBounds;
        for (const int b : std::as_const(larger))
            if (m_decodings.contains(key(path, b))) decoding.insert(b);
    }
    larger.removeIf([&](int b) { return b < bound || b > windowBound; });
    std::sort(larger.begin(), larger.end());
    for (const int b : std::as_const(larger))
        if (decoding.contains(b) || m_images.contains(key(path, b))) return {b, stamp};
    return {bound, stamp};
}

DecodedImage ImageCache::decode(const QString& path, int maxPixel, const CancelFlag& cancel) {
    const QString extension = lowercasedExtension(path);
    DecodedImage image;
    if (isVideoExtension(extension)) {
        if (maxPixel > kThumbnailBoundLimit) {
            image = m_roads.posterFrame(path, maxPixel, cancel);
        } else {
            image = m_roads.videoThumbnail(path, maxPixel, cancel);
            if (image.isNull() && image.failure != DecodeFailure::cancelled)
                image = m_roads.posterFrame(path, maxPixel, cancel);
        }
        image.cost = costOfSize(image.size);
    } else if (extension == QLatin1String("svg")) {
        if (m_roads.readySvg) m_roads.readySvg();
        const auto svgPreview = m_roads.svgPreview;
        image = bounded([svgPreview, path, maxPixel, cancel] { return svgPreview(path, maxPixel, cancel); });
        // The bitmap held, not the drawing's natural size: a 20 x 10 drawing is
        // held as a bitmap of up to 2,048 pixels a side.
        image.cost = costOfSize(image.bitmap.size());
    } else {
        image = m_roads.photo(path, maxPixel, cancel);
    }
    // Every road says why it gave nothing; one that forgot still reports a failure.
    if (image.isNull() && !image.failure) image.failure = DecodeFailure::corrupt;
    return image;
}

DecodedImage ImageCache::bounded(std::function<DecodedImage()> work) {
    // A drawing that takes this long is too complex to show.
    return runWithTimeout<DecodedImage>([work = std::move(work)]() -> std::optional<DecodedImage> { return work(); },
                                        m_svgTimeLimit)
        .value_or(DecodedImage::failed(DecodeFailure::tooLarge));
}

std::pair<QString, bool> ImageCache::noteStampOf(const QString& path) {
    const QString stamp = m_roads.stamp(path);
    QStringList collected;
    {
        QMutexLocker lock(&m_lock);
        auto it = m_stamps.find(path);
        if (it == m_stamps.end()) {
            m_stamps.insert(path, stamp);
        } else if (*it != stamp) {
            *it = stamp;
            collected = takeKeys(m_keys, [&](const QString& k) { return pathOfKey(k) == path; });
        }
    }
    removeKeys(collected);
    return {stamp, !collected.isEmpty()};
}

bool ImageCache::noteStamp(const QString& path) { return noteStampOf(path).second; }

QStringList ImageCache::changedFiles(const QString& folder) {
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QList<std::pair<QString, QString>> seen;
    {
        QMutexLocker lock(&m_lock);
        for (auto it = m_stamps.cbegin(); it != m_stamps.cend(); ++it)
            if (it.key().startsWith(prefix)) seen.append({it.key(), it.value()});
    }
    QStringList changed;
    for (const auto& [path, oldStamp] : seen) {
        if (m_roads.stamp(path) == oldStamp) continue;
        if (noteStamp(path)) changed.append(path);
    }
    return changed;
}

void ImageCache::removeAll() {
    m_images.removeAllObjects();
    QMutexLocker lock(&m_lock);
    m_keys.clear();
    m_stamps.clear();
    m_memos.clear();
}

void ImageCache::forget(const QString& path) {
    QStringList collected;
    {
        QMutexLocker lock(&m_lock);
        // A decode under way finds no stamp and stores nothing.
        m_stamps.remove(path);
        m_memos.remove(path);
        collected = takeKeys(m_keys, [&](const QString& k) { return pathOfKey(k) == path; });
    }
    removeKeys(collected);
}

void ImageCache::keepOnly(const QStringList& paths) {
    const QSet<QString> kept(paths.cbegin(), paths.cend());
    QStringList collected;
    {
        QMutexLocker lock(&m_lock);
        collected = takeKeys(m_keys, [&](const QString& k) {
            const QStringView owner = pathOfKey(k);
            return owner.isNull() || !kept.contains(owner.toString());
        });
    }
    removeKeys(collected);
}

void ImageCache::keepFor(const void* owner, const QStringList& paths, int bound) {
    QStringList collected;
    {
        QMutexLocker lock(&m_lock);
        const QSet<QString> kept(paths.cbegin(), paths.cend());
        QSet<QString> released = m_keptBy.take(owner);
        m_sizesBy.remove(owner);
        if (!kept.isEmpty()) {
            m_keptBy.insert(owner, kept);
            if (bound > 0) {
                QSet<QString>& sizes = m_sizesBy[owner];
                for (const QString& path : kept) sizes.insert(key(path, bound));
            }
        }
        released.subtract(kept);
        for (const QSet<QString>& others : std::as_const(m_keptBy)) released.subtract(others);
        if (released.isEmpty()) return;
        collected = takeKeys(m_keys, [&](const QString& k) {
            const QStringView path = pathOfKey(k);
            return !path.isNull() && released.contains(path.toString());
        });
    }
    removeKeys(collected);
}

void ImageCache::keepSize(const void* owner, const QString& path, int maxPixel) {
    QMutexLocker lock(&m_lock);
    m_sizesBy[owner].insert(key(path, maxPixel));
}

void ImageCache::evictOtherSizes(const void* owner, const QString& path, int maxPixel) {
    const QString keep = key(path, maxPixel);
    QStringList collected;
    {
        QMutexLocker lock(&m_lock);
        QSet<QString>& mine = m_sizesBy[owner];
        takeKeys(mine, [&](const QString& k) { return pathOfKey(k) == path; });
        mine.insert(keep);
        QSet<QString> shown;
        for (const QSet<QString>& sizes : std::as_const(m_sizesBy)) shown.unite(sizes);
        collected =
            takeKeys(m_keys, [&](const QString& k) { return !shown.contains(k) && pathOfKey(k) == path; });
    }
    removeKeys(collected);
}

void ImageCache::removeKeys(const QStringList& keys) {
    for (const QString& k : keys) m_images.removeObject(k);
}

}  // namespace glimra
