/*
 * Reads a JPEG's markers up to its first scan to learn the image size, the coding mode and how
 * many coefficient blocks a decode involves. readJpegFrame steps a JpegWalk through the file and
 * passes the payload of the frame segment to parseFrame. The first start of scan then adds its
 * component count and ends the search, so no coded data is decoded.
 */
#include "platform/jpeg_frame.h"

#include "platform/byte_source.h"
#include "platform/jpeg_segments.h"
#include "platform/regular_file.h"

#include <algorithm>

namespace glimra {
namespace {

constexpr int kBlockSide = 8;
constexpr int kMaxComponents = 4;

bool isFrameMarker(quint8 code) {
    // C0 to CF are frames, but for C4 (Huffman tables), C8 (reserved) and CC
    // (arithmetic conditioning).
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

qint64 ceilDiv(qint64 a, qint64 b) { return (a + b - 1) / b; }

// The body starts after the segment's length: one byte of precision, two each for height and
// width, the component count, then three bytes per component with the sampling factors in the
// second.
std::optional<JpegFrame> parseFrame(quint8 code, const QByteArray& body) {
    constexpr int kHeadBytes = 6;
    constexpr int kComponentBytes = 3;
    if (body.size() < kHeadBytes) return std::nullopt;
    JpegFrame frame;
    frame.height = quint8(body[1]) << 8 | quint8(body[2]);
    frame.width = quint8(body[3]) << 8 | quint8(body[4]);
    frame.components = quint8(body[5]);
    if (frame.components < 1 || frame.components > kMaxComponents ||
        body.size() < kHeadBytes + frame.components * kComponentBytes)
        return std::nullopt;
    // Progressive frames: C2, C6, CA, CE; arithmetic coding: C9 and up.
    frame.progressive = (code & 0x03) == 0x02;
    frame.arithmetic = code >= 0xC9;
    int maxH = 1;
    int maxV = 1;
    for (int i = 0; i < frame.components; ++i) {
        const quint8 sampling = quint8(body[kHeadBytes + i * kComponentBytes + 1]);
        maxH = std::max(maxH, sampling >> 4);
        maxV = std::max(maxV, sampling & 0x0F);
    }
    for (int i = 0; i < frame.components; ++i) {
        const quint8 sampling = quint8(body[kHeadBytes + i * kComponentBytes + 1]);
        // A factor of 0 counts as 1, like the starting maxima, so no component vanishes and no
        // division is by zero.
        const int h = std::max(1, sampling >> 4);
        const int v = std::max(1, sampling & 0x0F);
        // For 100 x 50 at 4:2:0, luma has 13 x 7 = 91 blocks and each chroma plane, 50 x 25, has 7
        // x 4 = 28: 147 in all.
        frame.blocks += ceilDiv(ceilDiv(qint64(frame.width) * h, maxH), kBlockSide) *
                        ceilDiv(ceilDiv(qint64(frame.height) * v, maxV), kBlockSide);
    }
    return frame;
}

}  // namespace

std::optional<JpegFrame> readJpegFrame(const RegularFile& file) {
    const FileByteSource source(file);
    JpegWalk walk(source);
    std::optional<JpegFrame> frame;
    while (const auto piece = walk.next()) {
        if (piece->kind != JpegPiece::Kind::segment) {
            if (piece->marker == kJpegEndOfImage) return std::nullopt;
            continue;
        }
        if (piece->marker == kJpegStartOfScan) {
            // The first payload byte of a scan header is its number of components.
            const QByteArray count = source.read(piece->payload(), 1);
            if (!frame || count.isEmpty()) return std::nullopt;
            frame->firstScanComponents = quint8(count[0]);
            return frame;
        }
        if (isFrameMarker(piece->marker)) {
            if (frame) return std::nullopt;  // a second frame is not a JPEG we read
            frame = parseFrame(piece->marker, walk.payloadOf(*piece));
            if (!frame) return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace glimra
