/*
 * Lists a folder on a pool thread ahead of the open that will need it. start publishes a new
 * listing and queues the work; take detaches that listing, waits until it is done and returns a
 * copy of the scan. The state's mutex guards the current listing as well as each listing's result.
 * The worker holds shared pointers to both, so it can finish after being replaced or after this
 * object is gone.
 */
#include "media/folder_scan_ahead.h"

#include <QThreadPool>

#include <condition_variable>
#include <mutex>

#include "platform/background_work.h"
#include "platform/file_paths.h"
#include "platform/worker_pools.h"

namespace glimra {

namespace {

// A waiting open looks at its cancel flag this often.
constexpr std::chrono::milliseconds kCancelCheck{50};

// folder is set before the listing is published and stays fixed; done, scan and finished are
// written together under the state's mutex.
struct Listing {
    QString folder;
    // Read by the open that waits for the listing.
    ProgressSink progress;
    bool done = false;
    FolderScan scan;
    std::chrono::steady_clock::time_point finished;
};

}  // namespace

struct FolderScanAhead::State {
    std::mutex mutex;
    std::condition_variable finished;
    std::shared_ptr<Listing> listing;
};

FolderScanAhead::FolderScanAhead() : m_state(std::make_shared<State>()) {}

FolderScanAhead::~FolderScanAhead() = default;

FolderScanAhead& FolderScanAhead::shared() {
    static FolderScanAhead ahead;
    return ahead;
}

void FolderScanAhead::start(const QString& folder, std::function<void(const QString& first)> firstKnown,
                            Lister list) {
    auto listing = std::make_shared<Listing>();
    listing->folder = standardizedPath(folder);
    {
        const std::lock_guard lock(m_state->mutex);
        // Replacing does not stop an earlier worker: it still fills its own listing, which nobody
        // can take any more.
        m_state->listing = listing;
    }
    scanPool().start(
        [state = m_state, listing, firstKnown = std::move(firstKnown), list = std::move(list)] {
            FolderScan::Request request;
            request.first = listing->folder;
            request.isFolder = true;
            request.firstKnown = firstKnown;
            // Runs without the lock, so a waiting take can hold the mutex and pass on progress
            // meanwhile.
            const FolderScan scan = list ? list(request, listing->progress) : FolderScan(request, listing->progress, false);
            {
                const std::lock_guard lock(state->mutex);
                listing->scan = scan;
                listing->done = true;
                listing->finished = std::chrono::steady_clock::now();
            }
            state->finished.notify_all();
        },
        int(WorkPriority::userInitiated));
}

std::optional<FolderScan> FolderScanAhead::take(const FolderScan::Request& request, ProgressSink& progress,
                                                bool byName, std::chrono::milliseconds freshFor) {
    // start lists one folder in its remembered order, so other requests cannot use the result.
    // They leave the listing in place, as does a request for another folder below.
    if (byName || !request.isFolder || !request.extras.isEmpty()) return std::nullopt;
    std::unique_lock lock(m_state->mutex);
    const std::shared_ptr<Listing> listing = m_state->listing;
    if (!listing || listing->folder != standardizedPath(request.first)) return std::nullopt;
    // Handed over once; a later open lists afresh.
    m_state->listing.reset();
    // wait_for gives up the lock while it sleeps, which lets the worker store its result. The
    // timeout also brings the loop round to forward progress and notice a raised flag.
    while (!listing->done && !request.cancel.isCancelled()) {
        if (std::optional<ScanProgress> latest = listing->progress.take()) progress.post(*latest);
        m_state->finished.wait_for(lock, kCancelCheck);
    }
    if (request.cancel.isCancelled()) return std::nullopt;
    // Age counts from the end of the listing, so a slow one that was waited for is still fresh.
    // With the default limit, one that ended 3.5 seconds ago is refused, and it is already
    // detached, so it is gone.
    if (std::chrono::steady_clock::now() - listing->finished > freshFor) return std::nullopt;
    return listing->scan;
}

}  // namespace glimra
