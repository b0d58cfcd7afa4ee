// Animated PNG through FFmpeg's demuxer and decoder, which compose each frame
// over the canvas as the file's blend and dispose rules say.

#include "platform/animation_decoder.h"

#include <chrono>

#include "platform/ffmpeg_functions.h"
#include "platform/regular_file.h"

namespace glimra {

namespace {

// No single frame of a local file takes this long; a damaged file that makes
// FFmpeg loop is stopped here.
constexpr std::chrono::seconds kReadTimeLimit{10};
// Packets read while looking for one frame.
constexpr int kMaxPacketsPerFrame = 64;

// Owns its FFmpeg objects through raw pointers: reopen() makes them and close() frees them. The
// canvas size is empty until reopen() has succeeded, so that call must come before the first
// frame.
class ApngDecoder final : public AnimationDecoder {
public:
    ApngDecoder(RegularFile file, int plays, const QList<FrameDelays>& delays)
        : AnimationDecoder(QSize(), plays, delays), m_file(std::move(file)) {}
    ~ApngDecoder() override { close(); }

    // Serves both the first opening and each rewind. An early return leaves what was already made
    // in the members, where the next close() or the destructor frees it.
    bool reopen() override {
        close();
        if (!m_file.isOpen() || !ffmpeg()) return false;
        m_format = ffmpeg()->avformat_alloc_context();
        if (!m_format) return false;
        // FFmpeg polls this while it reads, and a result of 1 makes it give up. The opaque pointer
        // leads to a member, so the decoder must stay at one address while the file is open.
        m_format->interrupt_callback.callback = [](void* opaque) {
            return std::chrono::steady_clock::now() > *static_cast<std::chrono::steady_clock::time_point*>(opaque)
                       ? 1
                       : 0;
        };
        m_format->interrupt_callback.opaque = &m_deadline;
        // Needed before the open: a deadline still at the clock's epoch would count as passed and
        // stop the first read.
        restartDeadline();
        AVDictionary* options = nullptr;
        // Only the file protocol may be used, so nothing in the data can make FFmpeg open a
        // network address.
        ffmpeg()->av_dict_set(&options, "protocol_whitelist", "file", 0);
        // Naming the demuxer keeps FFmpeg from picking another one by probing the content.
        const AVInputFormat* apng = ffmpeg()->av_find_input_format("apng");
        const int opened = ffmpeg()->avformat_open_input(&m_format, m_file.descriptorPath().constData(), apng, &options);
        // The open leaves unused entries in the dictionary, so it is freed on success and failure
        // alike.
        ffmpeg()->av_dict_free(&options);
        if (opened < 0) {
            m_format = nullptr;  // freed by the failed open
            return false;
        }
        for (unsigned i = 0; i < m_format->nb_streams && !m_stream; ++i)
            if (m_format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) m_stream = m_format->streams[i];
        if (!m_stream) return false;
        const AVCodecParameters* params = m_stream->codecpar;
        // The product is taken in 64 bits: 50000 by 50000 is 2.5 billion, more than an int holds.
        if (params->width <= 0 || params->height <= 0 || qint64(params->width) * params->height > kMaxSourcePixels)
            return false;
        const AVCodec* codec = ffmpeg()->avcodec_find_decoder(params->codec_id);
        m_codec = codec ? ffmpeg()->avcodec_alloc_context3(codec) : nullptr;
        if (!m_codec || ffmpeg()->avcodec_parameters_to_context(m_codec, params) < 0) return false;
        m_codec->thread_count = 1;
        AVDictionary* codecOptions = nullptr;
        // The decoder applies the same pixel limit itself, to sizes it meets later in the data.
        ffmpeg()->av_dict_set_int(&codecOptions, "max_pixels", kMaxSourcePixels, 0);
        const int codecOpened = ffmpeg()->avcodec_open2(m_codec, codec, &codecOptions);
        ffmpeg()->av_dict_free(&codecOptions);
        if (codecOpened < 0) return false;
        m_packet = ffmpeg()->av_packet_alloc();
        m_frame = ffmpeg()->av_frame_alloc();
        if (!m_packet || !m_frame) return false;
        // next() works out its target size from this canvas.
        setCanvasSize(QSize(params->width, params->height));
        return true;
    }

protected:
    // Asks the decoder for a frame first and feeds it a packet only when it wants more. On a fresh
    // file the first receive gives EAGAIN, a packet is read and sent, and a later turn gets the
    // frame.
    QImage decodeNext(QSize target) override {
        if (!m_codec || m_ended) return {};
        restartDeadline();
        bool got = false;
        for (int read = 0; !got && read < kMaxPacketsPerFrame; ++read) {
            const int received = ffmpeg()->avcodec_receive_frame(m_codec, m_frame);
            if (received == 0) {
                got = true;
                break;
            }
            // EAGAIN means the decoder wants input. Any other error ends the search, and so does
            // EAGAIN once there is no input left to give.
            if (received != AVERROR(EAGAIN) || m_draining) break;
            if (ffmpeg()->av_read_frame(m_format, m_packet) < 0) {
                m_draining = true;
                // A null packet tells the decoder that the input is over, so it hands out the
                // frames it still holds.
                ffmpeg()->avcodec_send_packet(m_codec, nullptr);
                continue;
            }
            if (m_packet->stream_index == m_stream->index) ffmpeg()->avcodec_send_packet(m_codec, m_packet);
            // The one packet is reused for each read, so its data is released whether or not it
            // belonged to the picture's stream.
            ffmpeg()->av_packet_unref(m_packet);
        }
        if (!got || m_frame->width <= 0 || m_frame->height <= 0) {
            // Stays set until close() clears it, so calls after the end return at once instead of
            // reading again.
            m_ended = true;
            return {};
        }
        // Into a padded frame first: the converter writes past a row whose width
        // is not a multiple of its vector block.
        return convertedFrame(*m_frame, target, QImage::Format_ARGB32).value();
    }

private:
    void restartDeadline() { m_deadline = std::chrono::steady_clock::now() + kReadTimeLimit; }
    // FFmpeg's free functions also null the pointer they are given, so a second close() finds
    // nothing to free. The stream belongs to the format context and is only forgotten here; left
    // set, it would dangle and stop reopen() from looking for the new one.
    void close() {
        if (!ffmpeg()) return;
        if (m_frame) ffmpeg()->av_frame_free(&m_frame);
        if (m_packet) ffmpeg()->av_packet_free(&m_packet);
        if (m_codec) ffmpeg()->avcodec_free_context(&m_codec);
        if (m_format) ffmpeg()->avformat_close_input(&m_format);
        m_stream = nullptr;
        m_draining = false;
        m_ended = false;
    }

    RegularFile m_file;
    std::chrono::steady_clock::time_point m_deadline;
    AVFormatContext* m_format = nullptr;
    AVStream* m_stream = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    bool m_draining = false;
    bool m_ended = false;
};

}  // namespace

// Takes over the open file. A file that FFmpeg cannot open gives null here rather than a decoder
// without frames.
std::unique_ptr<AnimationDecoder> openApngDecoder(RegularFile file, int plays, QList<FrameDelays> delays) {
    auto decoder = std::make_unique<ApngDecoder>(std::move(file), plays, delays);
    if (!decoder->reopen()) return nullptr;
    return decoder;
}

}  // namespace glimra
