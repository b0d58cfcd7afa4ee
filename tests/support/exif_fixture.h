#pragma once
// Hand-built Exif (TIFF) blocks and the JPEGs that carry them, laid out exactly
// as a test asks: byte order, directory order, where the thumbnail and the
// maker note sit, broken counts and offsets. Real encoders only make the
// common layouts; the rare ones are what the readers must survive.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QtEndian>

#include <functional>
#include <optional>

namespace glimra::test {

inline constexpr quint16 kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kUndefined = 7,
                         kSRational = 10;

struct TiffEntry {
    quint16 tag = 0;
    quint16 type = kLong;
    quint32 count = 1;
    // Value bytes in the block's byte order (see TiffWriter helpers); for a
    // sub-directory pointer, leave empty and set `directory`.
    QByteArray data;
    int directory = -1;      // index into TiffLayout::directories the entry points at
    bool dataAtEnd = false;  // out-of-line data placed after everything else
    std::optional<quint32> rawValue;  // written as the value field as is (bad offsets)
};

struct TiffDirectory {
    QList<TiffEntry> entries;
    bool thumbnailDirectory = false;  // IFD1: linked from IFD0, holds 513/514 pointing at `thumbnail`
};

struct TiffLayout {
    bool bigEndian = false;
    QByteArray byteOrderMark;  // "II"/"MM" by default; set to test a mixed mark
    // Placed in this order; directories[0] is IFD0.
    QList<TiffDirectory> directories;
    QByteArray thumbnail;  // placed right after the thumbnail directory's values
    std::optional<quint32> thumbnailLength;  // overrides the true length
};

class TiffWriter {
public:
    explicit TiffWriter(bool bigEndian) : m_bigEndian(bigEndian) {}
    QByteArray u16(quint32 v) const {
        char b[2];
        m_bigEndian ? qToBigEndian(quint16(v), b) : qToLittleEndian(quint16(v), b);
        return QByteArray(b, 2);
    }
    QByteArray u32(quint32 v) const {
        char b[4];
        m_bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        return QByteArray(b, 4);
    }
    QByteArray rational(quint32 n, quint32 d) const { return u32(n) + u32(d); }
    static QByteArray ascii(const char* text) { return QByteArray(text) + '\0'; }

private:
    bool m_bigEndian;
};

inline qint64 tiffTypeSize(quint16 type) {
    static const qint64 sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type < 13 ? sizes[type] : 0;
}

// Entry helpers for the common tags.
inline TiffEntry asciiEntry(quint16 tag, const char* text) {
    const QByteArray data = TiffWriter::ascii(text);
    return {tag, kAscii, quint32(data.size()), data};
}
inline TiffEntry shortEntry(const TiffWriter& w, quint16 tag, quint32 value) { return {tag, kShort, 1, w.u16(value)}; }
inline TiffEntry longEntry(const TiffWriter& w, quint16 tag, quint32 value) { return {tag, kLong, 1, w.u32(value)}; }
inline TiffEntry rationalEntry(const TiffWriter& w, quint16 tag, quint32 n, quint32 d) {
    return {tag, kRational, 1, w.rational(n, d)};
}
inline TiffEntry pointerEntry(quint16 tag, int directory) { return {tag, kLong, 1, {}, directory}; }

// The TIFF block: header, then each directory followed by its out-of-line
// values, the thumbnail after the thumbnail directory, and last the values
// marked dataAtEnd.
inline QByteArray buildTiff(const TiffLayout& layout) {
    const TiffWriter w(layout.bigEndian);
    const int n = int(layout.directories.size());
    QList<quint32> dirOffset(n), thumbOffset(1, 0);
    QList<QList<quint32>> dataOffset(n);
    auto valueSize = [](const TiffEntry& e) { return qint64(e.count) * tiffTypeSize(e.type); };
    // Pass 1: positions.
    quint32 pos = 8;
    QList<std::pair<int, int>> atEnd;
    for (int d = 0; d < n; ++d) {
        const TiffDirectory& dir = layout.directories[d];
        dirOffset[d] = pos;
        pos += 2 + 12 * quint32(dir.entries.size()) + 4;
        dataOffset[d].resize(dir.entries.size());
        for (int k = 0; k < dir.entries.size(); ++k) {
            const TiffEntry& e = dir.entries[k];
            if (e.directory >= 0 || valueSize(e) < 5 || e.rawValue) continue;
            if (e.dataAtEnd) {
                atEnd.append({d, k});
                continue;
            }
            dataOffset[d][k] = pos;
            pos += quint32(e.data.size() + (e.data.size() & 1));
        }
        if (dir.thumbnailDirectory) {
            thumbOffset[0] = pos;
            pos += quint32(layout.thumbnail.size());
        }
    }
    for (const auto& [d, k] : atEnd) {
        dataOffset[d][k] = pos;
        pos += quint32(layout.directories[d].entries[k].data.size());
    }
    // Pass 2: bytes.
    QByteArray out = layout.byteOrderMark.isEmpty() ? QByteArray(layout.bigEndian ? "MM" : "II")
                                                    : layout.byteOrderMark;
    out += w.u16(42) + w.u32(n ? dirOffset[0] : 0);
    int thumbDir = -1;
    for (int d = 0; d < n; ++d)
        if (layout.directories[d].thumbnailDirectory) thumbDir = d;
    QByteArray tail;
    for (int d = 0; d < n; ++d) {
        const TiffDirectory& dir = layout.directories[d];
        out += w.u16(quint32(dir.entries.size()));
        QByteArray values;
        for (int k = 0; k < dir.entries.size(); ++k) {
            TiffEntry e = dir.entries[k];
            if (dir.thumbnailDirectory && e.tag == 513 && !e.rawValue && e.data.isEmpty())
                e.data = e.type == kShort ? w.u16(thumbOffset[0]) : w.u32(thumbOffset[0]);
            if (dir.thumbnailDirectory && e.tag == 514 && !e.rawValue && e.data.isEmpty()) {
                const quint32 len = layout.thumbnailLength.value_or(quint32(layout.thumbnail.size()));
                e.data = e.type == kShort ? w.u16(len) : w.u32(len);
            }
            out += w.u16(e.tag) + w.u16(e.type) + w.u32(e.count);
            if (e.rawValue) {
                out += w.u32(*e.rawValue);
            } else if (e.directory >= 0) {
                out += w.u32(dirOffset[e.directory]);
            } else if (valueSize(e) >= 5) {
                out += w.u32(dataOffset[d][k]);
                if (e.dataAtEnd) tail += e.data;
                else values += e.data + QByteArray(e.data.size() & 1, '\0');
            } else {
                out += e.data.leftJustified(4, '\0', true);
            }
        }
        const bool linksThumb = d == 0 && thumbDir >= 0;
        out += w.u32(linksThumb ? dirOffset[thumbDir] : 0);
        out += values;
        if (dir.thumbnailDirectory) out += layout.thumbnail;
    }
    return out + tail;
}

// A small real JPEG (decodable), as Qt writes it: SOI, APP0, tables, frame, scan, EOI.
inline QByteArray plainJpeg(int width = 32, int height = 24, QColor colour = QColor(200, 80, 40)) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    for (int y = 0; y < height; ++y) image.setPixelColor(y % width, y, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

inline QByteArray jpegSegment(quint8 marker, const QByteArray& payload) {
    QByteArray s;
    s += char(0xFF);
    s += char(marker);
    const quint32 length = quint32(payload.size() + 2);
    s += char(length >> 8);
    s += char(length & 0xFF);
    return s + payload;
}

inline QByteArray exifSegment(const QByteArray& tiff) {
    return jpegSegment(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

// The JPEG with the segments inserted right after its start marker.
inline QByteArray withSegments(const QByteArray& jpeg, const QByteArray& segments) {
    return jpeg.left(2) + segments + jpeg.mid(2);
}

// The smallest JPEG the thumbnail directory can point at.
inline QByteArray tinyThumbnail() { return plainJpeg(8, 8, Qt::green); }

// A camera-like Exif block: IFD0 with make and model, the Exif directory with an
// exposure and a serial number, a GPS directory, then IFD1 and its thumbnail
// at the end.
inline TiffLayout cameraLayout(bool bigEndian) {
    const TiffWriter w(bigEndian);
    TiffLayout layout;
    layout.bigEndian = bigEndian;
    TiffDirectory ifd0;
    ifd0.entries = {asciiEntry(0x010F, "Glimra Camera Co"), asciiEntry(0x0110, "Model Nine"),
                    shortEntry(w, 0x0112, 1), pointerEntry(0x8769, 1), pointerEntry(0x8825, 2)};
    TiffDirectory exif;
    exif.entries = {rationalEntry(w, 0x829A, 1, 250), asciiEntry(0x9003, "2024:01:02 14:05:33"),
                    asciiEntry(0xA431, "SN-0042-XYZ")};
    TiffDirectory gps;
    gps.entries = {asciiEntry(0x0001, "N"), {0x0002, kRational, 3, w.rational(51, 1) + w.rational(30, 1) +
                                                                       w.rational(0, 1)}};
    TiffDirectory ifd1;
    ifd1.thumbnailDirectory = true;
    ifd1.entries = {shortEntry(w, 0x0103, 6), {513, kLong, 1}, {514, kLong, 1}};
    layout.directories = {ifd0, exif, gps, ifd1};
    layout.thumbnail = tinyThumbnail();
    return layout;
}

}  // namespace glimra::test
