#pragma once
// The colour pairs a checkerboard can use behind a transparent photo, and the
// choice of the pair that contrasts best with the photo's visible pixels.

#include "media/rgb.h"
#include "media/transparency_info.h"

namespace glimra {

enum class CheckerPalette { light, medium, dark };

struct CheckerColours {
    RGB first;
    RGB second;  // always the darker one; it fills the top-left square
};

CheckerColours checkerColoursOf(CheckerPalette palette);

// Medium for photos that are both very dark and very light in large parts;
// otherwise the palette whose middle colour contrasts most with the photo's
// average colour (ties keep the lighter palette).
CheckerPalette checkerColours(const TransparencyInfo& info);

// WCAG relative luminance of an sRGB colour.
double relativeLuminance(const RGB& colour);

}  // namespace glimra
