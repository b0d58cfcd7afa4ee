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
    // The fewest bytes a whole Huffman-coded image can take: at least one bit
    // for each block's first coefficient. Arithmetic coding has no such floor.
    qint64 minimumBytes() const { return arithmetic ? 0 : blocks / 8; }
};

// The frame of a JPEG file, with its first scan; none when the file has no
// readable frame header before its first scan.
std::optional<JpegFrame> readJpegFrame(const RegularFile& file);

}  // namespace glimra
