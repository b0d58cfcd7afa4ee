/*
 * Keeps the full ordered list in m_allFiles, the part that passes the search text in m_files, and
 * the current position as an index into m_files. List operations share one pattern: take a
 * snapshot with published(), change the fields, let place() filter and find the current file
 * again, then let publish() signal what differs. Taking the snapshot after a change would hide
 * that change from listeners.
 */
#include "model/file_list.h"

#include <QSet>

#include <algorithm>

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

}  // namespace

// ---- Reading ----

std::optional<QString> FileList::currentURL() const {
    // An empty list keeps index 0, so the upper bound is what gives none there.
    if (m_index < 0 || m_index >= m_files.size()) return std::nullopt;
    return m_files.at(m_index);
}

QStringList FileList::neighbourURLs() const {
    const int count = int(m_files.size());
    if (count < 2 || m_index < 0 || m_index >= count) return {};
    // Both ends wrap: at index 0 of 5 these are files 1 and 4. With two files the same neighbour
    // comes twice.
    return {m_files.at((m_index + 1) % count), m_files.at((m_index + count - 1) % count)};
}

int FileList::wrappedIndex(int delta) const {
    const int count = int(m_files.size());
    if (count == 0) return 0;
    // The remainder in C++ keeps the sign, hence the second step: index 0 with delta -7 in 5 files
    // gives -2, then 3.
    return ((m_index + delta) % count + count) % count;
}

std::optional<int> FileList::positionOf(const QString& url) const {
    const qsizetype at = m_files.indexOf(url);
    return at < 0 ? std::nullopt : std::optional<int>(int(at));
}

bool FileList::lists(const QString& url) const {
    // The exact match comes first because it spares standardising every listed path.
    if (m_allFiles.contains(url)) return true;
    const QString path = standardizedPath(url);
    return std::any_of(m_allFiles.cbegin(), m_allFiles.cend(),
                       [&](const QString& listed) { return standardizedPath(listed) == path; });
}

// ---- Pure helpers ----

QStringList FileList::filtered(const QStringList& all, const QString& query) {
    if (query.isEmpty()) return all;
    QStringList result;
    for (const QString& url : all) {
        if (nameMatches(fileNameOf(url), query)) result.append(url);
    }
    return result;
}

// Files that only the present list knows go to the end, in their present order.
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

// Besides finding the file, this rewrites equal paths in the list to the spelling of keep, because
// place() compares exact strings. The first match gives the position.
std::optional<int> FileList::positionKeeping(QStringList& list, const std::optional<QString>& keep) {
    if (!keep) return std::nullopt;
    // The kept file keeps its exact identity.
    const QString keepPath = standardizedPath(*keep);
    std::optional<int> position;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (standardizedPath(list.at(i)) != keepPath) continue;
        if (list.at(i) != *keep) list[i] = *keep;
        if (!position) position = int(i);
    }
    return position;
}

// ---- Publishing ----

FileList::Published FileList::published() const {
    return {m_files, m_index, currentURL(), m_emptyFolderName, m_sortOrder, m_searchText};
}

// Runs when all fields are final, so a slot reads the new state throughout. The current file is
// compared as well as the index: removing file 2 may put another file at 2, which changes the
// photo but not the number.
void FileList::publish(const Published& before) {
    if (m_emptyFolderName != before.emptyFolderName) emit emptyFolderNameChanged();
    if (!(m_sortOrder == before.sortOrder)) emit sortOrderChanged();
    if (m_searchText != before.searchText) emit searchTextChanged();
    if (m_files != before.files) emit filesChanged();
    if (m_index != before.index) emit indexChanged();
    if (m_index != before.index || currentURL() != before.current) emit currentChanged();
}

// The candidates are tried in order and the first that still shows becomes current. Callers pass
// currentURL() as a value, worked out before m_files is replaced here.
void FileList::place(QStringList all, std::initializer_list<std::optional<QString>> keep, int fallback) {
    m_allFiles = std::move(all);
    m_files = filtered(m_allFiles, m_searchText.trimmed());
    for (const std::optional<QString>& candidate : keep) {
        if (!candidate) continue;
        if (const std::optional<int> at = positionOf(*candidate)) {
            m_index = *at;
            return;
        }
    }
    // An empty list gives 0, and a fallback of 7 in 5 files gives 4.
    m_index = std::clamp(fallback, 0, std::max(0, int(m_files.size()) - 1));
}

QStringList FileList::sorted(const QStringList& all) const {
    // Pinned copies are placed after sorting, which would otherwise pull them away from their
    // originals.
    return placingPinnedCopies(sortedURLs(all, m_sortOrder), m_pinnedCopies);
}

// ---- Operations ----

void FileList::reset(std::optional<QString> folder, QStringList files, int index, SortOrder order) {
    const Published before = published();
    m_generation += 1;
    // Must come before folder and files are moved from below.
    m_emptyFolderName =
        folder && files.isEmpty() ? std::optional<QString>(fileNameOf(*folder)) : std::nullopt;
    m_folder = std::move(folder);
    m_sortOrder = order;
    // Cleared before place(), which filters by this text.
    m_searchText.clear();
    m_pinnedCopies.clear();
    place(std::move(files), {}, index);
    publish(before);
}

