// Rescan on activation: coming back to the program, each window looks at its
// folder again in the background and folds in what came, went or was
// rewritten meanwhile, without disturbing what the user is doing. A result that
// no longer fits the window when it arrives is dropped without a word.

#include "media/folder_scan.h"
#include "model/viewer_model.h"
#include "platform/background_work.h"
#include "platform/worker_pools.h"

namespace glimra {

bool ViewerModel::shouldRescan(double now) const {
    if (m_window && m_window->showsSheet()) return false;
    if (!folder() || allFiles().isEmpty()) return false;
    if (scanInFlight() || m_rescanRunning) return false;
    if (loading().isShowing() || awaitingOpen() || awaitingFirstImage()) return false;
    if (m_dialog) return false;
    return !m_lastRescanStart || now - *m_lastRescanStart >= kRescanGapSeconds;
}

bool ViewerModel::rescanIfNeeded(double now) {
    if (!folder() || !shouldRescan(now)) return false;
    // A start counts for the gap even when its result is dropped.
    m_lastRescanStart = now;
    m_rescanRunning = true;
    runInBackground(
        scanPool(), WorkPriority::utility, this,
        [rescan = m_services.rescanFolder, folder = *folder(), snapshot = allFiles(), shown = currentURL(),
         order = sortOrder()] { return rescan(folder, snapshot, shown, order); },
        [this, generation = m_list->generation()](FolderRescan result) {
            m_rescanRunning = false;
            // The folder was listed anew meanwhile: the result describes an older list.
            if (generation != m_list->generation()) return;
            applyRescan(result);
        });
    return true;
}

void ViewerModel::applyRescan(const FolderRescan& r) {
    // An open started meanwhile, or the list or the current file changed: the
    // result describes a window that is no longer there.
    if (scanInFlight() || !folder()) return;
    if (allFiles() != r.snapshot || currentURL() != r.shown) return;
    if (m_dialog) return;

    if (r.folderUnavailable) {
        if (availabilityOf(*folder()) == FileAvailability::available) return;
        emptyForGoneFolder();
        return;
    }
    if (r.added.isEmpty() && r.removed.isEmpty() && !r.changedOnDisk) return;
    if (r.changedOnDisk) {
        m_contentVersion += 1;
        emit contentVersionChanged();
    }
    m_quietIndexChange = true;
    m_list->replaceAll(r.files, currentURL());
    m_quietIndexChange = false;
}

}  // namespace glimra
