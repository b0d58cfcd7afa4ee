#pragma once
// The start rules of a video that plays by itself. Each reader looks at the
// preferences when called, so a change in Settings counts for the next video.

#include "platform/preferences.h"

namespace glimra {

// Whether a video that starts by itself starts muted: always while
// "videoStartMuted" is on (the default) and no video was unmuted in this run of
// the program; otherwise the last mute state chosen.
bool videoStartsMuted(const Preferences& preferences);

// Set whenever any video is unmuted; never cleared while the program runs.
bool videoUnmutedThisLaunch();
void noteVideoUnmuted();
// Tests start each case as a fresh run of the program.
void forgetVideoUnmutedThisLaunch();

}  // namespace glimra
