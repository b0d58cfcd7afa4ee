/*
 * Matches opened paths to windows by folder, comparing standardized paths so that different
 * spellings of one folder agree.
 */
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
    // A second pass, so that a window already showing the folder wins even when an empty one comes
    // before it in the list.
    for (const OpenWindowState& state : states) {
        if (!state.folder) return state.id;
    }
    return std::nullopt;
}

OpenedFolders groupByFolder(const QStringList& urls) {
    OpenedFolders opened;
    QStringList folders;
    for (const QString& url : urls) {
        const QString path = standardizedPath(url);
        if (!pathExists(path)) {
            opened.missing.append(path);
            continue;
        }
        const QString folder = isDirectory(path) ? path : parentPath(path);
        // folders and opened.groups grow together, so an index in one fits the other. Given
        // /a/1.jpg, /b and /a, the groups are [/a/1.jpg, /a] and [/b]; a repeated path is added
        // once.
        const qsizetype at = folders.indexOf(folder);
        if (at >= 0) {
            if (!opened.groups[at].contains(path)) opened.groups[at].append(path);
            continue;
        }
        folders.append(folder);
        opened.groups.append(QStringList{path});
    }
    return opened;
}

}  // namespace glimra
