// Our pools and Qt's global one are drained at the end: queued work is
// dropped, running work is waited for, and work that overruns the bound is
// reported.

#include "platform/worker_pools.h"

#include "platform/background_work.h"

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace glimra {
namespace {

TEST(WorkerPools, DrainingDropsQueuedWorkAndWaitsForRunningWork) {
    QThreadPool* pool = newWorkerPool(1);
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> queuedRan = false;
    std::atomic<bool> runningFinished = false;
    pool->start([&, released] {
        started.set_value();
        released.wait();
        runningFinished = true;
    });
    pool->start([&] { queuedRan = true; });
    started.get_future().wait();

    // The running work overruns a bound of nothing.
    EXPECT_FALSE(drainWorkerPools(std::chrono::milliseconds(0)));
    release.set_value();
    EXPECT_TRUE(drainWorkerPools());
    EXPECT_TRUE(runningFinished);
    EXPECT_FALSE(queuedRan);

    // The pool still takes work afterwards.
    std::atomic<bool> laterRan = false;
    pool->start([&] { laterRan = true; });
    EXPECT_TRUE(pool->waitForDone());
    EXPECT_TRUE(laterRan);
}

// A quit drains Qt's global pool too, where photos decode: a decode that runs
// on is left to end with the process, never waited for.
TEST(WorkerPools, DrainingNeverWaitsPastItsBoundForADecodeOnTheGlobalPool) {
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> queuedRan = false;
    QThreadPool* global = QThreadPool::globalInstance();
    const int threads = global->maxThreadCount();
    global->setMaxThreadCount(1);
    global->start([&, released] {
        started.set_value();
        released.wait();
    });
    global->start([&] { queuedRan = true; });
    started.get_future().wait();

    EXPECT_FALSE(drainWorkerPools());
    release.set_value();
    EXPECT_TRUE(global->waitForDone(10000));
    EXPECT_FALSE(queuedRan);
    global->setMaxThreadCount(threads);
}

// Scans, file-fact reads and file commands (a long copy) that hold every
// thread of their pools never keep the work the user waits for (the photo's
// decode) waiting.
TEST(WorkerPools, ScansMetadataReadsAndCopiesNeverHoldUpDecodes) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> blocked = 0;
    for (QThreadPool* pool : {&scanPool(), &metadataPool(), &filePool()})
        for (int i = 0; i < pool->maxThreadCount() + 1; ++i)
            pool->start([&blocked, released] {
                ++blocked;
                released.wait();
            });
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocked == kScanThreads + kMetadataThreads + kFileThreads; }, 10000));

    QObject context;
    bool decoded = false;
    runInBackground(WorkPriority::userInitiated, &context, [] { return 1; }, [&](int) { decoded = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return decoded; }, 10000));
    release.set_value();
    EXPECT_TRUE(scanPool().waitForDone(10000));
    EXPECT_TRUE(metadataPool().waitForDone(10000));
}

}  // namespace
}  // namespace glimra
