#pragma once
// Frame counts and delays of animated GIF, PNG (APNG) and WebP files, read from
// their block structure without decoding a single frame.

#include "platform/content_type.h"
#include "platform/image_source.h"

#include <QList>
#include <QSize>

#include <optional>

namespace glimra {

class RegularFile;

// One entry per frame, in order; a still file gives one entry without delays.
// Empty when the file is not of these kinds or its structure is broken before
// the first frame.
QList<FrameDelays> readAnimationFrames(const RegularFile& file, ContentType type);

// The frames and, for a GIF whose frames reach past its logical screen, the
// picture they make: the screen grown to take in every frame. Tools that take
// the screen from the first image write a screen of 1 x 1 for a tiny first
// frame, and a reader that keeps to it shows a single pixel of the animation.
struct AnimationLayout {
    QList<FrameDelays> delays;
    // Set only when some frame reaches past the screen.
    std::optional<QSize> canvas;
};
AnimationLayout readAnimationLayout(const RegularFile& file, ContentType type);

// How many times the animation plays through, 0 for ever. A GIF without a loop
// block plays once, as browsers do, and its loop block counts the repeats after
// the first play; APNG and WebP count the plays themselves.
int readAnimationPlays(const RegularFile& file, ContentType type);

}  // namespace glimra
