#pragma once
// A folder opened at launch is listed while the window that will show it is
// being built, and the photo it will show first starts decoding as soon as the
// listing names it, as a photo opened on its own does. The window's open then
// takes that listing instead of listing the folder again, and while it waits
// for it shows the listing's progress as its own. A listing is handed over
// once, only to an open of the same folder, and only while it is fresh.

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "media/folder_scan.h"

namespace glimra {

class FolderScanAhead {
public:
    // A listing finished longer ago than this is not handed over: the folder may
    // have changed since (a launch held up by a question).
    static constexpr std::chrono::milliseconds kFreshFor{3000};

    FolderScanAhead();
    ~FolderScanAhead();
    static FolderScanAhead& shared();

    // How a folder is listed: FolderScan's own listing, or a test's.
    using Lister = std::function<FolderScan(const FolderScan::Request& request, ProgressSink& progress)>;

    // Lists the folder (in its remembered order) on the scan threads, and tells
    // firstKnown on that thread the item the list starts with as soon as it is
    // known (before the sort of a name order). Replaces a listing started before.
    void start(const QString& folder, std::function<void(const QString& first)> firstKnown = {}, Lister list = {});

    // The listing started for this request, once: when it is still under way the
    // caller waits for it (off the main thread), passing its progress on to
    // `progress`, unless the request's flag is raised. None when no listing of
    // that folder waits, or it is stale.
    std::optional<FolderScan> take(const FolderScan::Request& request, ProgressSink& progress, bool byName,
                                   std::chrono::milliseconds freshFor = kFreshFor);

private:
    struct State;
    // Shared with the listing under way, which may outlive this object.
    std::shared_ptr<State> m_state;
};

}  // namespace glimra
