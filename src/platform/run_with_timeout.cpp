#include "platform/run_with_timeout.h"

#include "platform/background_work.h"
#include "platform/thread_priority.h"
#include "platform/worker_pools.h"

#include <QThreadPool>

namespace glimra {
namespace {

// Enough for a few stuck drawings plus the ones that finish in time.
constexpr int kTimeLimitedThreads = 8;

QThreadPool& timeLimitedPool() {
    // Overrun work must not hold up the end of the program: the pool is only
    // drained, with a bound, when the application goes.
    static QThreadPool* pool = newWorkerPool(kTimeLimitedThreads);
    return *pool;
}

}  // namespace

void startTimeLimited(std::function<void()> task) {
    // A new pool thread inherits the priority of the thread that starts it, and
    // the pool also draws what the user waits on: a lowered thread (thumbnail
    // work) has the main thread start its work.
    if (runsLowered()) {
        postToMainThread([task = std::move(task)]() mutable { timeLimitedPool().start(std::move(task)); });
        return;
    }
    timeLimitedPool().start(std::move(task));
}

}  // namespace glimra
