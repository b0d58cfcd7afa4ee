// The filmstrip's cost per frame in a short folder and a folder of 20,000 files:
// a smooth scroll step (offset, live tiles, requests) with the repaint of a
// window-wide strip, a fling that passes a dozen new tiles every frame, and a
// new order of the whole list. Thumbnails come from a loader whose decodes
// answer at once with a 128-pixel picture, so what is measured is the strip's
// own work on the main thread.

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "../../support/bench_application.h"
#include "../../support/strip_fixtures.h"
#include "media/thumbnail_loader.h"
#include "model/viewer_model.h"
#include "ui/viewer/filmstrip.h"

namespace glimra {

// The model's list is set here as its opening would set it.
struct ViewerModelTestAccess {
    static void setList(ViewerModel& model, const QStringList& files, int index) {
        model.m_quietIndexChange = true;
        model.m_list->reset(model.folder(), files, index, model.sortOrder());
        model.m_quietIndexChange = false;
    }
};

namespace {

using bench::instantThumbnails;
QStringList files(int count) { return bench::stripFiles(count); }

constexpr int kStripWidth = 1084;  // a default window less the bar's inset
constexpr double kScrollStep = 7;  // a frame of a smooth trackpad scroll

struct Fixture {
    explicit Fixture(int count) {
        benchApplication();
        ModelServices services;
        services.fileAvailability = [](const QString&) { return FileAvailability::available; };
        model = std::make_unique<ViewerModel>(services);
        urls = files(count);
        ViewerModelTestAccess::setList(*model, urls, count / 2);
        loader = std::make_unique<ThumbnailLoader>(instantThumbnails());
        appearance = std::make_unique<Appearance>(AppearanceTraits{false, false, false, true});
        strip = std::make_unique<Filmstrip>(model.get(), *loader, appearance.get());
        strip->resize(kStripWidth, int(filmstrip::kStripHeight));
        strip->refresh();
        strip->show();
        settle();
        frame = QImage(strip->size(), QImage::Format_ARGB32_Premultiplied);
    }
    ~Fixture() {
        strip.reset();
        settle();
    }

    // Lets stamps, decodes and answers come back.
    void settle() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    void paint() {
        frame.fill(Qt::transparent);
        strip->render(&frame);
    }

    std::unique_ptr<ViewerModel> model;
    QStringList urls;
    std::unique_ptr<ThumbnailLoader> loader;
    std::unique_ptr<Appearance> appearance;
    std::unique_ptr<Filmstrip> strip;
    QImage frame;
};

// One frame of a slow scroll back and forth over the middle of the folder.
void BM_FilmstripScrollFrame(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    const double middle = f.strip->scrollOffset();
    double direction = 1;
    for (auto _ : state) {
        double next = f.strip->scrollOffset() + direction * kScrollStep;
        if (std::abs(next - middle) > 300) direction = -direction;
        f.strip->scrollTo(next);
        f.paint();
        QCoreApplication::processEvents();
    }
    state.counters["liveTiles"] = f.strip->liveRange().size();
}
BENCHMARK(BM_FilmstripScrollFrame)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

// A fling: every frame a dozen tiles leave, a dozen arrive with their requests.
void BM_FilmstripFlingFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    Fixture f(count);
    const double step = 12 * filmstrip::kPitch;
    const double end = filmstrip::maxOffset(count, kStripWidth);
    for (auto _ : state) {
        double next = f.strip->scrollOffset() + step;
        if (next >= end) next = 0;
        f.strip->scrollTo(next);
        f.paint();
        QCoreApplication::processEvents();
    }
    state.counters["liveTiles"] = f.strip->liveRange().size();
}
BENCHMARK(BM_FilmstripFlingFrame)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The whole list in a new order, the current file kept: the strip compares the
// list once and refreshes its live tiles.
void BM_FilmstripNewOrder(benchmark::State& state) {
    const int count = int(state.range(0));
    Fixture f(count);
    QStringList reversed = f.urls;
    std::reverse(reversed.begin(), reversed.end());
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        ViewerModelTestAccess::setList(*f.model, flip ? reversed : f.urls, count / 2);
        f.strip->refresh();
        f.paint();
    }
}
BENCHMARK(BM_FilmstripNewOrder)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glimra
