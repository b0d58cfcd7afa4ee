/*
 * Keeps a flag and a queue for the whole process: while held, work queues with a weak pointer to
 * its context, and release runs it in order of arrival.
 */
#include "ui/shared/first_photo_gate.h"

#include <QPointer>

#include <utility>
#include <vector>

namespace glimra {
namespace {

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> work;
};

struct Gate {
    bool held = false;
    std::vector<Waiting> waiting;
};

Gate& gate() {
    static Gate g;
    return g;
}

}  // namespace

void holdFirstPhotoGate() { gate().held = true; }

void releaseFirstPhotoGate() {
    Gate& g = gate();
    if (!std::exchange(g.held, false)) return;
    // Emptied before the loop, so work that queues more cannot alter the list being walked.
    const std::vector<Waiting> waiting = std::exchange(g.waiting, {});
    for (const Waiting& w : waiting)
        if (w.context) w.work();
}

void afterFirstPhoto(QObject* context, std::function<void()> work) {
    Gate& g = gate();
    if (!g.held) {
        work();
        return;
    }
    g.waiting.push_back({context, std::move(work)});
}

}  // namespace glimra
