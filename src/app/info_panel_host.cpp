#include "app/info_panel_host.h"

#include <QPointer>

#include "app/help_links.h"
#include "info/views/photo_info_panel.h"
#include "model/viewer_model.h"
#include "platform/announcer.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {

namespace {

const QString kInfoKeyText = QStringLiteral("Ctrl+I");
const QString kCopiedText = QStringLiteral("Copied");
const QString kCopiedSymbol = QStringLiteral("checkmark.circle.fill");
constexpr double kCopiedSeconds = 2;

// The feedback of a value copied from the panel; dropped, like every success
// toast, in a slideshow or full screen.
void showCopiedToast(ViewerModel& model) {
    announce(kCopiedText);
    model.showToast(kCopiedText, kCopiedSymbol);
    model.scheduleToastDismissal(kCopiedSeconds);
}

}  // namespace

PhotoInfoPanel* installInfoPanel(ViewerView* view) {
    QPointer<ViewerModel> model = view->model();
    QPointer<ViewerView> host = view;
    PhotoInfoPanel::Actions actions;
    actions.availability = [model](CleanCopy::Mode mode) {
        return model ? model->cleanCopyAvailability(mode) : CleanCopy::availability(std::nullopt, mode, std::nullopt);
    };
    actions.save = [model](CleanCopy::Mode mode) {
        if (!model || !model->canRun(Command::saveCleanCopy)) return;
        if (const std::optional<QString> current = model->currentURL()) model->runCleanCopy(*current, mode);
    };
    actions.canRun = [model](Command command) { return model && model->commandState(command).enabled; };
    actions.close = [host] {
        if (host) host->closeInfoPanel();
    };
    actions.copied = [model] {
        if (model) showCopiedToast(*model);
    };
    // As the Help and About links: a desktop without a browser says so.
    actions.openUrl = [host](const QUrl& url) { openLink(url, host); };
    auto* panel = new PhotoInfoPanel(model->photoInfo(), std::move(actions));
    panel->setAppearance(view->appearance());
    panel->setCloseShortcutText(kInfoKeyText);
    // What can be saved changes with the file even when the store keeps its
    // facts, and once the file's format has been read.
    QObject::connect(model, &ViewerModel::cleanCopyAvailabilityChanged, panel, &PhotoInfoPanel::refresh);
    QObject::connect(model, &ViewerModel::commandStatesChanged, panel, &PhotoInfoPanel::refreshCommands);
    view->setInfoPanel(panel);
    return panel;
}

}  // namespace glimra
