// JPEG, PNG, GIF, BMP, TIFF and WebP through Qt's image readers. JPEG and WebP
// decode at reduced scale when bounded; the others decode in full and shrink.

#include "platform/animation_frames.h"
#include "platform/exif_orientation.h"
#include "platform/image_source.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <cmath>

#include <mutex>

namespace glimra {
namespace {

// Qt refuses to allocate a decoded image above this; our own pixel limit comes
// first, this catches what slips past it (deep colour, odd formats).
constexpr int kQtAllocationLimitMb = 1024;

const char* qtFormatName(ContentType type) {
    switch (type) {
    case ContentType::jpeg: return "jpeg";
    case ContentType::png: return "png";
    case ContentType::gif: return "gif";
    case ContentType::tiff: return "tiff";
    case ContentType::bmp: return "bmp";
    case ContentType::webp: return "webp";
    default: return "";
    }
}

DecodeFailure readFailure(QImageReader::ImageReaderError error) {
    switch (error) {
    case QImageReader::DeviceError: return DecodeFailure::unreadable;
    // The plugin for the type is not installed.
    case QImageReader::UnsupportedFormatError: return DecodeFailure::unsupported;
    default: return DecodeFailure::corrupt;
    }
}

// The size a reader allocates to decode a stored size at the target: Qt's JPEG
// reader decodes at the nearest M/8 scale (M from 1 to 8) that reaches the
// target, then shrinks; WebP decodes straight at the target; the others decode
// in full.
QSize decodedSize(ContentType type, QSize stored, QSize target) {
    if (target == stored) return stored;
    if (type == ContentType::webp) return target;
    if (type != ContentType::jpeg) return stored;
    constexpr int kEighths = 8;
    const double factor = qMin(double(stored.width()) / target.width(), double(stored.height()) / target.height());
    const int eighths = qBound(1, int(std::ceil(kEighths / factor)), kEighths);
    auto scaled = [eighths](int side) { return int((qint64(side) * eighths + kEighths - 1) / kEighths); };
    return QSize(scaled(stored.width()), scaled(stored.height()));
}

// A PNG whose chunks declare more bytes than the file holds. libpng allocates a
// text or profile chunk's declared length before reading it (a 510-byte file
// that declares a 1.6 GB text takes seconds and gigabytes per decode). Image
// data (IDAT, and an animation's fdAT) is streamed, so a cut-short file with its
// last image chunk running past the end is left to the decoder.
bool pngChunksOverrunFile(const RegularFile& file) {
    constexpr qint64 kSignatureBytes = 8;
    constexpr qint64 kChunkOverheadBytes = 12;  // length, type and checksum
    for (qint64 at = kSignatureBytes; at + 8 <= file.size();) {
        const QByteArray header = file.read(at, 8);
        if (header.size() < 8) return false;
        const qint64 length = qint64(qFromBigEndian<quint32>(header.constData()));
        const QByteArrayView type = QByteArrayView(header).sliced(4, 4);
        const bool overruns = length > file.size() - at - kChunkOverheadBytes;
        // The chunks after the image data count too: the decoder reads them
        // once the image is done.
        if (overruns) return !(type == "IDAT" || type == "fdAT");
        if (type == "IEND") return false;
        at += kChunkOverheadBytes + length;
    }
    return false;
}

bool isAnimationContainer(ContentType type) {
    return type == ContentType::gif || type == ContentType::png || type == ContentType::webp;
}

class QtImageSource final : public ImageSource {
public:
    QtImageSource(RegularFile file, ContentType type) : ImageSource(std::move(file), type) {
        static std::once_flag once;
        std::call_once(once, [] { QImageReader::setAllocationLimit(kQtAllocationLimitMb); });
    }

    int count() override {
        if (isAnimationContainer(m_type)) return qMax<qsizetype>(1, frames().size());
        QFile device;
        auto reader = makeReader(device);
        return reader ? qMax(1, reader->imageCount()) : 0;
    }

