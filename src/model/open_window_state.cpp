#include "model/open_window_state.h"

#include "platform/file_paths.h"

namespace glimra {

std::optional<quintptr> windowShowingFolder(const QStringList& urls, const std::vector<OpenWindowState>& states) {
    if (urls.isEmpty()) return std::nullopt;
    const QString first = standardizedPath(urls.first());
    const QString folder = isDirectory(first) ? first : parentPath(first);
    for (const OpenWindowState& state : states) {
        if (state.folder && standardizedPath(*state.folder) == folder) return state.id;
    }
    for (const OpenWindowState& state : states) {
        if (!state.folder) return state.id;
    }
    return std::nullopt;
}

}  // namespace glimra
