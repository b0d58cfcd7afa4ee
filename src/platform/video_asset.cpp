/*
 * Opens a video through FFmpeg for one question at a time: display size, duration, presence of
 * sound, or one upright frame. Each public function builds its own Asset, which holds the open
 * file, the demuxer and the time limit, so calls share no file state. The frame functions pick the
 * video track with frameStream, optionally seek, then let decodeFrame read packets, decode, scale
 * and turn the picture. Rotation and pixel aspect come from the same two helpers for sizes and
 * frames, which keeps the two consistent.
 */
#include "platform/video_asset.h"

#include "platform/ffmpeg_functions.h"
#include "platform/image_source.h"
#include "platform/regular_file.h"

#include <QTransform>

#include <chrono>
#include <cmath>

namespace glimra {
namespace {

// No single read of a local file takes this long; a damaged file that makes
// FFmpeg loop is stopped here.
constexpr std::chrono::seconds kReadTimeLimit{10};
// Where the thumbnail frame is taken, as a share of the duration.
constexpr double kThumbnailPosition = 0.1;
// Packets read while looking for one decodable frame.
constexpr int kMaxPacketsPerFrame = 2000;

// What stops a read: the time limit, or the caller giving the frame up.
struct Interrupt {
    // The clock starts when the Asset is constructed, so opening, seeking and reading packets
    // share one 10 second allowance rather than getting one each.
    std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + kReadTimeLimit;
    CancelFlag cancel;

    bool due() const { return cancel.isCancelled() || std::chrono::steady_clock::now() > end; }
};

// Owns the file and the FFmpeg format context read from it. The context holds a pointer to
// m_interrupt inside this object, so an Asset must stay at one address and cannot be copied. A
// non-null m_format means both that FFmpeg loaded and that the file opened.
class Asset {
public:
    explicit Asset(const QString& path, const CancelFlag& cancel = {}) : m_file(path) {
        m_interrupt.cancel = cancel;
        if (!m_file.isOpen()) {
            m_failure = m_file.openFailure();
            return;
        }
        if (!ffmpeg()) {
            m_failure = DecodeFailure::unsupported;
            return;
        }
        m_format = ffmpeg()->avformat_alloc_context();
        if (!m_format) return;
        // FFmpeg polls this during blocking input; a non-zero answer makes the running call give
        // up with an error.
        m_format->interrupt_callback.callback = [](void* opaque) {
            return static_cast<Interrupt*>(opaque)->due() ? 1 : 0;
        };
        m_format->interrupt_callback.opaque = &m_interrupt;
        AVDictionary* options = nullptr;
        ffmpeg()->av_dict_set(&options, "protocol_whitelist", "file", 0);
        const AVInputFormat* isoMedia = ffmpeg()->av_find_input_format("mov");
        if (ffmpeg()->avformat_open_input(&m_format, m_file.descriptorPath().constData(), isoMedia, &options) < 0) {
            m_format = nullptr;  // freed by the failed open
        }
        // The open takes out the options it used and leaves the rest in the dictionary, so it is
        // freed after success and failure alike.
        ffmpeg()->av_dict_free(&options);
    }
    ~Asset() {
        if (m_format) ffmpeg()->avformat_close_input(&m_format);
    }
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    bool isOpen() const { return m_format != nullptr; }
    // Why the file did not open, or why reading it stopped.
    DecodeFailure failure() const { return m_interrupt.cancel.isCancelled() ? DecodeFailure::cancelled : m_failure; }
    bool isCancelled() const { return m_interrupt.cancel.isCancelled(); }
    AVFormatContext* format() const { return m_format; }

