#pragma once
// Decoration the first photo of a launch does not need (the window icon, the
// slideshow button's drawing) waits until that photo is on screen: drawing it
// opens the SVG library, which costs more than the photo's decode. Outside a
// launch nothing waits. Main thread only.

#include <QObject>

#include <functional>

namespace glimra {

// The launch holds the gate from now until releaseFirstPhotoGate().
void holdFirstPhotoGate();
// Runs what waited (while its context lives); later calls do nothing.
void releaseFirstPhotoGate();
// Runs work once the gate is released, at once when it is not held.
void afterFirstPhoto(QObject* context, std::function<void()> work);

}  // namespace glimra
