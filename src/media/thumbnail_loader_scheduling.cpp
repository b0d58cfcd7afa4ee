// The loader's queue: priority buckets, at most four decodes at once, merging,
// abandonment of requests nobody needs, and the hand-back of finished decodes.

#include "media/thumbnail_loader.h"

#include "media/thumbnail_loader_entry.h"
#include "platform/background_work.h"

#include <QPointer>

#include <algorithm>

namespace glimra {

ThumbnailLoader::EntryPtr ThumbnailLoader::makeEntry(const QString& key, const QString& path, const QString& stamp,
                                                     int priority) {
    auto entry = std::make_shared<Entry>();
    entry->key = key;
    entry->path = path;
    entry->stamp = stamp;
    entry->priority = priority;
    m_entries.insert(key, entry);
    m_waiting[priority].push_back(entry);
    return entry;
}

void ThumbnailLoader::attach(const std::shared_ptr<Waiter>& waiter, const EntryPtr& entry) {
    // A waiter given up before it got here has nothing to wait for; its entry stays
    // queued and is dropped when reached unless someone else wants it.
    if (waiter->isCancelled()) return;
    entry->waiters.push_back(waiter);
    QPointer<ThumbnailLoader> self(this);
    std::weak_ptr<Entry> weak = entry;
    waiter->setGaveUp([self, weak] {
        postToMainThread([self, weak] {
            if (const EntryPtr gone = weak.lock(); gone && self) self->abandonIfUnwanted(gone);
        });
    });
    pump();
}

std::shared_ptr<void> ThumbnailLoader::holdDecodes() {
    ++m_holds;
    QPointer<ThumbnailLoader> self(this);
    return std::shared_ptr<void>(nullptr, [self](void*) {
        if (self) self->releaseHold();
    });
}

void ThumbnailLoader::releaseHold() {
    if (--m_holds == 0) pump();
}

void ThumbnailLoader::pump() {
    if (m_holds > 0 || m_inFlight >= kMaxInFlight) return;
    while (EntryPtr entry = nextEntry()) {
        entry->running = true;
        ++m_inFlight;
        ++m_started;
        m_startOrder.append(entry->path);
        m_peakInFlight = std::max(m_peakInFlight, m_inFlight);
        QPointer<ThumbnailLoader> self(this);
        m_functions.decode(entry->path, entry->cancel, [self, entry](Result thumb) {
            postToMainThread([self, entry, thumb = std::move(thumb)]() mutable {
                if (self) self->finish(entry, std::move(thumb));
            });
        });
        if (m_inFlight >= kMaxInFlight) return;
    }
}

ThumbnailLoader::EntryPtr ThumbnailLoader::nextEntry() {
    while (!m_waiting.empty()) {
        const auto smallest = m_waiting.begin();
        std::deque<EntryPtr>& bucket = smallest->second;
        if (bucket.empty()) {
            m_waiting.erase(smallest);
            continue;
        }
        EntryPtr entry = std::move(bucket.front());
        bucket.pop_front();
        if (bucket.empty()) m_waiting.erase(smallest);
        if (entry->dead) continue;
        if (entry->wanted || entry->hasLiveWaiter()) return entry;
        // Nobody waits for it any more and no list wishes for it.
        entry->dead = true;
        m_entries.remove(entry->key);
    }
    return nullptr;
}

void ThumbnailLoader::reprioritise(const EntryPtr& entry, int priority) {
    if (const auto bucket = m_waiting.find(entry->priority); bucket != m_waiting.end()) {
        auto& queue = bucket->second;
        queue.erase(std::remove(queue.begin(), queue.end(), entry), queue.end());  // the bucket stays, maybe empty
    }
    entry->priority = priority;
    m_waiting[priority].push_back(entry);
}

void ThumbnailLoader::abandonIfUnwanted(const EntryPtr& entry) {
    if (!entry->running || entry->wanted || entry->hasLiveWaiter() || entry->cancel.isCancelled()) return;
    entry->cancel.cancel();
    // A new request for the file starts afresh instead of joining the stopping decode.
    if (m_entries.value(entry->key) == entry) m_entries.remove(entry->key);
}

void ThumbnailLoader::finish(const EntryPtr& entry, Result thumb) {
    --m_inFlight;
    if (m_entries.value(entry->key) == entry) m_entries.remove(entry->key);
    // A decode that reports success without a picture has failed all the same.
    if (thumb && !*thumb) thumb = DecodeFailure::corrupt;
    bool replaced = false;
    if (thumb) {
        m_cache.setObject(entry->key, *thumb);
        const auto known = m_knownStamp.find(entry->path);
        replaced = known != m_knownStamp.end() && *known != entry->stamp;
        m_knownStamp.insert(entry->path, entry->stamp);
    }
    // A failed decode answers none to everyone and caches nothing, so the next
    // request tries again.
    for (const auto& waiter : entry->waiters) deliver(waiter, thumb);
    entry->waiters.clear();
    pump();
    if (replaced) emit thumbnailReplaced(entry->path);
}

void ThumbnailLoader::deliver(const std::shared_ptr<Waiter>& waiter, Result thumb) {
    // Always after the current call has returned, so no caller is re-entered.
    QMetaObject::invokeMethod(
        this,
        [waiter, thumb = std::move(thumb)] {
            if (Completion completion = waiter->takeForAnswer()) completion(thumb);
        },
        Qt::QueuedConnection);
}

}  // namespace glimra
