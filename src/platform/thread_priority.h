#pragma once
// Background work nobody is waiting on (filmstrip thumbnails) runs below the
// work the user is waiting on (the photo being opened, the main thread), so a
// busy machine serves the photo first. Qt's thread priorities do nothing under
// Linux's normal scheduler; a thread lowers itself by raising its nice value.

namespace glimra {

// How far utility work sits below the rest: the photo wins most of a shared
// core, and thumbnails still keep coming on a machine that is busy elsewhere.
inline constexpr int kUtilityNiceness = 5;

// Lowers the calling thread to utility priority, the first time only. Without
// privileges a thread never gets its priority back, so only threads of a pool
// kept for such work call this.
void lowerToUtilityPriority();

// Whether the calling thread has lowered itself. Threads it creates would
// inherit its priority.
bool runsLowered();

}  // namespace glimra
