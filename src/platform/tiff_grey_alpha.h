#pragma once
// Grey TIFFs with an alpha sample. Qt's TIFF reader hands every image of fewer
// than four samples over as opaque colour (the transparent parts come out
// black, or lose their alpha altogether at 16 bits), so these are read here,
// through libtiff, opened on first use.

#include "platform/cancel_flag.h"
#include "platform/decode_result.h"

#include <QImage>

#include <optional>

namespace glimra {

class RegularFile;

struct TiffGreyAlpha {
    int bitsPerSample = 8;   // 8 or 16
    bool premultiplied = false;  // associated alpha
    bool minIsWhite = false;     // 0 is white
};

// The layout of the first image when it is grey (either polarity) with one
// alpha sample at 8 or 16 bits; none for anything else.
std::optional<TiffGreyAlpha> tiffGreyAlphaLayout(const RegularFile& file);

// The first image at its stored size (not turned upright): ARGB32 at 8 bits,
// RGBA64 at 16, premultiplied when the file's alpha is.
DecodeResult<QImage> readTiffGreyAlpha(const RegularFile& file, const TiffGreyAlpha& layout,
                                       const CancelFlag& cancel = {});

}  // namespace glimra
