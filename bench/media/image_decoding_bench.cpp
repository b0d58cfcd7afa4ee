// Decode costs of the photos a viewer meets most: a 24-megapixel JPEG at the
// window bound, at the filmstrip bound and in full, a 12-megapixel HEIC, a
// 12-megapixel PNG in colour and with a palette at the filmstrip bound, and a
// camera raw through its embedded preview and through a half-size development.

#include "media/image_decoding.h"

// Header-only fixture writers shared with the tests and the other benchmarks.
#include "../../tests/media/dng_fixture.h"
#include "../support/photo_like_image.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace glimra {
namespace {

struct Fixtures {
    QTemporaryDir dir;
    QString jpeg24;
    QString heic12;
    QString png12;
    QString palettePng12;
    QString raw24;

    Fixtures() {
        jpeg24 = dir.filePath(QStringLiteral("24mp.jpg"));
        photoLikeImage(6000, 4000).save(jpeg24, "JPEG", 90);

        const QImage twelve = photoLikeImage(4032, 3024);
        png12 = dir.filePath(QStringLiteral("12mp.png"));
        twelve.save(png12);
        heic12 = dir.filePath(QStringLiteral("12mp.heic"));
        QProcess::execute(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("85"), png12,
                                                      QStringLiteral("-o"), heic12});
        palettePng12 = dir.filePath(QStringLiteral("12mp-palette.png"));
        twelve.convertToFormat(QImage::Format_Indexed8).save(palettePng12);

        // A 24-megapixel sensor with a 1616 x 1080 JPEG preview, like many cameras.
        raw24 = dir.filePath(QStringLiteral("24mp.nef"));
        QFile file(raw24);
        if (file.open(QIODevice::WriteOnly))
            file.write(test::dngBytes(photoLikeImage(6000, 4000), photoLikeImage(1616, 1080), 1, true));
    }
};

Fixtures& fixtures() {
    static Fixtures f;
    return f;
}

void decode(benchmark::State& state, const QString& path, int maxPixel) {
    for (auto _ : state) {
        const DecodedImage decoded = decodeImage(path, maxPixel);
        if (decoded.isNull()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(decoded.bitmap.constBits());
    }
}

void BM_Jpeg24mpAt2560(benchmark::State& state) { decode(state, fixtures().jpeg24, 2560); }
void BM_Jpeg24mpAt128(benchmark::State& state) { decode(state, fixtures().jpeg24, 128); }
void BM_Jpeg24mpFull(benchmark::State& state) { decode(state, fixtures().jpeg24, 0); }
void BM_Heic12mpAt2560(benchmark::State& state) { decode(state, fixtures().heic12, 2560); }
void BM_Heic12mpAt128(benchmark::State& state) { decode(state, fixtures().heic12, 128); }
void BM_Png12mpAt128(benchmark::State& state) { decode(state, fixtures().png12, 128); }
void BM_PalettePng12mpAt128(benchmark::State& state) { decode(state, fixtures().palettePng12, 128); }
void BM_RawPreviewAt1024(benchmark::State& state) { decode(state, fixtures().raw24, 1024); }
void BM_RawHalfSizeAt2560(benchmark::State& state) { decode(state, fixtures().raw24, 2560); }

BENCHMARK(BM_Jpeg24mpAt2560)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg24mpAt128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg24mpFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Heic12mpAt2560)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Heic12mpAt128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png12mpAt128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PalettePng12mpAt128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPreviewAt1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawHalfSizeAt2560)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimra
