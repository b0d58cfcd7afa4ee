#pragma once
// The File menu's Open Recent submenu over the recent folders: one item per
// folder (missing ones too, disabled, as are folders with nothing to show or no
// answer at the last probe), each with its full path as help text, then "Clear
// Menu". Choosing a folder probes it once more and opens it only when it is
// there. The items are rebuilt whenever the list or the probes' findings change.

#include <QHash>
#include <QList>
#include <QMenu>

#include <functional>

#include "media/recent_folders.h"

namespace glimra {

// Each path's menu title: the folder's name, with its parent's name after an
// em dash when another folder of the list has the same name ("Photos — Trips").
QHash<QString, QString> recentMenuTitles(const QList<RecentFolder>& entries);

class OpenRecentMenu : public QMenu {
    Q_OBJECT
public:
    // open takes the path of a folder that answered.
    OpenRecentMenu(RecentFolders& recents, std::function<void(const QString& path)> open, QWidget* parent = nullptr);

    void rebuild();

private:
    RecentFolders& m_recents;
    std::function<void(const QString&)> m_open;
};

}  // namespace glimra
