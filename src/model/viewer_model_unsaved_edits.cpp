// Rotation, flip and marks live only in the model until they are saved. Before
// the model would lose them (opening something else, closing the window) it asks
// Save, Don't Save or Cancel, and the asked-for action goes on only after a
// positive answer.

#include "model/viewer_model.h"
#include "platform/file_paths.h"

namespace glimra {

bool ViewerModel::hasUnsavedEdits() const {
    if (!currentURL()) return false;
    return m_rotation != 0 || m_flipped || hasUnsavedMarkup();
}

bool ViewerModel::hasUnsavedMarkup() const {
    return currentURL() && m_markupSession && m_markupSession->hasMarks();
}

namespace {

void ask(ViewerModel* model, std::function<void(bool)> continuation) {
    QPointer<ViewerModel> self(model);
    const QString name = fileNameOf(model->currentURL().value_or(QString()));
    auto answer = [self, continuation](UnsavedEditsAnswer a) {
        ViewerModel::handleUnsavedEditsResponse(a, self, continuation);
    };
    if (!model->services().askToSaveEdits) {
        answer(UnsavedEditsAnswer::cancel);
        return;
    }
    model->services().askToSaveEdits(model->window(), name, answer);
}

}  // namespace

void ViewerModel::confirmUnsavedEdits(std::function<void()> action) {
    auto continuation = [action = std::move(action)](bool goOn) {
        if (goOn && action) action();
    };
    if (!hasUnsavedEdits()) {
        continuation(true);
        return;
    }
    ask(this, continuation);
}

void ViewerModel::confirmUnsavedEditsBeforeClose(QWidget* window) {
    QPointer<QWidget> target(window);
    // The close then passes the guard again and finds nothing unsaved.
    auto continuation = [target](bool goOn) {
        if (goOn && target) target->close();
    };
    if (!hasUnsavedEdits()) {
        continuation(true);
        return;
    }
    ask(this, continuation);
}

QList<ViewerModel*> ViewerModel::modelsWithUnsavedEdits() {
    QList<ViewerModel*> models;
    for (ViewerModel* model : registry()) {
        if (model->window() && model->hasUnsavedEdits()) models.append(model);
    }
    return models;
}

void ViewerModel::confirmUnsavedEditsBeforeQuit(QList<QPointer<ViewerModel>> models, std::function<void(bool)> done) {
    if (models.isEmpty()) {
        done(true);
        return;
    }
    const QPointer<ViewerModel> model = models.takeFirst();
    if (!model) {
        done(false);
        return;
    }
    auto next = [rest = std::move(models), done](bool goOn) {
        if (!goOn) {
            done(false);
            return;
        }
        confirmUnsavedEditsBeforeQuit(rest, done);
    };
    if (!model->hasUnsavedEdits()) {
        next(true);
        return;
    }
    ask(model, next);
}

void ViewerModel::handleUnsavedEditsResponse(UnsavedEditsAnswer answer, const QPointer<ViewerModel>& model,
                                             const std::function<void(bool)>& continuation) {
    if (!model) {
        continuation(false);
        return;
    }
    switch (answer) {
        case UnsavedEditsAnswer::save:
            // The save flow answers the continuation once, true only when the
            // copy was written. No save flow is linked yet, so nothing is saved
            // and the action stops with the edits kept.
            model->pendingEditSave = continuation;
            if (auto pending = std::exchange(model->pendingEditSave, nullptr)) pending(false);
            break;
        case UnsavedEditsAnswer::dontSave:
            model->setMarkupSession(nullptr);
            model->requestFit();
            model->setRotation(0);
            model->setFlipped(false);
            continuation(true);
            break;
        case UnsavedEditsAnswer::cancel:
            continuation(false);
            break;
    }
}

}  // namespace glimra
