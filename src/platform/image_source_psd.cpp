// Our own reader of the merged (composite) image that Photoshop stores after the
// layers: raw or RLE (PackBits) rows, bitmap, greyscale, duotone, indexed, RGB and
// CMYK, 8 and 16 bits, PSD and PSB. A bounded decode averages source rows into
// the output as it reads them, so memory follows the bound, not the document.

#include "platform/image_source.h"

#include <QColorSpace>

#include <array>
#include <cstring>
#include <vector>

namespace glimra {
namespace {

// The fixed header parse() reads in one go; its last field, the two-byte colour mode, starts at 24
// and so ends at byte 26.
constexpr qint64 kHeaderBytes = 26;
constexpr int kMaxChannels = 56;
constexpr int kPsdMaxSide = 30000;
constexpr int kPsbMaxSide = 300000;
constexpr quint16 kIccProfileResource = 1039;
constexpr qsizetype kMaxIccBytes = 4 << 20;
// 256 reds, then 256 greens, then 256 blues, one byte each.
constexpr int kPaletteBytes = 768;
// Rows are decoded in bands; cancellation is asked once per band of this many rows.
constexpr int kRowsPerCancelCheck = 64;

// The values are the file's own, compared directly with the numbers read. parse() refuses a mode
// that is not listed here, and rowOffsets refuses a compression that is not.
enum ColourMode { bitmap = 0, greyscale = 1, indexed = 2, rgb = 3, cmyk = 4, duotone = 8 };
enum Compression { rawData = 0, rle = 1 };

// Reads up to 8 bytes, the highest first: 01 02 gives 258. It does not check the range, so callers
// make sure the buffer holds at + bytes. The cast to quint8 keeps a byte above 127 from spreading
// its sign over the higher bits.
quint64 bigEndian(const QByteArray& b, qsizetype at, int bytes) {
    quint64 v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | quint8(b[at + i]);
    return v;
}

// A packed row is read from the file this much at a time.
constexpr qint64 kPackedChunkBytes = 64 << 10;

// The bytes of one packed row, read from the file a chunk at a time: a row may
// pack longer than its worst case (no-op headers, padding), so its stated
// length only bounds the reading, never what is held at once.
class PackedRow {
public:
    // Borrows the file, so a PackedRow must not outlive it. Nothing is read until the first
    // next().
    PackedRow(const RegularFile& file, qint64 offset, qint64 length) : m_file(file), m_at(offset), m_left(length) {}
    // False once the row or the file ends.
    bool next(quint8& byte) {
        if (m_index >= m_chunk.size()) {
            if (m_left <= 0) return false;
            m_chunk = m_file.read(m_at, qMin(m_left, kPackedChunkBytes));
            if (m_chunk.isEmpty()) return false;
            // Moves on by what was really read, not by what was asked for, so a short read neither
            // skips bytes nor counts them twice.
            m_at += m_chunk.size();
            m_left -= m_chunk.size();
            m_index = 0;
        }
        byte = quint8(m_chunk[m_index++]);
        return true;
    }

private:
    const RegularFile& m_file;
    // File offset of the next chunk, not of the next byte handed out.
    qint64 m_at;
    // Bytes of the stated length not yet fetched into a chunk.
    qint64 m_left;
    QByteArray m_chunk;
    qsizetype m_index = 0;
};

// PackBits into exactly one row; false when the input ends early or a run
// overruns the row. What follows the row's last byte is never read.
bool unpackBits(PackedRow& in, uchar* out, qsizetype outSize) {
    qsizetype o = 0;
    quint8 header = 0, value = 0;
    while (o < outSize) {
        if (!in.next(header)) return false;
        // The header is a signed byte: 0 to 127 means n + 1 literal bytes follow, -1 to -127 means
        // the next byte is repeated 1 - n times, and -128 does nothing. So 2 copies three bytes,
        // and 0xFE (-2) repeats one byte three times.
        const int n = qint8(header);
        if (n >= 0) {
            // Checked before anything is written, so a literal run that would pass the end of the
            // row fails instead of writing beyond the buffer.
            if (o + n + 1 > outSize) return false;
            for (int k = 0; k <= n; ++k) {
                if (!in.next(value)) return false;
                out[o++] = value;
            }
        } else if (n != -128) {
            if (o + 1 - n > outSize || !in.next(value)) return false;
            std::memset(out + o, value, size_t(1 - n));
            o += 1 - n;
        }
    }
    return true;
}

// What parse() learns from the file. It is filled once while the source is built and only read
// afterwards.
struct Layout {
    bool big = false;  // PSB
    int channels = 0;
    int width = 0;
    int height = 0;
    int depth = 0;
    int mode = 0;
    QByteArray palette;
    QByteArray icc;
    // When set, the channel right after the colour channels is read as alpha.
    bool mergedAlpha = false;
    qint64 imageData = 0;  // offset of the compression field
};

// Parses the sections before the pixels when it is built and keeps just the layout; pixels are
// read row by row in decode(). It does not override decodeFullImage, so the editor gets the 8-bit
// image of createThumbnail(0).
class PsdImageSource final : public ImageSource {
public:
    PsdImageSource(RegularFile file, ContentType type) : ImageSource(std::move(file), type) {
        m_failure = parse();
        m_valid = !m_failure;
    }

