/*
 * Encodes each frame to a PNG in memory, walks its chunks for the header and picture data, and
 * writes those into one output behind a frame control chunk. Other chunks are dropped, palettes
 * included, so frames need a pixel format that Qt saves without one.
 */
#pragma once
// Animated PNGs assembled from PNGs that Qt encodes: the first frame's picture
// data stays as it is, the others become frame data chunks. No tool at hand
// writes APNG reliably (ffmpeg's writer drops the last frame).

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>

#include "support/png_crc.h"

namespace glimra::test {

// A frame shows for numerator / denominator seconds, so the defaults give 1/10 s.
struct ApngFrame {
    QImage image;  // all frames of one size
    quint16 delayNumerator = 1;
    quint16 delayDenominator = 10;
};

// Zero plays means looping forever.
inline QByteArray makeApng(const QList<ApngFrame>& frames, quint32 plays) {
    const auto be32 = [](QByteArray& out, quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.append(char((v >> shift) & 0xFF));
    };
    const auto be16 = [](QByteArray& out, quint16 v) {
        out.append(char(v >> 8));
        out.append(char(v & 0xFF));
    };
    QByteArray out("\x89PNG\r\n\x1A\n", 8);
    // The length counts the data alone, while the CRC covers type and data together.
    const auto chunk = [&](const char* type, const QByteArray& data) {
        be32(out, quint32(data.size()));
        const QByteArray typed = QByteArray(type, 4) + data;
        out.append(typed);
        be32(out, pngCrc(typed));
    };
    // One counter serves both fcTL and fdAT chunks, in file order. Two frames with one data chunk
    // each give fcTL 0, fcTL 1, fdAT 2; IDAT carries no number.
    quint32 sequence = 0;
    for (qsizetype f = 0; f < frames.size(); ++f) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        frames[f].image.save(&buffer, "PNG");
        // Walk the encoded chunks.
        QList<QByteArray> pictureData;
        QByteArray header;
        // Starts past the 8-byte signature. Each step is the data length plus 12: length, type and
        // CRC, four bytes each.
        for (qsizetype at = 8; at + 8 <= png.size();) {
            const quint32 length = quint32(quint8(png[at])) << 24 | quint32(quint8(png[at + 1])) << 16 |
                                   quint32(quint8(png[at + 2])) << 8 | quint8(png[at + 3]);
            const QByteArray type = png.mid(at + 4, 4);
            const QByteArray data = png.mid(at + 8, length);
            if (type == "IHDR") header = data;
            if (type == "IDAT") pictureData.append(data);
            at += 12 + length;
        }
        // The first frame's header stands for all, so every frame must encode to the same size,
        // depth and colour type. acTL has to precede the first IDAT.
        if (f == 0) {
            chunk("IHDR", header);
            QByteArray control;
            be32(control, quint32(frames.size()));
            be32(control, plays);
            chunk("acTL", control);
        }
        QByteArray frameControl;
        be32(frameControl, sequence++);
        be32(frameControl, quint32(frames[f].image.width()));
        be32(frameControl, quint32(frames[f].image.height()));
        // Both offsets are zero because each frame covers the whole canvas.
        be32(frameControl, 0);
        be32(frameControl, 0);
        be16(frameControl, frames[f].delayNumerator);
        be16(frameControl, frames[f].delayDenominator);
        frameControl.append(char(0));  // no disposal
        frameControl.append(char(0));  // replace
        chunk("fcTL", frameControl);
        for (const QByteArray& data : pictureData) {
            if (f == 0) {
                chunk("IDAT", data);
            } else {
                QByteArray frameData;
                be32(frameData, sequence++);
                chunk("fdAT", frameData + data);
            }
        }
    }
    chunk("IEND", {});
    return out;
}

}  // namespace glimra::test
