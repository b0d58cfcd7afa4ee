// The step to the next photo in a folder of 24-megapixel JPEGs, in a viewer
// window of the default size: from the step to the new photo painted, once the
// window has decoded its neighbours ahead. (The program's memory is measured
// from outside by bench/window/first-photo: this process also holds the
// full-size picture it encodes its fixture from.)
// Run under Xvfb (QT_QPA_PLATFORM=xcb) to paint through a real window system;
// offscreen painting is measured otherwise.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <functional>

#include "../../support/bench_application.h"
#include "../../support/photo_like_image.h"
#include "media/image_cache.h"
#include "media/image_decoding.h"
#include "platform/decoder_processes.h"
#include "platform/worker_pools.h"
#include "model/photo_document.h"
#include "model/viewer_model.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {
namespace {

constexpr int kFileCount = 40;
constexpr int kWidth = 6000;  // 24 megapixels
constexpr int kHeight = 4000;
constexpr int kJpegQuality = 90;
constexpr int kWindowWidth = 1100;
constexpr int kWindowHeight = 760;
constexpr int kWaitMs = 30000;

// One encoded photo under many names (hard links: separate files to the viewer).
QString fixtureFolder() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/glimra-bench-step-XXXXXX"));
    static const bool made = [] {
        const QString source = dir.filePath(QStringLiteral("source.jpg.tmp"));
        photoLikeImage(kWidth, kHeight).save(source, "JPEG", kJpegQuality);
        for (int i = 0; i < kFileCount; ++i) {
            const QString name = dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
            if (::link(QFile::encodeName(source).constData(), QFile::encodeName(name).constData()) != 0) return false;
        }
        QFile::remove(source);
        return true;
    }();
    return made ? dir.path() : QString();
}

// Runs the event loop until done, waking as soon as an event arrives (a timer
// wakes it at least every few milliseconds to look at the time).
bool waitFor(const std::function<bool()>& done) {
    QTimer tick;
    tick.start(5);
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > kWaitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void BM_StepToPrefetchedNeighbour(benchmark::State& state) {
    benchApplication();
    DecoderProcesses helpers(QStringLiteral(GLIMRA_PROGRAM));
    DecoderProcesses::setShared(&helpers);
    helpers.startAhead();
    // A neighbour still decoding when the run ends must be done before its
    // helpers go (it would lock their freed state); destroyed before them.
    struct DrainFirst {
        ~DrainFirst() { drainWorkerPools(std::chrono::seconds(30)); }
    } drainFirst;
    const QString folder = fixtureFolder();
    if (folder.isEmpty()) {
        state.SkipWithError("could not make the fixture folder");
        return;
    }
    ViewerModel model;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* viewer = new ViewerView(&model, false);
    layout->addWidget(viewer);
    window.resize(kWindowWidth, kWindowHeight);
    window.show();
    ViewerView& view = *viewer;
    QString painted;
    QObject::connect(&view, &ViewerView::photoPainted, [&](const QString& url) { painted = url; });

    model.open({folder + QStringLiteral("/IMG_0000.jpg")});
    // Decoded ahead for the window's frame.
    auto neighboursReady = [&] {
        for (const QString& url : model.neighbourURLs())
            if (!model.photo()->decodedAhead(url)) return false;
        return true;
    };
    if (!waitFor([&] { return model.navigationReady() && model.files().size() == kFileCount && !painted.isEmpty(); })) {
        state.SkipWithError("the folder did not open");
        return;
    }

    for (auto _ : state) {
        if (!waitFor(neighboursReady)) {
            state.SkipWithError("the neighbours were not decoded ahead");
            return;
        }
        const QString next = model.neighbourURLs().first();
        QElapsedTimer timer;
        timer.start();
        model.step(+1);
        if (!waitFor([&] { return painted == next; })) {
            state.SkipWithError("the next photo was not painted");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_StepToPrefetchedNeighbour)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
}  // namespace glimra
