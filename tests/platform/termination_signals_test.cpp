#include "platform/termination_signals.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace glimra {
namespace {

TEST(TerminationSignals, ASignalArrivesInTheEventLoopAndTheOldHandlerComesBack) {
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        TerminationSignals termination;
        ASSERT_TRUE(termination.isInstalled());
        // Only one owner of the handlers at a time.
        TerminationSignals second;
        EXPECT_FALSE(second.isInstalled());

        QSignalSpy spy(&termination, &TerminationSignals::terminationRequested);
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_TRUE(spy.wait(5000));
        EXPECT_EQ(spy.at(0).at(0).toInt(), SIGTERM);

        // Taken: the next one is a new request, not the forced end.
        ASSERT_EQ(::raise(SIGINT), 0);
        ASSERT_TRUE(spy.wait(5000));
        EXPECT_EQ(spy.at(1).at(0).toInt(), SIGINT);
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace glimra
