/*
 * Combines two stored preferences with an atomic flag shared by the whole process; the flag is
 * kept in memory only, so a new launch begins with it down.
 */
#include "video/video_preferences.h"

#include <atomic>

namespace glimra {

namespace {

std::atomic<bool>& unmutedThisLaunch() {
    static std::atomic<bool> flag{false};
    return flag;
}

}  // namespace

bool videoStartsMuted(const Preferences& preferences) {
    if (preferences.value(prefs::videoStartMuted) && !videoUnmutedThisLaunch()) return true;
    return preferences.value(prefs::videoMuted);
}

bool videoUnmutedThisLaunch() { return unmutedThisLaunch().load(); }
void noteVideoUnmuted() { unmutedThisLaunch() = true; }
void forgetVideoUnmutedThisLaunch() { unmutedThisLaunch() = false; }

}  // namespace glimra
