#pragma once
// What a decode hands to the caches and views: an upright bitmap, the size views
// lay it out at, its cost in bytes, and for large SVG previews the drawing itself
// so that a view can draw it sharply at any zoom. A decode that gives no bitmap
// says why in `failure`.

#include "platform/decode_result.h"
#include "platform/svg_document.h"

#include <QImage>
#include <QSizeF>

#include <memory>
#include <optional>

namespace glimra {

// Bounds up to this are thumbnail requests (filmstrip 128, transparency 256): the
// image is laid out at its own pixel size, and a video gives its thumbnail
// rather than its poster frame. Above it, at the photo's full size.
inline constexpr int kThumbnailBoundLimit = 512;

struct DecodedImage {
    // Upright, its long side within the requested bound.
    QImage bitmap;
    // The size views lay the image out at, in device-independent pixels: the
    // bitmap's own size for thumbnail bounds (512 and under), the photo's full
    // oriented size for display bounds (513 and over) when it is known.
    QSizeF size;
    // The photo's full pixel size as shown (orientation applied), when known.
    QSize fullSize;
    // Bytes of the bitmap at 4 bytes a pixel: what a cache charges for it.
    qint64 cost = 0;
    // Set for SVG previews above the thumbnail bound: the drawing, to be drawn
    // again at the zoom shown. Its `size` is the drawing's natural size.
    std::shared_ptr<const SvgDocument> vector;
    // Set exactly when there is no bitmap: why the decode gave none.
    std::optional<DecodeFailure> failure;

    bool isNull() const { return bitmap.isNull(); }

    static DecodedImage failed(DecodeFailure reason) {
        DecodedImage image;
        image.failure = reason;
        return image;
    }
};

}  // namespace glimra
