#pragma once
// Animated GIFs written byte by byte, for the cases no tool makes on purpose:
// zero and huge delays, a hundred thousand frames, a cut last frame, frames
// outside the logical screen. Each frame fills the picture (or the area given)
// with one colour of a four-colour palette. The picture data
// sends the table-clear code before every pixel, which keeps LZW codes at three
// bits: valid for every decoder, and simple.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

namespace glimra::test {

struct GifFrame {
    int delayHundredths = 10;
    int colour = 0;  // index into the palette
    // Where the frame lies; empty: the whole picture (the logical screen).
    QRect area;
};

inline QByteArray makeGif(QSize size, const QList<QColor>& palette, const QList<GifFrame>& frames,
                          std::optional<int> loopRepeats = 0) {
    QByteArray out("GIF89a");
    const auto le16 = [&out](int v) {
        out.append(char(v & 0xFF));
        out.append(char((v >> 8) & 0xFF));
    };
    le16(size.width());
    le16(size.height());
    out.append(char(0x80 | 0x01));  // global table of 4 colours
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 4; ++i) {
        const QColor c = palette.value(i, Qt::black);
        out.append(char(c.red()));
        out.append(char(c.green()));
        out.append(char(c.blue()));
    }
    if (loopRepeats) {
        out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        le16(*loopRepeats);
        out.append(char(0));
    }
    for (const GifFrame& frame : frames) {
        const QRect area = frame.area.isEmpty() ? QRect(QPoint(0, 0), size) : frame.area;
        const int pixels = area.width() * area.height();
        out.append("\x21\xF9\x04\x00", 4);  // graphic control: no disposal, no transparency
        le16(frame.delayHundredths);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        le16(area.x());
        le16(area.y());
        le16(area.width());
        le16(area.height());
        out.append(char(0));
        out.append(char(2));  // LZW minimum code size
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        const auto code = [&](int value) {
            bits |= quint32(value) << count;
            count += 3;
            while (count >= 8) {
                data.append(char(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        for (int i = 0; i < pixels; ++i) {
            code(4);  // clear
            code(frame.colour);
        }
        code(5);  // end of information
        if (count > 0) data.append(char(bits & 0xFF));
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

}  // namespace glimra::test
