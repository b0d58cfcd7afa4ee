// Starts a program under X and watches one pixel of the screen until it takes
// the expected colour: the time from the start to a picture on screen, as the
// user sees it, with no help from the program. Then lets the program settle and
// reads its peak memory.
//
//   glimra-screen-probe X Y RRGGBB SETTLE_SECONDS -- PROGRAM ARGS...
//
// Prints "name value" lines: "window", "photo" (milliseconds from the start);
// then, in MiB:
//   peak          the whole program's peak: the program's resident memory plus
//                 what its helper processes (the photo decoders) hold of their
//                 own, sampled every few milliseconds from the start to the end
//                 of the settle time, and never less than the program's own peak
//                 with the helpers as they are at the end. A helper's mapping of
//                 the program's executable and libraries is the same pages as
//                 the program's, so only its private pages are added.
//   peak-main     the program's own peak resident memory (VmHWM), helpers left out
//   peak-helpers  the helpers' part of the peak (helpers-at-peak: how many)
//   peak-bound    the program's and every helper's own peaks added up, libraries
//                 counted again in each helper: a bound no sample can pass
//   resident      the whole program's memory, as for peak, after the settle time
//   helpers       helper processes alive at the end
//
// With GLIMRA_PROBE_TIMELINE set, every memory sample that differs from the one
// before by a quarter MiB or more is written to stderr: the time since the
// start, the whole program, the program's anonymous, file and shared pages,
// and each helper's private pages; "<- peak" marks a new peak. It shows what
// the peak is made of and when it comes:
//   memory  1530.2 ms  total 66.1  main 54.2 (anon 12.4 file 38.7 shm 3.2)  helpers 7.5 2.4 2.9 <- peak

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <linux/kcmp.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kTimeoutSeconds = 30;
constexpr int kTolerance = 24;
constexpr useconds_t kPollMicroseconds = 500;
constexpr auto kMemorySampleInterval = std::chrono::milliseconds(3);

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Rgb {
    int r, g, b;
};

Rgb pixelAt(Display* display, Window root, int x, int y) {
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {-1, -1, -1};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const Rgb rgb{int((pixel & image->red_mask) >> 16), int((pixel & image->green_mask) >> 8),
                  int(pixel & image->blue_mask)};
    XDestroyImage(image);
    return rgb;
}

bool near(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance && std::abs(a.b - b.b) <= kTolerance;
}

// "VmHWM:  123456 kB" -> MiB.
double statusMiB(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field) + 1) / 1024.0;
    }
    return -1;
}

// "Private_Clean:  123 kB" and "Private_Dirty:" of smaps_rollup -> MiB.
double privateMiB(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    double kib = 0;
    while (std::getline(rollup, line)) {
        if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0)
            kib += std::atof(line.c_str() + line.find(':') + 1);
    }
    return kib / 1024.0;
}

// The program's own resident pages by kind (RssAnon, RssFile, RssShmem), in MiB.
struct ResidentKinds {
    double anon = 0, file = 0, shared = 0;
};
ResidentKinds residentKinds(pid_t pid) {
    return {statusMiB(pid, "RssAnon:"), statusMiB(pid, "RssFile:"), statusMiB(pid, "RssShmem:")};
}

// The processes the program started (its helpers), from every thread's children.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> children;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return children;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream list(tasks + "/" + entry->d_name + "/children");
        pid_t child = 0;
        while (list >> child) children.push_back(child);
    }
    closedir(dir);
    return children;
}

// The whole program's memory now: its own resident memory plus its helpers'
// private pages. Adds the helpers' own peaks to *helperPeaks when asked.
// Each helper's private pages go to *each when asked.
double programMiB(pid_t pid, double* helperPeaks = nullptr, int* helperCount = nullptr, double* own = nullptr,
                  std::vector<double>* each = nullptr) {
    double total = statusMiB(pid, "VmRSS:");
    if (total < 0) return -1;
    if (own) *own = total;
    int count = 0;
    for (const pid_t helper : childrenOf(pid)) {
        // A helper being started shares the program's memory until it runs its
        // own executable (posix_spawn is a vfork): its pages are the program's,
        // already counted, not private pages of a helper.
        if (::syscall(SYS_kcmp, pid, helper, KCMP_VM, 0, 0) == 0) continue;
        const double pages = privateMiB(helper);
        if (pages <= 0) continue;
        total += pages;
        ++count;
        if (helperPeaks) *helperPeaks += statusMiB(helper, "VmHWM:");
        if (each) each->push_back(pages);
    }
    if (helperCount) *helperCount = count;
    return total;
}

