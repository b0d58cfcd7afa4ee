#pragma once
// Whether an image has enough transparent area to deserve a backdrop, and what its
// visible pixels look like, so the backdrop can pick contrasting checker colours.

#include "media/rgb.h"

namespace glimra {

struct TransparencyInfo {
    bool hasTransparency = false;
    double visibleLuminance = 1;  // alpha-weighted mean
    double darkestVisible = 1;
    double lightestVisible = 1;
    double visibleChroma = 0;     // alpha-weighted mean of max - min channel
    RGB averageColour{1, 1, 1};   // alpha-weighted, un-premultiplied
    double nearBlackShare = 0;    // alpha-weighted share with luminance < 0.15
    double nearWhiteShare = 0;    // alpha-weighted share with luminance > 0.85
    friend bool operator==(const TransparencyInfo&, const TransparencyInfo&) = default;

    // The answer wherever nothing could be analysed (videos, failed decodes).
    static TransparencyInfo opaque() { return {}; }
};

}  // namespace glimra
