#include "platform/run_with_timeout.h"

#include <QThreadPool>

namespace glimra {
namespace {

// Enough for a few stuck drawings plus the ones that finish in time.
constexpr int kTimeLimitedThreads = 8;

QThreadPool& timeLimitedPool() {
    // Deliberately never destroyed: destroying a pool waits for its work, and
    // overrun work must not hold up the end of the program.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(kTimeLimitedThreads);
        return p;
    }();
    return *pool;
}

}  // namespace

void startTimeLimited(std::function<void()> task) {
    timeLimitedPool().start(std::move(task));
}

}  // namespace glimra
