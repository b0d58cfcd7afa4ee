#include "platform/jpeg_segments.h"

namespace glimra {
namespace {

constexpr quint8 kMarkerPrefix = 0xFF;
// Coded data is searched for its end this many bytes at a time.
constexpr qint64 kScanChunk = 64 * 1024;

// Markers that stand alone, without a length: TEM, the restarts, the start of
// image, and the end of image.
bool isStandalone(quint8 marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= kJpegEndOfImage); }

bool isRestart(quint8 marker) { return marker >= 0xD0 && marker <= 0xD7; }

}  // namespace

JpegWalk::JpegWalk(const ByteSource& source) : m_source(source) {
    const QByteArray head = source.read(0, 2);
    if (head.size() < 2 || quint8(head[0]) != kMarkerPrefix || quint8(head[1]) != kJpegStartOfImage)
        m_status = Status::broken;
}

std::optional<JpegPiece> JpegWalk::stop(Status status) {
    m_status = status;
    return std::nullopt;
}

qint64 JpegWalk::endOfScanData(qint64 from) const {
    // In coded data every FF is followed by 00 (a stuffed byte) or a restart
    // marker; anything else, fill included, begins the next marker. Without
    // one, the data runs to the end.
    const qint64 size = m_source.size();
    for (qint64 at = from; at < size;) {
        // One byte of overlap, so that an FF at the end of a chunk sees its follower.
        const QByteArray chunk = m_source.read(at, kScanChunk + 1);
        for (qsizetype i = 0; i + 1 < chunk.size(); ++i) {
            if (quint8(chunk[i]) != kMarkerPrefix) continue;
            const quint8 next = quint8(chunk[i + 1]);
            if (next != 0x00 && !isRestart(next)) return at + i;
        }
        at += kScanChunk;
    }
    return size;
}

std::optional<JpegPiece> JpegWalk::next() {
    if (m_status != Status::walking) return std::nullopt;
    const qint64 size = m_source.size();
    if (m_at >= size) return stop(Status::ended);
    if (++m_pieces > kMaxJpegPieces) return stop(Status::broken);
    if (m_afterEnd) {
        const JpegPiece trailer{JpegPiece::Kind::trailer, 0, m_at, size};
        m_at = size;
        return trailer;
    }
    if (m_inScan) {
        m_inScan = false;
        const qint64 end = endOfScanData(m_at);
        if (end > m_at) {
            const JpegPiece data{JpegPiece::Kind::scanData, 0, m_at, end};
            m_at = end;
            return data;
        }
    }
    const QByteArray head = m_source.read(m_at, 4);
    if (head.size() < 2 || quint8(head[0]) != kMarkerPrefix) return stop(Status::broken);
    const quint8 marker = quint8(head[1]);
    const qint64 start = m_at;
    if (marker == kMarkerPrefix) {
        m_at += 1;
        return JpegPiece{JpegPiece::Kind::fill, marker, start, start + 1};
    }
    if (isStandalone(marker)) {
        m_at += 2;
        m_afterEnd = marker == kJpegEndOfImage;
        return JpegPiece{JpegPiece::Kind::standalone, marker, start, start + 2};
    }
    if (head.size() < 4) return stop(Status::broken);
    const qint64 length = qint64(quint8(head[2])) << 8 | quint8(head[3]);
    if (length < 2 || length > size - start - 2) return stop(Status::broken);
    m_at = start + 2 + length;
    m_inScan = marker == kJpegStartOfScan;
    return JpegPiece{JpegPiece::Kind::segment, marker, start, m_at};
}

QByteArray JpegWalk::payloadOf(const JpegPiece& piece) const {
    return piece.kind == JpegPiece::Kind::segment ? m_source.read(piece.payload(), piece.payloadSize()) : QByteArray();
}

bool walkJpeg(const ByteSource& source, const std::function<void(const JpegPiece&)>& visit) {
    JpegWalk walk(source);
    while (const auto piece = walk.next()) visit(*piece);
    return walk.status() == JpegWalk::Status::ended;
}

}  // namespace glimra
