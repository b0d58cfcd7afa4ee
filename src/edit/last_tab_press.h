#pragma once
// The last Tab pressed during a crop: the key router notes it before the key
// reaches the crop's handle stops, which read it to tell a Tab from a Shift+Tab
// that moved the focus onto them, and clear it. Main thread only.

#include <optional>

namespace glimra {

struct LastTabPress {
    // Whether Shift was held; none when cleared.
    std::optional<bool> shift;
    // System uptime in seconds (Clock::uptime).
    double time = 0;
};

LastTabPress& lastTabPress();

}  // namespace glimra
