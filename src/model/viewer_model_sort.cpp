// The sort command, and the one re-sort that every change of order or insertion
// into the list goes through: a duplicate, a file back from the Bin, a saved
// copy and a renamed file all land at their sorted place this way.

#include "media/folder_scan.h"
#include "media/folder_sort_memory.h"
#include "model/viewer_model.h"

namespace glimra {

bool ViewerModel::canSort() const { return currentURL().has_value() && listState() == ListState::complete; }

void ViewerModel::setSortOrder(SortOrder order) {
    if (order == sortOrder()) return;
    // While a folder is still being listed, its list has no final order to change.
    if (listState() != ListState::complete) return;
    if (folder() && m_services.rememberSortOrder) m_services.rememberSortOrder(*folder(), order);
    m_list->setSortOrder(order);
}

}  // namespace glimra