    // Cover art is stored as a video stream flagged as an attached picture; skipping it keeps a
    // still image from passing for the video track.
    AVStream* videoStream() const {
        if (!m_format) return nullptr;
        for (unsigned i = 0; i < m_format->nb_streams; ++i) {
            AVStream* st = m_format->streams[i];
            if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
                return st;
        }
        return nullptr;
    }

private:
    RegularFile m_file;
    Interrupt m_interrupt;
    AVFormatContext* m_format = nullptr;
    // Starts as corrupt, so a failed context allocation or a failed open needs no assignment of
    // its own.
    DecodeFailure m_failure = DecodeFailure::corrupt;
};

// Clockwise quarter turns that show the track upright: 0, 90, 180 or 270.
int displayRotation(const AVStream* stream) {
    size_t size = 0;
    const uint8_t* matrix = ffmpeg()->av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(int32_t)) return 0;
    const double ccw = ffmpeg()->av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    // A degenerate matrix yields NaN, which must not reach lround.
    if (!std::isfinite(ccw)) return 0;
    // FFmpeg reports counterclockwise degrees, hence the sign change, and the angle snaps to the
    // nearest quarter turn. A matrix angle of 90 becomes -90 here and 270 below; -90 becomes 90.
    const int clockwise = int(std::lround(-ccw / 90.0)) * 90;
    return ((clockwise % 360) + 360) % 360;
}

// Width of one pixel relative to its height. An unset ratio (0 in either part) counts as square.
double pixelAspect(const AVStream* stream) {
    const AVRational sar = stream->codecpar->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0) return 1.0;
    return av_q2d(sar);
}

struct CodecDeleter { void operator()(AVCodecContext* c) const { ffmpeg()->avcodec_free_context(&c); } };
struct FrameDeleter { void operator()(AVFrame* f) const { ffmpeg()->av_frame_free(&f); } };
struct PacketDeleter { void operator()(AVPacket* p) const { ffmpeg()->av_packet_free(&p); } };

// The video track, or why there is none to take a frame from.
DecodeResult<AVStream*> frameStream(const Asset& asset) {
    if (!asset.isOpen()) return asset.failure();
    if (AVStream* stream = asset.videoStream()) return stream;
    return DecodeFailure::unsupported;
}

// Decodes the first frame at or after the current read position.
DecodeResult<QImage> decodeFrame(const Asset& asset, AVStream* stream, int maxPixel) {
    const AVCodecParameters* params = stream->codecpar;
    if (params->width <= 0 || params->height <= 0) return DecodeFailure::corrupt;
    // Widened before multiplying: 50000 x 50000 is 2.5 billion, beyond a 32-bit int.
    if (qint64(params->width) * params->height > kMaxVideoFramePixels) return DecodeFailure::tooLarge;
    const AVCodec* codec = ffmpeg()->avcodec_find_decoder(params->codec_id);
    if (!codec) return DecodeFailure::unsupported;
    std::unique_ptr<AVCodecContext, CodecDeleter> context(ffmpeg()->avcodec_alloc_context3(codec));
    if (!context || ffmpeg()->avcodec_parameters_to_context(context.get(), params) < 0) return DecodeFailure::corrupt;
    context->thread_count = 1;
    AVDictionary* options = nullptr;
    // Also for frames larger than the track says.
    ffmpeg()->av_dict_set_int(&options, "max_pixels", kMaxVideoFramePixels + kMaxVideoFramePixels / kVideoDecoderLimitRoom,
                              0);
    const int opened = ffmpeg()->avcodec_open2(context.get(), codec, &options);
    ffmpeg()->av_dict_free(&options);
    if (opened < 0) return DecodeFailure::unsupported;

    std::unique_ptr<AVPacket, PacketDeleter> packet(ffmpeg()->av_packet_alloc());
    std::unique_ptr<AVFrame, FrameDeleter> frame(ffmpeg()->av_frame_alloc());
    if (!packet || !frame) return DecodeFailure::tooLarge;
    bool got = false, draining = false;
    // Packets of other tracks count towards the limit too, so a file with much sound and little
    // video still ends the loop.
    for (int read = 0; !got && read < kMaxPacketsPerFrame; ++read) {
        if (asset.isCancelled()) return DecodeFailure::cancelled;
        if (!draining) {
            const int status = ffmpeg()->av_read_frame(asset.format(), packet.get());
            if (status < 0) {
                draining = true;
                // A null packet tells the decoder that no more input comes, so it releases frames
                // it was holding back for reordering. Later rounds only receive.
                ffmpeg()->avcodec_send_packet(context.get(), nullptr);
            } else {
                // The result of sending is not checked: a packet the decoder refuses is passed
                // over and the next one gets its turn.
                if (packet->stream_index == stream->index) ffmpeg()->avcodec_send_packet(context.get(), packet.get());
                // Each successful read hands over a reference to packet data, which is dropped
                // before the packet is reused, whichever track it belongs to.
                ffmpeg()->av_packet_unref(packet.get());
            }
        }
        const int received = ffmpeg()->avcodec_receive_frame(context.get(), frame.get());
        if (received == 0) got = true;
        else if (received == AVERROR_EOF || (draining && received != AVERROR(EAGAIN))) break;
    }
    // Raising the flag also aborts av_read_frame, which looks like the end of the file above.
    // Asking again here reports cancelled instead of corrupt.
    if (asset.isCancelled()) return DecodeFailure::cancelled;
    if (!got || frame->width <= 0 || frame->height <= 0) return DecodeFailure::corrupt;

    // Size as shown before the turn: the pixel aspect widens or narrows the frame.
    const double displayWidth = frame->width * pixelAspect(stream);
    // The height stays and only the width changes: 720 x 576 with a pixel aspect of 16:15 is shown
    // as 768 x 576. At least one column is kept for extremely narrow pixels.
    const QSize shown(qMax(1, int(std::lround(displayWidth))), frame->height);
    const QSize target = maxPixel > 0 ? boundedSize(shown, maxPixel) : shown;
    DecodeResult<QImage> converted = convertedFrame(*frame, target, QImage::Format_RGB32);
    if (!converted) return converted;
    QImage image = std::move(converted).value();
    // Turning after scaling is enough because the bound is a square: a picture that fits it still
    // fits with its sides swapped. It also means fewer pixels to turn.
    if (const int turn = displayRotation(stream)) image = image.transformed(QTransform().rotate(turn));
    return image;
}

}  // namespace

