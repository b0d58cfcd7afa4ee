#pragma once
// Runs a piece of work off the main thread and hands its result back on the main
// thread, unless the object it serves is gone by then. Callers check their own
// staleness key (open generation, cancelled flag) when the result arrives.

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <type_traits>
#include <utility>

namespace glimra {

// Queue order in the shared pool: work the user waits on goes first.
enum class WorkPriority { utility = 0, userInitiated = 1 };

template <typename Work, typename Done>
void runInBackground(WorkPriority priority, QObject* context, Work work, Done done) {
    using Result = std::invoke_result_t<Work&>;
    QPointer<QObject> target(context);
    QThreadPool::globalInstance()->start(
        [target, work = std::move(work), done = std::move(done)]() mutable {
            Result result = work();
            // Posted to the application object, never to the context itself, which
            // may be destroyed on the main thread meanwhile; checked there.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [target, done = std::move(done), result = std::move(result)]() mutable {
                    if (target) done(std::move(result));
                },
                Qt::QueuedConnection);
        },
        int(priority));
}

}  // namespace glimra
