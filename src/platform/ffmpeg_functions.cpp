#include "platform/ffmpeg_functions.h"

#include "platform/runtime_libraries.h"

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

}  // namespace glimra