    bool isValid() const { return m_valid; }
    // Why the file did not open.
    DecodeFailure failure() const { return m_failure.value_or(DecodeFailure::corrupt); }
    int count() override { return m_valid ? 1 : 0; }

    std::optional<ImageProperties> properties(int index) override {
        if (!m_valid || index != 0) return std::nullopt;
        ImageProperties props;
        props.pixelWidth = m_layout.width;
        props.pixelHeight = m_layout.height;
        return props;
    }

    DecodeResult<QImage> createThumbnail(int maxPixel, const CancelFlag& cancel) override {
        if (!m_valid) return failure();
        // The bounded size is worked out first, so decode() averages straight into an image of
        // that size. finishDecodedImage gets the same bound, finds nothing left to shrink and does
        // the colour and format steps.
        DecodeResult<QImage> image = decode(boundedSize(QSize(m_layout.width, m_layout.height), maxPixel), cancel);
        if (!image) return image;
        if (!m_layout.icc.isEmpty()) image->setColorSpace(QColorSpace::fromIccProfile(m_layout.icc));
        return finishDecodedImage(std::move(image).value(), maxPixel);
    }

private:
    // Channels that carry colour in this mode; any beyond them are extras. Indexed, bitmap,
    // greyscale and duotone images have one.
    int colourChannels() const {
        return m_layout.mode == rgb ? 3 : m_layout.mode == cmyk ? 4 : 1;
    }

