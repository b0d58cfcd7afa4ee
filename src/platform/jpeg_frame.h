#pragma once
// What a JPEG's frame header and first scan say about the memory and the bytes a
// decode needs, read before any decoder sees the file. A multi-scan JPEG
// (progressive, or baseline with one component per scan) makes libjpeg keep
// every coefficient of the whole stored image, whatever scale is asked for: a
// kilobyte that declares 60,000 x 60,000 would take gigabytes.

#include <QtGlobal>

#include <optional>

namespace glimra {

class RegularFile;

struct JpegFrame {
    int width = 0;
    int height = 0;
    bool progressive = false;
    bool arithmetic = false;
    // Components of the frame, and those interleaved in its first scan.
    int components = 0;
    int firstScanComponents = 0;
    // 8 x 8 blocks the coefficients of the whole image fill, all components.
    qint64 blocks = 0;

    // The decoder buffers the whole image's coefficients (2 bytes each).
    bool isMultiScan() const { return progressive || firstScanComponents < components; }
    qint64 coefficientBytes() const { return blocks * 64 * 2; }
    // The fewest bytes a whole image can take. Huffman coding spends at least one
    // bit on each block's first coefficient. Arithmetic coding can code a block
    // of flat colour in a sliver of a bit and drops the zeros that end its data,
    // so it has no strict floor: its floor is one byte for every 4,096 blocks,
    // which a one-colour picture of up to about 18 megapixels (4:4:4; 36 at
    // 4:2:0) still passes, while a kilobyte that declares 13,000 x 13,000 does not.
    qint64 minimumBytes() const { return blocks / (arithmetic ? kArithmeticBlocksPerByte : kHuffmanBlocksPerByte); }

    static constexpr qint64 kHuffmanBlocksPerByte = 8;
    static constexpr qint64 kArithmeticBlocksPerByte = 4096;
};

// The frame of a JPEG file, with its first scan; none when the file has no
// readable frame header before its first scan.
std::optional<JpegFrame> readJpegFrame(const RegularFile& file);

}  // namespace glimra
