#pragma once
// Photo fixtures made by the tests: a quadrant picture whose orientation and
// colours can be checked after any decode, files in every format written by
// real encoders, a minimal camera DNG, and hostile headers.

#include "media/dng_fixture.h"
#include "support/png_crc.h"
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
    put32(out, pngCrc(ihdr));
    return out;
}

// One PNG chunk: length, type, data and its check sum.
inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray out;
    char be[4];
    qToBigEndian(quint32(data.size()), be);
    out.append(be, 4);
    out += type + data;
    qToBigEndian(pngCrc(type + data), be);
    out.append(be, 4);
    return out;
}

// A whole PNG that declares the size but holds no pixel data: its header, an
// empty data chunk and its end.
inline QByteArray pngDeclaring(quint32 width, quint32 height) {
    return pngHeaderOnly(width, height) + pngChunk("IDAT", {}) + pngChunk("IEND", {});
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
