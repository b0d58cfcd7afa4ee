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
    return currentURL() && m_markupSession && m_markupSession->hasMarksOrText();
}

namespace {

// The guard's save writes the whole photo, without a crop.
const QRectF kWholePhoto(0, 0, 1, 1);

// Asked on the window when there is one, else application-modal; without a way
// to ask, the action stops and the edits stay.
void ask(ViewerModel* model, std::function<void(bool)> continuation) {
    QPointer<ViewerModel> self(model);
    const QString name = fileNameOf(model->currentURL().value_or(QString()));
    auto answer = [self, continuation](UnsavedEditsAnswer a) {
        ViewerModel::handleUnsavedEditsResponse(a, self, continuation);
    };
    if (ModelWindow* window = model->window()) {
        window->askToSaveEdits(name, answer);
    } else if (model->services().askToSaveEdits) {
        model->services().askToSaveEdits(name, answer);
    } else {
        answer(UnsavedEditsAnswer::cancel);
    }
}

}  // namespace

void ViewerModel::askAboutUnsavedEdits(std::function<void(bool)> continuation) {
    // A caption still being typed is a mark the question's Save keeps.
    if (m_markupSession) m_markupSession->commitPendingText();
    if (!hasUnsavedEdits()) {
        continuation(true);
        return;
    }
    ask(this, std::move(continuation));
}

void ViewerModel::confirmUnsavedEdits(std::function<void()> action) {
    askAboutUnsavedEdits([action = std::move(action)](bool goOn) {
        if (goOn && action) action();
    });
}

void ViewerModel::confirmUnsavedEditsBeforeClose() {
    QPointer<ViewerModel> self(this);
    // The close then passes the window's check again and finds nothing unsaved.
    askAboutUnsavedEdits([self](bool goOn) {
        if (goOn && self && self->window()) self->window()->closeWindow();
    });
}

void ViewerModel::handleUnsavedEditsResponse(UnsavedEditsAnswer answer, const QPointer<ViewerModel>& model,
                                             const std::function<void(bool)>& continuation) {
    if (!model) {
        continuation(false);
        return;
    }
    switch (answer) {
        case UnsavedEditsAnswer::save: {
            // An earlier save still waiting is answered "not saved" rather than
            // dropped: a quit walk behind it would wait for ever.
            model->answerPendingSave(false);
            model->pendingEditSave = continuation;
            // The save flow answers once, true only when the copy was written.
            const QList<Mark> marks = model->markupSession() ? model->markupSession()->marks() : QList<Mark>();
            model->saveEdits(false, true, kWholePhoto, marks);
            break;
        }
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
