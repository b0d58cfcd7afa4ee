#include "platform/launch_timing.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>

namespace glimra {
namespace {

double secondsOf(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The process's start on the boot clock, from /proc (in clock ticks, 10 ms here):
// good enough to see what runs before main().
double processStartSeconds() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the name, which may hold spaces and is closed by the last ')'.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return secondsOf(CLOCK_BOOTTIME);
    const char* p = text.c_str() + close + 2;
    // starttime is field 22; p is at field 3.
    for (int field = 3; field < 22 && *p; ++field) {
        while (*p && *p != ' ') ++p;
        while (*p == ' ') ++p;
    }
    return double(std::strtoull(p, nullptr, 10)) / double(sysconf(_SC_CLK_TCK));
}

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Timing {
    std::mutex mutex;
    double start = processStartSeconds();
    double last = start;
};

}  // namespace

bool launchTimingEnabled() {
    static const bool enabled = std::getenv("GLIMRA_LAUNCH_TIMES") != nullptr;
    return enabled;
}

void markLaunchStep(const char* step) {
    if (!launchTimingEnabled()) return;
    static Timing timing;
    const std::lock_guard lock(timing.mutex);
    const double now = secondsOf(CLOCK_BOOTTIME);
    // The calling thread's own processor time since its last step: unlike the
    // clock, not stretched by other programs on a busy machine.
    thread_local double lastCpu = 0;
    const double cpu = secondsOf(CLOCK_THREAD_CPUTIME_ID);
    std::fprintf(stderr, "launch %8.1f ms %+7.1f %6.1f MiB %6.1f cpu  %s\n", (now - timing.start) * 1000,
                 (now - timing.last) * 1000, residentMiB(), (cpu - lastCpu) * 1000, step);
    timing.last = now;
    lastCpu = cpu;
}

}  // namespace glimra
