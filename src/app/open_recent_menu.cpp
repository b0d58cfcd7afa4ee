/*
 * Fills a menu from the recent folders and builds it anew whenever their state changes. The menu
 * only refers to the RecentFolders object and does not own it, so that object has to outlive the
 * menu. A click goes back to it, and a path it finds available goes on to the open callback.
 */
#include "app/open_recent_menu.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "ui/shared/symbol_icons.h"

namespace glimra {

namespace {

const QString kTitle = QStringLiteral("Open Recent");
const QString kClearTitle = QStringLiteral("Clear Menu");
const QString kFolderSymbol = QStringLiteral("folder");
constexpr qreal kFolderSymbolPointSize = 13;

QString folderName(const QString& path) {
    // cleanPath drops a trailing slash, which would leave fileName empty; the root still has no
    // name and is shown as a slash.
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.isEmpty() ? QStringLiteral("/") : name;
}

}  // namespace

QHash<QString, QString> recentMenuTitles(const QList<RecentFolder>& entries) {
    QHash<QString, int> counts;
    // Names are counted first, so that the first of two equal ones is extended too:
    // /a/Trips/Photos and /b/Work/Photos give “Photos — Trips” and “Photos — Work”. /Photos has no
    // named parent and stays plain.
    for (const RecentFolder& entry : entries) counts[folderName(entry.path)] += 1;
    QHash<QString, QString> titles;
    for (const RecentFolder& entry : entries) {
        const QString name = folderName(entry.path);
        QString title = name;
        if (counts.value(name) > 1) {
            const QString parent = QFileInfo(QFileInfo(QDir::cleanPath(entry.path)).path()).fileName();
            if (!parent.isEmpty()) title = name + QStringLiteral(" \u2014 ") + parent;
        }
        titles.insert(entry.path, title);
    }
    return titles;
}

OpenRecentMenu::OpenRecentMenu(RecentFolders& recents, std::function<void(const QString&)> open, QWidget* parent)
    : QMenu(kTitle, parent), m_recents(recents), m_open(std::move(open)) {
    setObjectName(kTitle);
    setToolTipsVisible(true);
    for (auto changed : {&RecentFolders::entriesChanged, &RecentFolders::pathsWithoutPhotosChanged,
                         &RecentFolders::unansweredChanged}) {
        // Later, not inside the signal: an answer can arrive while one of the
        // items is still being triggered.
        connect(&recents, changed, this, &OpenRecentMenu::rebuild, Qt::QueuedConnection);
    }
    rebuild();
}

void OpenRecentMenu::rebuild() {
    // Deletes the menu's own actions, so calling rebuild straight from an item's handler would
    // destroy the action being triggered.
    clear();
    const QList<RecentFolder> entries = m_recents.entries();
    const QHash<QString, QString> titles = recentMenuTitles(entries);
    for (const RecentFolder& entry : entries) {
        QAction* item = addAction(symbolIcon(kFolderSymbol, kFolderSymbolPointSize, palette().color(QPalette::Text)), titles.value(entry.path, entry.path));
        item->setToolTip(entry.path);
        item->setEnabled(!entry.missingSince && !m_recents.isWithoutPhotos(entry) &&
                         !m_recents.unanswered().contains(entry.path));
        // The entry is captured by value because the list may change before the click.
        connect(item, &QAction::triggered, this, [this, entry] {
            // Probed once more: a folder gone since the last look is not opened.
            m_recents.openIfAvailable(entry, this, [open = m_open](const QString& path) {
                if (open) open(path);
            });
        });
    }
    addSeparator();
    QAction* clearItem = addAction(kClearTitle);
    clearItem->setObjectName(QStringLiteral("clearRecent"));
    clearItem->setEnabled(!entries.isEmpty());
    connect(clearItem, &QAction::triggered, &m_recents, [recents = &m_recents] { recents->clear(); });
    // Without folders the submenu's own entry in the parent menu is disabled as well.
    menuAction()->setEnabled(!entries.isEmpty());
}

}  // namespace glimra