std::optional<QSizeF> videoDisplaySize(const QString& path) {
    const Asset asset(path);
    const AVStream* stream = asset.videoStream();
    if (!stream || stream->codecpar->width <= 0 || stream->codecpar->height <= 0) return std::nullopt;
    QSizeF size(stream->codecpar->width * pixelAspect(stream), stream->codecpar->height);
    // Quarter turns of 90 and 270 swap the sides: 1920 x 1080 becomes 1080 x 1920.
    if (displayRotation(stream) % 180 != 0) size.transpose();
    return size;
}

std::optional<double> videoDuration(const QString& path) {
    const Asset asset(path);
    if (!asset.isOpen()) return std::nullopt;
    double seconds = 0;
    // The container's duration is preferred and counts in units of AV_TIME_BASE. The track's own
    // duration is the fallback, in its time base: 90000 ticks of 1/30000 are 3 seconds. With
    // neither, seconds stays 0 and the result is none.
    if (asset.format()->duration != AV_NOPTS_VALUE) {
        seconds = double(asset.format()->duration) / AV_TIME_BASE;
    } else if (const AVStream* stream = asset.videoStream(); stream && stream->duration != AV_NOPTS_VALUE) {
        seconds = double(stream->duration) * av_q2d(stream->time_base);
    }
    if (!std::isfinite(seconds) || seconds <= 0) return std::nullopt;
    return seconds;
}

bool videoHasAudio(const QString& path) {
    const Asset asset(path);
    if (!asset.isOpen()) return false;
    for (unsigned i = 0; i < asset.format()->nb_streams; ++i)
        if (asset.format()->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) return true;
    return false;
}

DecodeResult<QImage> videoPosterFrame(const QString& path, int maxPixel, const CancelFlag& cancel) {
    // Asked before the Asset is built, so a request already given up never opens the file.
    if (cancel.isCancelled()) return DecodeFailure::cancelled;
    const Asset asset(path, cancel);
    const DecodeResult<AVStream*> stream = frameStream(asset);
    if (!stream) return stream.failure();
    return decodeFrame(asset, *stream, maxPixel);
}

DecodeResult<QImage> quickLook(const QString& path, int maxPixel, const CancelFlag& cancel) {
    if (cancel.isCancelled()) return DecodeFailure::cancelled;
    const Asset asset(path, cancel);
    const DecodeResult<AVStream*> found = frameStream(asset);
    if (!found) return found.failure();
    AVStream* stream = *found;
    const int64_t duration = asset.format()->duration;
    if (duration != AV_NOPTS_VALUE && duration > 0) {
        // Stream index -1 in the seek means the position is in AV_TIME_BASE units, the same as the
        // duration: 60,000,000 (one minute) gives 6,000,000, or 6 seconds.
        const int64_t at = int64_t(double(duration) * kThumbnailPosition);
        // Lands on the key frame at or before the position; a failed seek keeps
        // the start, which still gives a frame.
        ffmpeg()->av_seek_frame(asset.format(), -1, at, AVSEEK_FLAG_BACKWARD);
    }
    return decodeFrame(asset, stream, maxPixel);
}

}  // namespace glimra
