// Typing into the folder search field of a 20,000-file folder: every keystroke
// filters the whole list in the model, assigns the new list and position, and
// the filmstrip compares, refreshes and repaints its live tiles; the field
// updates its result count. Thumbnails answer at once with a small picture, so
// what is measured is the main thread's work per keystroke.

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

#include "../../support/bench_application.h"
#include "../../support/strip_fixtures.h"
#include "media/thumbnail_loader.h"
#include "model/viewer_model.h"
#include "ui/viewer/filmstrip.h"
#include "ui/viewer/folder_search_field.h"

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

constexpr int kStripWidth = 1084;
// What the user types, one key at a time, then takes back with Backspace.
const QString kQuery = QStringLiteral("img_1234");

void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// One keystroke per iteration: the query typed letter by letter, then erased.
void BM_SearchKeystroke(benchmark::State& state) {
    benchApplication();
    const int count = int(state.range(0));
    ModelServices services;
    services.fileAvailability = [](const QString&) { return FileAvailability::available; };
    auto model = std::make_unique<ViewerModel>(services);
    ViewerModelTestAccess::setList(*model, files(count), count / 2);
    ThumbnailLoader loader(instantThumbnails());
    Appearance appearance(AppearanceTraits{false, false, false, true});
    auto strip = std::make_unique<Filmstrip>(model.get(), loader, &appearance);
    strip->resize(kStripWidth, int(filmstrip::kStripHeight));
    strip->refresh();
    strip->show();
    auto field = std::make_unique<FolderSearchField>(model.get(), nullptr);
    field->resize(240, FolderSearchField::kHeight);
    field->show();
    settle();
    QImage frame(strip->size(), QImage::Format_ARGB32_Premultiplied);

    int typed = 0;
    bool erasing = false;
    qint64 shown = 0;
    for (auto _ : state) {
        if (!erasing) {
            field->insert(kQuery.at(typed));
            if (++typed == kQuery.size()) erasing = true;
        } else {
            field->backspace();
            if (--typed == 0) erasing = false;
        }
        strip->refresh();
        frame.fill(Qt::transparent);
        strip->render(&frame);
        QCoreApplication::processEvents();
        shown += model->files().size();
    }
    state.counters["listedPerKey"] = benchmark::Counter(double(shown), benchmark::Counter::kAvgIterations);
    field.reset();
    strip.reset();
    settle();
}
BENCHMARK(BM_SearchKeystroke)->Arg(200)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimra
