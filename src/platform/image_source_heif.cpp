// HEIC and HEIF through libheif. libheif applies the file's rotation, mirror and
// crop while decoding, so the size it reports is already the size as shown and
// no Exif orientation is applied on top.

#include "platform/heif_structure.h"
#include "platform/image_source.h"
#include "platform/iso_media.h"
#include "platform/runtime_libraries.h"
#include "platform/shared_library.h"

#include <QColorSpace>

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace glimra {
namespace {

// Beyond this side libheif refuses the file before allocating anything.
constexpr int kMaxHeifSide = 65535;
// The largest ICC profile we accept; real ones are a few KiB.
constexpr size_t kMaxIccBytes = 4 << 20;
// The largest Exif block we take (a JPEG's can hold at most 64 KiB).
constexpr size_t kMaxExifBytes = 4 << 20;

// The libheif functions this source calls, listed once and expanded into the Heif table below. A
// function has to be listed here before it can be called through heif().
#define GLIMRA_HEIF_FUNCTIONS(F)                                                                                \
    F(heif_init) F(heif_context_alloc) F(heif_context_free) F(heif_context_set_maximum_image_size_limit)        \
    F(heif_context_read_from_reader) F(heif_context_get_primary_image_handle) F(heif_image_handle_release)     \
    F(heif_image_handle_get_width) F(heif_image_handle_get_height) F(heif_image_handle_has_alpha_channel)      \
    F(heif_image_handle_get_raw_color_profile_size) F(heif_image_handle_get_raw_color_profile)                 \
    F(heif_decoding_options_alloc) F(heif_decoding_options_free) F(heif_decode_image) F(heif_image_release)    \
    F(heif_image_get_plane_readonly) F(heif_image_get_width) F(heif_image_get_height)                          \
    F(heif_image_handle_get_luma_bits_per_pixel) F(heif_image_get_bits_per_pixel_range)                        \
    F(heif_image_handle_get_number_of_metadata_blocks) F(heif_image_handle_get_list_of_metadata_block_IDs)     \
    F(heif_image_handle_get_metadata_size) F(heif_image_handle_get_metadata)

GLIMRA_FUNCTION_TABLE(Heif, GLIMRA_HEIF_FUNCTIONS);

// libheif on first use; null when it cannot be loaded (HEIC files then read as
// unreadable).
const Heif* heif() {
    // The static runs its initialiser once, even when several threads arrive together. A failed
    // load is remembered as null too and is not tried again, and heif_init runs before any caller
    // gets the table.
    static const Heif* const functions = [] {
        const Heif* loaded =
            loadFunctions<Heif>({runtimelibraries::kHeif}, "HEIC and HEIF photos cannot be shown");
        if (loaded) loaded->heif_init(nullptr);
        return loaded;
    }();
    return functions;
}

// What the reader callbacks get back as their user pointer: the file to read and libheif's own
// place in it. The file is borrowed, so it has to outlive the context that reads through this.
struct ReadState {
    const RegularFile* file;
    int64_t position = 0;
};

// One callback table shared by every source. It is static because libheif keeps the pointer and
// reads image data through it later, during decoding; what differs between files lives in
// ReadState.
const heif_reader& fileReader() {
    static const heif_reader reader = [] {
        heif_reader r{};
        r.reader_api_version = 1;
        r.get_position = [](void* user) { return static_cast<ReadState*>(user)->position; };
        r.read = [](void* data, size_t size, void* user) {
            auto* state = static_cast<ReadState*>(user);
            const QByteArray bytes = state->file->read(state->position, qint64(size));
            // A short read fails as a whole and leaves the position where it was: 100 bytes asked
            // for with 50 left in the file gives 1, not a partly filled buffer.
            if (size_t(bytes.size()) != size) return 1;
            std::memcpy(data, bytes.constData(), size);
            state->position += int64_t(size);
            return 0;
        };
        r.seek = [](int64_t position, void* user) {
            auto* state = static_cast<ReadState*>(user);
            // A seek to exactly the end of the file is allowed; a read from there then fails for
            // any size above zero.
            if (position < 0 || position > state->file->size()) return 1;
            state->position = position;
            return 0;
        };
        // The file is complete on disk, so there is nothing to wait for: a target within its size
        // is reached at once, anything further is past the end.
        r.wait_for_file_size = [](int64_t target, void* user) {
            return target <= static_cast<ReadState*>(user)->file->size() ? heif_reader_grow_status_size_reached
                                                                          : heif_reader_grow_status_size_beyond_eof;
        };
        return r;
    }();
    return reader;
}

// Sorts libheif's errors into the program's own. Whatever is neither a memory or limit error nor
// an unsupported feature or file type counts as corrupt, and so does a decode that reports success
// but hands over no image.
DecodeFailure failureOf(const heif_error& error) {
    if (error.code == heif_error_Memory_allocation_error || error.subcode == heif_suberror_Security_limit_exceeded)
        return DecodeFailure::tooLarge;
    if (error.code == heif_error_Unsupported_feature || error.code == heif_error_Unsupported_filetype)
        return DecodeFailure::unsupported;
    return DecodeFailure::corrupt;
}

// These deleters call heif() without a null check: a unique_ptr runs its deleter for non-null
// pointers only, and such a pointer came from a loaded library.
struct ContextDeleter { void operator()(heif_context* c) const { heif()->heif_context_free(c); } };
struct HandleDeleter { void operator()(heif_image_handle* h) const { heif()->heif_image_handle_release(h); } };
struct ImageDeleter { void operator()(heif_image* i) const { heif()->heif_image_release(i); } };
struct OptionsDeleter { void operator()(heif_decoding_options* o) const { heif()->heif_decoding_options_free(o); } };

// Holds one libheif context and the handle of the primary image. The context keeps pointers to
// m_read, which points to m_file, so an object must stay at the address where it was built;
// openHeifImageSource builds it on the heap and hands over the pointer.
class HeifImageSource final : public ImageSource {
public:
    // Does all the opening work and sets m_handle last, so a handle means every step before it
    // succeeded. The returns that set no failure of their own leave m_failure at its initial
    // value, corrupt.
    HeifImageSource(RegularFile file, ContentType type) : ImageSource(std::move(file), type) {
        if (!heif()) {
            m_failure = DecodeFailure::unsupported;
            return;
        }
        m_read.file = &m_file;
        m_context.reset(heif()->heif_context_alloc());
        if (!m_context) return;
        // Set before the file is read, so the limit already holds while libheif parses it.
        heif()->heif_context_set_maximum_image_size_limit(m_context.get(), kMaxHeifSide);
        const heif_error read = heif()->heif_context_read_from_reader(m_context.get(), &fileReader(), &m_read, nullptr);
        if (read.code != heif_error_Ok) {
            m_failure = failureOf(read);
            return;
        }
        // libheif trusts each item's declared size and decodes whatever size the
        // coded data holds: refuse a file whose items would decode larger.
        if (const auto refused = checkHeifItemSizes(m_file, kMaxSourcePixels)) {
            m_failure = *refused;
            return;
        }
        heif_image_handle* handle = nullptr;
        if (heif()->heif_context_get_primary_image_handle(m_context.get(), &handle).code != heif_error_Ok) return;
        m_handle.reset(handle);
    }

    // The other methods ask this before they touch m_handle, since libheif's calls need a real
    // handle.
    bool isValid() const { return m_handle != nullptr; }
    // Why the file did not open.
    DecodeFailure failure() const { return m_failure; }

    // Only the primary image is offered, however many images the file holds.
    int count() override { return isValid() ? 1 : 0; }

    // Leaves the orientation unset, so orientedSizeOf does not swap the sides a second time.
    std::optional<ImageProperties> properties(int index) override {
        if (!isValid() || index != 0) return std::nullopt;
        ImageProperties props;
        props.pixelWidth = heif()->heif_image_handle_get_width(m_handle.get());
        props.pixelHeight = heif()->heif_image_handle_get_height(m_handle.get());
        if (props.pixelWidth <= 0 || props.pixelHeight <= 0) return std::nullopt;
        return props;
    }

    // The bound has no effect on the decode itself: the full image is decoded at 8 bits a channel,
    // then shrunk, converted to sRGB and given premultiplied alpha by finishDecodedImage.
    DecodeResult<QImage> createThumbnail(int maxPixel, const CancelFlag& cancel) override {
        DecodeResult<QImage> image = decode(false, cancel);
        if (!image) return image;
        return finishDecodedImage(std::move(image).value(), maxPixel);
    }

    // For the editor, which writes the photo back: its own colour space, its
    // alpha straight, and its depth (10-bit HEIC in 16 bits a channel).
    DecodeResult<QImage> decodeFullImage(const CancelFlag& cancel) override { return decode(true, cancel); }

    // Takes the first Exif block of the primary image. A missing, empty, oversized or unreadable
    // block gives an empty array, so callers cannot tell these cases apart.
    QByteArray exifBlock() override {
        if (!isValid() || heif()->heif_image_handle_get_number_of_metadata_blocks(m_handle.get(), "Exif") < 1)
            return {};
        heif_item_id id = 0;
        if (heif()->heif_image_handle_get_list_of_metadata_block_IDs(m_handle.get(), "Exif", &id, 1) != 1) return {};
        const size_t size = heif()->heif_image_handle_get_metadata_size(m_handle.get(), id);
        // The size comes from the file, so it is checked before a buffer of that size is
        // allocated.
        if (size == 0 || size > kMaxExifBytes) return {};
        QByteArray item(qsizetype(size), Qt::Uninitialized);
        if (heif()->heif_image_handle_get_metadata(m_handle.get(), id, item.data()).code != heif_error_Ok) return {};
        const auto tiff = tiffOfExifItem(item);
        return tiff ? tiff->toByteArray() : QByteArray();
    }

private:
    // Image 0 with its alpha straight: 8 bits a channel, or 16 (RGBX64 or
    // RGBA64, the stored values scaled up) when deep and the file has more.
    DecodeResult<QImage> decode(bool deep, const CancelFlag& cancel) {
        const auto props = properties(0);
        if (!props) return DecodeFailure::corrupt;
        // Checked before libheif is asked for pixels, so an image over the cap fails without a
        // decode. Cancellation is asked right before and right after the decode, because nothing
        // here interrupts it in between.
        if (!fitsPixelCap(QSize(props->pixelWidth, props->pixelHeight))) return DecodeFailure::tooLarge;
        if (cancel.isCancelled()) return DecodeFailure::cancelled;
        constexpr int kByteBits = 8;
        // From here on deep means that the caller asked for depth and the file has more than 8
        // bits; an 8-bit file takes the plain path even for the editor.
        deep = deep && heif()->heif_image_handle_get_luma_bits_per_pixel(m_handle.get()) > kByteBits;
        const bool alpha = heif()->heif_image_handle_has_alpha_channel(m_handle.get());
        std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif()->heif_decoding_options_alloc());
        // The option and the chroma below must agree: without the conversion the samples come as
        // two-byte little-endian values, with it as single bytes.
        options->convert_hdr_to_8bit = deep ? 0 : 1;
        const heif_chroma chroma = deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                        : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
        heif_image* decoded = nullptr;
        const heif_error error =
            heif()->heif_decode_image(m_handle.get(), &decoded, heif_colorspace_RGB, chroma, options.get());
        // Takes ownership before the error is looked at, so every return below releases the image.
        std::unique_ptr<heif_image, ImageDeleter> image(decoded);
        if (error.code != heif_error_Ok || !image) return failureOf(error);
        if (cancel.isCancelled()) return DecodeFailure::cancelled;
        int stride = 0;
        const uint8_t* plane = heif()->heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
        const int width = heif()->heif_image_get_width(image.get(), heif_channel_interleaved);
        const int height = heif()->heif_image_get_height(image.get(), heif_channel_interleaved);
        if (!plane || width <= 0 || height <= 0) return DecodeFailure::corrupt;
        // The cap was checked against the size from properties(), so a plane larger than that is
        // refused before a QImage is made for it. A smaller one passes.
        if (width > props->pixelWidth || height > props->pixelHeight) return DecodeFailure::corrupt;
        QImage result;
        if (deep) {
            const int bits = heif()->heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved);
            constexpr int kMaxBits = 16;
            // deepImage divides by the highest value these bits can hold and computes in 32 bits,
            // so the depth must lie in 9 to 16.
            if (bits <= kByteBits || bits > kMaxBits) return DecodeFailure::corrupt;
            result = deepImage(plane, width, height, stride, alpha, bits);
        } else {
            // Wraps libheif's plane, then copies: the heif_image is freed on return.
            result = QImage(plane, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888).copy();
        }
        if (result.isNull()) return DecodeFailure::tooLarge;
        result.setColorSpace(profileColorSpace());
        return result;
    }

    // Little-endian samples of `bits` bits, scaled to 16 (10-bit 1023 is 65535).
    static QImage deepImage(const uint8_t* plane, int width, int height, int stride, bool alpha, int bits) {
        QImage image(width, height, alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
        if (image.isNull()) return image;
        const int channels = alpha ? 4 : 3;
        // The highest value a sample can take, 1023 for 10 bits.
        const quint32 top = (1u << bits) - 1;
        constexpr quint32 kTop16 = 65535;
        for (int y = 0; y < height; ++y) {
            // Rows are found by stride, not by width, because libheif may pad them.
            const uint8_t* row = plane + size_t(y) * size_t(stride);
            auto* out = reinterpret_cast<QRgba64*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // Alpha starts opaque; without an alpha channel the loop below fills three entries
                // and leaves it so.
                quint16 v[4] = {0, 0, 0, quint16(kTop16)};
                for (int c = 0; c < channels; ++c) {
                    const uint8_t* at = row + (size_t(x) * size_t(channels) + size_t(c)) * 2;
                    // A sample above top would scale past 65535 and wrap when cut to 16 bits, so
                    // it is held to top.
                    const quint32 sample = std::min<quint32>(top, quint32(at[0]) | quint32(at[1]) << 8);
                    // Adding half of top rounds to nearest: for 10 bits, 512 becomes (512 * 65535
                    // + 511) / 1023 = 32800. The largest case, 65535 * 65535 + 32767 at 16 bits,
                    // still fits in 32 bits without a sign.
                    v[c] = quint16((sample * kTop16 + top / 2) / top);
                }
                out[x] = QRgba64::fromRgba64(v[0], v[1], v[2], v[3]);
            }
        }
        return image;
    }

    // A profile that is missing, too large or unreadable does not fail the decode: the image gets
    // an invalid colour space, and finishDecodedImage then leaves its values as they are.
    QColorSpace profileColorSpace() const {
        const size_t size = heif()->heif_image_handle_get_raw_color_profile_size(m_handle.get());
        if (size == 0 || size > kMaxIccBytes) return {};
        QByteArray icc(qsizetype(size), Qt::Uninitialized);
        const heif_error error = heif()->heif_image_handle_get_raw_color_profile(m_handle.get(), icc.data());
        if (error.code != heif_error_Ok) return {};
        return QColorSpace::fromIccProfile(icc);
    }

    // Members go in reverse order: the handle first, then the context, then the read state, and
    // m_file last with the base class. Keep this order, or libheif could be left with pointers to
    // things already gone.
    ReadState m_read;
    DecodeFailure m_failure = DecodeFailure::corrupt;
    std::unique_ptr<heif_context, ContextDeleter> m_context;
    std::unique_ptr<heif_image_handle, HandleDeleter> m_handle;
};

}  // namespace

// A constructor cannot return a failure, so the source is built first and then asked whether it
// opened.
ImageSource::Opened openHeifImageSource(RegularFile file, ContentType type) {
    auto source = std::make_unique<HeifImageSource>(std::move(file), type);
    if (!source->isValid()) return source->failure();
    return std::unique_ptr<ImageSource>(std::move(source));
}

}  // namespace glimra