void FileList::clear() {
    const Published before = published();
    m_generation += 1;
    m_pinnedCopies.clear();
    place({}, {}, 0);
    publish(before);
}

void FileList::replaceAll(QStringList list, const std::optional<QString>& keep, std::optional<SortOrder> order) {
    const Published before = published();
    if (order) m_sortOrder = *order;
    const std::optional<QString> current = currentURL();
    const std::optional<QString> kept = keep ? keep : current;
    // Called for its rewriting alone; without it a differently spelled path would lose the current
    // file in place().
    positionKeeping(list, kept);
    // The list is taken in the order given, even when a new sort order comes with it, so the
    // caller sorts it first.
    m_allFiles = placingPinnedCopies(list, m_pinnedCopies);
    place(m_allFiles, {kept}, m_index);
    publish(before);
}

bool FileList::setCurrentIndex(int index) {
    if (index < 0 || index >= m_files.size()) return false;
    const Published before = published();
    m_index = index;
    publish(before);
    return true;
}

void FileList::insert(const QStringList& urls, const std::optional<QString>& makeCurrent, bool revealing) {
    const Published before = published();
    QStringList all = m_allFiles;
    for (const QString& url : urls) {
        // lists() covers the files already held, and the second test covers repeats within urls.
        if (!lists(url) && !all.contains(url)) all.append(url);
    }
    // A file the user made should show even when the search text would hide it.
    if (revealing && makeCurrent && filtered({*makeCurrent}, m_searchText.trimmed()).isEmpty()) {
        m_searchText.clear();
    }
    place(sorted(all), {makeCurrent, currentURL()}, m_index);
    publish(before);
}

bool FileList::insertCopyAfter(const QString& copy, const QString& original) {
    const QString copyPath = resolvedPath(copy);
    const QString originalPath = resolvedPath(original);
    QStringList all = m_allFiles;
    qsizetype at = -1;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString listed = resolvedPath(all[i]);
        // The scan goes on after the original is found, since the copy may be listed further down.
        if (listed == copyPath) return false;
        if (at < 0 && listed == originalPath) at = i;
    }
    if (at < 0) return false;
    const Published before = published();
    all.insert(at + 1, copy);
    // Pins the original in its listed spelling, which may differ from the argument. It still
    // stands at this index, as the copy went in after it.
    m_pinnedCopies.push_back({copy, all[at]});
    place(std::move(all), {currentURL()}, m_index);
    publish(before);
    return true;
}

void FileList::remove(const QStringList& urls, const std::optional<QString>& next) {
    const QSet<QString> gone(urls.cbegin(), urls.cend());
    QStringList all;
    all.reserve(m_allFiles.size());
    for (const QString& url : std::as_const(m_allFiles)) {
        if (!gone.contains(url)) all.append(url);
    }
    if (all.size() == m_allFiles.size()) return;
    const Published before = published();
    // The file that stands where the current one stood.
    int fallback = m_index;
    for (int i = 0; i < m_index && i < m_files.size(); ++i) {
        // Each removed file before the current one shifts it down. With a b c d e, d current, and
        // b and d removed, 3 becomes 2, which is e in a c e.
        if (gone.contains(m_files.at(i))) fallback -= 1;
    }
    std::optional<QString> current = currentURL();
    if (current && gone.contains(*current)) current.reset();
    place(std::move(all), {current, next}, fallback);
    publish(before);
}

bool FileList::rename(const QString& from, const QString& to) {
    const qsizetype at = m_allFiles.indexOf(from);
    if (at < 0) return false;
    const Published before = published();
    const std::optional<QString> current = currentURL();
    QStringList all = m_allFiles;
    all[at] = to;
    // A name listed already (a file that appeared there meanwhile) is listed once.
    for (qsizetype i = all.size() - 1; i >= 0; --i)
        if (i != at && all[i] == to) all.removeAt(i);
    // The pins hold paths, so they must follow the new name before sorted() uses them.
    for (PinnedCopy& pin : m_pinnedCopies) {
        if (pin.copy == from) pin.copy = to;
        if (pin.original == from) pin.original = to;
    }
    place(sorted(all), {current == from ? std::optional<QString>(to) : current}, m_index);
    publish(before);
    return true;
}

void FileList::resort(const std::optional<QString>& keep) {
    const Published before = published();
    place(sorted(m_allFiles), {keep, currentURL()}, m_index);
    publish(before);
}

bool FileList::setSortOrder(SortOrder order) {
    // The same order does no work; resort() sorts again under an unchanged order.
    if (order == m_sortOrder) return false;
    const Published before = published();
    m_sortOrder = order;
    place(sorted(m_allFiles), {currentURL()}, m_index);
    publish(before);
    return true;
}

bool FileList::setSearchText(const QString& text) {
    if (text == m_searchText) return false;
    const Published before = published();
    // Kept as typed, while place() trims it: an added space signals a new text but leaves the
    // matches alone.
    m_searchText = text;
    // The current file stays current while it still shows, else the first match.
    place(m_allFiles, {currentURL()}, 0);
    publish(before);
    return true;
}

void FileList::setListState(ListState state) {
    // The list state is not part of the snapshot, so it is compared and signalled here.
    if (state == m_listState) return;
    m_listState = state;
    emit listStateChanged();
}

}  // namespace glimra
