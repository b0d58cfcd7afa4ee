// Position and search.

#include "model/viewer_model.h"

namespace glimra {

// Runs on every assignment of the position; the open and the rescan set
// quietIndexChange around their own assignments to keep it silent.
void ViewerModel::currentItemChanged() {}

void ViewerModel::setSearchText(const QString& text) {
    assign(m_searchText, text, &ViewerModel::searchTextChanged);
}

}  // namespace glimra
