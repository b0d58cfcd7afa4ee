#pragma once
// Runs a piece of work off the main thread and hands its result back on the main
// thread, unless the object it serves is gone by then. Callers check their own
// staleness key (open generation, cancelled flag) when the result arrives.

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <type_traits>
#include <utility>

namespace glimra {

// Queue order in the shared pool: work the user waits on goes first.
enum class WorkPriority { utility = 0, userInitiated = 1 };

// Runs the action on the main thread, from any thread, after the current event.
// Posted to the application object, which lives as long as the event loop.
inline void postToMainThread(std::function<void()> action) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(action), Qt::QueuedConnection);
}

// Runs the work on the pool (queued by priority), then done on the main thread
// with its result unless the context is gone by then.
template <typename Work, typename Done>
void runInBackground(QThreadPool& pool, WorkPriority priority, QObject* context, Work work, Done done) {
    using Result = std::invoke_result_t<Work&>;
    QPointer<QObject> target(context);
    pool.start(
        [target, work = std::move(work), done = std::move(done)]() mutable {
            Result result = work();
            // Never posted to the context itself, which may be destroyed on the
            // main thread meanwhile; checked there.
            postToMainThread([target, done = std::move(done), result = std::move(result)]() mutable {
                if (target) done(std::move(result));
            });
        },
        int(priority));
}

// The same on Qt's shared pool: decodes and drawing the user waits for. Scans and
// metadata reads go to their own pools (worker_pools.h).
template <typename Work, typename Done>
void runInBackground(WorkPriority priority, QObject* context, Work work, Done done) {
    runInBackground(*QThreadPool::globalInstance(), priority, context, std::move(work), std::move(done));
}

}  // namespace glimra
