// Rename in place: the field's draft, its target and its message.

#include "model/viewer_model.h"
#include "platform/file_paths.h"

namespace glimra {

void ViewerModel::endRename() {
    setRenameDraft(std::nullopt);
    m_renameTarget.reset();
    setRenameMessage(std::nullopt);
}

bool ViewerModel::commitRename() {
    if (!m_renameDraft || !m_renameTarget || *m_renameDraft == fileNameOf(*m_renameTarget)) {
        endRename();
        return true;
    }
    // A changed name is only ever submitted by the field itself (Return, its
    // confirm button, leaving it); a move meanwhile would drop what was typed.
    return false;
}

// The current file changed while the field was open: the field now edits the
// new file's name (the field takes the new text when the counter moves).
void ViewerModel::reseedRename(const QString& url) {
    m_renameTarget = url;
    setRenameDraft(fileNameOf(url));
    setRenameMessage(std::nullopt);
    m_renameReseeds += 1;
    emit renameReseedsChanged();
}

void ViewerModel::setRenameDraft(std::optional<QString> draft) {
    assign(m_renameDraft, std::move(draft), &ViewerModel::renameDraftChanged);
}

void ViewerModel::setRenameMessage(std::optional<QString> message) {
    assign(m_renameMessage, std::move(message), &ViewerModel::renameMessageChanged);
}

}  // namespace glimra
