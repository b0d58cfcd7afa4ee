/*
 * Ends the loading state: showing since 10.0, a finish at 10.5 returns 0.2 and leaves it showing.
 */
#include "model/loading_state.h"

#include <cmath>

namespace glimra {

std::optional<double> LoadingState::finish(double now) {
    if (phase == Phase::showing) {
        const double remaining = since + kMinimumShowSeconds - (std::isfinite(now) ? now : 0.0);
        if (remaining > 0) return remaining;
    }
    *this = done();
    return std::nullopt;
}

}  // namespace glimra