    // None when the file can be decoded, else why not.
    std::optional<DecodeFailure> parse() {
        constexpr auto corrupt = DecodeFailure::corrupt;
        const QByteArray header = m_file.read(0, kHeaderBytes);
        if (header.size() < kHeaderBytes || !header.startsWith("8BPS")) return corrupt;
        Layout& l = m_layout;
        const quint64 version = bigEndian(header, 4, 2);
        if (version != 1 && version != 2) return DecodeFailure::unsupported;
        l.big = version == 2;
        l.channels = int(bigEndian(header, 12, 2));
        // Height comes before width in the file. A value of 2^31 or more turns negative in the
        // cast and is caught by the check for sides below 1.
        l.height = int(bigEndian(header, 14, 4));
        l.width = int(bigEndian(header, 18, 4));
        l.depth = int(bigEndian(header, 22, 2));
        l.mode = int(bigEndian(header, 24, 2));
        const int maxSide = l.big ? kPsbMaxSide : kPsdMaxSide;
        if (l.channels < 1 || l.channels > kMaxChannels || l.width < 1 || l.height < 1) return corrupt;
        // Multiplied in 64 bits, since 300000 x 300000 overflows an int. A PSB of 20000 x 20000
        // keeps to the side limit but has 400,000,000 pixels, over the cap of 268,435,456, and is
        // refused.
        if (l.width > maxSide || l.height > maxSide || qint64(l.width) * l.height > kMaxSourcePixels)
            return DecodeFailure::tooLarge;
        const bool depthOk = l.mode == bitmap ? l.depth == 1 : (l.depth == 8 || l.depth == 16);
        const bool modeOk = l.mode == bitmap || l.mode == greyscale || l.mode == indexed || l.mode == rgb ||
                            l.mode == cmyk || l.mode == duotone;
        if (!depthOk || !modeOk) return DecodeFailure::unsupported;
        // decode() reads one row per colour channel, so a file with fewer channels than its mode
        // needs has no rows for some of them.
        if (l.channels < colourChannels()) return corrupt;

        // From here `at` walks over three sections, each led by its own length, up to the image
        // data. Each step adds the length field and the bytes it states.
        qint64 at = kHeaderBytes;
        // Colour mode data: the palette of an indexed image.
        const QByteArray modeLength = m_file.read(at, 4);
        if (modeLength.size() < 4) return corrupt;
        const qint64 modeBytes = qint64(bigEndian(modeLength, 0, 4));
        if (l.mode == indexed) {
            if (modeBytes < kPaletteBytes) return corrupt;
            l.palette = m_file.read(at + 4, kPaletteBytes);
            if (l.palette.size() < kPaletteBytes) return corrupt;
        }
        at += 4 + modeBytes;

        const QByteArray resourcesLength = m_file.read(at, 4);
        if (resourcesLength.size() < 4) return corrupt;
        const qint64 resourcesBytes = qint64(bigEndian(resourcesLength, 0, 4));
        // Returns nothing on purpose of the check here: damaged resources cost the profile, not
        // the image, because the next section is found from the stated length.
        readResources(at + 4, resourcesBytes);
        at += 4 + resourcesBytes;

        // Layer and mask information: a negative layer count says the first extra
        // channel is the transparency of the merged image.
        const int lengthBytes = l.big ? 8 : 4;
        // Reads three fields at once: the section's length, the length of the layer info inside
        // it, and the two-byte layer count. That is 10 bytes in a PSD and 18 in a PSB, where both
        // lengths take 8 bytes.
        const QByteArray layerHeader = m_file.read(at, lengthBytes * 2 + 2);
        if (layerHeader.size() < lengthBytes) return corrupt;
        const qint64 layersBytes = qint64(bigEndian(layerHeader, 0, lengthBytes));
        // An 8-byte length with its top bit set turns negative here. Holding the length to the
        // file's size also keeps the sum below from overflowing.
        if (layersBytes < 0 || layersBytes > m_file.size()) return corrupt;
        // An empty section has no layer count; the bytes at that place would already belong to the
        // image data and must not be read as one.
        if (layersBytes >= lengthBytes + 2 && layerHeader.size() == lengthBytes * 2 + 2) {
            const qint16 layerCount = qint16(bigEndian(layerHeader, lengthBytes * 2, 2));
            // Cast to 16 bits with a sign, a stored FF FF is -1 and marks transparency. It counts
            // only when a channel beyond the colours exists to hold it.
            l.mergedAlpha = layerCount < 0 && l.channels > colourChannels() && l.mode != indexed && l.mode != bitmap;
        }
        at += lengthBytes + layersBytes;
        l.imageData = at;
        if (at + 2 > m_file.size()) return corrupt;
        return std::nullopt;
    }

    // Walks the resource blocks for the colour profile and stops quietly at the first block that
    // cannot be read, keeping a profile it has already found.
    void readResources(qint64 at, qint64 length) {
        const qint64 end = at + length;
        // 12 bytes is the smallest block: signature 4, id 2, empty name 2, size 4. Each turn moves
        // at least that far, so the loop ends.
        while (at + 12 <= end) {
            const QByteArray head = m_file.read(at, 8);
            if (head.size() < 8 || !head.startsWith("8BIM")) return;
            const quint16 id = quint16(bigEndian(head, 4, 2));
            const int nameLength = quint8(head[6]);
            // A name of 3 gives 4 bytes (length byte and name, already even), a name of 4 gives 6
            // (one byte of padding), and an empty name gives 2.
            const qint64 nameBytes = (nameLength + 2) & ~1;  // length byte + name, padded to even
            const QByteArray sizeBytes = m_file.read(at + 6 + nameBytes, 4);
            if (sizeBytes.size() < 4) return;
            const qint64 size = qint64(bigEndian(sizeBytes, 0, 4));
            const qint64 data = at + 6 + nameBytes + 4;
            if (id == kIccProfileResource && size <= kMaxIccBytes) m_layout.icc = m_file.read(data, size);
            // Data is padded to an even length that the size leaves out: size 5 moves on by 6.
            at = data + ((size + 1) & ~qint64(1));
        }
    }

