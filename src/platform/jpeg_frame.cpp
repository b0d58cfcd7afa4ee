#include "platform/jpeg_frame.h"

#include "platform/regular_file.h"

#include <algorithm>

namespace glimra {
namespace {

// Segments read before giving up: real files reach their first scan in a few.
constexpr int kMaxSegments = 10000;
constexpr int kBlockSide = 8;
constexpr int kMaxComponents = 4;

constexpr quint8 kStartOfScan = 0xDA;
constexpr quint8 kEndOfImage = 0xD9;

bool isFrameMarker(quint8 code) {
    // C0 to CF are frames, but for C4 (Huffman tables), C8 (reserved) and CC
    // (arithmetic conditioning).
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Markers that stand alone, without a length.
bool isStandalone(quint8 code) { return code == 0x01 || (code >= 0xD0 && code <= 0xD8); }

qint64 ceilDiv(qint64 a, qint64 b) { return (a + b - 1) / b; }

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
        const int h = std::max(1, sampling >> 4);
        const int v = std::max(1, sampling & 0x0F);
        frame.blocks += ceilDiv(ceilDiv(qint64(frame.width) * h, maxH), kBlockSide) *
                        ceilDiv(ceilDiv(qint64(frame.height) * v, maxV), kBlockSide);
    }
    return frame;
}

}  // namespace

std::optional<JpegFrame> readJpegFrame(const RegularFile& file) {
    if (file.read(0, 2) != QByteArray("\xFF\xD8", 2)) return std::nullopt;
    std::optional<JpegFrame> frame;
    qint64 at = 2;
    for (int i = 0; i < kMaxSegments; ++i) {
        const QByteArray marker = file.read(at, 4);
        if (marker.size() < 2 || quint8(marker[0]) != 0xFF) return std::nullopt;
        const quint8 code = quint8(marker[1]);
        if (code == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (isStandalone(code)) {
            at += 2;
            continue;
        }
        if (code == kEndOfImage || marker.size() < 4) return std::nullopt;
        const int length = quint8(marker[2]) << 8 | quint8(marker[3]);
        if (length < 2) return std::nullopt;
        if (code == kStartOfScan) {
            const QByteArray count = file.read(at + 4, 1);
            if (!frame || count.isEmpty()) return std::nullopt;
            frame->firstScanComponents = quint8(count[0]);
            return frame;
        }
        if (isFrameMarker(code)) {
            if (frame) return std::nullopt;  // a second frame is not a JPEG we read
            frame = parseFrame(code, file.read(at + 4, length - 2));
            if (!frame) return std::nullopt;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace glimra
