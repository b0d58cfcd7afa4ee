// Camera raw through LibRaw. A bounded decode uses the preview the camera embedded
// when it is large enough, else develops the raw data at half size when that is
// large enough, else in full. LibRaw's own rotation is switched off and the
// camera's orientation applied here, the same way as for every other source.

#include "platform/image_source.h"
#include "platform/runtime_libraries.h"
#include "platform/shared_library.h"

#include <QBuffer>
#include <QImageReader>

#include <libraw/libraw.h>

#include <cmath>

namespace glimra {
namespace {

// LibRaw's C interface: the same library, reachable through plain symbols.
#define GLIMRA_LIBRAW_FUNCTIONS(F)                                                                           \
    F(libraw_init) F(libraw_close) F(libraw_open_file) F(libraw_adjust_sizes_info_only) F(libraw_unpack_thumb) \
    F(libraw_unpack) F(libraw_dcraw_process) F(libraw_dcraw_make_mem_image) F(libraw_dcraw_clear_mem)

GLIMRA_FUNCTION_TABLE(LibRawFunctions, GLIMRA_LIBRAW_FUNCTIONS);

// LibRaw on first use; null when it cannot be loaded (raw files then read as
// unreadable).
const LibRawFunctions* libraw() {
    static const LibRawFunctions* const functions =
        loadFunctions<LibRawFunctions>({runtimelibraries::kRaw}, "camera raw photos cannot be shown");
    return functions;
}

struct LibRawCloser { void operator()(libraw_data_t* data) const { libraw()->libraw_close(data); } };
using LibRawData = std::unique_ptr<libraw_data_t, LibRawCloser>;

// LibRaw refuses raw buffers above this; real sensors need a few hundred MiB.
constexpr unsigned kMaxRawMemoryMb = 1024;
constexpr int kBitmapChannels = 3;

// LibRaw's rotation codes as Exif orientations (LibRaw keeps dcraw's codes).
int orientationFromFlip(int flip) {
    switch (flip) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 3;
    case 4: return 5;
    case 5: return 8;
    case 6: return 6;
    case 7: return 7;
    default: return 1;
    }
}

class RawImageSource final : public ImageSource {
public:
    RawImageSource(RegularFile file, ContentType type) : ImageSource(std::move(file), type) {
        if (!libraw()) {
            m_failure = DecodeFailure::unsupported;
            return;
        }
        auto info = openLibRaw();
        if (!info) return;
        // Sizes as a full development would give them (pixel aspect, Fuji layout).
        const qint64 rawPixels = qint64(info->sizes.raw_width) * info->sizes.raw_height;
        if (rawPixels <= 0) return;
        if (rawPixels > kMaxSourcePixels) {
            m_failure = DecodeFailure::tooLarge;
            return;
        }
        m_flip = info->sizes.flip;
        if (libraw()->libraw_adjust_sizes_info_only(info.get()) != LIBRAW_SUCCESS) return;
        const int width = info->sizes.iwidth;
        const int height = info->sizes.iheight;
        if (width <= 0 || height <= 0) return;
        // adjust_sizes_info_only reports the size turned by the camera's rotation.
        const bool turned = info->sizes.flip & 4;
        m_storedSize = turned ? QSize(height, width) : QSize(width, height);
    }

    bool isValid() const { return !m_storedSize.isEmpty(); }
    // Why the file did not open.
    DecodeFailure failure() const { return m_failure; }

    int count() override { return isValid() ? 1 : 0; }

    std::optional<ImageProperties> properties(int index) override {
        if (!isValid() || index != 0) return std::nullopt;
        ImageProperties props;
        props.pixelWidth = m_storedSize.width();
        props.pixelHeight = m_storedSize.height();
        props.orientation = orientationFromFlip(m_flip);
        return props;
    }

    DecodeResult<QImage> createThumbnail(int maxPixel, const CancelFlag& cancel) override {
        if (!isValid()) return m_failure;
        const int fullLong = qMax(m_storedSize.width(), m_storedSize.height());
        const int needed = maxPixel > 0 ? qMin(maxPixel, fullLong) : fullLong;
        QImage image = preview(needed, cancel);
        if (cancel.isCancelled()) return DecodeFailure::cancelled;
        if (image.isNull()) {
            DecodeResult<QImage> developed = develop(needed, cancel);
            if (!developed) return developed;
            image = std::move(developed).value();
        }
        if (cancel.isCancelled()) return DecodeFailure::cancelled;
        return finishDecodedImage(orientImage(std::move(image), orientationFromFlip(m_flip)), maxPixel);
    }

private:
    LibRawData openLibRaw() const {
        if (!libraw()) return nullptr;
        LibRawData raw(libraw()->libraw_init(LIBRAW_OPTIONS_NONE));
        if (!raw) return nullptr;
        raw->params.max_raw_memory_mb = kMaxRawMemoryMb;
        // LibRaw opens the path itself; the descriptor path keeps it on the file we checked.
        if (libraw()->libraw_open_file(raw.get(), m_file.descriptorPath().constData()) != LIBRAW_SUCCESS)
            return nullptr;
        return raw;
    }