    // File offsets of every row of the channels we use, for either compression.
    bool rowOffsets(int usedChannels, std::vector<qint64>& offsets, std::vector<qint64>& lengths) const {
        const Layout& l = m_layout;
        const QByteArray compressionField = m_file.read(l.imageData, 2);
        if (compressionField.size() < 2) return false;
        const quint64 compression = bigEndian(compressionField, 0, 2);
        // Rounded up to whole bytes: a bitmap row 10 pixels wide takes 2 bytes, a 16-bit row of
        // that width 20.
        const qint64 rowBytes = (qint64(l.width) * l.depth + 7) / 8;
        // Channels are stored one after another, each with all its rows, so row y of channel c has
        // index c * height + y. decode() relies on the same order.
        const qint64 rows = qint64(usedChannels) * l.height;
        offsets.resize(size_t(rows));
        lengths.resize(size_t(rows));
        const qint64 start = l.imageData + 2;
        if (compression == rawData) {
            for (qint64 r = 0; r < rows; ++r) {
                offsets[size_t(r)] = start + r * rowBytes;
                lengths[size_t(r)] = rowBytes;
            }
            return true;
        }
        if (compression != rle) return false;
        const int countBytes = l.big ? 4 : 2;
        const QByteArray counts = m_file.read(start, rows * countBytes);
        if (counts.size() < rows * countBytes) return false;
        // The table has a count for every row of every channel, used or not, so the data starts
        // after all of them: with 4 channels of 100 rows in a PSD that is 4 * 100 * 2 = 800 bytes
        // past start, even when three channels are read.
        qint64 at = start + qint64(l.channels) * l.height * countBytes;
        for (qint64 r = 0; r < rows; ++r) {
            const qint64 n = qint64(bigEndian(counts, r * countBytes, countBytes));
            // Compares with what is left of the file, so a stated length cannot lead past its end.
            if (n > m_file.size() - at) return false;
            offsets[size_t(r)] = at;
            lengths[size_t(r)] = -n;  // negative: packed
            at += n;
        }
        return true;
    }

