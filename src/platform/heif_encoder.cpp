/*
 * Encodes a QImage as HEIC through a table of libheif functions that is loaded once. encodeHeic
 * converts the pixels to one of four interleaved layouts, copies them into a libheif image,
 * encodes that into a context and writes the context to a byte array. The order matters: the
 * colour profile is attached to the image before encoding, while the Exif block needs the handle
 * that encoding returns. Each libheif object goes into a unique_ptr as soon as it exists, so every
 * early return releases what was made so far.
 */
#include "platform/heif_encoder.h"

#include "platform/runtime_libraries.h"
#include "platform/shared_library.h"

#include <QColorSpace>

#include <libheif/heif.h>

#include <cstring>
#include <memory>

namespace glimra {
namespace {

// Each function called through heif() must be named here, since this list fills the table.
#define GLIMRA_HEIF_ENCODER_FUNCTIONS(F)                                                                        \
    F(heif_init) F(heif_have_encoder_for_format) F(heif_context_alloc) F(heif_context_free)                    \
    F(heif_context_get_encoder_for_format) F(heif_encoder_set_lossy_quality) F(heif_encoder_set_lossless)      \
    F(heif_encoder_release) F(heif_image_create) F(heif_image_add_plane) F(heif_image_get_plane)               \
    F(heif_image_release) F(heif_image_set_raw_color_profile) F(heif_context_encode_image)                     \
    F(heif_image_handle_release) F(heif_context_add_exif_metadata)            \
    F(heif_context_write)

GLIMRA_FUNCTION_TABLE(HeifEncoding, GLIMRA_HEIF_ENCODER_FUNCTIONS);

const HeifEncoding* heif() {
    // The static runs its initialiser once, even with several threads calling. A failed load is
    // kept as null and not tried again, and heif_init runs only after a successful one.
    static const HeifEncoding* const functions = [] {
        const HeifEncoding* loaded =
            loadFunctions<HeifEncoding>({runtimelibraries::kHeif}, "edited HEIC photos cannot be saved as HEIC");
        if (loaded) loaded->heif_init(nullptr);
        return loaded;
    }();
    return functions;
}

// The deleters can use heif() unchecked: unique_ptr calls them only for an object that is not
// null, and such an object came from the loaded table.
struct ContextDeleter { void operator()(heif_context* c) const { heif()->heif_context_free(c); } };
struct EncoderDeleter { void operator()(heif_encoder* e) const { heif()->heif_encoder_release(e); } };
struct ImageDeleter { void operator()(heif_image* i) const { heif()->heif_image_release(i); } };
struct HandleDeleter { void operator()(heif_image_handle* h) const { heif()->heif_image_handle_release(h); } };

bool ok(const heif_error& error) { return error.code == heif_error_Ok; }

}  // namespace

bool canEncodeHeic() { return heif() && heif()->heif_have_encoder_for_format(heif_compression_HEVC); }

std::optional<QByteArray> encodeHeic(const QImage& image, int quality, const QByteArray& exif) {
    // Also guards the calls below, which use heif() without testing it for null.
    if (!canEncodeHeic() || image.isNull()) return std::nullopt;
    const bool alpha = image.hasAlphaChannel();
    // Deeper than 8 bits a channel: HEVC's 10 bits (a grey one too).
    const bool deep = image.depth() > 32 || image.format() == QImage::Format_Grayscale16;
    // The 64-bit formats hold four values a pixel even without alpha, while RGB888 holds three
    // bytes. The copying below relies on this.
    const QImage pixels = image.convertToFormat(deep ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                                                     : (alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888));
    if (pixels.isNull()) return std::nullopt;

    std::unique_ptr<heif_context, ContextDeleter> context(heif()->heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (!context || !ok(heif()->heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)))
        return std::nullopt;
    std::unique_ptr<heif_encoder, EncoderDeleter> encoder(rawEncoder);
    if (!ok(heif()->heif_encoder_set_lossless(encoder.get(), 0)) ||
        !ok(heif()->heif_encoder_set_lossy_quality(encoder.get(), quality)))
        return std::nullopt;

    heif_image* rawImage = nullptr;
    // Must agree with the pixel format above and the channel count below. LE means the low byte of
    // each value comes first.
    const heif_chroma chroma = deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                    : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    if (!ok(heif()->heif_image_create(pixels.width(), pixels.height(), heif_colorspace_RGB, chroma, &rawImage)))
        return std::nullopt;
    std::unique_ptr<heif_image, ImageDeleter> heifImage(rawImage);
    constexpr int kBits = 8;
    constexpr int kDeepBits = 10;
    if (!ok(heif()->heif_image_add_plane(heifImage.get(), heif_channel_interleaved, pixels.width(), pixels.height(),
                                         deep ? kDeepBits : kBits)))
        return std::nullopt;
    int stride = 0;
    uint8_t* plane = heif()->heif_image_get_plane(heifImage.get(), heif_channel_interleaved, &stride);
    if (!plane) return std::nullopt;
    const int channels = alpha ? 4 : 3;
    // Copied row by row because the two sides may pad their rows differently: 5 pixels of RGB888
    // use 15 bytes, but QImage starts each row on a multiple of 4, so its rows take 16.
    for (int y = 0; y < pixels.height(); ++y) {
        uint8_t* row = plane + size_t(y) * size_t(stride);
        if (!deep) {
            std::memcpy(row, pixels.constScanLine(y), size_t(pixels.width()) * size_t(channels));
            continue;
        }
        // 16-bit values to 10, little-endian, rounded (65535 is 1023).
        constexpr quint32 kTop16 = 65535, kTop10 = (1u << kDeepBits) - 1;
        const auto* in = reinterpret_cast<const QRgba64*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const quint16 values[4] = {in[x].red(), in[x].green(), in[x].blue(), in[x].alpha()};
            for (int c = 0; c < channels; ++c) {
                // Half the divisor is added to round to the nearest: 32768 becomes 512, stored as
                // the bytes 0x00 0x02. The largest product, 65535 * 1023, fits easily in 32 bits.
                const quint32 v = (quint32(values[c]) * kTop10 + kTop16 / 2) / kTop16;
                // Two bytes a value without gaps: in an image of three channels, green of pixel 2
                // is at byte (2 * 3 + 1) * 2 = 14.
                uint8_t* at = row + (size_t(x) * size_t(channels) + size_t(c)) * 2;
                at[0] = uint8_t(v & 0xFF);
                at[1] = uint8_t(v >> kBits);
            }
        }
    }
    // An image without a valid colour space gives an empty array, and no profile is attached.
    const QByteArray icc = image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();
    if (!icc.isEmpty()) heif()->heif_image_set_raw_color_profile(heifImage.get(), "prof", icc.constData(), size_t(icc.size()));

    heif_image_handle* rawHandle = nullptr;
    if (!ok(heif()->heif_context_encode_image(context.get(), heifImage.get(), encoder.get(), nullptr, &rawHandle)))
        return std::nullopt;
    std::unique_ptr<heif_image_handle, HandleDeleter> handle(rawHandle);
    // An Exif block that cannot be added fails the whole encoding, so the caller never gets a file
    // that silently lacks it.
    if (!exif.isEmpty() &&
        !ok(heif()->heif_context_add_exif_metadata(context.get(), handle.get(), exif.constData(), int(exif.size()))))
        return std::nullopt;

    QByteArray out;
    heif_writer writer{};
    writer.writer_api_version = 1;
    // A lambda without captures converts to the plain function pointer libheif takes, so the
    // output array arrives through the user pointer. Appending keeps the data whole if it comes in
    // several pieces.
    writer.write = [](heif_context*, const void* data, size_t size, void* user) {
        static_cast<QByteArray*>(user)->append(static_cast<const char*>(data), qsizetype(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
    };
    // A write that reports success but delivers no bytes counts as a failure too.
    if (!ok(heif()->heif_context_write(context.get(), &writer, &out)) || out.isEmpty()) return std::nullopt;
    return out;
}

}  // namespace glimra
