// The standard roads of the decoded-image cache: the program's own decoders.

#include "media/image_cache.h"

#include "media/file_stamp.h"
#include "media/image_decoding.h"
#include "media/svg_image.h"

namespace glimra {

// Lambdas adapt the decoders whose signature or result type differs from what a road returns; the
// others are assigned directly.
ImageCache::Roads ImageCache::Roads::standard() {
    Roads roads;
    roads.stamp = fileStamp;
    // The flag is passed on explicitly: decodeImage has a default for it, so leaving it out would
    // still compile but the decode could no longer be cancelled.
    roads.photo = [](const QString& path, int maxPixel, const CancelFlag& cancel) {
        return decodeImage(path, maxPixel, cancel);
    };
    roads.videoThumbnail = decodeVideoThumbnail;
    roads.posterFrame = decodePosterFrame;
    roads.svgPreview = [](const QString& path, int maxPixel, const CancelFlag& cancel) {
        // A failed preview becomes a null image that still carries its reason.
        DecodeResult<DecodedImage> drawing = SVGImage::preview(path, maxPixel, cancel);
        return drawing ? std::move(drawing).value() : DecodedImage::failed(drawing.failure());
    };
    roads.readySvg = [] { SvgDocument::loadLibrary(); };
    roads.orientedSize = orientedPixelSize;
    return roads;
}

}  // namespace glimra
