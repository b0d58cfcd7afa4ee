// JPEG, PNG, GIF, BMP, TIFF and WebP through Qt's image readers. JPEG and WebP
// decode at reduced scale when bounded; the others decode in full and shrink.

#include "platform/animation_frames.h"
#include "platform/exif_orientation.h"
#include "platform/file_cursor.h"
#include "platform/gif_composer.h"
#include "platform/image_source.h"
#include "platform/jpeg_frame.h"
#include "platform/tiff_grey_alpha.h"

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

// Whether a bitmap's run-length codes reach its last row. Each code is a pair of
// bytes: a run, or an escape that ends the row, ends the bitmap, moves the
// position on, or starts literal pixels (padded to whole pairs). Writers code
// every row; codes that stop short leave the reader to allocate and fill rows
// the file never gives. The walk stops once the last row is reached.
bool runLengthReachesLastRow(const RegularFile& file, qint64 dataOffset, qint64 rows, bool fourBit) {
    constexpr int kEscape = 0;
    constexpr int kEndOfLine = 0;
    constexpr int kEndOfBitmap = 1;
    constexpr int kDelta = 2;
    FileCursor codes(file, dataOffset);
    qint64 row = 0;
    while (row < rows - 1) {
        const int count = codes.byte();
        const int value = codes.byte();
        if (value < 0) return false;  // the data ends without its end-of-bitmap
        if (count != kEscape) continue;
        if (value == kEndOfLine) {
            row += 1;
        } else if (value == kEndOfBitmap) {
            return false;
        } else if (value == kDelta) {
            codes.byte();
            const int down = codes.byte();
            if (down < 0) return false;
            row += down;
        } else {
            const qint64 literalBytes = fourBit ? (value + 1) / 2 : value;
            codes.skip((literalBytes + 1) / 2 * 2);
        }
    }
    return true;
}

// A BMP that Qt's reader would read to its cost. Its reader allocates and fills
// the whole declared image even when the file holds a few rows of it (1 KB that
// declares 16,384 x 16,384 takes gigabytes and half a minute), so the rows of an
// uncompressed bitmap (stride x |height| from the pixel data's offset) must fit
// in the file, and the run-length codes of a compressed one must reach its last
// row. The 52- and 56-byte headers (with colour masks) are ones Qt does not read.
std::optional<DecodeFailure> bmpHeaderFailure(const RegularFile& file) {
    constexpr int kFileHeaderBytes = 14;
    constexpr quint32 kCoreHeaderBytes = 12;
    constexpr quint32 kV2HeaderBytes = 52;
    constexpr quint32 kV3HeaderBytes = 56;
    constexpr quint32 kUncompressed = 0;
    constexpr quint32 kRunLength8 = 1;
    constexpr quint32 kRunLength4 = 2;
    constexpr quint32 kBitFields = 3;
    const QByteArray head = file.read(0, kFileHeaderBytes + 20);
    if (head.size() < kFileHeaderBytes + 16) return DecodeFailure::corrupt;
    auto le16 = [&](int at) { return qFromLittleEndian<quint16>(head.constData() + at); };
    auto le32 = [&](int at) { return qFromLittleEndian<quint32>(head.constData() + at); };
    const qint64 dataOffset = le32(10);
    const quint32 infoBytes = le32(14);
    if (infoBytes == kV2HeaderBytes || infoBytes == kV3HeaderBytes) return DecodeFailure::unsupported;
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    quint32 compression = kUncompressed;
    if (infoBytes == kCoreHeaderBytes) {
        width = le16(18);
        height = le16(20);
        bitsPerPixel = le16(24);
    } else {
        if (head.size() < kFileHeaderBytes + 20) return DecodeFailure::corrupt;
        width = qint32(le32(18));
        height = qint32(le32(22));
        bitsPerPixel = le16(28);
        compression = le32(30);
    }
    if (width <= 0 || bitsPerPixel <= 0) return std::nullopt;
    if (compression == kRunLength8 || compression == kRunLength4) {
        if (dataOffset > file.size() || !runLengthReachesLastRow(file, dataOffset, qAbs(height), compression == kRunLength4))
            return DecodeFailure::corrupt;
        return std::nullopt;
    }
    // Other codings are the reader's to judge.
    if (compression != kUncompressed && compression != kBitFields) return std::nullopt;
    const qint64 stride = (width * bitsPerPixel + 31) / 32 * 4;
    // Divided, not multiplied: a declared stride times height can pass 2^63.
    if (dataOffset > file.size() || qAbs(height) > (file.size() - dataOffset) / stride) return DecodeFailure::corrupt;
    return std::nullopt;
}

