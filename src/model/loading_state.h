#pragma once
// The loading screen's phase. An open that ends within half a second never shows
// the screen; once shown, the screen stays at least 0.7 s so it does not flash.
// Times are seconds of the monotonic uptime (Clock::uptime).

#include <optional>

namespace glimra {

struct LoadingState {
    enum class Phase { waiting, showing, idle, done };

    static constexpr double kMinimumShowSeconds = 0.7;

    Phase phase = Phase::idle;
    // When waiting or showing began; 0 in the other phases.
    double since = 0;

    static LoadingState waiting(double since) { return {Phase::waiting, since}; }
    static LoadingState showing(double since) { return {Phase::showing, since}; }
    static LoadingState done() { return {Phase::done, 0}; }

    bool isShowing() const { return phase == Phase::showing; }
    bool isWaiting() const { return phase == Phase::waiting; }

    // The open has ended. A screen shown for less than 0.7 s stays: the seconds
    // still to go come back and the phase is unchanged. Otherwise the phase
    // becomes done and nothing comes back. A non-finite now is left out.
    std::optional<double> finish(double now);

    friend bool operator==(const LoadingState&, const LoadingState&) = default;
};

}  // namespace glimra
