#include "model/file_list.h"

#include <QSet>

#include "platform/file_paths.h"

namespace glimra {

namespace {

// Case-insensitive containment of the typed text in a file name. Both sides
// are composed first: names on disk may be stored decomposed while the typed
// text is not.
bool nameMatches(const QString& name, const QString& query) {
    return name.normalized(QString::NormalizationForm_C)
        .contains(query.normalized(QString::NormalizationForm_C), Qt::CaseInsensitive);
}

template <typename T>
bool assign(FileList* list, T& field, T value, void (FileList::*changed)()) {
    if (field == value) return false;
    field = std::move(value);
    emit(list->*changed)();
    return true;
}

}  // namespace

std::optional<QString> FileList::currentURL() const {
    if (m_index < 0 || m_index >= m_files.size()) return std::nullopt;
    return m_files.at(m_index);
}

QStringList FileList::neighbourURLs() const {
    const int count = int(m_files.size());
    if (count < 2 || m_index < 0 || m_index >= count) return {};
    return {m_files.at((m_index + 1) % count), m_files.at((m_index + count - 1) % count)};
}

int FileList::wrappedIndex(int delta) const {
    const int count = int(m_files.size());
    if (count == 0) return 0;
    return ((m_index + delta) % count + count) % count;
}

QStringList FileList::filtered(const QStringList& all, const QString& query) {
    if (query.isEmpty()) return all;
    QStringList result;
    for (const QString& url : all) {
        if (nameMatches(fileNameOf(url), query)) result.append(url);
    }
    return result;
}

QStringList FileList::sortedAllFiles() const {
    return placingPinnedCopies(sortedURLs(m_allFiles, m_sortOrder), m_pinnedCopies);
}

QStringList FileList::mergedWithListed(const QStringList& list) const {
    QSet<QString> listed;
    listed.reserve(list.size());
    for (const QString& url : list) listed.insert(standardizedPath(url));
    QStringList merged = list;
    for (const QString& url : m_allFiles) {
        if (!listed.contains(standardizedPath(url))) merged.append(url);
    }
    return merged;
}

int FileList::positionKeeping(QStringList& list, const std::optional<QString>& keep) {
    if (!keep) return 0;
    // The kept file keeps its exact identity.
    const QString keepPath = standardizedPath(*keep);
    std::optional<int> position;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (standardizedPath(list.at(i)) != keepPath) continue;
        if (list.at(i) != *keep) list[i] = *keep;
        if (!position) position = int(i);
    }
    return position.value_or(0);
}

int FileList::positionOf(const std::optional<QString>& url) const {
    const int position = url ? int(m_files.indexOf(*url)) : -1;
    return std::max(position, 0);
}

bool FileList::setFiles(QStringList files) { return assign(this, m_files, std::move(files), &FileList::filesChanged); }
bool FileList::setIndex(int index) { return assign(this, m_index, index, &FileList::indexChanged); }
void FileList::setEmptyFolderName(std::optional<QString> name) {
    assign(this, m_emptyFolderName, std::move(name), &FileList::emptyFolderNameChanged);
}
void FileList::setSortOrder(SortOrder order) { assign(this, m_sortOrder, order, &FileList::sortOrderChanged); }
void FileList::setListState(ListState state) { assign(this, m_listState, state, &FileList::listStateChanged); }
bool FileList::setSearchText(const QString& text) {
    return assign(this, m_searchText, text, &FileList::searchTextChanged);
}

void FileList::renameInAll(const QString& from, const QString& to) {
    const qsizetype at = m_allFiles.indexOf(from);
    if (at < 0 || from == to) return;
    m_allFiles[at] = to;
    for (qsizetype i = m_allFiles.size() - 1; i >= 0; --i)
        if (i != at && m_allFiles[i] == to) m_allFiles.removeAt(i);
}

}  // namespace glimra
