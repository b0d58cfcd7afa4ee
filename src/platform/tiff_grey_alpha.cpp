/*
 * Decodes interleaved grey and alpha TIFFs into a QImage through a libtiff loaded at run time.
 * tiffGreyAlphaLayout works out the sample layout from the tags, and readTiffGreyAlpha relies on
 * it to unpack the samples, so both need the same file. The reader opens libtiff over callbacks on
 * the file's descriptor and goes through scanlines or tiles; either way the sample pairs are split
 * into a grey and an alpha row, which putRow writes as pixels. A failure or cancellation part way
 * returns a DecodeFailure and drops the image filled so far.
 */
#include "platform/tiff_grey_alpha.h"

#include "platform/byte_source.h"
#include "platform/image_source.h"
#include "platform/regular_file.h"
#include "platform/runtime_libraries.h"
#include "platform/shared_library.h"
#include "platform/tiff_structure.h"

#include <tiffio.h>

#include <unistd.h>

#include <climits>
#include <memory>

#include <vector>

namespace glimra {

// The calls below go through a table made from this list, so a further libtiff function has to be
// added here before it can be used.
#define GLIMRA_TIFF_FUNCTIONS(F)                                                                              \
    F(TIFFClientOpen) F(TIFFClose) F(TIFFGetField) F(TIFFIsTiled) F(TIFFScanlineSize)                        \
    F(TIFFReadScanline) F(TIFFTileSize) F(TIFFReadTile) F(TIFFSetErrorHandler) F(TIFFSetWarningHandler)

GLIMRA_FUNCTION_TABLE(TiffFunctions, GLIMRA_TIFF_FUNCTIONS);

namespace {

constexpr quint16 kBitsPerSampleTag = 258;
constexpr quint16 kPhotometricTag = 262;
constexpr quint16 kSamplesPerPixelTag = 277;
constexpr quint16 kExtraSamplesTag = 338;
constexpr quint16 kSampleFormatTag = 339;
constexpr quint16 kPlanarConfigurationTag = 284;
constexpr quint32 kInterleaved = 1;
constexpr quint32 kWhiteIsZero = 0;
constexpr quint32 kBlackIsZero = 1;
constexpr quint32 kAssociatedAlpha = 1;
constexpr quint32 kUnassociatedAlpha = 2;
constexpr quint32 kUnsignedIntegers = 1;

// The static keeps the outcome of the first call, so a failed load stays null and is not tried
// again.
const TiffFunctions* libtiff() {
    static const TiffFunctions* const functions = [] {
        const TiffFunctions* loaded =
            loadFunctions<TiffFunctions>({runtimelibraries::kTiff}, "grey TIFFs with transparency show opaque");
        if (loaded) {
            // Its messages would go to standard error; a failed read is reported as such.
            loaded->TIFFSetErrorHandler(nullptr);
            loaded->TIFFSetWarningHandler(nullptr);
        }
        return loaded;
    }();
    return functions;
}

// libtiff reads the checked descriptor at positions of its own, never through
// a shared file offset, and never maps it (a file cut short under a mapping
// would kill the process).
struct Reader {
    int fd = -1;
    qint64 size = 0;
    qint64 at = 0;
};

// A short read is passed on as it is, and the position moves only by the bytes that arrived. At
// the end of the file this returns 0, on an error -1.
tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* reader = static_cast<Reader*>(handle);
    const ssize_t got = ::pread(reader->fd, buffer, size_t(size), off_t(reader->at));
    if (got > 0) reader->at += got;
    return got < 0 ? -1 : tmsize_t(got);
}
tmsize_t writeProc(thandle_t, void*, tmsize_t) { return -1; }
toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    auto* reader = static_cast<Reader*>(handle);
    const qint64 base = whence == SEEK_CUR ? reader->at : whence == SEEK_END ? reader->size : 0;
    // A step backwards arrives as a huge unsigned offset, and the cast makes it negative again. A
    // target before the start is refused and leaves the position alone; one past the end is
    // accepted, and the next read there gets nothing.
    const qint64 to = base + qint64(offset);
    if (to < 0) return toff_t(-1);
    reader->at = to;
    return toff_t(to);
}
// The descriptor belongs to the caller's RegularFile, so TIFFClose must not close it.
int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t handle) { return toff_t(static_cast<Reader*>(handle)->size); }
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

