// GIF and WebP through Qt's readers; the FFmpeg decoder of animated PNGs is in
// animation_decoder_apng.cpp.

#include "platform/animation_decoder.h"

#include <QFile>
#include <QImageReader>

#include "platform/animation_frames.h"
#include "platform/content_type.h"
#include "platform/gif_composer.h"
#include "platform/regular_file.h"

namespace glimra {

std::unique_ptr<AnimationDecoder> openApngDecoder(RegularFile file, int plays, QList<FrameDelays> delays);

namespace {

const char* qtFormatName(ContentType type) {
    switch (type) {
    case ContentType::gif: return "gif";
    case ContentType::png: return "png";
    case ContentType::webp: return "webp";
    default: return nullptr;
    }
}

class QtAnimationDecoder final : public AnimationDecoder {
public:
    static std::unique_ptr<AnimationDecoder> open(RegularFile file, ContentType type, int plays,
                                                  QList<FrameDelays> delays) {
        std::unique_ptr<QtAnimationDecoder> decoder(new QtAnimationDecoder(std::move(file), type, plays, delays));
        if (!decoder->reopen()) return nullptr;
        const QSize canvas = decoder->m_reader->size();
        if (canvas.isEmpty() || qint64(canvas.width()) * canvas.height() > kMaxSourcePixels) return nullptr;
        decoder->setCanvasSize(canvas);
        return decoder;
    }

protected:
    QImage decodeNext(QSize target) override {
        if (!m_reader) return {};
        // The GIF reader composes at full size and shrinks each frame as it
        // gives it; the WebP reader decodes straight at the size.
        m_reader->setScaledSize(target == canvasSize() ? QSize() : target);
        return m_reader->read();
    }
    bool reopen() override {
        m_reader.reset();
        m_device.close();
        // The reader reads from the checked descriptor, from its start.
        if (!m_device.open(m_file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !m_device.seek(0))
            return false;
        m_reader = std::make_unique<QImageReader>(&m_device, qtFormatName(m_type));
        // Only the sniffed format's reader may read it.
        m_reader->setAutoDetectImageFormat(false);
        m_reader->setAutoTransform(false);
        return m_reader->canRead();
    }

private:
    QtAnimationDecoder(RegularFile file, ContentType type, int plays, const QList<FrameDelays>& delays)
        : AnimationDecoder(QSize(), plays, delays), m_file(std::move(file)), m_type(type) {}

    RegularFile m_file;
    ContentType m_type;
    QFile m_device;
    std::unique_ptr<QImageReader> m_reader;
};

// A GIF whose screen is large enough that Qt's reader, which composes every
// frame at the screen's size, would hold far more than the frames shown; or
// whose frames reach past its screen, which Qt's reader cuts them to.
class ComposedGifDecoder final : public AnimationDecoder {
public:
    static std::unique_ptr<AnimationDecoder> open(RegularFile file, int plays, QList<FrameDelays> delays,
                                                  QSize picture) {
        std::unique_ptr<ComposedGifDecoder> decoder(new ComposedGifDecoder(std::move(file), plays, std::move(delays)));
        decoder->m_composer = GifComposer::open(decoder->m_file, picture);
        if (!decoder->m_composer) return nullptr;
        decoder->setCanvasSize(decoder->m_composer->screenSize());
        return decoder;
    }

protected:
    QImage decodeNext(QSize target) override { return m_composer->next(target); }
    bool reopen() override {
        m_composer->rewind();
        return true;
    }

private:
    ComposedGifDecoder(RegularFile file, int plays, QList<FrameDelays> delays)
        : AnimationDecoder(QSize(), plays, std::move(delays)), m_file(std::move(file)) {}

    RegularFile m_file;
    std::unique_ptr<GifComposer> m_composer;
};

}  // namespace

std::unique_ptr<AnimationDecoder> AnimationDecoder::open(const QString& path) {
    RegularFile file(path);
    if (!file.isOpen()) return nullptr;
    const ContentType type = sniffContentType(file, lowercasedExtensionOf(path));
    if (!qtFormatName(type)) return nullptr;
    AnimationLayout layout = readAnimationLayout(file, type);
    QList<FrameDelays>& delays = layout.delays;
    if (delays.isEmpty()) return nullptr;
    const int plays = readAnimationPlays(file, type);
    // Qt shows only the default picture of an animated PNG.
    if (type == ContentType::png && delays.size() > 1) return openApngDecoder(std::move(file), plays, delays);
    // Qt's reader cuts frames to the screen: frames that reach past it are
    // composed here on the picture they make.
    if (type == ContentType::gif && (layout.canvas || composesLargeGif(gifScreenSize(file))))
        return ComposedGifDecoder::open(std::move(file), plays, std::move(delays), layout.canvas.value_or(QSize()));
    return QtAnimationDecoder::open(std::move(file), type, plays, std::move(delays));
}

std::optional<AnimationFrame> AnimationDecoder::next(QSize size) {
    const QSize target = size.isEmpty() || (size.width() >= m_canvasSize.width() && size.height() >= m_canvasSize.height())
                             ? m_canvasSize
                             : m_canvasSize.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage image = decodeNext(target);
    if (image.isNull()) return std::nullopt;
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    AnimationFrame frame{std::move(image), m_delays.value(m_index)};
    m_index += 1;
    return frame;
}

bool AnimationDecoder::rewind() {
    m_index = 0;
    return reopen();
}

}  // namespace glimra