    // The embedded preview, when its long side reaches `needed`.
    QImage preview(int needed, const CancelFlag& cancel) const {
        auto raw = openLibRaw();
        if (!raw || libraw()->libraw_unpack_thumb(raw.get()) != LIBRAW_SUCCESS) return {};
        if (cancel.isCancelled()) return {};
        const libraw_thumbnail_t& thumb = raw->thumbnail;
        if (!thumb.thumb || thumb.tlength == 0) return {};
        if (thumb.tformat == LIBRAW_THUMBNAIL_JPEG) {
            QByteArray bytes = QByteArray::fromRawData(thumb.thumb, qsizetype(thumb.tlength));
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "jpeg");
            reader.setAutoDetectImageFormat(false);
            reader.setAutoTransform(false);
            const QSize size = reader.size();
            if (!size.isValid() || qMax(size.width(), size.height()) < needed ||
                qint64(size.width()) * size.height() > kMaxSourcePixels)
                return {};
            const QSize target = boundedSize(size, needed);
            if (target != size) reader.setScaledSize(target);
            return reader.read();
        }
        if (thumb.tformat == LIBRAW_THUMBNAIL_BITMAP && thumb.tcolors == kBitmapChannels) {
            const qint64 bytes = qint64(thumb.twidth) * thumb.theight * kBitmapChannels;
            if (qMax(thumb.twidth, thumb.theight) < needed || bytes <= 0 || bytes > thumb.tlength) return {};
            return QImage(reinterpret_cast<const uchar*>(thumb.thumb), thumb.twidth, thumb.theight,
                          thumb.twidth * kBitmapChannels, QImage::Format_RGB888)
                .copy();
        }
        return {};
    }

    // Develops the raw data: at half size (a quarter of the work) when that still
    // reaches `needed`.
    DecodeResult<QImage> develop(int needed, const CancelFlag& cancel) const {
        auto raw = openLibRaw();
        if (!raw) return DecodeFailure::unreadable;
        const int fullLong = qMax(m_storedSize.width(), m_storedSize.height());
        raw->params.half_size = (fullLong / 2 >= needed) ? 1 : 0;
        raw->params.use_camera_wb = 1;
        raw->params.output_bps = 8;
        raw->params.user_flip = 0;  // orientation is applied by the caller
        if (libraw()->libraw_unpack(raw.get()) != LIBRAW_SUCCESS) return DecodeFailure::corrupt;
        if (cancel.isCancelled()) return DecodeFailure::cancelled;
        if (libraw()->libraw_dcraw_process(raw.get()) != LIBRAW_SUCCESS) return DecodeFailure::corrupt;
        if (cancel.isCancelled()) return DecodeFailure::cancelled;
        int error = 0;
        libraw_processed_image_t* processed = libraw()->libraw_dcraw_make_mem_image(raw.get(), &error);
        if (!processed) return DecodeFailure::tooLarge;
        QImage image;
        if (processed->type == LIBRAW_IMAGE_BITMAP && processed->colors == kBitmapChannels && processed->bits == 8 &&
            qint64(processed->width) * processed->height * kBitmapChannels <= processed->data_size) {
            image = QImage(processed->data, processed->width, processed->height, processed->width * kBitmapChannels,
                           QImage::Format_RGB888)
                        .copy();
        }
        libraw()->libraw_dcraw_clear_mem(processed);
        if (image.isNull()) return DecodeFailure::corrupt;
        return image;
    }

    QSize m_storedSize;
    int m_flip = 0;
    DecodeFailure m_failure = DecodeFailure::corrupt;
};

}  // namespace

ImageSource::Opened openRawImageSource(RegularFile file, ContentType type) {
    auto source = std::make_unique<RawImageSource>(std::move(file), type);
    if (!source->isValid()) return source->failure();
    return std::unique_ptr<ImageSource>(std::move(source));
}

}  // namespace glimra
