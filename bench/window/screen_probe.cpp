// Starts a program under X and watches one pixel of the screen until it takes
// the expected colour: the time from the start to a picture on screen, as the
// user sees it, with no help from the program. Then lets the program settle and
// reads its peak resident memory.
//
//   glimra-screen-probe X Y RRGGBB SETTLE_SECONDS -- PROGRAM ARGS...
//
// Prints "window", "photo" (milliseconds from the start) and "peak", "resident"
// (MiB after the settle time) as "name value" lines.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr double kTimeoutSeconds = 30;
constexpr int kTolerance = 24;
constexpr useconds_t kPollMicroseconds = 500;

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
    std::printf("peak %.1f\nresident %.1f\n", statusMiB(child, "VmHWM:"), statusMiB(child, "VmRSS:"));
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
