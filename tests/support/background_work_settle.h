#pragma once
// Waits for the work that tests start in the background: on Qt's shared pool
// (decodes) and on the program's own pools for scans, file facts and file
// commands. Bounded, so a stuck worker fails the test instead of hanging it.

#include <QDeadlineTimer>
#include <QThreadPool>

#include "platform/worker_pools.h"

namespace glimra::test {

inline constexpr int kBackgroundWorkLimitMs = 30000;

// True when every pool has run dry within the limit.
inline bool waitForBackgroundWork(int limitMs = kBackgroundWorkLimitMs) {
    const QDeadlineTimer deadline(limitMs);
    bool done = true;
    for (QThreadPool* pool : {QThreadPool::globalInstance(), &scanPool(), &metadataPool(), &filePool()})
        done = pool->waitForDone(int(qMax<qint64>(0, deadline.remainingTime()))) && done;
    return done;
}

}  // namespace glimra::test
