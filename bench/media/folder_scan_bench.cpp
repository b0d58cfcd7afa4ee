// Listing and ordering a folder of 20,000 files.

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include "media/folder_scan.h"

namespace glimra {
namespace {

// Times listing a folder, constructing a FolderScan on it, and sorting its listing by date and by
// kind. The four benchmarks share one generated folder, made when first asked for and removed at
// exit. The two ordering ones list it ahead of their loops, so they time sortedURLs on the same
// input in each iteration.
constexpr int kFileCount = 20000;

// Made once per run: empty files with camera-like names and scattered dates.
QString fixtureFolder() {
    // dir must come before made, whose initialiser writes into it; both are static, so the files
    // are written once.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/glimra-bench-XXXXXX"));
    static const bool made = [] {
        // The fixed seed repeats the same dates in each run, spread over 100,000,000 seconds, a
        // little over three years.
        QRandomGenerator rng(42);
        for (int i = 0; i < kFileCount; ++i) {
            // File 3 becomes "IMG_3.JPG" and file 4 "photo 4.jpg", mixing prefixes and extension
            // case.
            const QString name = (i % 3 == 0 ? QStringLiteral("IMG_%1.JPG") : QStringLiteral("photo %1.jpg")).arg(i);
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.setFileTime(QDateTime::fromSecsSinceEpoch(1600000000 + rng.bounded(100000000)),
                          QFileDevice::FileModificationTime);
        }
        return true;
    }();
    Q_UNUSED(made);
    return dir.path();
}

void BM_ListFolder(benchmark::State& state) {
    const QString folder = fixtureFolder();
    for (auto _ : state) {
        ProgressSink sink;
        benchmark::DoNotOptimize(listFolderMedia(folder, sink));
    }
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

void BM_ScanFolderByName(benchmark::State& state) {
    const QString folder = fixtureFolder();
    for (auto _ : state) {
        ProgressSink sink;
        FolderScan scan({folder, {}, true}, sink, true);
        benchmark::DoNotOptimize(scan.files);
    }
}
BENCHMARK(BM_ScanFolderByName)->Unit(benchmark::kMillisecond);

void BM_OrderByDateModified(benchmark::State& state) {
    ProgressSink listingSink;
    const QStringList files = listFolderMedia(fixtureFolder(), listingSink);
    for (auto _ : state) {
        ProgressSink sink;
        const int n = int(files.size());
        // Posting progress from the callback is part of the measured time; BM_OrderByKind passes
        // no callback.
        benchmark::DoNotOptimize(
            sortedURLs(files, {SortKey::dateModified, false}, [&](int done) { postSortProgress(done, n, sink); }));
    }
}
BENCHMARK(BM_OrderByDateModified)->Unit(benchmark::kMillisecond);

void BM_OrderByKind(benchmark::State& state) {
    ProgressSink listingSink;
    const QStringList files = listFolderMedia(fixtureFolder(), listingSink);
    for (auto _ : state) benchmark::DoNotOptimize(sortedURLs(files, {SortKey::kind, true}));
}
BENCHMARK(BM_OrderByKind)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimra
