#pragma once
// Frame counts and delays of animated GIF, PNG (APNG) and WebP files, read from
// their block structure without decoding a single frame.

#include "platform/content_type.h"
#include "platform/image_source.h"

#include <QList>

namespace glimra {

class RegularFile;

// One entry per frame, in order; a still file gives one entry without delays.
// Empty when the file is not of these kinds or its structure is broken before
// the first frame.
QList<FrameDelays> readAnimationFrames(const RegularFile& file, ContentType type);

// How many times the animation plays through, 0 for ever. A GIF without a loop
// block plays once, as browsers do, and its loop block counts the repeats after
// the first play; APNG and WebP count the plays themselves.
int readAnimationPlays(const RegularFile& file, ContentType type);

}  // namespace glimra
