// The loader's requests: cached lookups, single thumbnails, prefetch lists and the
// handles by which callers give them up.

#include "media/thumbnail_loader.h"

#include "media/thumbnail_loader_entry.h"
#include "platform/background_work.h"
#include "platform/worker_pools.h"

#include <QPointer>
#include <QSet>
#include <QThreadPool>

namespace glimra {

namespace {

constexpr int kStampThreads = 2;

// Stamps are one file-attribute read each; a pool of their own keeps visible
// thumbnails from queueing behind large decodes.
QThreadPool& stampPool() {
    static QThreadPool* pool = newWorkerPool(kStampThreads);
    return *pool;
}

QString keyOf(const QString& path, const QString& stamp) { return path + QLatin1Char('|') + stamp; }

}  // namespace

// ---- ThumbnailRequest

ThumbnailRequest& ThumbnailRequest::operator=(ThumbnailRequest&& other) noexcept {
    if (this != &other) {
        cancel();
        m_waiter = std::move(other.m_waiter);
    }
    return *this;
}

void ThumbnailRequest::cancel() {
    if (!m_waiter) return;
    m_waiter->cancel();
    m_waiter.reset();
}

bool ThumbnailRequest::isPending() const { return m_waiter && m_waiter->isPending(); }

// ---- ThumbnailLoader

ThumbnailLoader::ThumbnailLoader(Functions functions, QObject* parent)
    : QObject(parent), m_functions(std::move(functions)), m_cache(kCountLimit) {}

ThumbnailLoader::~ThumbnailLoader() = default;

ThumbnailLoader& ThumbnailLoader::shared() {
    static ThumbnailLoader* loader = new ThumbnailLoader;  // lives as long as the process
    return *loader;
}


StripThumbPtr ThumbnailLoader::cachedThumb(const QString& path) const {
    const auto known = m_knownStamp.constFind(path);
    if (known == m_knownStamp.cend()) return nullptr;
    return m_cache.object(keyOf(path, *known)).value_or(nullptr);
}

ThumbnailRequest ThumbnailLoader::thumbnail(const QString& path, int priority, Completion done) {
    auto waiter = std::make_shared<Waiter>(std::move(done));
    QPointer<ThumbnailLoader> self(this);
    stampPool().start([self, path, priority, waiter, stampOf = m_functions.stampOf] {
        // A request given up while it waited for the pool (a tile scrolled past)
        // costs no file access.
        if (waiter->isCancelled()) return;
        QString stamp = stampOf(path);
        postToMainThread([self, path, stamp = std::move(stamp), priority, waiter] {
            if (!self || waiter->isCancelled()) return;
            self->loadWaiting(path, stamp, priority, waiter);
        });
    });
    return ThumbnailRequest(waiter);
}

ThumbnailRequest ThumbnailLoader::load(const QString& path, const QString& stamp, int priority, Completion done) {
    auto waiter = std::make_shared<Waiter>(std::move(done));
    loadWaiting(path, stamp, priority, waiter);
    return ThumbnailRequest(waiter);
}

void ThumbnailLoader::loadWaiting(const QString& path, const QString& stamp, int priority,
                                  const std::shared_ptr<Waiter>& waiter) {
    const QString key = keyOf(path, stamp);
    if (std::optional<StripThumbPtr> cached = m_cache.object(key)) {
        deliver(waiter, *cached);
        return;
    }
    if (m_functions.isCloudOnly(path)) {
        deliver(waiter, DecodeFailure::unreadable);
        return;
    }
    EntryPtr entry = m_entries.value(key);
    if (entry) {
        // An entry only ever moves forward.
        if (priority < entry->priority && !entry->running) reprioritise(entry, priority);
    } else {
        entry = makeEntry(key, path, stamp, priority);
    }
    attach(waiter, entry);
}

ThumbnailRequest ThumbnailLoader::prefetch(const QStringList& paths) {
    auto waiter = std::make_shared<Waiter>(Completion{});
    QPointer<ThumbnailLoader> self(this);
    stampPool().start([self, paths, waiter, stampOf = m_functions.stampOf] {
        QList<QPair<QString, QString>> pairs;
        pairs.reserve(paths.size());
        for (const QString& path : paths) pairs.append({path, stampOf(path)});
        postToMainThread([self, pairs = std::move(pairs), waiter] {
            if (!self || waiter->isCancelled()) return;
            waiter->markAnswered();
            self->markWanted(pairs);
        });
    });
    return ThumbnailRequest(waiter);
}

void ThumbnailLoader::markWanted(const QList<QPair<QString, QString>>& pairs) {
    // Wishes of earlier lists that nobody awaits are dropped first, and their
    // decodes stopped unless the new list wishes for them again; entries that are
    // only awaited are left alone.
    QSet<QString> keys;
    for (const auto& [path, stamp] : pairs) keys.insert(keyOf(path, stamp));
    for (auto& [priority, bucket] : m_waiting) {
        for (const EntryPtr& entry : bucket) {
            if (!entry->wanted || entry->running || entry->dead || entry->hasLiveWaiter()) continue;
            entry->dead = true;
            m_entries.remove(entry->key);
        }
    }
    const QList<EntryPtr> entries = m_entries.values();
    for (const EntryPtr& entry : entries) {
        if (!entry->running || !entry->wanted || keys.contains(entry->key)) continue;
        entry->wanted = false;
        abandonIfUnwanted(entry);
    }
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const auto& [path, stamp] = pairs[i];
        const QString key = keyOf(path, stamp);
        const int priority = int(i) + 1;
        if (m_cache.contains(key) || m_functions.isCloudOnly(path)) continue;
        if (EntryPtr entry = m_entries.value(key)) {
            if (priority < entry->priority && !entry->running) reprioritise(entry, priority);
            entry->wanted = true;
        } else {
            makeEntry(key, path, stamp, priority)->wanted = true;
        }
    }
    pump();
}

}  // namespace glimra
