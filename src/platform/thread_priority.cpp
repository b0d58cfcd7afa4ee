#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace glimra {

namespace {

thread_local bool lowered = false;

}  // namespace

bool runsLowered() { return lowered; }

void lowerToUtilityPriority() {
    if (lowered) return;
    lowered = true;
    // On Linux the "process" priority of a thread id is that thread's own.
    const id_t thread = id_t(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno != 0) return;
    setpriority(PRIO_PROCESS, thread, current + kUtilityNiceness);
}

}  // namespace glimra
