#include "info/png_metadata_rewrite.h"

#include <QList>

#include <zlib.h>

#include <optional>

namespace glimra {
namespace {

const QByteArray kSignature("\x89PNG\r\n\x1A\n", 8);
constexpr qsizetype kChunkOverhead = 12;  // length, type, check sum
constexpr quint32 kMaxChunkLength = 0x7FFFFFFFu;
constexpr int kMaxChunks = 1 << 20;

// What the picture is made of, and how to show it: colour, gamma, profile,
// significant bits, background, pixel size, HDR colour and animation frames.
const QList<QByteArray> kPictureChunks{"IHDR", "PLTE", "tRNS", "IDAT", "IEND", "gAMA", "cHRM", "sRGB",
                                       "iCCP", "sBIT", "bKGD", "pHYs", "cICP", "mDCv", "cLLi", "acTL",
                                       "fcTL", "fdAT"};
const QByteArray kExifChunk("eXIf");
constexpr quint16 kOrientationTag = 0x0112;

struct Chunk {
    QByteArray type;
    qsizetype start = 0;  // of its length field
    qsizetype size = 0;   // the whole chunk, overhead included
};

quint32 bigEndian32(QByteArrayView bytes, qsizetype at) {
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 |
           quint32(quint8(bytes[at + 2])) << 8 | quint32(quint8(bytes[at + 3]));
}

void appendBigEndian(QByteArray& out, quint32 value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.append(char((value >> shift) & 0xFF));
}

quint32 checkSum(QByteArrayView typeAndData) {
    return quint32(::crc32(::crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(typeAndData.data()),
                           uInt(typeAndData.size())));
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Every chunk from the header to the end chunk, each checked; none when the
// file is not a whole, well-formed PNG.
std::optional<QList<Chunk>> chunksOf(QByteArrayView png) {
    if (!png.startsWith(kSignature)) return std::nullopt;
    QList<Chunk> chunks;
    qsizetype at = kSignature.size();
    for (int i = 0; i < kMaxChunks && at + kChunkOverhead <= png.size(); ++i) {
        const quint32 length = bigEndian32(png, at);
        if (length > kMaxChunkLength || qsizetype(length) > png.size() - at - kChunkOverhead) return std::nullopt;
        const QByteArrayView type = png.sliced(at + 4, 4);
        for (const char c : type)
            if (!isLetter(c)) return std::nullopt;
        if (checkSum(png.sliced(at + 4, 4 + qsizetype(length))) != bigEndian32(png, at + 8 + qsizetype(length)))
            return std::nullopt;
        if (chunks.isEmpty() && type != "IHDR") return std::nullopt;
        chunks.append({type.toByteArray(), at, kChunkOverhead + qsizetype(length)});
        at += kChunkOverhead + qsizetype(length);
        if (type == "IEND") return chunks;
    }
    return std::nullopt;
}

bool isCritical(const QByteArray& type) { return type[0] >= 'A' && type[0] <= 'Z'; }

// A chunk with its length and check sum.
QByteArray chunk(const QByteArray& type, const QByteArray& data) {
    QByteArray out;
    appendBigEndian(out, quint32(data.size()), 4);
    out += type + data;
    appendBigEndian(out, checkSum(type + data), 4);
    return out;
}

// A big-endian TIFF structure with one directory holding one entry: the orientation.
QByteArray orientationExif(int orientation) {
    constexpr quint16 kShortType = 3;
    constexpr quint32 kFirstDirectory = 8;
    QByteArray tiff("MM\0\x2A", 4);
    appendBigEndian(tiff, kFirstDirectory, 4);
    appendBigEndian(tiff, 1, 2);
    appendBigEndian(tiff, kOrientationTag, 2);
    appendBigEndian(tiff, kShortType, 2);
    appendBigEndian(tiff, 1, 4);
    appendBigEndian(tiff, quint32(orientation), 2);
    appendBigEndian(tiff, 0, 2);  // the rest of the value field
    appendBigEndian(tiff, 0, 4);  // no further directory
    return tiff;
}

}  // namespace

PngCleaning cleanPngMetadata(QByteArrayView png, int orientation) {
    const auto chunks = chunksOf(png);
    if (!chunks) return {};
    PngCleaning cleaning{PngCleaning::Outcome::cleaned, QByteArray(kSignature)};
    QByteArray& out = cleaning.bytes;
    for (const Chunk& c : *chunks) {
        if (kPictureChunks.contains(c.type)) {
            out += png.sliced(c.start, c.size);
            // Right after the header: before any image data, as readers expect.
            if (c.type == "IHDR" && orientation >= 2 && orientation <= 8)
                out += chunk(kExifChunk, orientationExif(orientation));
        } else if (isCritical(c.type)) {
            return {PngCleaning::Outcome::unsupported, {}};
        }
    }
    return cleaning;
}

QByteArray pngPictureChunks(QByteArrayView png) {
    const auto chunks = chunksOf(png);
    if (!chunks) return {};
    QByteArray picture;
    for (const Chunk& c : *chunks)
        if (kPictureChunks.contains(c.type)) picture += png.sliced(c.start, c.size);
    return picture;
}

QStringList pngChunkFindings(QByteArrayView png) {
    const auto chunks = chunksOf(png);
    if (!chunks) return {QStringLiteral("a PNG structure that cannot be followed")};
    QStringList findings;
    for (const Chunk& c : *chunks)
        if (!kPictureChunks.contains(c.type) && c.type != kExifChunk)
            findings << QStringLiteral("PNG chunk ") + QString::fromLatin1(c.type);
    if (chunks->last().start + chunks->last().size != png.size()) findings << QStringLiteral("data after the end");
    return findings;
}

}  // namespace glimra