// Samples the program's memory on a thread of its own until stopped.
class MemorySampler {
public:
    MemorySampler(pid_t pid, double start, bool timeline)
        : m_pid(pid), m_start(start), m_timeline(timeline), m_thread([this] { run(); }) {}
    ~MemorySampler() { stop(); }
    void stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    double peak() const { return m_peak; }
    // The helpers' part of the peak, and how many there were then.
    double peakHelpers() const { return m_peakHelpers; }
    int peakHelperCount() const { return m_peakHelperCount; }

private:
    void run() {
        double written = -1;
        while (!m_stop) {
            double own = 0;
            int helpers = 0;
            std::vector<double> each;
            const double total = programMiB(m_pid, nullptr, &helpers, &own, m_timeline ? &each : nullptr);
            const bool peak = total > m_peak;
            if (peak) {
                m_peak = total;
                m_peakHelpers = total - own;
                m_peakHelperCount = helpers;
            }
            if (m_timeline && total >= 0 && std::abs(total - written) >= kTimelineStep) {
                written = total;
                const ResidentKinds kinds = residentKinds(m_pid);
                std::string line = "memory " + fixed(1000 * (now() - m_start), 7) + " ms  total " + fixed(total, 5) +
                                   "  main " + fixed(own, 5) + " (anon " + fixed(kinds.anon, 4) + " file " +
                                   fixed(kinds.file, 4) + " shm " + fixed(kinds.shared, 4) + ")  helpers";
                for (const double pages : each) line += " " + fixed(pages, 4);
                if (peak) line += " <- peak";
                std::fprintf(stderr, "%s\n", line.c_str());
            }
            std::this_thread::sleep_for(kMemorySampleInterval);
        }
    }
    static std::string fixed(double value, int width) {
        char text[32];
        std::snprintf(text, sizeof text, "%*.1f", width, value);
        return text;
    }
    static constexpr double kTimelineStep = 0.25;
    pid_t m_pid;
    double m_start;
    bool m_timeline;
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_peak{0};
    std::atomic<double> m_peakHelpers{0};
    std::atomic<int> m_peakHelperCount{0};
    std::thread m_thread;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7 || std::strcmp(argv[5], "--") != 0) {
        std::fprintf(stderr, "usage: %s X Y RRGGBB SETTLE_SECONDS -- PROGRAM ARGS...\n", argv[0]);
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const unsigned long hex = std::strtoul(argv[3], nullptr, 16);
    const Rgb wanted{int(hex >> 16) & 0xff, int(hex >> 8) & 0xff, int(hex) & 0xff};
    const double settle = std::atof(argv[4]);

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const Rgb empty = pixelAt(display, root, x, y);

    const double start = now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[6], argv + 6);
        _exit(127);
    }
    MemorySampler sampler(child, start, std::getenv("GLIMRA_PROBE_TIMELINE") != nullptr);

    double window = -1;
    double photo = -1;
    while (now() - start < kTimeoutSeconds) {
        const Rgb seen = pixelAt(display, root, x, y);
        if (window < 0 && !near(seen, empty)) window = now() - start;
        if (near(seen, wanted)) {
            photo = now() - start;
            break;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "the program ended before its photo showed\n");
            return 1;
        }
        usleep(kPollMicroseconds);
    }
    if (photo < 0) {
        std::fprintf(stderr, "no photo on screen after %.0f s\n", kTimeoutSeconds);
        kill(child, SIGKILL);
        return 1;
    }
    std::printf("window %.1f\nphoto %.1f\n", window * 1000, photo * 1000);
    std::fflush(stdout);

    usleep(useconds_t(settle * 1e6));
    sampler.stop();
    const double ownPeak = statusMiB(child, "VmHWM:");
    double helperPeaks = 0;
    int helpers = 0;
    const double resident = programMiB(child, &helperPeaks, &helpers);
    const double helpersNow = resident - statusMiB(child, "VmRSS:");
    const double peak = std::max(sampler.peak(), ownPeak + helpersNow);
    const bool sampled = sampler.peak() >= ownPeak + helpersNow;
    std::printf("peak %.1f\npeak-main %.1f\npeak-helpers %.1f\npeak-bound %.1f\nresident %.1f\nhelpers %d\n"
                "helpers-at-peak %d\n",
                peak, ownPeak, sampled ? sampler.peakHelpers() : helpersNow, ownPeak + helperPeaks, resident, helpers,
                sampled ? sampler.peakHelperCount() : helpers);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
