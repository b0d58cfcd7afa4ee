/*
 * Fetches a photo's info for display without blocking the caller on the read: a request is
 * answered from what is already shown, then from a cache, and otherwise by a pool thread. The path
 * together with the file's stamp identifies a result, so a changed stamp forces a new read. At
 * most one job is current, and its result returns to the main thread to be cached and published.
 */
#include "info/photo_info_store.h"

#include "media/file_stamp.h"
#include "platform/background_work.h"
#include "platform/thread_priority.h"
#include "platform/worker_pools.h"

#include <QPointer>
#include <QThreadPool>

namespace glimra {
namespace {

// Two reads at once: a slow network file does not hold up the next photo's.
constexpr int kPhotoInfoThreads = 2;

}  // namespace

QThreadPool* photoInfoPool() {
    static QThreadPool* const pool = newWorkerPool(kPhotoInfoThreads);
    return pool;
}

// An empty result means a miss; a hit may still hold an entry without info, since failed reads are
// cached too.
std::optional<PhotoInfoCache::Entry> PhotoInfoCache::lookup(const QString& path, const QString& stamp) const {
    const auto it = m_entries.constFind(path);
    if (it == m_entries.cend() || it->first != stamp) return std::nullopt;
    return it->second;
}

// Removing the path first keeps it in the order once, so eviction drops the path stored longest
// ago; lookups do not renew it.
void PhotoInfoCache::store(const QString& path, const QString& stamp, Entry entry) {
    m_order.removeAll(path);
    m_order.append(path);
    m_entries.insert(path, {stamp, std::move(entry)});
    while (m_order.size() > kLimit) m_entries.remove(m_order.takeFirst());
}

PhotoInfoStore::PhotoInfoStore(ReadFunction read, QObject* parent)
    : QObject(parent), m_read(read ? std::move(read) : ReadFunction(&PhotoInfo::read)) {}

PhotoInfoStore::~PhotoInfoStore() { cancelJob(); }

void PhotoInfoStore::show(const QString& path) {
    if (path.isEmpty()) {
        cancelJob();
        return;
    }
    // Taken before the read, so a file changed meanwhile is cached under its old stamp and read
    // again.
    const QString stamp = fileStamp(path);
    if (m_photo == path && m_shownStamp == stamp) {
        // This version of the file is shown; a read of another file asked for
        // meanwhile must not replace it.
        cancelJob();
        return;
    }
    cancelJob();
    if (const auto hit = m_cache.lookup(path, stamp)) {
        publish(path, stamp, hit->info);
        return;
    }

    const Job job{m_nextJobId++, std::make_shared<std::atomic_bool>(false)};
    m_job = job;
    QPointer<PhotoInfoStore> self(this);
    photoInfoPool()->start([self, job, path, stamp, read = m_read] {
        if (job.cancelled->load()) return;  // superseded while it waited
        lowerToUtilityPriority();
        std::optional<PhotoInfo> info = read(path);
        postToMainThread([self, job, path, stamp, info = std::move(info)]() mutable {
            if (self && !job.cancelled->load()) self->finishJob(job.id, path, stamp, std::move(info));
        });
    });
}

void PhotoInfoStore::cancelJob() {
    if (!m_job) return;
    // A read already running goes on, but its result is dropped on the main thread.
    m_job->cancelled->store(true);
    m_job.reset();
}

void PhotoInfoStore::finishJob(quint64 id, const QString& path, const QString& stamp, std::optional<PhotoInfo> info) {
    if (!m_job || m_job->id != id) return;
    m_job.reset();
    m_cache.store(path, stamp, {info});
    publish(path, stamp, info);
}

void PhotoInfoStore::publish(const QString& path, const QString& stamp, const std::optional<PhotoInfo>& info) {
    m_photo = path;
    m_shownStamp = stamp;
    m_info = info;
    m_unreadable = !info;
    emit infoChanged();
}

}  // namespace glimra
