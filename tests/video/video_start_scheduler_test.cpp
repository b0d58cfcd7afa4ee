/*
 * Checks a delayed start on a manual clock: each schedule() puts off an action by 0.3 s, and the
 * action runs only if it was neither replaced nor cancelled, its condition holds and its context
 * object still exists.
 */
#include "video/video_start_scheduler.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/manual_clock.h"

namespace glimra {
namespace {

TEST(VideoStartScheduler, RunsAfterTheDelayOnlyWhileWantedAndOnlyTheLatest) {
    test::ManualClock clock;
    QObject context;
    VideoStartScheduler scheduler(clock);
    QStringList started;
    bool stillShown = true;
    auto start = [&](const QString& name) {
        // The name is captured by value because the action runs after this lambda's argument has
        // gone.
        scheduler.schedule(
            0.3, &context, [&] { return stillShown; }, [&started, name] { started.append(name); });
    };

    start("a");
    clock.advance(0.29);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(scheduler.isPending());
    clock.advance(0.01);
    EXPECT_EQ(started, QStringList{"a"});
    EXPECT_FALSE(scheduler.isPending());

    // A new schedule replaces the pending one.
    start("b");
    clock.advance(0.2);
    start("c");
    // Counted from b's schedule, this step passes b's due time at 0.3 s and ends at 0.4 s; c,
    // scheduled at 0.2 s, is due at 0.5 s.
    clock.advance(0.2);
    EXPECT_EQ(started, QStringList{"a"});
    clock.advance(0.1);
    EXPECT_EQ(started, (QStringList{"a", "c"}));

    // Cancelled, or the condition no longer holds: nothing runs.
    start("d");
    scheduler.cancel();
    clock.advance(1);
    stillShown = false;
    start("e");
    clock.advance(1);
    EXPECT_EQ(started, (QStringList{"a", "c"}));

    // Nor once the context has gone.
    stillShown = true;
    auto gone = std::make_unique<QObject>();
    scheduler.schedule(
        0.3, gone.get(), [] { return true; }, [&started] { started.append("f"); });
    gone.reset();
    clock.advance(1);
    EXPECT_EQ(started, (QStringList{"a", "c"}));
}

}  // namespace
}  // namespace glimra
