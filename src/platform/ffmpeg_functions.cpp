/*
 * Loads FFmpeg's function table and uses it to turn decoded frames into Qt images. The first call
 * of ffmpeg() does the loading, and its result is kept for the process, null included, so a failed
 * load is not tried again. Failures in convertedFrame come back as DecodeFailure values.
 */
#include "platform/ffmpeg_functions.h"

#include "platform/runtime_libraries.h"

#include <cstring>
#include <memory>

namespace glimra {

const FFmpegFunctions* ffmpeg() {
    static const FFmpegFunctions* const functions = [] {
        using namespace runtimelibraries;
        const FFmpegFunctions* loaded = loadFunctions<FFmpegFunctions>(
            {kAvUtil, kAvCodec, kAvFormat, kSwScale}, "video facts and frames and animated PNGs cannot be read");
        if (loaded) loaded->av_log_set_level(AV_LOG_QUIET);
        return loaded;
    }();
    return functions;
}

DecodeResult<QImage> convertedFrame(const AVFrame& frame, QSize target, QImage::Format format) {
    constexpr int kBytesPerPixel = 4;  // BGRA, which RGB32 and ARGB32 are in memory
    // Past this check ffmpeg() cannot be null, which the deleter below relies on too.
    if (!ffmpeg() || target.isEmpty()) return DecodeFailure::corrupt;
    struct Deleter { void operator()(AVFrame* f) const { ffmpeg()->av_frame_free(&f); } };
    std::unique_ptr<AVFrame, Deleter> converted(ffmpeg()->av_frame_alloc());
    if (!converted) return DecodeFailure::tooLarge;
    // Format and size must be set before av_frame_get_buffer, which works out the allocation from
    // them.
    converted->format = AV_PIX_FMT_BGRA;
    converted->width = target.width();
    converted->height = target.height();
    if (ffmpeg()->av_frame_get_buffer(converted.get(), 0) < 0) return DecodeFailure::tooLarge;
    SwsContext* scaler =
        ffmpeg()->sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), target.width(),
                                 target.height(), AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler) return DecodeFailure::unsupported;
    const int rows =
        ffmpeg()->sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, converted->data, converted->linesize);
    ffmpeg()->sws_freeContext(scaler);
    if (rows <= 0) return DecodeFailure::corrupt;
    QImage image(target, format);
    if (image.isNull()) return DecodeFailure::tooLarge;
    const size_t rowBytes = size_t(target.width()) * kBytesPerPixel;
    // Rows are copied one by one because the strides can differ: a width of 101 has 404 visible
    // bytes, while linesize[0] may be larger.
    for (int y = 0; y < target.height(); ++y)
        std::memcpy(image.scanLine(y), converted->data[0] + ptrdiff_t(y) * converted->linesize[0], rowBytes);
    return image;
}

}  // namespace glimra
