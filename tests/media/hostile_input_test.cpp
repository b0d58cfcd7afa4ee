// Truncated, corrupt and hostile files fail cleanly: no crash, no hang, no
// allocation beyond the limits, and never more pixels than asked for.

#include "media/image_decoding.h"
#include "media/media_extensions.h"
#include "media/media_info.h"
#include "media/pixel_dimensions.h"
#include "media/svg_image.h"

#include "media/photo_fixtures.h"

#include <QRandomGenerator>

#include <sys/stat.h>

namespace glimra {
namespace {

using test::TempDir;

constexpr int kBound = 256;

QStringList rasterExtensions() {
    QStringList list;
    for (const QString& ext : imageExtensions())
        if (ext != QLatin1String("svg")) list << ext;
    list.sort();
    return list;
}

// Every reader the program has, on one file.
void readEverything(const QString& path) {
    const DecodedImage decoded = decodeImage(path, kBound);
    if (!decoded.isNull()) {
        EXPECT_LE(decoded.bitmap.width(), kBound);
        EXPECT_LE(decoded.bitmap.height(), kBound);
    }
    orientedPixelSize(path);
    readAnimationFacts(path);
    readDimensions(path);
}

TEST(HostileInput, EmptyAndGarbageFilesOfEveryExtensionGiveNothing) {
    TempDir dir;
    QByteArray garbage(4096, '\0');
    QRandomGenerator random(42);
    random.fillRange(reinterpret_cast<quint32*>(garbage.data()), garbage.size() / 4);
    for (const QString& ext : imageExtensions()) {
        SCOPED_TRACE(ext.toStdString());
        const QString empty = dir.write(QStringLiteral("empty.") + ext);
        const QString noise = dir.write(QStringLiteral("noise.") + ext, garbage);
        for (const QString& path : {empty, noise}) {
            EXPECT_TRUE(decodeImage(path, kBound).isNull());
            EXPECT_FALSE(orientedPixelSize(path));
            EXPECT_EQ(readAnimationFacts(path), MediaInfo{});
            EXPECT_FALSE(readDimensions(path));
        }
    }
    for (const QString& ext : videoExtensions()) {
        const QString noise = dir.write(QStringLiteral("noise.") + ext, garbage);
        EXPECT_FALSE(readDimensions(noise)) << ext.toStdString();
    }
}

TEST(HostileInput, TruncatedFilesOfEveryFormatFailOrStayWithinTheBound) {
    TempDir dir;
    const QImage picture = test::quadrantImage(300, 200);
    for (const QString& ext : rasterExtensions()) {
        SCOPED_TRACE(ext.toStdString());
        const QString whole = test::writePhoto(dir, QStringLiteral("whole-") + ext, picture, ext);
        QFile file(whole);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const qsizetype keep : {bytes.size() / 2, qsizetype(40), qsizetype(12)})
            readEverything(dir.write(QStringLiteral("cut-%1.").arg(keep) + ext, bytes.left(keep)));
    }
}

TEST(HostileInput, FifosAndFoldersNamedLikePhotosAreNeverOpened) {
    TempDir dir;
    for (const QString& ext : QStringList(imageExtensions().values()) + videoExtensions().values()) {
        SCOPED_TRACE(ext.toStdString());
        const QString fifo = dir.file(QStringLiteral("pipe.") + ext);
        ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        const QString folder = dir.mkdir(QStringLiteral("folder.") + ext);
        for (const QString& path : {fifo, folder}) {
            readEverything(path);  // a FIFO would block here if it were opened for reading
            EXPECT_TRUE(decodeImage(path, kBound).isNull());
            EXPECT_FALSE(SVGImage::pixelSize(path));
        }
    }
}

QByteArray bigEndian(quint32 value, int bytes) {
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i) out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}
QByteArray littleEndian(quint32 value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

TEST(HostileInput, HugeDeclaredDimensionsFailBeforeAnyAllocation) {
    TempDir dir;
    constexpr quint32 kHuge = 100'000;
    using W = test::TiffWriter;

    test::TiffWriter tiff;
    const quint32 ifd = tiff.addDirectory({W::longs(256, {kHuge}), W::longs(257, {kHuge}), W::shorts(258, {8, 8, 8}),
                                           W::shorts(259, {1}), W::shorts(262, {2}), W::longs(273, {8}),
                                           W::shorts(277, {3}), W::longs(278, {kHuge}),
                                           W::longs(279, {3 * kHuge * 1000})});
    const QByteArray tiffBytes = tiff.finish(ifd);

    QByteArray psb = QByteArray("8BPS") + bigEndian(2, 2) + QByteArray(6, '\0') + bigEndian(3, 2) +
                     bigEndian(kHuge, 4) + bigEndian(kHuge, 4) + bigEndian(8, 2) + bigEndian(3, 2);
    psb += bigEndian(0, 4) + bigEndian(0, 4) + QByteArray(8, '\0') + bigEndian(0, 2) + QByteArray(4096, '\x7f');
    QByteArray psd = psb;
    psd[5] = 1;  // version 1 with 30000 x 30000: within the format, beyond our limit
    psd.replace(14, 8, bigEndian(30000, 4) + bigEndian(30000, 4));

    QByteArray gif = QByteArray("GIF89a") + littleEndian(65535, 2) + littleEndian(65535, 2) + QByteArray(3, '\0');
    gif += QByteArray(",") + QByteArray(4, '\0') + littleEndian(65535, 2) + littleEndian(65535, 2) + QByteArray(1, '\0');
    gif += QByteArray("\x08\x02\x00\x00\x00;", 6);

    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += QByteArray("\xFF\xC0", 2) + bigEndian(17, 2) + QByteArray(1, 8) + bigEndian(65535, 2) +
            bigEndian(65535, 2) + QByteArray("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    jpeg += QByteArray("\xFF\xD9", 2);

    QByteArray bmp = QByteArray("BM") + littleEndian(54, 4) + QByteArray(4, '\0') + littleEndian(54, 4) +
                     littleEndian(40, 4) + littleEndian(kHuge, 4) + littleEndian(kHuge, 4) + littleEndian(1, 2) +
                     littleEndian(24, 2) + QByteArray(24, '\0');

    QByteArray webp = QByteArray("RIFF") + littleEndian(22, 4) + QByteArray("WEBPVP8X") + littleEndian(10, 4) +
                      QByteArray(4, '\0') + littleEndian(16383, 3) + littleEndian(16383, 3);

    const QImage tiny = test::quadrantImage(8, 8);
    const QByteArray raw = test::dngBytes(tiny, tiny);

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const std::vector<Case> cases{
        {"huge.png", test::pngHeaderOnly(kHuge, kHuge)},
        {"huge.tif", tiffBytes},
        {"huge.psd", psb},
        {"big.psd", psd},
        {"huge.gif", gif},
        {"huge.jpg", jpeg},
        {"huge.bmp", bmp},
        {"huge.webp", webp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QLatin1String(c.name), c.bytes);
        EXPECT_TRUE(decodeImage(path, kBound).isNull());
        EXPECT_TRUE(decodeImage(path, 0).isNull());
        readEverything(path);
    }

    // A DNG whose sensor claims 100,000 x 100,000 pixels.
    QByteArray hugeRaw = raw;
    const QByteArray width = littleEndian(quint32(tiny.width()), 4);
    qsizetype at = 0;
    while ((at = hugeRaw.indexOf(QByteArray("\x00\x01\x04\x00\x01\x00\x00\x00", 8) + width, at)) >= 0) {
        hugeRaw.replace(at + 8, 4, littleEndian(kHuge, 4));
        at += 12;
    }
    const QString rawPath = dir.write(QStringLiteral("huge.dng"), hugeRaw);
    EXPECT_TRUE(decodeImage(rawPath, 0).isNull());
    readEverything(rawPath);
}

}  // namespace
}  // namespace glimra
