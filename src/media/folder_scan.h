#pragma once
// What the user opened (a folder, or files) becomes the ordered list of photos and
// videos that a window steps through. Runs in a background task; reports through a
// ProgressSink and stops early once the request's cancel flag is raised. The
// ordering functions are also the model's re-sort.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "media/scan_progress.h"
#include "media/sort_order.h"
#include "platform/cancel_flag.h"

namespace glimra {

// A copy the model saved into the open folder, kept right behind its source.
struct PinnedCopy {
    QString copy;
    QString original;
};

class FolderScan {
public:
    struct Request {
        QString first;       // the folder, or the first opened file
        QStringList extras;  // further files, in the order given; any folder
        bool isFolder = false;
        // Raised by the open that started the scan when a newer one supersedes it:
        // the scan then stops and gives a partial list, which nobody uses.
        CancelFlag cancel;
        // For a folder: told on the scan's thread which item the list will start
        // with as soon as that is known. In a name order that is before the sort,
        // so the first photo's decode need not wait for thousands of names.
        std::function<void(const QString& first)> firstKnown;
    };

    // Blocks on the file system; call off the main thread. Never fails: an
    // unreadable folder lists as empty.
    FolderScan(const Request& request, ProgressSink& progress, bool byName);
    // A listing put together by hand (the model's preview of a single file).
    FolderScan() = default;

    QString folder;
    QStringList files;
    int index = 0;
    SortOrder sortOrder;
};

// The folder's own level, hidden entries skipped, chosen by extension only, in the
// file system's order. Posts listing progress every 100 files and at the end. Stops
// where it is once the flag is raised.
QStringList listFolderMedia(const QString& folder, ProgressSink& sink, const CancelFlag& cancel = {});

// Orders the files; progress (when given) is called with i + 1 after each file's
// details are read. Stable: equal items keep their input order. Once the flag is
// raised it stops reading details and gives the files in their input order.
QStringList sortedURLs(const QStringList& urls, const SortOrder& order,
                       const std::function<void(int)>& progress = {}, const CancelFlag& cancel = {});

// The item sortedURLs puts first in a name order, found in one pass instead of
// a sort. None for an empty list.
std::optional<QString> firstByName(const QStringList& urls, bool ascending);

// True when a goes before b under the order; ties fall back to ascending names.
bool sortsBefore(const SortItem& a, const SortItem& b, const SortOrder& order);

// Posts details progress when done is a multiple of 100 or equals total.
void postSortProgress(int done, int total, ProgressSink& sink);

// Moves each pinned copy right behind its source file (paths compared with links
// resolved).
QStringList placingPinnedCopies(const QStringList& list, const std::vector<PinnedCopy>& pinned);

}  // namespace glimra
