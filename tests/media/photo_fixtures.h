#pragma once
// Photo fixtures made by the tests: a quadrant picture whose orientation and
// colours can be checked after any decode, files in every format written by
// real encoders, a minimal camera DNG, and hostile headers.

#include "support/temp_dir.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

#include <array>

namespace glimra::test {

// Top left red, top right green, bottom left blue, bottom right yellow.
inline const std::array<QColor, 4> kQuadrantColours{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
                                                    QColor(255, 255, 0)};

inline QImage quadrantImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, kQuadrantColours[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)]);
    return image;
}

// The image shows the quadrant picture upright, each quadrant's centre within
// the tolerance of its colour.
inline ::testing::AssertionResult showsQuadrants(const QImage& image, int tolerance) {
    if (image.isNull()) return ::testing::AssertionFailure() << "no image";
    for (int q = 0; q < 4; ++q) {
        const int x = image.width() * (q % 2 ? 3 : 1) / 4, y = image.height() * (q / 2 ? 3 : 1) / 4;
        const QColor got = image.pixelColor(x, y), want = kQuadrantColours[size_t(q)];
        if (qAbs(got.red() - want.red()) > tolerance || qAbs(got.green() - want.green()) > tolerance ||
            qAbs(got.blue() - want.blue()) > tolerance)
            return ::testing::AssertionFailure() << "quadrant " << q << " is " << got.name().toStdString() << ", want "
                                                 << want.name().toStdString();
    }
    return ::testing::AssertionSuccess();
}

inline QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline quint32 crc32Of(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG that declares the size and ends right after its header: no pixels.
inline QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    QByteArray ihdr("IHDR");
    auto put32 = [](QByteArray& b, quint32 v) {
        char be[4];
        qToBigEndian(v, be);
        b.append(be, 4);
    };
    put32(ihdr, width);
    put32(ihdr, height);
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    QByteArray out("\x89PNG\r\n\x1A\n", 8);
    put32(out, 13);
    out += ihdr;
    put32(out, crc32Of(ihdr));
    return out;
}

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

// A camera DNG: an RGGB mosaic of `raw` (12-bit) and an 8-bit RGB preview in the
// first directory, with the given orientation.
inline QByteArray dngBytes(const QImage& raw, const QImage& preview, int orientation = 1) {
    using W = TiffWriter;
    W writer;
    QByteArray previewData;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x) {
            const QRgb p = preview.pixel(x, y);
            previewData.append(char(qRed(p))).append(char(qGreen(p))).append(char(qBlue(p)));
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
        W::shorts(259, {1}),
        W::shorts(262, {2}),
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

// Runs ImageMagick's convert; fails the test when it cannot.
inline QString convertTo(const TempDir& dir, const QString& name, const QStringList& arguments) {
    const QString out = dir.file(name);
    QByteArray log;
    const int status = runTool(QStringLiteral("convert"), QStringList(arguments) << out, &log);
    EXPECT_EQ(status, 0) << log.toStdString();
    return out;
}

inline void setExifOrientation(const QString& path, int orientation) {
    QByteArray log;
    EXPECT_EQ(runTool(QStringLiteral("exiftool"),
                      {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                       QStringLiteral("-Orientation#=%1").arg(orientation), path},
                      &log),
              0)
        << log.toStdString();
}

// ImageMagick operations that store an upright picture so that Exif orientation
// n shows it upright again (the inverse of each orientation's transform).
inline QStringList storeForOrientation(int orientation) {
    switch (orientation) {
    case 2: return {QStringLiteral("-flop")};
    case 3: return {QStringLiteral("-rotate"), QStringLiteral("180")};
    case 4: return {QStringLiteral("-flip")};
    case 5: return {QStringLiteral("-transpose")};
    case 6: return {QStringLiteral("-rotate"), QStringLiteral("-90")};
    case 7: return {QStringLiteral("-transverse")};
    case 8: return {QStringLiteral("-rotate"), QStringLiteral("90")};
    default: return {};
    }
}

// Writes the quadrant picture as a file of the extension's format, through the
// encoder a user's camera or tools would have used.
inline QString writePhoto(const TempDir& dir, const QString& name, const QImage& image, const QString& extension) {
    const QString png = dir.file(name + QStringLiteral(".source.png"));
    image.save(png);
    const QString path = dir.file(name + QLatin1Char('.') + extension);
    const QString ext = extension.toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) {
        image.save(path, "JPEG", 95);
    } else if (ext == QLatin1String("png") || ext == QLatin1String("bmp") || ext == QLatin1String("tif") ||
               ext == QLatin1String("tiff") || ext == QLatin1String("webp")) {
        image.save(path, ext == QLatin1String("tif") ? "TIFF" : ext.toLatin1().constData(), 95);
    } else if (ext == QLatin1String("gif") || ext == QLatin1String("psd")) {
        convertTo(dir, name + QLatin1Char('.') + extension, {png});
    } else if (ext == QLatin1String("heic") || ext == QLatin1String("heif")) {
        QByteArray log;
        EXPECT_EQ(runTool(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("95"), png,
                                                            QStringLiteral("-o"), path}, &log),
                  0)
            << log.toStdString();
    } else {
        // Every raw extension: a DNG inside, which LibRaw reads by its content.
        dir.write(name + QLatin1Char('.') + extension, dngBytes(image, image));
    }
    return path;
}

}  // namespace glimra::test
