#pragma once
// FFmpeg's functions, opened on first use (see shared_library.h), for the
// video facts and frames and for animated PNGs, which Qt cannot play.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "platform/decode_result.h"
#include "platform/shared_library.h"

#include <QImage>

namespace glimra {

#define GLIMRA_FFMPEG_FUNCTIONS(F)                                                                              \
    F(av_log_set_level) F(av_dict_set) F(av_dict_set_int) F(av_dict_free) F(av_display_rotation_get)           \
    F(av_frame_alloc) F(av_frame_free) F(av_frame_get_buffer) F(av_packet_alloc) F(av_packet_free)            \
    F(av_packet_unref)                                                                                          \
    F(avformat_alloc_context) F(av_find_input_format) F(avformat_open_input) F(avformat_close_input)           \
    F(av_stream_get_side_data) F(av_read_frame) F(av_seek_frame) F(avcodec_find_decoder)                       \
    F(avcodec_alloc_context3) F(avcodec_free_context) F(avcodec_parameters_to_context) F(avcodec_open2)        \
    F(avcodec_send_packet) F(avcodec_receive_frame) F(sws_getContext) F(sws_scale) F(sws_freeContext)

GLIMRA_FUNCTION_TABLE(FFmpegFunctions, GLIMRA_FFMPEG_FUNCTIONS);

// FFmpeg on first use, with its logging off; null when it cannot be loaded
// (every video then reads as unreadable, and animated PNGs show still).
const FFmpegFunctions* ffmpeg();

// The frame scaled to the target as an image of the format (RGB32 or ARGB32).
// The converter writes whole vector blocks, past the end of a row whose width is
// not a multiple of its block, so it writes into a padded frame of FFmpeg's own
// and the rows are copied out.
DecodeResult<QImage> convertedFrame(const AVFrame& frame, QSize target, QImage::Format format);

}  // namespace glimra