// A JPEG whose decode would hold more than any decode may (the coefficients of
// a multi-scan image at its stored size, whatever the scale), or whose frame
// declares far more blocks than its bytes can code: a few hundred bytes that
// claim a 60,000-pixel side are damaged, and decoding them costs seconds.
std::optional<DecodeFailure> jpegFrameFailure(const RegularFile& file) {
    const auto frame = readJpegFrame(file);
    if (!frame) return std::nullopt;
    if (frame->isMultiScan() && frame->coefficientBytes() > kMaxSourcePixels * kDecodedBytesPerPixel)
        return DecodeFailure::tooLarge;
    if (file.size() < frame->minimumBytes()) return DecodeFailure::corrupt;
    return std::nullopt;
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
        // Grey TIFFs without alpha arrive as grey images; these come as colour.
        if (m_type == ContentType::tiff) return greyWithAlpha().has_value();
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
        // A large GIF's first frame, composed at the bound rather than at its screen's
        // size; and one whose frames reach past its screen, on the picture they make.
        if (m_type == ContentType::gif && (gifCanvas() || (target != *size && composesLargeGif(*size)))) {
            const auto composer = GifComposer::open(m_file, gifCanvas().value_or(QSize()));
            QImage first = composer ? composer->next(target, cancel) : QImage();
            if (cancel.isCancelled()) return DecodeFailure::cancelled;
            if (first.isNull()) return DecodeFailure::corrupt;
            return first;
        }
        if (const auto layout = greyWithAlpha()) {
            DecodeResult<QImage> image = readTiffGreyAlpha(m_file, *layout, cancel);
            if (!image) return image;
            return orientImage(std::move(image).value(), orientation().value_or(1));
        }
        QFile device;
        auto reader = makeReader(device);
        if (!reader) return DecodeFailure::unreadable;
        // JPEG and WebP decode straight at (about) this size; the others decode in
        // full and QImageReader shrinks them smoothly in their decoded format, unless
        // that format does not shrink right: then finishDecodedImage does it.
        const bool atScale = m_type == ContentType::jpeg || m_type == ContentType::webp;
        if (target != *size && (atScale || shrinksAsDecoded(reader->imageFormat()))) reader->setScaledSize(target);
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
            // A top-down bitmap states its height as negative; a reader that
            // cannot read the header gives -1 x -1, which stays invalid.
            if (m_type == ContentType::bmp && size.width() > 0 && size.height() < 0) size.setHeight(-size.height());
            // Qt's GIF reader takes a screen far larger than the first frame for a
            // mistake and gives the frame's extent; a large screen is composed here,
            // at the size the file declares. Frames that reach past the screen are
            // composed on the picture they make, whose size this is.
            if (const auto canvas = gifCanvas()) size = *canvas;
            else if (m_type == ContentType::gif && composesLargeGif(gifScreenSize(m_file))) size = gifScreenSize(m_file);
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

    // Qt's reader would give a grey TIFF's alpha up.
    std::optional<TiffGreyAlpha> greyWithAlpha() {
        if (!m_greyAlphaRead) {
            if (m_type == ContentType::tiff) m_greyAlpha = tiffGreyAlphaLayout(m_file);
            m_greyAlphaRead = true;
        }
        return m_greyAlpha;
    }

    const QList<FrameDelays>& frames() {
        if (!m_framesRead) {
            AnimationLayout layout = readAnimationLayout(m_file, m_type);
            m_frames = std::move(layout.delays);
            m_gifCanvas = layout.canvas;
            m_framesRead = true;
        }
        return m_frames;
    }

    // The picture a GIF's frames make when they reach past its screen.
    std::optional<QSize> gifCanvas() {
        if (m_type != ContentType::gif) return std::nullopt;
        frames();
        return m_gifCanvas;
    }

    std::optional<QSize> m_size;
    bool m_sizeRead = false;
    std::optional<int> m_orientation;
    bool m_orientationRead = false;
    QList<FrameDelays> m_frames;
    std::optional<QSize> m_gifCanvas;
    bool m_framesRead = false;
    std::optional<TiffGreyAlpha> m_greyAlpha;
    bool m_greyAlphaRead = false;
};

}  // namespace

ImageSource::Opened openQtImageSource(RegularFile file, ContentType type) {
    if (type == ContentType::png && pngChunksOverrunFile(file)) return DecodeFailure::unreadable;
    if (type == ContentType::bmp)
        if (const auto failure = bmpHeaderFailure(file)) return *failure;
    if (type == ContentType::jpeg)
        if (const auto failure = jpegFrameFailure(file)) return *failure;
    return std::unique_ptr<ImageSource>(std::make_unique<QtImageSource>(std::move(file), type));
}

}  // namespace glimra
