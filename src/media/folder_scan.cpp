// Building a scan: list, add the opened files, order, find the first item.

#include "media/folder_scan.h"

#include <QSet>

#include "media/folder_sort_memory.h"
#include "platform/file_paths.h"

namespace glimra {

FolderScan::FolderScan(const Request& request, ProgressSink& progress, bool byName) {
    const QString first = standardizedPath(request.first);
    QStringList list;
    if (request.isFolder) {
        folder = first;
        list = listFolderMedia(folder, progress, request.cancel);
    } else {
        folder = parentPath(first);
        list = listFolderMedia(folder, progress, request.cancel);
        // An opened file is always listed, even a hidden one or one of another type.
        if (!list.contains(first)) list.append(request.first);
    }

    // Holds standardized paths while the list keeps each path as it was given, so an extra that
    // repeats a listed file or an earlier extra under another spelling is left out.
    QSet<QString> present;
    for (const QString& url : std::as_const(list)) present.insert(standardizedPath(url));
    for (const QString& extra : request.extras) {
        const QString standard = standardizedPath(extra);
        if (present.contains(standard)) continue;
        present.insert(standard);
        list.append(extra);
    }

    const SortOrder remembered = storedSortOrder(folder).value_or(SortOrder{});
    const int n = int(list.size());
    const bool nameOrder = byName || remembered.key == SortKey::name;
    const bool tellsFirst = request.isFolder && request.firstKnown && !request.cancel.isCancelled();
    if (tellsFirst && nameOrder) {
        // The direction must match the sort below, or the item announced would not be the one the
        // list starts with: byName sorts ascending whatever the stored order says.
        if (const std::optional<QString> earliest = firstByName(list, byName || remembered.ascending))
            request.firstKnown(*earliest);
    }
    if (byName) {
        files = sortedURLs(list, SortOrder{SortKey::name, true}, {}, request.cancel);
    } else if (remembered.key == SortKey::name) {
        // A name order reads no file details, so there are no steps to count and one post covers
        // the sort.
        progress.post({ScanProgress::Stage::sorting, n, n, n});
        files = sortedURLs(list, remembered, {}, request.cancel);
    } else {
        files = sortedURLs(
            list, remembered, [&](int done) { postSortProgress(done, n, progress); }, request.cancel);
    }

    index = 0;
    // In the other orders the first item is known only now. The flag is looked at again because a
    // sort that was cut short returns its input order.
    if (tellsFirst && !nameOrder && !files.isEmpty() && !request.cancel.isCancelled()) request.firstKnown(files.first());
    if (!request.isFolder) {
        for (int i = 0; i < files.size(); ++i) {
            if (standardizedPath(files.at(i)) == first) {
                index = i;
                break;
            }
        }
    }
    // Keeps the folder's stored order even when byName made the list follow names instead.
    sortOrder = remembered;
}

}  // namespace glimra
