#pragma once
// A minimal camera DNG written by the tests and benchmarks: TIFF structure with a
// preview in the first directory and a 12-bit RGGB mosaic in a sub-directory.
// Header-only and free of test-framework code so that benchmarks can use it.

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QtEndian>

namespace glimra::test {

// A little-endian TIFF writer for the DNG fixture.
class TiffWriter {
public:
    struct Entry {
        quint16 tag;
        quint16 type;  // 1 byte, 2 ascii, 3 short, 4 long, 5 rational, 10 srational
        quint32 count;
        QByteArray data;  // count values, little endian
    };
    static Entry shorts(quint16 tag, std::initializer_list<quint16> values) {
        QByteArray d;
        for (quint16 v : values) d.append(char(v & 0xFF)).append(char(v >> 8));
        return {tag, 3, quint32(values.size()), d};
    }
    static Entry longs(quint16 tag, std::initializer_list<quint32> values) {
        QByteArray d;
        for (quint32 v : values) {
            char le[4];
            qToLittleEndian(v, le);
            d.append(le, 4);
        }
        return {tag, 4, quint32(values.size()), d};
    }
    static Entry bytes(quint16 tag, QByteArray values) { return {tag, 1, quint32(values.size()), values}; }
    static Entry ascii(quint16 tag, QByteArray text) {
        text.append('\0');
        return {tag, 2, quint32(text.size()), text};
    }
    static Entry rationals(quint16 tag, quint16 type, std::initializer_list<std::pair<qint32, qint32>> values) {
        QByteArray d;
        for (auto [n, dd] : values) {
            char le[8];
            qToLittleEndian(n, le);
            qToLittleEndian(dd, le + 4);
            d.append(le, 8);
        }
        return {tag, type, quint32(values.size()), d};
    }

    // Appends raw bytes (strip data) and gives their offset.
    quint32 addData(const QByteArray& data) {
        align();
        const quint32 at = quint32(m_out.size());
        m_out += data;
        return at;
    }
    // Writes a directory; gives its offset. Entries must be sorted by tag.
    quint32 addDirectory(QList<Entry> entries, quint32 next = 0) {
        for (Entry& e : entries)
            if (e.data.size() > 4) e.data = offsetBytes(addData(e.data));
        align();
        const quint32 at = quint32(m_out.size());
        append16(quint16(entries.size()));
        for (const Entry& e : entries) {
            append16(e.tag);
            append16(e.type);
            append32(e.count);
            QByteArray value = e.data;
            value.resize(4, '\0');
            m_out += value;
        }
        append32(next);
        return at;
    }
    QByteArray finish(quint32 firstDirectory) {
        char le[4];
        qToLittleEndian(firstDirectory, le);
        m_out.replace(4, 4, QByteArray(le, 4));
        return m_out;
    }

private:
    static QByteArray offsetBytes(quint32 offset) {
        char le[4];
        qToLittleEndian(offset, le);
        return QByteArray(le, 4);
    }
    void align() {
        if (m_out.size() & 1) m_out.append('\0');
    }
    void append16(quint16 v) { m_out.append(char(v & 0xFF)).append(char(v >> 8)); }
    void append32(quint32 v) { m_out += offsetBytes(v); }
    QByteArray m_out = QByteArray("II*\0\0\0\0\0", 8);
};

// A camera DNG: an RGGB mosaic of `raw` (12-bit) and a preview in the first
// directory (8-bit RGB, or JPEG as cameras write it), with the given orientation.
inline QByteArray dngBytes(const QImage& raw, const QImage& preview, int orientation = 1, bool jpegPreview = false) {
    using W = TiffWriter;
    W writer;
    QByteArray previewData;
    if (jpegPreview) {
        QBuffer buffer(&previewData);
        buffer.open(QIODevice::WriteOnly);
        preview.save(&buffer, "JPEG", 90);
    } else {
        for (int y = 0; y < preview.height(); ++y)
            for (int x = 0; x < preview.width(); ++x) {
                const QRgb p = preview.pixel(x, y);
                previewData.append(char(qRed(p))).append(char(qGreen(p))).append(char(qBlue(p)));
            }
    }
    constexpr quint16 kWhite = 4095;
    QByteArray mosaic;
    for (int y = 0; y < raw.height(); ++y)
        for (int x = 0; x < raw.width(); ++x) {
            const QRgb p = raw.pixel(x, y);
            const int site = (y % 2) * 2 + (x % 2);  // 0 R, 1 G, 2 G, 3 B
            const int value = site == 0 ? qRed(p) : site == 3 ? qBlue(p) : qGreen(p);
            const quint16 sample = quint16(value * kWhite / 255);
            mosaic.append(char(sample & 0xFF)).append(char(sample >> 8));
        }
    const quint32 previewAt = writer.addData(previewData);
    const quint32 mosaicAt = writer.addData(mosaic);
    const quint32 rawIfd = writer.addDirectory({
        W::longs(254, {0}),
        W::longs(256, {quint32(raw.width())}),
        W::longs(257, {quint32(raw.height())}),
        W::shorts(258, {16}),
        W::shorts(259, {1}),
        W::shorts(262, {32803}),
        W::longs(273, {mosaicAt}),
        W::shorts(277, {1}),
        W::longs(278, {quint32(raw.height())}),
        W::longs(279, {quint32(mosaic.size())}),
        W::shorts(284, {1}),
        W::shorts(33421, {2, 2}),
        W::bytes(33422, QByteArray("\x00\x01\x01\x02", 4)),
        W::longs(50714, {0}),
        W::longs(50717, {kWhite}),
    });
    const quint32 first = writer.addDirectory({
        W::longs(254, {1}),
        W::longs(256, {quint32(preview.width())}),
        W::longs(257, {quint32(preview.height())}),
        W::shorts(258, {8, 8, 8}),
        W::shorts(259, {quint16(jpegPreview ? 7 : 1)}),
        W::shorts(262, {quint16(jpegPreview ? 6 : 2)}),
        W::ascii(271, "Glimra"),
        W::ascii(272, "Fixture"),
        W::longs(273, {previewAt}),
        W::shorts(274, {quint16(orientation)}),
        W::shorts(277, {3}),
        W::longs(278, {quint32(preview.height())}),
        W::longs(279, {quint32(previewData.size())}),
        W::shorts(284, {1}),
        W::longs(330, {rawIfd}),
        W::bytes(50706, QByteArray("\x01\x04\x00\x00", 4)),
        W::ascii(50708, "Glimra Fixture"),
        W::rationals(50721, 10, {{1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}}),
        W::rationals(50728, 5, {{1, 1}, {1, 1}, {1, 1}}),
        W::shorts(50778, {21}),
    });
    return writer.finish(first);
}

}  // namespace glimra::test
