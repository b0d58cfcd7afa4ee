#pragma once
// The video settings and the start-muted rule. Each reader looks at the store
// when called, so a change in Settings counts for the next video.

#include <QString>

#include "platform/defaults_store.h"

namespace glimra {

// The last mute state and volume the user chose, written by every change.
inline const QString kVideoMutedKey = QStringLiteral("videoMuted");
inline const QString kVideoVolumeKey = QStringLiteral("videoVolume");

// "videoAutoplay"; absent or not a Bool counts as true.
bool videoAutoplayEnabled(const DefaultsStore& store = sharedDefaults());
// Whether a video that starts by itself starts muted: always while "videoStartMuted"
// is on (the default) and no video was unmuted in this run of the program;
// otherwise the last mute state chosen ("videoMuted", absent counts as false).
bool videoStartsMuted(const DefaultsStore& store = sharedDefaults());
// "videoVolume", 0 to 1; absent, not a number or not finite counts as 1.
double storedVideoVolume(const DefaultsStore& store = sharedDefaults());

// Set whenever any video is unmuted; never cleared while the program runs.
bool videoUnmutedThisLaunch();
void noteVideoUnmuted();
// Tests start each case as a fresh run of the program.
void forgetVideoUnmutedThisLaunch();

}  // namespace glimra
