#include "platform/thread_priority.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace glimra {
namespace {

int niceOfThisThread() { return getpriority(PRIO_PROCESS, id_t(gettid())); }

// A pool thread runs many tasks and each lowers it: only the first may count,
// or a long session would push thumbnails to the very bottom.
TEST(ThreadPriority, LowersTheCallingThreadOnceAndNoOtherThread) {
    const int before = niceOfThisThread();
    int once = 0, twice = 0;
    std::thread worker([&] {
        lowerToUtilityPriority();
        once = niceOfThisThread();
        lowerToUtilityPriority();
        twice = niceOfThisThread();
    });
    worker.join();
    EXPECT_EQ(once, std::min(before + kUtilityNiceness, 19));
    EXPECT_EQ(twice, once);
    EXPECT_EQ(niceOfThisThread(), before);
}

}  // namespace
}  // namespace glimra
