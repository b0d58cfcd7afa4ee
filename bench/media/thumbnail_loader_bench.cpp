// Filmstrip thumbnails for 1,000 distinct 12-megapixel JPEGs: through the
// thumbnail loader (four decodes at once, transparency analysed, cached), beside a
// plain one-at-a-time QImageReader scaled decode of the same files. Reports wall
// time and the peak resident memory of each pass.
//
// BM_ThumbnailsBesideTheLimit takes, in every repetition, the loader's pass and
// then the limit it is held to: each file decoded at reduced scale on the
// loader's own threads with nothing else around it. Both in the same repetition,
// so the machine's load falls on both alike; min, median and max over the
// repetitions (15 by default).

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSemaphore>

#include <algorithm>
#include <numeric>

#include "../support/bench_core_application.h"
#include "media/thumbnail_loader.h"
#include "platform/thread_priority.h"

namespace glimra {
namespace {

constexpr int kFileCount = 1000;
constexpr int kWidth = 4000;  // 12 megapixels
constexpr int kHeight = 3000;
constexpr int kJpegQuality = 88;
constexpr int kBound = ThumbnailLoader::kThumbnailBound;
constexpr int kSideBySideRepetitions = 15;

// A photo-like picture: a gradient, shapes and fine grain, different in every file.
QImage makePhoto(int seed) {
    QRandomGenerator rng(quint32(seed) * 7919u + 17u);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, kWidth, kHeight);
    gradient.setColorAt(0, QColor::fromHsv(rng.bounded(360), 120, 200));
    gradient.setColorAt(1, QColor::fromHsv(rng.bounded(360), 200, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 150; ++i) {
        painter.setBrush(QColor::fromHsv(rng.bounded(360), rng.bounded(256), rng.bounded(256), 160));
        painter.drawEllipse(rng.bounded(kWidth), rng.bounded(kHeight), 50 + rng.bounded(900), 50 + rng.bounded(700));
    }
    QImage grain(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < grain.height(); ++y)
        for (int x = 0; x < grain.width(); ++x) grain.setPixel(x, y, qRgba(0, 0, 0, rng.bounded(40)));
    painter.fillRect(image.rect(), QBrush(grain));
    return image;
}

QStringList fixtureFiles() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/glimra-bench-thumbs-XXXXXX"));
    static const QStringList files = [] {
        QList<int> indices(kFileCount);
        std::iota(indices.begin(), indices.end(), 0);
        QtConcurrent::blockingMap(indices, [](int i) {
            makePhoto(i).save(dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'))), "JPEG",
                              kJpegQuality);
        });
        QStringList list;
        for (int i = 0; i < kFileCount; ++i)
            list.append(dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'))));
        return list;
    }();
    return files;
}

// Peak resident memory, reset before each pass so the fixture's making does not count.
void resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// A memory line of /proc/self/status ("VmHWM", "VmRSS") in MiB.
double statusMiB(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = field + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

struct LoaderPass {
    int made = 0;
    int peakInFlight = 0;
};

// Every file through a fresh loader (nothing cached), all asked for at once as
// visible tiles.
LoaderPass thumbnailsThroughLoader(const QStringList& files) {
    ThumbnailLoader loader;
    QEventLoop loop;
    int answered = 0;
    LoaderPass pass;
    std::vector<ThumbnailRequest> requests;
    requests.reserve(files.size());
    for (const QString& path : files) {
        requests.push_back(loader.thumbnail(path, ThumbnailLoader::kVisiblePriority, [&](const ThumbnailLoader::Result& thumb) {
            if (thumb && std::max((*thumb)->image.width(), (*thumb)->image.height()) == kBound) ++pass.made;
            if (++answered == int(files.size())) loop.quit();
        }));
    }
    loop.exec();
    pass.peakInFlight = loader.peakInFlight();
    return pass;
}

// The limit: each file decoded at reduced scale on the loader's decode threads
// (at their priority), with no stamps, queue, analysis or hand-back around it.
int reducedScaleDecodesOnLoaderThreads(const QStringList& files) {
    QAtomicInt made = 0;
    QSemaphore done;
    for (const QString& path : files) {
        ThumbnailLoader::decodePool().start([path, &made, &done] {
            lowerToUtilityPriority();
            QImageReader reader(path);
            reader.setScaledSize(reader.size().scaled(kBound, kBound, Qt::KeepAspectRatio));
            if (!reader.read().isNull()) made.fetchAndAddRelaxed(1);
            done.release();
        });
    }
    done.acquire(int(files.size()));
    return made.loadRelaxed();
}

void BM_ThumbnailsThroughLoader(benchmark::State& state) {
    benchCoreApplication();
    const QStringList files = fixtureFiles();
    resetPeakMemory();
    state.counters["startMiB"] = statusMiB("VmRSS");
    LoaderPass pass;
    for (auto _ : state) pass = thumbnailsThroughLoader(files);
    state.counters["peakInFlight"] = pass.peakInFlight;
    state.counters["thumbnails"] = pass.made;
    state.counters["peakMiB"] = statusMiB("VmHWM");
}
BENCHMARK(BM_ThumbnailsThroughLoader)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PlainScaledReads(benchmark::State& state) {
    benchCoreApplication();
    const QStringList files = fixtureFiles();
    resetPeakMemory();
    state.counters["startMiB"] = statusMiB("VmRSS");
    int made = 0;
    for (auto _ : state) {
        made = 0;
        for (const QString& path : files) {
            QImageReader reader(path);
            reader.setScaledSize(reader.size().scaled(kBound, kBound, Qt::KeepAspectRatio));
            const QImage image = reader.read();
            if (!image.isNull()) ++made;
        }
    }
    state.counters["thumbnails"] = made;
    state.counters["peakMiB"] = statusMiB("VmHWM");
}
BENCHMARK(BM_PlainScaledReads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

double smallest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double largest(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// The reported time is the loader's pass; the counters carry both passes, their
// ratio and each pass's peak memory.
void BM_ThumbnailsBesideTheLimit(benchmark::State& state) {
    benchCoreApplication();
    const QStringList files = fixtureFiles();
    for (auto _ : state) {
        resetPeakMemory();
        QElapsedTimer clock;
        clock.start();
        const LoaderPass pass = thumbnailsThroughLoader(files);
        const double loaderMs = double(clock.nsecsElapsed()) / 1e6;
        const double loaderPeak = statusMiB("VmHWM");

        resetPeakMemory();
        clock.restart();
        const int decoded = reducedScaleDecodesOnLoaderThreads(files);
        const double limitMs = double(clock.nsecsElapsed()) / 1e6;
        const double limitPeak = statusMiB("VmHWM");

        state.SetIterationTime(loaderMs / 1e3);
        state.counters["loaderMs"] = loaderMs;
        state.counters["limitMs"] = limitMs;
        state.counters["loaderPerLimit"] = loaderMs / limitMs;
        state.counters["loaderPeakMiB"] = loaderPeak;
        state.counters["limitPeakMiB"] = limitPeak;
        state.counters["thumbnails"] = pass.made;
        state.counters["limitDecodes"] = decoded;
    }
}
BENCHMARK(BM_ThumbnailsBesideTheLimit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kSideBySideRepetitions)
    ->UseManualTime()
    ->ComputeStatistics("min", smallest)
    ->ComputeStatistics("max", largest);

}  // namespace
}  // namespace glimra