// Grey and alpha samples of count pixels into a row of the image from x0.
void putRow(QImage& image, int y, int x0, int count, const std::vector<quint16>& grey,
            const std::vector<quint16>& alpha, const TiffGreyAlpha& layout) {
    const quint16 max = layout.bitsPerSample == 16 ? 0xFFFF : 0xFF;
    for (int i = 0; i < count; ++i) {
        const quint16 a = alpha[size_t(i)];
        // At 8 bits with alpha 200, a white-is-zero grey of 50 becomes 150 when premultiplied and
        // 205 when not. A premultiplied 230 lies above its alpha, is limited to 200 first and
        // gives 0.
        quint16 g = grey[size_t(i)];
        // Premultiplied white-is-zero grey inverts within its alpha.
        if (layout.minIsWhite) g = layout.premultiplied ? quint16(a - qMin(a, g)) : quint16(max - g);
        // Premultiplied grey above its alpha is damaged; it must not wrap in the compositor.
        if (layout.premultiplied) g = qMin(g, a);
        // The pixel type must match the format readTiffGreyAlpha chose for the image: eight bytes
        // a pixel at 16 bits, four at 8.
        if (layout.bitsPerSample == 16) {
            reinterpret_cast<QRgba64*>(image.scanLine(y))[x0 + i] = QRgba64::fromRgba64(g, g, g, a);
        } else {
            reinterpret_cast<QRgb*>(image.scanLine(y))[x0 + i] = qRgba(g, g, g, a);
        }
    }
}

// Unpacks one run of samples as libtiff gives them (host byte order).
quint16 sampleAt(const std::vector<uchar>& buffer, qsizetype index, int bits) {
    // The index counts samples, not bytes: index 6 lies at byte 12 when samples have 16 bits.
    if (bits == 16) return reinterpret_cast<const quint16*>(buffer.data())[index];
    return buffer[size_t(index)];
}

}  // namespace

std::optional<TiffGreyAlpha> tiffGreyAlphaLayout(const RegularFile& file) {
    const FileByteSource source(file);
    const auto samples = tiffIfd0Value(source, kSamplesPerPixelTag);
    const auto photometric = tiffIfd0Value(source, kPhotometricTag);
    const auto extra = tiffIfd0Value(source, kExtraSamplesTag);
    const auto bits = tiffIfd0Value(source, kBitsPerSampleTag);
    // A missing sample format counts as unsigned integers, which is TIFF's default.
    const auto format = tiffIfd0Value(source, kSampleFormatTag).value_or(kUnsignedIntegers);
    // An empty optional never equals a number, so a missing tag is turned down by the same
    // comparison as a wrong value.
    if (samples != 2u || !photometric || (*photometric != kWhiteIsZero && *photometric != kBlackIsZero)) return std::nullopt;
    if (extra != kAssociatedAlpha && extra != kUnassociatedAlpha) return std::nullopt;
    if ((bits != 8u && bits != 16u) || format != kUnsignedIntegers) return std::nullopt;
    // Grey and alpha in planes of their own are rare enough to be left to Qt's reader.
    if (tiffIfd0Value(source, kPlanarConfigurationTag).value_or(kInterleaved) != kInterleaved) return std::nullopt;
    return TiffGreyAlpha{int(*bits), extra == kAssociatedAlpha, *photometric == kWhiteIsZero};
}

