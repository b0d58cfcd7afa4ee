/*
 * Compares the folder on disk with the list a window holds, and steps past files that cannot be
 * opened. compute matches both lists by standardized path, sorts again only when something came or
 * went, and otherwise hands back the old list in its old order. dropUnavailableFiles works on a
 * list alone, asking about one file at a time, and its record of dropped files is what
 * unavailableFileMessage turns into text.
 */
#include "media/folder_rescan.h"

#include <QFile>
#include <QSet>

#include <unistd.h>

#include "media/folder_scan.h"
#include "media/image_cache.h"
#include "platform/file_paths.h"

namespace glimra {

// Existence is asked first, since a missing file fails the read test too and would pass for
// unreadable. access follows links, so a link whose target is missing counts as gone.
FileAvailability fileAvailability(const QString& url) {
    const QByteArray path = QFile::encodeName(url);
    if (::access(path.constData(), F_OK) != 0) return FileAvailability::gone;
    if (::access(path.constData(), R_OK) != 0) return FileAvailability::unreadable;
    return FileAvailability::available;
}

FolderRescan FolderRescan::compute(const QString& folder, const QStringList& snapshot,
                                   const std::optional<QString>& shown, const SortOrder& order,
                                   const ChangedFiles& changedFiles, const CancelFlag& cancel) {
    FolderRescan result;
    result.snapshot = snapshot;
    result.shown = shown;
    // Set before the first early return, so an unavailable folder or a raised flag yields the list
    // as it came.
    result.files = snapshot;
    if (fileAvailability(folder) != FileAvailability::available) {
        result.folderUnavailable = true;
        return result;
    }

    ProgressSink unread;  // nobody watches a rescan's progress
    const QStringList listed = listFolderMedia(folder, unread, cancel);
    // A raised flag may have cut the listing short, and a partial listing must not be compared.
    if (cancel.isCancelled()) return result;
    QSet<QString> current;
    for (const QString& url : listed) current.insert(standardizedPath(url));
    QSet<QString> before;
    for (const QString& url : snapshot) before.insert(standardizedPath(url));

    for (const QString& url : listed) {
        if (!before.contains(standardizedPath(url))) result.added.append(url);
    }
    const QString standardFolder = standardizedPath(folder);
    const QString standardShown = shown ? standardizedPath(*shown) : QString();
    for (const QString& url : snapshot) {
        const QString standard = standardizedPath(url);
        // Extras from other folders, files the listing skips but that still
        // exist, and the shown file are never counted as removed.
        if (parentPath(standard) != standardFolder || current.contains(standard)) continue;
        if (pathExists(standard) || (shown && standard == standardShown)) continue;
        result.removed.append(url);
    }

    // Asked before the return below, so a file rewritten in place is noticed even when the list
    // keeps the same members.
    result.changedOnDisk = changedFiles && !changedFiles(folder).isEmpty();
    if (result.added.isEmpty() && result.removed.isEmpty()) return result;

    QSet<QString> removedSet;
    for (const QString& url : std::as_const(result.removed)) removedSet.insert(standardizedPath(url));
    QStringList remaining;
    for (const QString& url : snapshot) {
        if (!removedSet.contains(standardizedPath(url))) remaining.append(url);
    }
    // New files go last and the sort is stable, so one that ties with an older file lands behind
    // it.
    remaining.append(result.added);
    result.files = sortedURLs(remaining, order, {}, cancel);
    return result;
}

FolderRescan FolderRescan::compute(const QString& folder, const QStringList& snapshot,
                                   const std::optional<QString>& shown, const SortOrder& order,
                                   const CancelFlag& cancel) {
    return compute(
        folder, snapshot, shown, order,
        [](const QString& changedIn) { return ImageCache::shared().changedFiles(changedIn); }, cancel);
}

DropResult dropUnavailableFiles(const QStringList& files, int index, int direction,
                                const AvailabilityCheck& availability) {
    DropResult result{files, index, {}};
    if (result.files.isEmpty()) {
        result.index = 0;
        return result;
    }
    // An index outside the list comes back as given, with nothing dropped.
    if (index < 0 || index >= result.files.size()) return result;
    // Each round either returns or removes one file, so the walk ends even when no file is
    // available.
    for (;;) {
        const QString url = result.files.at(result.index);
        const FileAvailability state = availability ? availability(url) : fileAvailability(url);
        if (state == FileAvailability::available) return result;
        result.dropped.push_back({url, state});
        result.files.removeAt(result.index);
        if (result.files.isEmpty()) {
            result.index = 0;
            return result;
        }
        // Counted after the removal. Backwards from A in A, B, C: A goes, n is 2, and (0 - 1 + 2)
        // % 2 is 1, which is C. Forwards from C: 2 % 2 is 0, which is A.
        const int n = int(result.files.size());
        // Forwards, the following file has moved into the place; past the end it wraps.
        result.index = direction < 0 ? (result.index - 1 + n) % n : result.index % n;
    }
}

std::optional<QString> unavailableFileMessage(const std::vector<DroppedFile>& dropped) {
    if (dropped.empty()) return std::nullopt;
    switch (dropped.back().availability) {
    case FileAvailability::gone: return QStringLiteral("This photo is no longer available");
    case FileAvailability::unreadable: return QStringLiteral("This photo can't be read");
    case FileAvailability::available: break;
    }
    return std::nullopt;
}

}  // namespace glimra
