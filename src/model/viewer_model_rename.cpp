// Rename in place, as the rest of the model sees it; the field's state is the
// rename part (model/rename_state.h).

#include "model/viewer_model.h"

namespace glimra {

void ViewerModel::endRename() { m_rename->end(); }

bool ViewerModel::commitRename() {
    if (m_rename->draftUnchanged()) {
        m_rename->end();
        return true;
    }
    // A changed name is only ever submitted by the field itself (Return, its
    // confirm button, leaving it); a move meanwhile would drop what was typed.
    return false;
}

}  // namespace glimra
