/*
 * Checks that a caller gets the result of work done in time and an empty optional otherwise,
 * without being held up by work that overruns. The overrunning work blocks on a shared future that
 * the test releases, so the order of events does not hang on how fast the machine is.
 */
#include "platform/run_with_timeout.h"

#include <QSizeF>

#include <gtest/gtest.h>

#include <future>

namespace glimra {
namespace {

using namespace std::chrono_literals;

TEST(RunWithTimeout, GivesTheResultOfWorkThatFinishesInTime) {
    EXPECT_EQ(runWithTimeout<QSizeF>([] { return std::optional(QSizeF(20, 10)); }), QSizeF(20, 10));
    // Work that finishes with nothing to give looks the same to the caller as work that ran out of
    // time.
    EXPECT_FALSE(runWithTimeout<QSizeF>([] { return std::optional<QSizeF>(); }));
}

TEST(RunWithTimeout, OverrunWorkGivesNothingAndItsLateResultIsDropped) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> finished;
    // A short limit stands in for the 2 s one; the work waits for the test, not a clock.
    const auto result = runWithTimeout<int>(
        [released, &finished] {
            released.wait();
            finished.set_value();
            return std::optional(7);
        },
        20ms);
    EXPECT_FALSE(result);
    release.set_value();
    // The work holds a reference to the promise, so the test must not return before the work has
    // set it.
    finished.get_future().wait();  // the work ran to its end on its own pool
}

TEST(RunWithTimeout, StuckWorkDoesNotStopLaterWorkFromRunning) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<std::future<void>> done;
    // Sized up front and never grown, because the work keeps references to the elements.
    std::vector<std::promise<void>> latches(3);
    for (auto& latch : latches) {
        done.push_back(latch.get_future());
        EXPECT_FALSE(runWithTimeout<int>(
            [released, &latch] {
                released.wait();
                latch.set_value();
                return std::optional(1);
            },
            5ms));
    }
    EXPECT_EQ(runWithTimeout<int>([] { return std::optional(2); }), 2);
    release.set_value();
    for (auto& d : done) d.wait();
}

}  // namespace
}  // namespace glimra
