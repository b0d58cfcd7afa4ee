#pragma once
// Runs the event loop until a condition holds, waking as soon as an event
// arrives (a timer wakes it at least every few milliseconds to look again);
// false when the time limit passes first.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace glimra {

inline bool waitForEvents(const std::function<bool()>& done, int limitMs) {
    QTimer tick;
    tick.start(5);
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace glimra
