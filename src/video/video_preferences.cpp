#include "video/video_preferences.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "settings/preferences.h"

namespace glimra {

namespace {

constexpr double kFullVolume = 1.0;

std::atomic<bool>& unmutedThisLaunch() {
    static std::atomic<bool> flag{false};
    return flag;
}

}  // namespace

bool videoAutoplayEnabled(const DefaultsStore& store) { return prefs::videoAutoplay(store); }

bool videoStartsMuted(const DefaultsStore& store) {
    if (prefs::videoStartMuted(store) && !videoUnmutedThisLaunch()) return true;
    return store.boolValue(kVideoMutedKey).value_or(false);
}

double storedVideoVolume(const DefaultsStore& store) {
    const double volume = store.doubleValue(kVideoVolumeKey).value_or(kFullVolume);
    if (!std::isfinite(volume)) return kFullVolume;
    return std::clamp(volume, 0.0, kFullVolume);
}

bool videoUnmutedThisLaunch() { return unmutedThisLaunch().load(); }
void noteVideoUnmuted() { unmutedThisLaunch() = true; }
void forgetVideoUnmutedThisLaunch() { unmutedThisLaunch() = false; }

}  // namespace glimra