    std::optional<ImageProperties> properties(int index) override {
        if (index < 0) return std::nullopt;
        const auto size = storedSize();
        if (!size) return std::nullopt;
        ImageProperties props;
        props.pixelWidth = size->width();
        props.pixelHeight = size->height();
        if (index == 0) props.orientation = orientation();
        if (isAnimationContainer(m_type)) {
            const QList<FrameDelays>& all = frames();
            if (index >= all.size()) return std::nullopt;
            std::optional<FrameDelays>& slot =
                m_type == ContentType::gif ? props.gif : m_type == ContentType::png ? props.png : props.webp;
            slot = all[index];
        } else if (index >= count()) {
            return std::nullopt;
        }
        return props;
    }

    DecodeResult<QImage> createThumbnail(int maxPixel, const CancelFlag& cancel) override {
        DecodeResult<QImage> image = readUpright(maxPixel, cancel);
        if (!image) return image;
        return finishDecodedImage(std::move(image).value(), maxPixel);
    }

    DecodeResult<QImage> decodeFullImage(const CancelFlag& cancel) override { return readUpright(0, cancel); }

    bool storesGreyPixels() override {
        // The colour type in a PNG's header: 0 grey, 4 grey with alpha.
        constexpr qint64 kPngColourTypeOffset = 25;
        if (m_type != ContentType::png) return false;
        const QByteArray colourType = m_file.read(kPngColourTypeOffset, 1);
        return colourType == QByteArray(1, 0) || colourType == QByteArray(1, 4);
    }

private:
    // Image 0 in the reader's own format, within the bound (0: none) and upright.
    DecodeResult<QImage> readUpright(int maxPixel, const CancelFlag& cancel) {
        const auto size = storedSize();
        if (!size || size->isEmpty()) return DecodeFailure::corrupt;
        const QSize target = boundedSize(*size, maxPixel);
        // A photo above the cap still shows where its reader shrinks it while decoding.
        if (!fitsPixelCap(decodedSize(m_type, *size, target))) return DecodeFailure::tooLarge;
        if (cancel.isCancelled()) return DecodeFailure::cancelled;
        QFile device;
        auto reader = makeReader(device);
        if (!reader) return DecodeFailure::unreadable;
        // JPEG and WebP decode straight at (about) this size; the others decode in
        // full and QImageReader shrinks them smoothly.
        if (target != *size) reader->setScaledSize(target);
        QImage image = reader->read();
        if (image.isNull()) return readFailure(reader->error());
        if (cancel.isCancelled()) return DecodeFailure::cancelled;
        return orientImage(std::move(image), orientation().value_or(1));
    }

    std::unique_ptr<QImageReader> makeReader(QFile& device) {
        // Each reader gets its own descriptor position: Qt reads sequentially.
        if (!device.open(m_file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return nullptr;
        device.seek(0);
        auto reader = std::make_unique<QImageReader>(&device, qtFormatName(m_type));
        // Only the plugin of the sniffed type may read the file: no guessing into
        // other plugins (some of which would follow references out of the file).
        reader->setAutoDetectImageFormat(false);
        reader->setAutoTransform(false);
        return reader;
    }

    std::optional<QSize> storedSize() {
        if (!m_sizeRead) {
            QFile device;
            auto reader = makeReader(device);
            QSize size = reader ? reader->size() : QSize();
            // A top-down bitmap states its height as negative.
            if (m_type == ContentType::bmp) size = QSize(qAbs(size.width()), qAbs(size.height()));
            m_size = size.isValid() && !size.isEmpty() ? std::optional<QSize>(size) : std::nullopt;
            m_sizeRead = true;
        }
        return m_size;
    }

    std::optional<int> orientation() {
        if (!m_orientationRead) {
            m_orientation = fileOrientation(m_file, m_type);
            m_orientationRead = true;
        }
        return m_orientation;
    }

    const QList<FrameDelays>& frames() {
        if (!m_framesRead) {
            m_frames = readAnimationFrames(m_file, m_type);
            m_framesRead = true;
        }
        return m_frames;
    }

    std::optional<QSize> m_size;
    bool m_sizeRead = false;
    std::optional<int> m_orientation;
    bool m_orientationRead = false;
    QList<FrameDelays> m_frames;
    bool m_framesRead = false;
};

}  // namespace

ImageSource::Opened openQtImageSource(RegularFile file, ContentType type) {
    if (type == ContentType::png && pngChunksOverrunFile(file)) return DecodeFailure::unreadable;
    return std::unique_ptr<ImageSource>(std::make_unique<QtImageSource>(std::move(file), type));
}

}  // namespace glimra
