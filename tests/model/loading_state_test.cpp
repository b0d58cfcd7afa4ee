/*
 * Runs LoadingState::finish over a table of start states and times, checking both the returned
 * wait and the state left behind, because finish changes the object it is called on.
 */
#include "model/loading_state.h"

#include <gtest/gtest.h>

#include <limits>

namespace glimra {
namespace {

TEST(LoadingState, FinishKeepsAScreenShownForLessThan0_7Seconds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct Case {
        const char* name;
        LoadingState state;
        double now;
        // Seconds still to wait, 0.7 minus the time shown: 10.1 - 10.0 leaves 0.6. Empty goes with
        // done, a value with a state left unchanged. The NaN row expects 10.7, the same wait a
        // clock reading of 0 would give.
        std::optional<double> remaining;
        LoadingState after;
    } cases[] = {
        {"shown 0.1 s", LoadingState::showing(10.0), 10.1, 0.6, LoadingState::showing(10.0)},
        {"shown 0.7 s", LoadingState::showing(10.0), 10.7, std::nullopt, LoadingState::done()},
        {"shown long ago", LoadingState::showing(10.0), 20.0, std::nullopt, LoadingState::done()},
        {"waiting", LoadingState::waiting(10.0), 10.1, std::nullopt, LoadingState::done()},
        {"idle", LoadingState{}, 10.1, std::nullopt, LoadingState::done()},
        {"non-finite now", LoadingState::showing(10.0), nan, 10.7, LoadingState::showing(10.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadingState state = c.state;
        const std::optional<double> remaining = state.finish(c.now);
        // Ends the test on a mismatch, so an empty c.remaining is not dereferenced below.
        ASSERT_EQ(remaining.has_value(), c.remaining.has_value());
        if (remaining) {
            EXPECT_NEAR(*remaining, *c.remaining, 1e-9);
        }
        EXPECT_EQ(state, c.after);
    }
}

}  // namespace
}  // namespace glimra
