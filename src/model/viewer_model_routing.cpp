// Routing files opened from outside (the command line, a second launch) to
// windows, and closing the extra empty windows after launch.

#include <QPointer>
#include <QWidget>

#include "model/open_window_state.h"
#include "model/viewer_model.h"

namespace glimra {

namespace {

std::optional<QStringList>& pendingSlot() {
    static std::optional<QStringList> pending;
    return pending;
}

std::function<void()>& openWindowSlot() {
    static std::function<void()> action;
    return action;
}

// Models whose window still exists, in registry order.
QList<ViewerModel*> modelsWithWindows() {
    QList<ViewerModel*> live;
    for (ViewerModel* model : ViewerModel::registry()) {
        if (model->window()) live.append(model);
    }
    return live;
}

void bringToFront(QWidget* window) {
    if (!window) return;
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

std::optional<QStringList> ViewerModel::takePendingURLs() { return std::exchange(pendingSlot(), std::nullopt); }

bool ViewerModel::hasPendingURLs() { return pendingSlot().has_value(); }

void ViewerModel::setOpenWindowAction(std::function<void()> action) { openWindowSlot() = std::move(action); }

const std::function<void()>& ViewerModel::openWindowAction() { return openWindowSlot(); }

void ViewerModel::routeOpenedURLs(const QStringList& urls) {
    const QList<ViewerModel*> live = modelsWithWindows();
    std::vector<OpenWindowState> states;
    states.reserve(live.size());
    for (ViewerModel* model : live) states.push_back({quintptr(model), model->folder()});

    const auto target = windowShowingFolder(urls, states);
    if (!target) {
        pendingSlot() = urls;
        // Without a registered action no viewer window has opened yet in this
        // run; the first one takes the URLs when it appears.
        if (openWindowSlot()) openWindowSlot()();
        return;
    }

    ViewerModel* model = nullptr;
    for (ViewerModel* candidate : live) {
        if (quintptr(candidate) == *target) model = candidate;
    }
    if (!model) return;
    if (!model->folder()) model->setAwaitingOpen(true);
    model->setNextShowIsFromOutside(true);
    const QPointer<ViewerModel> weak(model);
    model->confirmUnsavedEdits([weak, urls] { openIfAlive(weak, urls); });
    // In front at once, also while an unsaved-edits question is open.
    bringToFront(model->window());
}

void ViewerModel::closeDuplicateWindows() {
    const QList<ViewerModel*> live = modelsWithWindows();
    if (live.isEmpty()) return;
    ViewerModel* kept = live.first();
    for (ViewerModel* model : live) {
        if (model->folder()) {
            kept = model;
            break;
        }
    }
    QList<QPointer<QWidget>> toClose;
    for (ViewerModel* model : live) {
        if (model != kept && !model->folder()) toClose.append(model->window());
    }
    for (const QPointer<QWidget>& window : toClose) {
        if (window) window->close();
    }
}

}  // namespace glimra
