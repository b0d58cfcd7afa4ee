#include "platform/thread_priority.h"

#include <QTest>

#include <gtest/gtest.h>

#include "platform/run_with_timeout.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// The time-limited pool also draws the photo the user opened; its threads must
// not inherit the priority of a thumbnail thread that happened to need one.
TEST(ThreadPriority, TimeLimitedWorkFromALoweredThreadRunsAtTheNormalPriority) {
    const int normal = niceOfThisThread();
    std::optional<int> workerNice;
    std::atomic<bool> finished = false;
    std::thread thumbnail([&] {
        lowerToUtilityPriority();
        workerNice = runWithTimeout<int>([] { return std::optional<int>(niceOfThisThread()); }, std::chrono::seconds(20));
        finished = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.load(); }, 30000));
    thumbnail.join();
    ASSERT_TRUE(workerNice.has_value());
    EXPECT_EQ(*workerNice, normal);
}

}  // namespace
}  // namespace glimra
