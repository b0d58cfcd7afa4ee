#pragma once
// Runs a file-changing command in a forked child and kills it with SIGKILL at a
// chosen point: just before its n-th change of the disk (the step hook of the
// careful file calls), or a given time after that step (or after the start), by
// a timer whose SIGKILL lands in whatever the command is doing then: a write
// under way, a flush, a call that takes no step of its own. Nothing of the child
// runs after the kill, as when the program is killed or the session ends. A run
// left to finish gives the times of its steps, so that the delays can be spread
// over each stretch between two steps on a machine of any speed.

#include "platform/safe_file_calls.h"
#include "support/child_process.h"

#include <QList>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <functional>
#include <new>
#include <optional>
#include <sys/mman.h>

namespace glimra::test {

struct KillPoint {
    // 0: counted from the start of the command, before its first step.
    int step = 0;
    // 0: at the step itself, before it changes anything.
    int delayMicroseconds = 0;
};

struct KillRun {
    bool killed = false;    // ended by SIGKILL
    bool finished = false;  // ended by itself; exitCode holds its result
    int exitCode = -1;
    int stepsReached = 0;   // steps the command began before it ended
    // Nanoseconds from the start: 0, then each step reached, then the end of a
    // command that finished.
    QList<qint64> stepTimesNs;
};

namespace kill_harness_detail {

// Steps timed; a command with more is still killed at each, only not timed.
inline constexpr int kTimedSteps = 1000;

// Written by the child at every step, read by the parent after its end.
struct SharedRecord {
    int steps = 0;
    bool ended = false;
    // [0] the start, [n] step n, then the end.
    qint64 timesNs[kTimedSteps + 2] = {};
};

inline SharedRecord* sharedRecord() {
    static SharedRecord* record = [] {
        void* memory = ::mmap(nullptr, sizeof(SharedRecord), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        return memory == MAP_FAILED ? nullptr : new (memory) SharedRecord;
    }();
    return record;
}

inline KillPoint g_point;
inline bool g_armed = false;
inline int g_steps = 0;
inline qint64 g_startNs = 0;

inline qint64 monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

inline void record(int slot) {
    if (SharedRecord* shared = sharedRecord(); shared && slot <= kTimedSteps + 1)
        shared->timesNs[slot] = monotonicNs() - g_startNs;
}

// SIGKILL now, or from a timer after the delay.
inline void killAfter(int delayMicroseconds) {
    if (delayMicroseconds <= 0) ::raise(SIGKILL);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGKILL;
    timer_t timer{};
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) ::raise(SIGKILL);
    itimerspec when{};
    when.it_value.tv_sec = delayMicroseconds / 1'000'000;
    when.it_value.tv_nsec = long(delayMicroseconds % 1'000'000) * 1000;
    if (::timer_settime(timer, 0, &when, nullptr) != 0) ::raise(SIGKILL);
}

inline void onDiskStep() {
    ++g_steps;
    if (SharedRecord* shared = sharedRecord()) shared->steps = g_steps;
    record(g_steps);
    if (g_armed && g_steps == g_point.step) killAfter(g_point.delayMicroseconds);
}

}  // namespace kill_harness_detail

// Runs command in a child, killed at point (none: left to finish). The command
// gives 0 for success.
inline KillRun runKilledAt(const std::function<int()>& command, std::optional<KillPoint> point,
                           int deadlineMs = 60'000) {
    namespace d = kill_harness_detail;
    d::SharedRecord* shared = d::sharedRecord();
    if (shared) *shared = d::SharedRecord{};
    const ChildOutcome outcome = runInChild(
        [&] {
            d::g_steps = 0;
            d::g_startNs = d::monotonicNs();
            d::g_armed = point.has_value();
            if (point) d::g_point = *point;
            setDiskStepHook(&d::onDiskStep);
            if (point && point->step == 0) d::killAfter(point->delayMicroseconds);
            const int result = command();
            d::record(d::g_steps + 1);
            if (shared) shared->ended = true;
            return result;
        },
        deadlineMs);
    KillRun run;
    run.killed = !outcome.exited && outcome.signal == SIGKILL && !outcome.timedOut;
    run.finished = outcome.exited;
    run.exitCode = outcome.code;
    if (shared) {
        run.stepsReached = shared->steps;
        const int timed = std::min(shared->steps + 1 + (shared->ended ? 1 : 0), d::kTimedSteps + 2);
        for (int slot = 0; slot < timed; ++slot) run.stepTimesNs.append(shared->timesNs[slot]);
    }
    return run;
}

}  // namespace glimra::test
