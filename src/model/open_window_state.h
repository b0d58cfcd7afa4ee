#pragma once
// Which live window shows which folder, for routing files opened from outside.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace glimra {

struct OpenWindowState {
    quintptr id = 0;  // the identity of a live viewer model
    std::optional<QString> folder;
    friend bool operator==(const OpenWindowState&, const OpenWindowState&) = default;
};

// The first window showing the URLs' folder (the first URL when it is a folder,
// else its parent), else the first window showing nothing, else none.
std::optional<quintptr> windowShowingFolder(const QStringList& urls, const std::vector<OpenWindowState>& states);

// Paths opened together, one window's worth per folder.
struct OpenedFolders {
    // By folder (a folder named by itself; a file with the others of its
    // folder), in the order each folder is first named, the paths in the order
    // given.
    QList<QStringList> groups;
    // Named paths that do not exist, in the order given: they open nothing.
    QStringList missing;
};
OpenedFolders groupByFolder(const QStringList& urls);

}  // namespace glimra
