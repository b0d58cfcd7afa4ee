/*
 * Keeps a locked list of worker pools and drains them together when the application ends. The
 * named pools are made on first use through newWorkerPool, which enters them in the list that
 * drainWorkerPools later walks.
 */
#include "platform/worker_pools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>

#include <mutex>
#include <vector>

namespace glimra {
namespace {

struct Pools {
    std::mutex mutex;
    std::vector<QThreadPool*> pools;
};

Pools& pools() {
    static Pools* all = new Pools;  // never destroyed: workers may still look it up
    return *all;
}

void drainAtApplicationEnd() { drainWorkerPools(); }

}  // namespace

QThreadPool* newWorkerPool(int maxThreads) {
    auto* pool = new QThreadPool;  // never destroyed: destroying would wait without a bound
    pool->setMaxThreadCount(maxThreads);
    const std::lock_guard lock(pools().mutex);
    // Only the first pool finds the list empty, so the routine is registered once.
    if (pools().pools.empty()) qAddPostRoutine(drainAtApplicationEnd);
    pools().pools.push_back(pool);
    return pool;
}

QThreadPool& scanPool() {
    static QThreadPool* pool = newWorkerPool(kScanThreads);
    return *pool;
}

QThreadPool& filePool() {
    static QThreadPool* pool = newWorkerPool(kFileThreads);
    return *pool;
}

QThreadPool& metadataPool() {
    static QThreadPool* pool = newWorkerPool(kMetadataThreads);
    return *pool;
}

bool drainWorkerPools(std::chrono::milliseconds limit) {
    std::vector<QThreadPool*> all;
    {
        const std::lock_guard lock(pools().mutex);
        // Copied so that the lock is not held during the wait.
        all = pools().pools;
    }
    all.push_back(QThreadPool::globalInstance());
    for (QThreadPool* pool : all) pool->clear();
    const QDeadlineTimer deadline(limit.count());
    bool finished = true;
    // All pools share one deadline: if the first takes 400 of 600 ms, the next gets 200. The wait
    // stands left of && so that a pool is still waited for after an earlier one overran.
    for (QThreadPool* pool : all) finished = pool->waitForDone(int(deadline.remainingTime())) && finished;
    return finished;
}

}  // namespace glimra