    // One row of one channel as 8-bit samples.
    bool readRow(qint64 offset, qint64 length, std::vector<uchar>& packed, std::vector<uchar>& samples) const {
        const Layout& l = m_layout;
        const qint64 rowBytes = (qint64(l.width) * l.depth + 7) / 8;
        // Both buffers belong to the caller and are reused from row to row, which saves an
        // allocation each time.
        packed.resize(size_t(rowBytes));
        if (length >= 0) {
            const QByteArray bytes = m_file.read(offset, length);
            if (bytes.size() < length) return false;
            std::memcpy(packed.data(), bytes.constData(), size_t(length));
        } else {
            // The sign is turned back into a byte count, which limits what is read; the unpacked
            // row still has to fill rowBytes exactly.
            PackedRow row(m_file, offset, -length);
            if (!unpackBits(row, packed.data(), rowBytes)) return false;
        }
        samples.resize(size_t(l.width));
        for (int x = 0; x < l.width; ++x) {
            // 16 bits become 8 with rounding: 65535 gives 255 and 32768 gives 128. In a bitmap the
            // leftmost pixel is the highest bit, so x = 10 is bit 0x20 of byte 1.
            if (l.depth == 8) samples[x] = packed[x];
            else if (l.depth == 16) samples[x] = uchar((packed[2 * x] * 256 + packed[2 * x + 1] + 128) / 257);
            else samples[x] = (packed[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;  // bitmap: 1 is black
        }
        return true;
    }

    DecodeResult<QImage> decode(QSize target, const CancelFlag& cancel) const {
        const Layout& l = m_layout;
        const int colours = colourChannels();
        // Channels beyond the colours and the merged alpha are never read.
        const int used = colours + (l.mergedAlpha ? 1 : 0);
        std::vector<qint64> offsets, lengths;
        if (!rowOffsets(used, offsets, lengths)) return DecodeFailure::corrupt;

        const int ow = target.width(), oh = target.height();
        QImage out(ow, oh, l.mergedAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        if (out.isNull()) return DecodeFailure::tooLarge;
        std::vector<int> columnOf(size_t(l.width)), columnCount(size_t(ow), 0);
        for (int x = 0; x < l.width; ++x) {
            // Maps each source column to an output column and counts how many land there: width 10
            // into 4 gives groups of 3, 2, 3 and 2. boundedSize never enlarges, so every output
            // column gets at least one and flush never divides by zero.
            columnOf[size_t(x)] = int(qint64(x) * ow / l.width);
            ++columnCount[size_t(columnOf[size_t(x)])];
        }
        // The sums need 64 bits: 2^28 pixels of 255 averaged into one add up to more than 32 bits
        // hold.
        std::vector<quint64> band(size_t(ow) * 4, 0);  // premultiplied A, R, G, B sums
        auto rows = std::vector<std::vector<uchar>>(size_t(used));
        std::vector<uchar> packed;
        int bandRow = 0, rowsInBand = 0;

        // Writes the finished output row and clears the sums for the next. Adding n / 2 rounds to
        // nearest: a sum of 500 over 3 pixels gives 167.
        auto flush = [&] {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(bandRow));
            for (int ox = 0; ox < ow; ++ox) {
                const quint64 n = quint64(columnCount[size_t(ox)]) * rowsInBand;
                const quint64* s = &band[size_t(ox) * 4];
                auto avg = [n](quint64 v) { return int((v + n / 2) / n); };
                line[ox] = qRgba(avg(s[1]), avg(s[2]), avg(s[3]), l.mergedAlpha ? avg(s[0]) : 255);
            }
            std::fill(band.begin(), band.end(), 0);
            rowsInBand = 0;
        };

        for (int y = 0; y < l.height; ++y) {
            if (y % kRowsPerCancelCheck == 0 && cancel.isCancelled()) return DecodeFailure::cancelled;
            const int oy = int(qint64(y) * oh / l.height);
            // The output is never taller than the source, so oy grows by at most 1 from row to row
            // and no output row is skipped.
            if (oy != bandRow) {
                flush();
                bandRow = oy;
            }
            for (int c = 0; c < used; ++c) {
                const size_t r = size_t(c) * size_t(l.height) + size_t(y);
                if (!readRow(offsets[r], lengths[r], packed, rows[size_t(c)])) return DecodeFailure::corrupt;
            }
            for (int x = 0; x < l.width; ++x) {
                int red, green, blue;
                const int a = l.mergedAlpha ? rows[size_t(colours)][size_t(x)] : 255;
                switch (l.mode) {
                case rgb:
                    red = rows[0][size_t(x)]; green = rows[1][size_t(x)]; blue = rows[2][size_t(x)];
                    break;
                case cmyk: {
                    // Stored inverted: 255 is no ink.
                    const int k = rows[3][size_t(x)];
                    // With 255 meaning no ink, each colour is scaled by how little black there is:
                    // 128 with k = 128 gives 64.
                    red = rows[0][size_t(x)] * k / 255;
                    green = rows[1][size_t(x)] * k / 255;
                    blue = rows[2][size_t(x)] * k / 255;
                    break;
                }
                case indexed: {
                    const int i = rows[0][size_t(x)];
                    red = quint8(l.palette[i]); green = quint8(l.palette[256 + i]); blue = quint8(l.palette[512 + i]);
                    break;
                }
                // Greyscale, duotone and bitmap have one channel, which is used for all three
                // colours; a duotone therefore comes out grey.
                default:
                    red = green = blue = rows[0][size_t(x)];
                }
                if (a > 0 && a < 255) {
                    // The merged image is blended over white; take the white back out.
                    auto unmatte = [a](int c) { return qBound(0, (c - (255 - a)) * 255 / a, 255); };
                    red = unmatte(red); green = unmatte(green); blue = unmatte(blue);
                }
                quint64* s = &band[size_t(columnOf[size_t(x)]) * 4];
                // Colours are weighted by alpha before they are summed, so transparent pixels do
                // not tint the average and no colour ends above its alpha, as the premultiplied
                // format requires.
                s[0] += quint64(a);
                s[1] += quint64(red * a / 255);
                s[2] += quint64(green * a / 255);
                s[3] += quint64(blue * a / 255);
            }
            ++rowsInBand;
        }
        // The loop flushes a band when the next one begins, so the last band has to be written
        // here.
        flush();
        return out;
    }

    Layout m_layout;
    bool m_valid = false;
    // None means that parse() found a layout it can decode.
    std::optional<DecodeFailure> m_failure;
};

}  // namespace

// The failure is read from the source while it still exists; on success ownership passes to the
// caller as the base type.
ImageSource::Opened openPsdImageSource(RegularFile file, ContentType type) {
    auto source = std::make_unique<PsdImageSource>(std::move(file), type);
    if (!source->isValid()) return source->failure();
    return std::unique_ptr<ImageSource>(std::move(source));
}

}  // namespace glimra
