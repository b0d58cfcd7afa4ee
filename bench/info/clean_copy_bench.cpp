// The cost of a clean copy of the photos a viewer meets most: a 24-megapixel
// JPEG and a 12-megapixel HEIC, each with a camera's metadata (GPS, serial
// number, owner, IPTC and XMP places, a thumbnail), written, read back and
// checked. Each run writes a copy and removes it.

#include "info/clean_copy.h"

#include "../support/photo_like_image.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace glimra {
namespace {

// Times CleanCopy::saveCopy on two photos generated once, in a temporary folder that lasts as long
// as the process. Both benchmarks hand a photo's path and a mode to cleanCopy, whose loop times
// the saving alone. The paths come from fixtures(), so the pictures are drawn, encoded and tagged
// before timing starts, and later runs reuse them.
const QStringList kCameraTags{"-q", "-q", "-overwrite_original", "-EXIF:Make=Glimra Optics", "-EXIF:Model=GX-1",
                              "-EXIF:GPSLatitude=48.8584", "-EXIF:GPSLatitudeRef=N", "-EXIF:GPSLongitude=2.2945",
                              "-EXIF:GPSLongitudeRef=E", "-EXIF:SerialNumber=SN-4242", "-EXIF:OwnerName=Jane Doe",
                              "-IPTC:City=Paris", "-XMP-photoshop:City=Paris", "-XMP-dc:Subject=tower"};

struct Fixtures {
    QTemporaryDir dir;
    QString jpeg24;
    QString heic12;

    Fixtures() {
        jpeg24 = dir.filePath(QStringLiteral("24mp.jpg"));
        photoLikeImage(6000, 4000).save(jpeg24, "JPEG", 90);
        const QString thumb = dir.filePath(QStringLiteral("thumb.jpg"));
        photoLikeImage(160, 120).save(thumb, "JPEG", 80);
        // The form -ThumbnailImage<=file makes exiftool take the tag's value from that file's
        // bytes, so the small JPEG is embedded in the large one.
        QProcess::execute(QStringLiteral("exiftool"), kCameraTags + QStringList{"-ThumbnailImage<=" + thumb, jpeg24});

        const QString twelve = dir.filePath(QStringLiteral("12mp.jpg"));
        photoLikeImage(4032, 3024).save(twelve, "JPEG", 95);
        // The tags go in before encoding: exiftool is not run on the HEIC, so metadata there can
        // only come through heif-enc from this JPEG.
        QProcess::execute(QStringLiteral("exiftool"), kCameraTags + QStringList{twelve});
        heic12 = dir.filePath(QStringLiteral("12mp.heic"));
        QProcess::execute(QStringLiteral("heif-enc"),
                          {QStringLiteral("-q"), QStringLiteral("85"), twelve, QStringLiteral("-o"), heic12});
    }
};

Fixtures& fixtures() {
    static Fixtures f;
    return f;
}

void cleanCopy(benchmark::State& state, const QString& path, CleanCopy::Mode mode) {
    // QCoreApplication refers to argc and argv for its whole life, so they are static like the
    // application itself.
    static int argc = 1;
    static char name[] = "glimra-bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    for (auto _ : state) {
        const auto saved = CleanCopy::saveCopy(path, mode);
        if (!saved) {
            state.SkipWithError(saved.error().description().toStdString().c_str());
            return;
        }
        // Deleting the copy is kept out of the time, and stops copies piling up across iterations.
        state.PauseTiming();
        QFile::remove(saved->path);
        state.ResumeTiming();
    }
}

void BM_CleanCopyJpeg24mp(benchmark::State& state) {
    cleanCopy(state, fixtures().jpeg24, CleanCopy::Mode(state.range(0)));
}
// Each argument is cast to CleanCopy::Mode, giving one result per mode.
BENCHMARK(BM_CleanCopyJpeg24mp)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CleanCopyHeic12mp(benchmark::State& state) {
    cleanCopy(state, fixtures().heic12, CleanCopy::Mode(state.range(0)));
}
BENCHMARK(BM_CleanCopyHeic12mp)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimra
