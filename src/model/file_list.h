#pragma once
// The window's list of files and its position: every listed file of the open
// folder (allFiles), the part of it the search text lets through (files), the
// current position in files, the copies pinned behind their originals, the sort
// order and how far the listing arrived. It owns that state and publishes each
// change; its operations on the list are pure and need no window. What a change
// of position sets off (the media load, the prefetch) is the model's business.
// Main thread only.

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "media/folder_scan.h"
#include "media/sort_order.h"

namespace glimra {

class FileList : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList files READ files NOTIFY filesChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(std::optional<QString> emptyFolderName READ emptyFolderName NOTIFY emptyFolderNameChanged)
    Q_PROPERTY(glimra::SortOrder sortOrder READ sortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(glimra::FileList::ListState listState READ listState NOTIFY listStateChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)

public:
    // How far the list of an opening arrived. complete is also the state at rest
    // and while a folder (or several files) is listed, since that list arrives
    // whole; sorting, rename and the Bin wait for complete.
    enum class ListState { complete, previewOnly, nameOrdered };
    Q_ENUM(ListState)

    explicit FileList(QObject* parent = nullptr) : QObject(parent) {}

    const QStringList& files() const { return m_files; }
    int index() const { return m_index; }
    const QStringList& allFiles() const { return m_allFiles; }
    const std::vector<PinnedCopy>& pinnedCopies() const { return m_pinnedCopies; }
    const std::optional<QString>& folder() const { return m_folder; }
    const std::optional<QString>& emptyFolderName() const { return m_emptyFolderName; }
    SortOrder sortOrder() const { return m_sortOrder; }
    ListState listState() const { return m_listState; }
    const QString& searchText() const { return m_searchText; }

    // The element of files at index, when index lies inside files.
    std::optional<QString> currentURL() const;
    // The next and the previous file, next first; empty with fewer than 2 files.
    QStringList neighbourURLs() const;
    // The position one step (+1 or -1) away, wrapping around the ends.
    int wrappedIndex(int delta) const;

    // ---- Pure operations ----

    // The files whose names contain the query (composed, case-insensitive);
    // all of them for an empty query.
    static QStringList filtered(const QStringList& all, const QString& query);
    // allFiles as the search text lets them through.
    QStringList filteredFiles() const { return filtered(m_allFiles, m_searchText.trimmed()); }
    // allFiles in the sort order, pinned copies behind their originals.
    QStringList sortedAllFiles() const;
    // The listing joined with what the window lists but the listing did not
    // return (a file added meanwhile), which stays after the listed files.
    QStringList mergedWithListed(const QStringList& list) const;
    // The position of keep in the list by its standardized path, the list
    // rewritten to keep's exact spelling; position 0 when it is not listed.
    static int positionKeeping(QStringList& list, const std::optional<QString>& keep);
    // The position of the URL in files, else 0.
    int positionOf(const std::optional<QString>& url) const;

    // ---- Changes; each publishes when the value changed ----

    // Both answer whether the value changed.
    bool setFiles(QStringList files);
    bool setIndex(int index);
    void setAllFiles(QStringList files) { m_allFiles = std::move(files); }
    void removeFromAll(const QString& url) { m_allFiles.removeAll(url); }
    // The first entry from becomes to, and to is listed once: a name that was
    // listed already (a file that appeared meanwhile) is not shown twice.
    // Without from in the list, nothing changes.
    void renameInAll(const QString& from, const QString& to);
    void setPinnedCopies(std::vector<PinnedCopy> copies) { m_pinnedCopies = std::move(copies); }
    void pinCopy(PinnedCopy copy) { m_pinnedCopies.push_back(std::move(copy)); }
    void setFolder(std::optional<QString> folder) { m_folder = std::move(folder); }
    void setEmptyFolderName(std::optional<QString> name);
    void setSortOrder(SortOrder order);
    void setListState(ListState state);
    bool setSearchText(const QString& text);

signals:
    void filesChanged();
    void indexChanged();
    void emptyFolderNameChanged();
    void sortOrderChanged();
    void listStateChanged();
    void searchTextChanged();

private:
    QStringList m_files;
    int m_index = 0;
    QStringList m_allFiles;
    std::vector<PinnedCopy> m_pinnedCopies;
    std::optional<QString> m_folder;
    std::optional<QString> m_emptyFolderName;
    SortOrder m_sortOrder;
    ListState m_listState = ListState::complete;
    QString m_searchText;
};

}  // namespace glimra
