#pragma once
// One filmstrip thumbnail: a picture of at most 128 pixels on its long side and
// the transparency analysis that decides the backdrop drawn behind it. Shared by
// reference and never changed after it is made, so views may compare identities.

#include "media/transparency_info.h"

#include <QImage>

#include <memory>

namespace glimra {

struct StripThumb {
    QImage image;                   // never null in a thumbnail the loader hands out
    TransparencyInfo transparency;  // opaque() for videos
};

using StripThumbPtr = std::shared_ptr<const StripThumb>;

}  // namespace glimra
