// The standard roads of the decoded-image cache: the program's own decoders.

#include "media/image_cache.h"

#include "media/file_stamp.h"
#include "media/image_decoding.h"
#include "media/svg_image.h"
#include "platform/video_asset.h"

namespace glimra {

namespace {

DecodedImage frameImage(QImage frame) {
    DecodedImage image;
    image.size = frame.size();
    image.fullSize = frame.size();
    image.bitmap = std::move(frame);
    return image;
}

}  // namespace

ImageCache::Roads ImageCache::Roads::standard() {
    Roads roads;
    roads.stamp = fileStamp;
    roads.photo = [](const QString& path, int maxPixel) { return decodeImage(path, maxPixel); };
    roads.videoThumbnail = [](const QString& path, int maxPixel) { return frameImage(quickLook(path, maxPixel)); };
    roads.posterFrame = [](const QString& path, int maxPixel) {
        return frameImage(videoPosterFrame(path, maxPixel));
    };
    roads.svgPreview = [](const QString& path, int maxPixel) {
        return SVGImage::preview(path, maxPixel).value_or(DecodedImage{});
    };
    return roads;
}

}  // namespace glimra
