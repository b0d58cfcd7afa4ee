#pragma once
// The one walk over a JPEG's markers that every reader and writer of JPEG
// structure goes through (the frame check, the Exif, ICC and XMP readers, the
// clean copy's rewrite). It says where each piece lies and leaves what a piece
// means to its caller. Every length is checked against the data before the
// walk moves on, and the walk stops after kMaxJpegPieces pieces.

#include "platform/byte_source.h"

#include <functional>
#include <optional>

namespace glimra {

// Real files have a few dozen pieces, progressive ones some more.
inline constexpr int kMaxJpegPieces = 100000;

inline constexpr quint8 kJpegStartOfImage = 0xD8;
inline constexpr quint8 kJpegEndOfImage = 0xD9;
inline constexpr quint8 kJpegStartOfScan = 0xDA;
// Application segments: APP0 to APP15.
inline constexpr quint8 kJpegApp0 = 0xE0;
inline constexpr quint8 kJpegApp1 = 0xE1;
inline constexpr quint8 kJpegApp2 = 0xE2;
inline constexpr quint8 kJpegApp13 = 0xED;
inline constexpr quint8 kJpegApp14 = 0xEE;
inline constexpr quint8 kJpegApp15 = 0xEF;

// What an application segment's payload opens with, by what it holds.
inline constexpr QByteArrayView kJpegExifSignature("Exif\0\0", 6);
inline constexpr QByteArrayView kJpegXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);
inline constexpr QByteArrayView kJpegIccSignature("ICC_PROFILE\0", 12);
inline constexpr QByteArrayView kJpegPhotoshopSignature("Photoshop 3.0\0", 14);
inline constexpr QByteArrayView kJpegMultiPictureSignature("MPF\0", 4);

// One piece of a JPEG after its start-of-image marker, in the order of the file.
struct JpegPiece {
    enum class Kind {
        segment,     // FF, marker, a two-byte length that counts itself, the payload
        standalone,  // FF and a marker without a length: restarts, TEM, start or end of image
        fill,        // one FF byte before a marker
        scanData,    // the coded data after a start of scan, up to the next marker
        trailer,     // what follows the end-of-image marker
    };
    Kind kind = Kind::segment;
    quint8 marker = 0;  // 0 for scan data and the trailer
    qint64 start = 0;   // in the source
    qint64 end = 0;     // past the last byte

    qint64 payload() const { return start + 4; }
    qint64 payloadSize() const { return end - payload(); }
    bool is(Kind k, quint8 m) const { return kind == k && marker == m; }
};

// Walks the pieces one call at a time. The walk ends cleanly when the data
// ends where a piece could start; it breaks when the data does not begin with
// a start-of-image marker, when a byte that is not a marker stands where one
// must, when a segment's length is below 2 or runs past the data, and after
// kMaxJpegPieces pieces.
class JpegWalk {
public:
    enum class Status { walking, ended, broken };

    // The source must outlive the walk.
    explicit JpegWalk(const ByteSource& source);
    // The next piece; none once the walk has ended or broken.
    std::optional<JpegPiece> next();
    Status status() const { return m_status; }
    // The segment's payload, read from the source.
    QByteArray payloadOf(const JpegPiece& piece) const;

private:
    std::optional<JpegPiece> stop(Status status);
    qint64 endOfScanData(qint64 from) const;

    const ByteSource& m_source;
    qint64 m_at = 2;
    int m_pieces = 0;
    bool m_inScan = false;
    bool m_afterEnd = false;
    Status m_status = Status::walking;
};

// Visits every piece; true when the walk ended cleanly.
bool walkJpeg(const ByteSource& source, const std::function<void(const JpegPiece&)>& visit);

}  // namespace glimra
