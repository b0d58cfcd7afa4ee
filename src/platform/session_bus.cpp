#include "platform/session_bus.h"

#include <QPointer>
#include <QThreadPool>

#include <mutex>
#include <optional>
#include <vector>

#include "platform/background_work.h"
#include "platform/worker_pools.h"

namespace glimra {
namespace {

struct Waiter {
    QPointer<QObject> context;
    std::function<void(QDBusConnection)> ready;
};

// Main thread only.
struct State {
    bool started = false;
    std::optional<QDBusConnection> bus;
    std::vector<Waiter> waiters;
};

State& state() {
    static State s;
    return s;
}

void connected(QDBusConnection bus) {
    State& s = state();
    s.bus = bus;
    const std::vector<Waiter> waiters = std::exchange(s.waiters, {});
    for (const Waiter& waiter : waiters)
        if (waiter.context) waiter.ready(bus);
}

}  // namespace

void connectSessionBusAhead() {
    State& s = state();
    if (std::exchange(s.started, true)) return;
    // A pool of its own, drained at the end like the others: a connection still
    // waiting for a bus that never answers does not hold the quit.
    static QThreadPool* pool = newWorkerPool(1);
    pool->start([] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        postToMainThread([bus] { connected(bus); });
    });
}

void whenSessionBusReady(QObject* context, std::function<void(QDBusConnection bus)> ready) {
    State& s = state();
    if (s.bus) {
        ready(*s.bus);
        return;
    }
    s.waiters.push_back({context, std::move(ready)});
    connectSessionBusAhead();
}

}  // namespace glimra