DecodeResult<QImage> readTiffGreyAlpha(const RegularFile& file, const TiffGreyAlpha& layout, const CancelFlag& cancel) {
    const TiffFunctions* tiff = libtiff();
    if (!tiff) return DecodeFailure::unsupported;
    // Declared before the handle so that it is destroyed after it: libtiff holds its address and
    // may still call back during TIFFClose.
    Reader reader{file.fd(), file.size(), 0};
    struct Closer {
        const TiffFunctions* tiff;
        void operator()(TIFF* t) const { tiff->TIFFClose(t); }
    };
    // The "m" in the mode tells libtiff not to map the file, in line with mapProc's refusal.
    std::unique_ptr<TIFF, Closer> handle(tiff->TIFFClientOpen("photo", "rm", &reader, readProc, writeProc, seekProc,
                                                              closeProc, sizeProc, mapProc, unmapProc),
                                         Closer{tiff});
    if (!handle) return DecodeFailure::corrupt;
    TIFF* t = handle.get();
    uint32_t width = 0;
    uint32_t height = 0;
    if (!tiff->TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width) || !tiff->TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height) ||
        width == 0 || height == 0)
        return DecodeFailure::corrupt;
    // The sizes are limited before the cast, since a width of 3000000000 would turn negative as an
    // int and could slip under the cap.
    if (!fitsPixelCap(QSize(int(qMin<uint32_t>(width, INT_MAX)), int(qMin<uint32_t>(height, INT_MAX)))))
        return DecodeFailure::tooLarge;
    const int bits = layout.bitsPerSample;
    QImage image(int(width), int(height),
                 bits == 16 ? (layout.premultiplied ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBA64)
                            : (layout.premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32));
    if (image.isNull()) return DecodeFailure::tooLarge;
    // One row of each, reused for the whole image. A run from a tile is never longer than the
    // image's width, so it fits too.
    std::vector<quint16> grey(width);
    std::vector<quint16> alpha(width);

    // first is the index of the run's first grey sample; each pixel takes two samples, grey and
    // then alpha, so pixel 3 of a run reads first + 6 and first + 7.
    auto putSamples = [&](const std::vector<uchar>& samples, qsizetype first, int y, int x0, int count) {
        for (int i = 0; i < count; ++i) {
            grey[size_t(i)] = sampleAt(samples, first + 2 * qsizetype(i), bits);
            alpha[size_t(i)] = sampleAt(samples, first + 2 * qsizetype(i) + 1, bits);
        }
        putRow(image, y, x0, count, grey, alpha, layout);
    };
    if (!tiff->TIFFIsTiled(t)) {
        const tmsize_t lineBytes = tiff->TIFFScanlineSize(t);
        // putSamples reads two samples for each pixel whatever libtiff reports, so a shorter line
        // would be read past its end. A width of 100 at 16 bits needs 400 bytes.
        if (lineBytes < tmsize_t(width) * 2 * (bits / 8)) return DecodeFailure::corrupt;
        std::vector<uchar> line(static_cast<size_t>(lineBytes));
        for (uint32_t y = 0; y < height; ++y) {
            if (cancel.isCancelled()) return DecodeFailure::cancelled;
            // Rows are asked for from top to bottom, the order libtiff needs for compressed
            // strips, which it cannot enter at any row.
            if (tiff->TIFFReadScanline(t, line.data(), y, 0) != 1) return DecodeFailure::corrupt;
            putSamples(line, 0, int(y), 0, int(width));
        }
        return image;
    }
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    if (!tiff->TIFFGetField(t, TIFFTAG_TILEWIDTH, &tileWidth) || !tiff->TIFFGetField(t, TIFFTAG_TILELENGTH, &tileHeight) ||
        tileWidth == 0 || tileHeight == 0)
        return DecodeFailure::corrupt;
    const tmsize_t tileBytes = tiff->TIFFTileSize(t);
    if (tileBytes < tmsize_t(tileWidth) * tileHeight * 2 * (bits / 8)) return DecodeFailure::corrupt;
    // Tiles are a few hundred pixels a side; one larger than the image itself allows is damaged.
    if (qint64(tileWidth) * tileHeight > kMaxSourcePixels) return DecodeFailure::corrupt;
    std::vector<uchar> tile(static_cast<size_t>(tileBytes));
    for (uint32_t ty = 0; ty < height; ty += tileHeight) {
        for (uint32_t tx = 0; tx < width; tx += tileWidth) {
            if (cancel.isCancelled()) return DecodeFailure::cancelled;
            // Unlike TIFFReadScanline, this returns a byte count when it succeeds, so only a
            // negative result is a failure.
            if (tiff->TIFFReadTile(t, tile.data(), tx, ty, 0, 0) < 0) return DecodeFailure::corrupt;
            // Tiles at the right edge are stored at full width with padding. For a width of 600
            // and tiles of 256, the third starts at 512 and gives 88 pixels.
            const int count = int(qMin(tileWidth, width - tx));
            // Rows below the image are padding as well and are skipped. Each row starts a full
            // tileWidth of pixels after the last, not count, because the padding on the right is
            // in the buffer too.
            for (uint32_t row = 0; row < tileHeight && ty + row < height; ++row)
                putSamples(tile, qsizetype(row) * tileWidth * 2, int(ty + row), int(tx), count);
        }
    }
    return image;
}

}  // namespace glimra
