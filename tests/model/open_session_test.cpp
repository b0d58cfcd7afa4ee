// The open session part alone: the identity and cancel flag of an open's jobs.
// What an open does to a window's list is tested through the model.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "model/open_session.h"
#include "support/manual_clock.h"

namespace glimra {
namespace {

TEST(OpenSessionTest, ANewOpenStopsTheRunningOnesJobsAndTheirResultsNoLongerCount) {
    test::ManualClock clock;
    OpenSession session(clock);
    const int first = session.supersede();
    std::shared_ptr<OpenSession::Job> job = session.startJob();
    std::shared_ptr<OpenSession::StripJob> strip = session.startStrip(3);
    strip->requests.push_back(std::make_shared<int>(1));
    ASSERT_TRUE(session.isCurrent(*job));
    ASSERT_TRUE(session.isCurrent(*strip));
    ASSERT_TRUE(session.stripRunning());

    QSignalSpy failed(&session, &OpenSession::failed);
    const int second = session.supersede();
    EXPECT_EQ(second, first + 1);
    EXPECT_FALSE(session.isCurrent(*job));
    EXPECT_TRUE(job->scanCancel.isCancelled());
    EXPECT_EQ(job->failure, OpenSession::Failure::superseded);
    EXPECT_FALSE(session.isCurrent(*strip));
    EXPECT_TRUE(strip->requests.empty());
    EXPECT_FALSE(session.stripRunning());
    // The new open has not failed: the old job's reason stays with the job.
    EXPECT_EQ(session.failure(), std::nullopt);
    EXPECT_EQ(failed.count(), 0);

    std::shared_ptr<OpenSession::Job> next = session.startJob();
    EXPECT_TRUE(session.isCurrent(*next));
    EXPECT_FALSE(next->scanCancel.isCancelled());
}

TEST(OpenSessionTest, TheFirstImageWaitGoesOnOnceFromTheEventLoopAndNotForACancelledJob) {
    test::ManualClock clock;
    struct Case {
        const char* name;
        bool windowDraws;
        bool cancelBeforeResume;
        int expectedRuns;
    };
    const Case cases[] = {
        {"no window: at once", false, false, 1},
        {"window: after the grace time", true, false, 1},
        {"cancelled meanwhile: never", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSession session(clock);
        session.supersede();
        session.setAwaitingFirstImage(true);
        std::shared_ptr<OpenSession::Job> job = session.startJob();
        int runs = 0;
        session.waitForFirstImage(job, c.windowDraws, [&runs] { runs += 1; });
        EXPECT_EQ(runs, 0);  // never inside the caller's step
        if (c.cancelBeforeResume) session.supersede();
        clock.advance(OpenSession::kFirstImageGraceSeconds);
        QCoreApplication::processEvents();
        // A second first image changes nothing.
        session.setAwaitingFirstImage(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, c.expectedRuns);
    }
}

// A job waiting for its first image when its window goes is stopped and freed,
// even when its waiting step holds the job itself.
TEST(OpenSessionTest, ASessionGoneMidOpenStopsAndFreesItsJob) {
    test::ManualClock clock;
    std::weak_ptr<OpenSession::Job> left;
    CancelFlag scanCancel;
    {
        OpenSession session(clock);
        session.supersede();
        session.setAwaitingFirstImage(true);
        std::shared_ptr<OpenSession::Job> job = session.startJob();
        session.waitForFirstImage(job, true, [job] { (void)job; });
        left = job;
        scanCancel = job->scanCancel;
    }
    EXPECT_TRUE(left.expired());
    EXPECT_TRUE(scanCancel.isCancelled());
}

}  // namespace
}  // namespace glimra
