#pragma once
// The background pools slow work runs on, by how urgent it is. Each lives for the
// whole process and is never waited for at exit: a hung decode or drawing must
// not keep the program from quitting.

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <type_traits>
#include <utility>

namespace glimra {

// Work the user waits for: the shown photo's decode and its neighbours.
QThreadPool& userInitiatedPool();

// Runs the action on the main thread, from any thread, after the current event.
void postToMainThread(std::function<void()> action);

// A caller's main-thread object, watched from the request to its answer: made on
// the main thread when the request starts (a null object means "no context"),
// asked on the main thread when the answer arrives.
class ContextGuard {
public:
    explicit ContextGuard(QObject* context = nullptr) : m_hasContext(context != nullptr), m_context(context) {}
    // False once the context has been destroyed; always true without a context.
    bool isAlive() const { return !m_hasContext || !m_context.isNull(); }

private:
    bool m_hasContext;
    QPointer<QObject> m_context;
};

// Runs the work on the pool, then hands its result to done on the main thread,
// unless the context (a main-thread object; null for none) is gone by then.
// Callers check their own staleness key when the answer arrives.
template <typename Work, typename Done>
void runThenAnswer(QThreadPool& pool, QObject* context, Work work, Done done) {
    ContextGuard guard(context);
    pool.start([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        postToMainThread([guard, result = std::move(result), done = std::move(done)]() mutable {
            if (guard.isAlive()) done(std::move(result));
        });
    });
}

}  // namespace glimra
