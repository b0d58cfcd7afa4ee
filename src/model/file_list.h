#pragma once
// The window's list of files and its position: every listed file of the open
// folder (allFiles), the part of it the search text lets through (files), the
// current position in files, the copies pinned behind their originals, the sort
// order and how far the listing arrived. It owns that state and changes it only
// through its operations, each of which keeps the invariants (files is the
// filter of allFiles, index lies inside files, pinned copies sit behind their
// originals, allFiles is in the sort order) and publishes once: the changed
// fields' signals, then currentChanged when the current file or its position
// moved. What a move of the current file sets off (the media load, the
// prefetch, the announcement) is the model's business. Main thread only.

#include <QObject>
#include <QString>
#include <QStringList>

#include <initializer_list>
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
    // Counts every new listing (an open, a folder that went): work started for
    // an older one compares it and drops its result.
    int generation() const { return m_generation; }

    // The element of files at index; none when files is empty.
    std::optional<QString> currentURL() const;
    // The next and the previous file, next first; empty with fewer than 2 files.
    QStringList neighbourURLs() const;
    // The position one step (+1 or -1) away, wrapping around the ends.
    int wrappedIndex(int delta) const;
    // The position of the file in files.
    std::optional<int> positionOf(const QString& url) const;
    // The file is listed (by its standardized path), shown or filtered out.
    bool lists(const QString& url) const;

    // ---- Pure helpers ----

    // The files whose names contain the query (composed, case-insensitive);
    // all of them for an empty query.
    static QStringList filtered(const QStringList& all, const QString& query);
    // The listing joined with what the window lists but the listing did not
    // return (a file added meanwhile), which stays after the listed files.
    QStringList mergedWithListed(const QStringList& list) const;
    // The position of keep in the list by its standardized path, the list
    // rewritten to keep's exact spelling.
    static std::optional<int> positionKeeping(QStringList& list, const std::optional<QString>& keep);

    // ---- Operations ----

    // A new listing (an open): the folder's files in order with the one at index
    // current. Pinned copies and the search text go; the generation counts up.
    void reset(std::optional<QString> folder, QStringList files, int index, SortOrder order);
    // The folder went: nothing is listed any more.
    void clear();
    // The folder's listing arrived again (a later stage of an open, a rescan),
    // in the given order when it says one: the list becomes it, pinned copies
    // behind their originals, and keep stays current under the spelling the
    // window knows it by; else the file at the current position does.
    void replaceAll(QStringList list, const std::optional<QString>& keep,
                    std::optional<SortOrder> order = std::nullopt);
    // Makes a position of files current; false outside files.
    bool setCurrentIndex(int index);
    // Files that appeared (a duplicate, a restore, a saved copy) at their sorted
    // place; makeCurrent becomes current when the filter shows it, else the
    // current file stays. Revealing clears a search text that would hide it.
    void insert(const QStringList& urls, const std::optional<QString>& makeCurrent = std::nullopt,
                bool revealing = false);
    // Lists a copy right behind its original and pins it there; false when the
    // original is not listed or the copy is already.
    bool insertCopyAfter(const QString& copy, const QString& original);
    // Files that went (the Bin, a vanished file). The current file stays when it
    // is still listed; else next does when given and shown, else the file that
    // now stands at its position (the last one when it was last).
    void remove(const QStringList& urls, const std::optional<QString>& next = std::nullopt);
    // A listed file took a new name and goes to its sorted place; the current
    // file stays current under whichever name. False when from is not listed
    // (a result for a folder the window no longer shows).
    bool rename(const QString& from, const QString& to);
    // Sorts again (a file's date or size changed, a new order); keep (else the
    // current file) stays current.
    void resort(const std::optional<QString>& keep = std::nullopt);
    // A new order; answers whether it changed.
    bool setSortOrder(SortOrder order);
    // Re-filters by the text, the current file kept when it still shows, else
    // the first match; answers whether the text changed.
    bool setSearchText(const QString& text);
    void setListState(ListState state);

signals:
    void filesChanged();
    void indexChanged();
    // The current file or its position moved, once per operation.
    void currentChanged();
    void emptyFolderNameChanged();
    void sortOrderChanged();
    void listStateChanged();
    void searchTextChanged();

private:
    // What an operation may change, as it was before; publish compares.
    struct Published {
        QStringList files;
        int index;
        std::optional<QString> current;
        std::optional<QString> emptyFolderName;
        SortOrder sortOrder;
        QString searchText;
    };
    Published published() const;
    void publish(const Published& before);
    // Sets allFiles and re-filters; keep becomes current when shown, else the
    // position fallback, clamped into files. Publishes nothing.
    void place(QStringList all, std::initializer_list<std::optional<QString>> keep, int fallback);
    QStringList sorted(const QStringList& all) const;

    QStringList m_files;
    int m_index = 0;
    QStringList m_allFiles;
    // A pair outlives the removal of either file: it places the copy only while
    // both are listed, so an original back from the Bin takes its copy back.
    std::vector<PinnedCopy> m_pinnedCopies;
    std::optional<QString> m_folder;
    std::optional<QString> m_emptyFolderName;
    SortOrder m_sortOrder;
    ListState m_listState = ListState::complete;
    QString m_searchText;
    int m_generation = 0;
};

}  // namespace glimra
