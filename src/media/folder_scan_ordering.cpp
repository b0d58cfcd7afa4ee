// Ordering a list by a sort order, and placing pinned copies behind their source.

#include <QHash>

#include <algorithm>
#include <optional>

#include "media/folder_scan.h"
#include "platform/collation.h"
#include "platform/file_paths.h"
#include "platform/file_resource_values.h"

namespace glimra {

namespace {

constexpr int kSortProgressStep = 100;

// Gives a negative, zero or positive result for ascending order; callers apply the direction. The
// three date keys share one branch because makeItem has already put the date for the chosen key
// into the item.
int compareByKey(const SortItem& a, const SortItem& b, SortKey key) {
    switch (key) {
    case SortKey::name: return localizedStandardCompare(fileNameOf(a.url), fileNameOf(b.url));
    case SortKey::kind: return localizedStandardCompare(a.kind, b.kind);
    case SortKey::size: return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    case SortKey::dateModified:
    case SortKey::dateCreated:
    case SortKey::dateAdded: return a.date < b.date ? -1 : (a.date > b.date ? 1 : 0);
    }
    return 0;
}

// Takes from the values only the date that the order's key asks for. Without values, as in a name
// order, the item has just its path and kDistantPast.
SortItem makeItem(const QString& url, const SortOrder& order, const std::optional<FileResourceValues>& values) {
    SortItem item;
    item.url = url;
    item.date = kDistantPast;
    if (values) {
        std::optional<double> date;
        switch (order.key) {
        case SortKey::dateModified: date = values->contentModificationDate; break;
        case SortKey::dateCreated: date = values->creationDate; break;
        case SortKey::dateAdded:
            // A file with no added date is placed by its creation date, and failing that by
            // kDistantPast on the line that stores the date.
            date = values->addedToDirectoryDate ? values->addedToDirectoryDate : values->creationDate;
            break;
        default: break;
        }
        item.date = date.value_or(kDistantPast);
        // An unknown size counts as 0 and so ties with empty files, leaving the name to decide.
        item.size = values->fileSize.value_or(0);
        item.kind = values->localizedTypeDescription.value_or(QString());
    }
    return item;
}

// An item with its precomputed collation keys, so the sort compares bytes.
struct Keyed {
    // The sort moves items around, so each carries indexes while the keys stay put in their
    // tables.
    SortItem item;
    int nameKey;  // index into the name key table
    int kindKey;  // index into the kind key table, -1 when unused
};

}  // namespace

// The direction applies to the key alone. Two files of 300 bytes named a.jpg and b.jpg stay in
// that order whether sizes run up or down.
bool sortsBefore(const SortItem& a, const SortItem& b, const SortOrder& order) {
    const int c = compareByKey(a, b, order.key);
    if (c != 0) return order.ascending ? c < 0 : c > 0;
    return localizedStandardCompare(fileNameOf(a.url), fileNameOf(b.url)) < 0;
}

// Must agree with sortedURLs in a name order, since a scan announces this item before sorting.
// Descending over a, c, b: c replaces a, then b does not replace c, so c is the answer.
std::optional<QString> firstByName(const QStringList& urls, bool ascending) {
    if (urls.isEmpty()) return std::nullopt;
    qsizetype best = 0;
    QString bestName = fileNameOf(urls.first());
    for (qsizetype i = 1; i < urls.size(); ++i) {
        QString name = fileNameOf(urls.at(i));
        const int c = localizedStandardCompare(name, bestName);
        // Strictly before only: equal names keep the earlier item, as the stable sort does.
        if (ascending ? c < 0 : c > 0) {
            best = i;
            bestName = std::move(name);
        }
    }
    return urls.at(best);
}

void postSortProgress(int done, int total, ProgressSink& sink) {
    // With 250 files this lets 100, 200 and 250 through; the second test makes sure the last file
    // is reported when the total is no multiple of the step.
    if (done % kSortProgressStep != 0 && done != total) return;
    const int t = std::max(0, total);
    sink.post({ScanProgress::Stage::details, t, t, std::max(0, done)});
}

QStringList sortedURLs(const QStringList& urls, const SortOrder& order, const std::function<void(int)>& progress,
                       const CancelFlag& cancel) {
    // A name order needs nothing but the path, so the loop below then reads no file details at
    // all.
    const bool readsValues = order.key != SortKey::name;
    const bool readsKind = order.key == SortKey::kind;

    std::vector<Keyed> items;
    items.reserve(urls.size());
    std::vector<CollationKey> nameKeys;
    nameKeys.reserve(urls.size());
    std::vector<CollationKey> kindKeys;
    QHash<QString, int> kindIndex;  // few distinct kinds: one key each

    for (int i = 0; i < urls.size(); ++i) {
        // A given-up scan stops reading file details; its result is dropped.
        if (cancel.isCancelled()) return urls;
        const QString& url = urls.at(i);
        std::optional<FileResourceValues> values;
        if (readsValues) values = readFileResourceValues(url, readsKind);
        if (progress) progress(i + 1);
        // The size of nameKeys is the index of the key appended on the next line, so the item has
        // to be built before that key is added.
        Keyed keyed{makeItem(url, order, values), int(nameKeys.size()), -1};
        nameKeys.emplace_back(fileNameOf(url));
        if (readsKind) {
            // A kind seen for the first time takes the next free index and a repeated one reuses
            // its own: kinds A, B, A get 0, 1, 0 and only two keys are made.
            auto it = kindIndex.find(keyed.item.kind);
            if (it == kindIndex.end()) {
                it = kindIndex.insert(keyed.item.kind, int(kindKeys.size()));
                kindKeys.emplace_back(keyed.item.kind);
            }
            keyed.kindKey = it.value();
        }
        items.push_back(std::move(keyed));
    }

    // The same rule as sortsBefore, with precomputed collation keys.
    std::stable_sort(items.begin(), items.end(), [&](const Keyed& a, const Keyed& b) {
        int c;
        if (order.key == SortKey::name)
            c = nameKeys[a.nameKey].compare(nameKeys[b.nameKey]);
        else if (order.key == SortKey::kind)
            c = kindKeys[a.kindKey].compare(kindKeys[b.kindKey]);
        else
            c = compareByKey(a.item, b.item, order.key);
        // Descending flips the test instead of reversing the finished list, which would also
        // reverse the ties.
        if (c != 0) return order.ascending ? c < 0 : c > 0;
        // Equal names give false both ways round, which the stable sort takes as equal and leaves
        // in input order.
        return nameKeys[a.nameKey].compare(nameKeys[b.nameKey]) < 0;
    });

    QStringList result;
    result.reserve(items.size());
    for (const Keyed& keyed : items) result.append(keyed.item.url);
    return result;
}

// result and resolved run in parallel: the same index means the same file in both, so each removal
// and insertion has to be made in both.
QStringList placingPinnedCopies(const QStringList& list, const std::vector<PinnedCopy>& pinned) {
    QStringList result = list;
    if (pinned.empty()) return result;
    std::vector<QString> resolved;
    resolved.reserve(result.size());
    for (const QString& url : std::as_const(result)) resolved.push_back(resolvedPath(url));

    // Pairs are handled in turn, each going directly behind its source. When two copies share a
    // source, the later pair therefore ends up ahead of the earlier one.
    for (const PinnedCopy& pair : pinned) {
        const QString copy = resolvedPath(pair.copy);
        const auto j = std::find(resolved.begin(), resolved.end(), copy);
        if (j == resolved.end()) continue;
        // Saved as a number because the erase below invalidates the iterator.
        const auto jIndex = j - resolved.begin();
        const QString entry = result.takeAt(jIndex);
        resolved.erase(j);
        const QString original = resolvedPath(pair.original);
        // Searched after the copy is taken out, so the position fits the shortened list. For copy,
        // x, source: removal leaves x, source, the source is at 1 and the copy goes in at 2. When
        // the source is not listed, the copy returns to its old place.
        const auto k = std::find(resolved.begin(), resolved.end(), original);
        const auto insertAt = k == resolved.end() ? jIndex : (k - resolved.begin()) + 1;
        result.insert(insertAt, entry);
        resolved.insert(resolved.begin() + insertAt, copy);
    }
    return result;
}

}  // namespace glimra
