// The standard roads of the decoded-image cache: the program's own decoders.

#include "media/image_cache.h"

#include "media/file_stamp.h"
#include "media/image_decoding.h"
#include "media/svg_image.h"
#include "platform/video_asset.h"

namespace glimra {

namespace {

DecodedImage frameImage(DecodeResult<QImage> frame) {
    if (!frame) return DecodedImage::failed(frame.failure());
    DecodedImage image;
    image.size = frame->size();
    image.fullSize = frame->size();
    image.bitmap = std::move(frame).value();
    return image;
}

}  // namespace

ImageCache::Roads ImageCache::Roads::standard() {
    Roads roads;
    roads.stamp = fileStamp;
    roads.photo = [](const QString& path, int maxPixel, const CancelFlag& cancel) {
        return decodeImage(path, maxPixel, cancel);
    };
    roads.videoThumbnail = [](const QString& path, int maxPixel, const CancelFlag& cancel) {
        return frameImage(quickLook(path, maxPixel, cancel));
    };
    roads.posterFrame = [](const QString& path, int maxPixel, const CancelFlag& cancel) {
        return frameImage(videoPosterFrame(path, maxPixel, cancel));
    };
    roads.svgPreview = [](const QString& path, int maxPixel, const CancelFlag& cancel) {
        DecodeResult<DecodedImage> drawing = SVGImage::preview(path, maxPixel, cancel);
        return drawing ? std::move(drawing).value() : DecodedImage::failed(drawing.failure());
    };
    roads.readySvg = [] { SvgDocument::loadLibrary(); };
    roads.orientedSize = orientedPixelSize;
    return roads;
}

}  // namespace glimra
