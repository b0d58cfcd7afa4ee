#pragma once
// Photos and videos with known metadata, made by real tools (exiftool,
// ImageMagick, heif-enc, ffmpeg) in a test's temporary folder.

#include "support/exif_fixture.h"
#include "support/qt_printers.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace glimra::test {

inline bool haveMetadataTools() {
    return haveTool(QStringLiteral("exiftool")) && haveTool(QStringLiteral("heif-enc")) &&
           haveTool(QStringLiteral("convert")) && haveTool(QStringLiteral("ffmpeg"));
}

#define GLIMRA_REQUIRE_METADATA_TOOLS()                                                 \
    if (!::glimra::test::haveMetadataTools())                                           \
    GTEST_SKIP() << "exiftool, ImageMagick, heif-enc and ffmpeg make these fixtures"

// Writes tags into the file in place; true on success.
inline bool exiftool(const QString& file, const QStringList& tags) {
    QStringList args{QStringLiteral("-q"), QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                     QStringLiteral("-m")};
    args += tags;
    args << file;
    QByteArray output;
    const int status = runTool(QStringLiteral("exiftool"), args, &output);
    if (status != 0) ADD_FAILURE() << "exiftool failed: " << output.toStdString();
    return status == 0;
}

// Writes each file's tags, all in one run of exiftool (it starts slowly).
inline bool exiftoolEach(const QList<std::pair<QString, QStringList>>& jobs) {
    QStringList args;
    for (const auto& [file, tags] : jobs) {
        if (!args.isEmpty()) args << QStringLiteral("-execute");
        args << QStringLiteral("-q") << QStringLiteral("-q") << QStringLiteral("-overwrite_original")
             << QStringLiteral("-m") << tags << file;
    }
    QByteArray output;
    const int status = runTool(QStringLiteral("exiftool"), args, &output);
    if (status != 0) ADD_FAILURE() << "exiftool failed: " << output.toStdString();
    return status == 0;
}

// Everything a camera and a photo library write: camera and exposure, dates,
// GPS with altitude and direction, owner and serial numbers, rights, IPTC and
// XMP places and keywords, and an Exif thumbnail.
inline QStringList cameraTags(const TempDir& dir) {
    const QString thumb = dir.write(QStringLiteral("thumb-source.jpg"), tinyThumbnail());
    return {"-EXIF:Make=Glimra Optics",
            "-EXIF:Model=GX-1",
            "-EXIF:LensModel=GX 24-70mm",
            "-EXIF:FocalLength=35",
            "-EXIF:FocalLengthIn35mmFormat=56",
            "-EXIF:FNumber=2.8",
            "-EXIF:ExposureTime=1/250",
            "-EXIF:ISO=400",
            "-EXIF:ExposureCompensation=-0.33",
            "-EXIF:Flash#=25",
            "-EXIF:MeteringMode#=5",
            "-EXIF:WhiteBalance#=1",
            "-EXIF:DateTimeOriginal=2024:01:02 14:05:33",
            "-EXIF:OffsetTimeOriginal=+02:00",
            "-EXIF:GPSLatitude=48.8584",
            "-EXIF:GPSLatitudeRef=N",
            "-EXIF:GPSLongitude=2.2945",
            "-EXIF:GPSLongitudeRef=E",
            "-EXIF:GPSAltitude=35",
            "-EXIF:GPSAltitudeRef#=0",
            "-EXIF:GPSImgDirection=270",
            "-EXIF:GPSImgDirectionRef=M",
            "-EXIF:SerialNumber=SN-4242",
            "-EXIF:OwnerName=Jane Doe",
            "-EXIF:Artist=Jane Doe",
            "-EXIF:Copyright=(c) Jane Doe",
            "-EXIF:Software=Glimra Test 1.0",
            "-IPTC:City=Paris",
            "-IPTC:By-line=Jane Doe",
            "-IPTC:Keywords=tower",
            "-XMP-photoshop:City=Paris",
            "-XMP-dc:Subject=tower",
            QStringLiteral("-ThumbnailImage<=") + thumb};
}

inline QString cameraJpeg(const TempDir& dir, const QString& name = QStringLiteral("camera.jpg")) {
    const QString path = dir.write(name, plainJpeg(64, 48));
    exiftool(path, cameraTags(dir));
    return path;
}

// A HEIC made from the camera JPEG (heif-enc carries its Exif and XMP over),
// with a thumbnail item when asked.
inline QString cameraHeic(const TempDir& dir, bool withThumbnail, const QString& name = QStringLiteral("camera.heic")) {
    const QString jpeg = cameraJpeg(dir, name + QStringLiteral(".source.jpg"));
    const QString heic = dir.file(name);
    QStringList args{QStringLiteral("-q"), QStringLiteral("60"), jpeg, QStringLiteral("-o"), heic};
    if (withThumbnail) args << QStringLiteral("-t") << QStringLiteral("32");
    QByteArray output;
    if (runTool(QStringLiteral("heif-enc"), args, &output) != 0) ADD_FAILURE() << output.toStdString();
    return heic;
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace glimra::test
