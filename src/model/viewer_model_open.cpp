// Opening: what the user asked to see becomes the window's list with the asked-for
// item current. A folder, or several files, is listed in the background while the
// loading screen counts, and arrives whole. A single file is shown at once; its
// folder is then listed by name and finally in the folder's remembered order,
// each stage replacing the list while the shown file stays current. Every open
// supersedes the previous one: the older one's results are dropped. What an open
// in progress holds (its jobs, the loading screen) is the open session part's;
// what its results do to the list is decided here.

#include <QSet>

#include <algorithm>

#include "media/folder_sort_memory.h"
#include "model/viewer_model.h"
#include "platform/background_work.h"
#include "platform/file_paths.h"
#include "platform/worker_pools.h"

namespace glimra {

namespace {

// The listing in the folder's remembered order (a name order needs no file
// details and posts no progress).
FolderScan sortScan(FolderScan scan, ProgressSink& sink, const CancelFlag& cancel) {
    // The listing came in ascending name order already: sorting 20,000 names
    // again would only hold a core.
    if (scan.sortOrder == SortOrder{SortKey::name, true}) return scan;
    const int n = int(scan.files.size());
    if (scan.sortOrder.key != SortKey::name) {
        scan.files = sortedURLs(
            scan.files, scan.sortOrder, [&](int done) { postSortProgress(done, n, sink); }, cancel);
    } else {
        scan.files = sortedURLs(scan.files, SortOrder{SortKey::name, scan.sortOrder.ascending}, {}, cancel);
    }
    return scan;
}

}  // namespace

void ViewerModel::openChosen(const QString& url) {
    if (hasUnsavedEdits()) {
        QPointer<ViewerModel> self(this);
        confirmUnsavedEdits([self, url] { openIfAlive(self, {url}); });
        return;
    }
    open({url});
}

void ViewerModel::openIfAlive(const QPointer<ViewerModel>& model, const QStringList& urls) {
    if (model) model->open(urls);
}

void ViewerModel::open(const QStringList& urls) {
    if (urls.isEmpty()) return;
    const QString first = standardizedPath(urls.first());
    // A path that does not exist leaves the running open and the shown list alone.
    if (!pathExists(first)) {
        setAwaitingOpen(false);
        m_open->refuse(OpenSession::Failure::missing);
        return;
    }
    const bool folderOpened = isDirectory(first);
    const QString folder = folderOpened ? first : parentPath(first);
    if (m_services.sweepTemporaryFiles) m_services.sweepTemporaryFiles(folder, m_clock.now());

    FolderScan::Request request;
    request.first = first;
    for (qsizetype i = 1; i < urls.size(); ++i) request.extras.append(standardizedPath(urls.at(i)));
    request.isFolder = folderOpened;
    if (m_services.rememberRecentFolder) m_services.rememberRecentFolder(first, folderOpened);

    m_open->supersede();

    if (!folderOpened && request.extras.isEmpty()) {
        openSingleFile(request);
        return;
    }

    setListState(ListState::complete);
    setNavigationReady(true);
    m_open->setScanInFlight(true);
    m_open->setOpeningName(fileNameOf(first));
    m_open->progress()->setIsFolder(folderOpened);
    m_open->progress()->setValue({ScanProgress::Stage::listing, 0, std::nullopt, 0});
    auto sink = std::make_shared<ProgressSink>();
    beginLoading();
    m_open->followProgress(sink);

    std::shared_ptr<OpenSession::Job> job = m_open->startJob();
    request.cancel = job->scanCancel;
    runInBackground(
        scanPool(), WorkPriority::userInitiated, this,
        [scanFolder = m_services.scanFolder, request, sink] { return scanFolder(request, *sink, false); },
        [this, job](FolderScan scan) {
            if (!m_open->isCurrent(*job)) return;
            finishFolderScan(scan);
        });
}

void ViewerModel::openSingleFile(const FolderScan::Request& request) {
    const QString file = request.first;

    m_open->setScanInFlight(true);
    setListState(ListState::previewOnly);
    setNavigationReady(false);
    m_open->setOpeningName(fileNameOf(file));
    // No progress is polled on this road.
    m_open->progress()->setIsFolder(false);
    m_open->progress()->setValue({ScanProgress::Stage::listing, 0, std::nullopt, 0});
    m_open->progress()->apply({ScanProgress::Stage::firstImage, 1, 1, 1});
    beginLoading();
    setAwaitingOpen(false);

    // The file alone, shown at once.
    FolderScan preview;
    preview.folder = parentPath(file);
    preview.files = QStringList{file};
    preview.index = 0;
    preview.sortOrder = m_services.storedSortOrder(preview.folder).value_or(SortOrder{});
    applyScan(preview);

    // The folder is listed only once the file is on screen (or 1.5 s have
    // passed, or there is no window to draw it), so that listing a large folder
    // never delays the photo the user asked for.
    std::shared_ptr<OpenSession::Job> job = m_open->startJob();
    // The job keeps this step, so the step must not keep the job.
    m_open->waitForFirstImage(job, m_window != nullptr,
                              [this, weakJob = std::weak_ptr(job), request, file] {
                                  if (auto job = weakJob.lock()) listSingleFileFolder(job, request, file);
                              });
}

void ViewerModel::listSingleFileFolder(const std::shared_ptr<OpenSession::Job>& job, FolderScan::Request request,
                                       QString file) {
    if (job->cancelled) return;
    // The job's own sink: nobody polls it on this road.
    auto sink = std::make_shared<ProgressSink>();
    request.cancel = job->scanCancel;
    runInBackground(
        scanPool(), WorkPriority::utility, this,
        [scanFolder = m_services.scanFolder, request, sink] { return scanFolder(request, *sink, true); },
        [this, job, file, sink](FolderScan scan) {
            if (!m_open->isCurrent(*job)) return;
            applyNameOrdered(scan, file);
            runInBackground(
                scanPool(), WorkPriority::utility, this,
                [scan, sink, cancel = job->scanCancel] { return sortScan(scan, *sink, cancel); },
                [this, job](FolderScan sorted) {
                    if (!m_open->isCurrent(*job)) return;
                    applyComplete(sorted);
                });
        });
}

void ViewerModel::finishFolderScan(const FolderScan& scan) {
    m_open->listingArrived();
    setListState(ListState::complete);
    setNavigationReady(true);
    applyScan(scan);
}

void ViewerModel::applyScan(const FolderScan& scan) {
    const std::optional<QString> before = currentURL();

    setCropSession(nullptr);
    setMarkupSession(nullptr);
    setTravel(0);
    m_list->reset(scan.folder, scan.files, scan.index, scan.sortOrder);

    requestFit();
    setRotation(0);
    setFlipped(false);

    const std::optional<QString> now = currentURL();
    if (!now || now == before) {
        // Nothing new to draw.
        finishLoading();
        return;
    }
    m_open->setAwaitingFirstImage(true);
    // Until the window draws it, the image's decode has the machine to itself.
    if (m_window && m_services.holdThumbnailDecodes) m_open->holdWhileAwaitingFirstImage(m_services.holdThumbnailDecodes());
    const int n = int(files().size());
    m_open->progress()->apply({ScanProgress::Stage::firstImage, n, n, n});
}

void ViewerModel::applyNameOrdered(const FolderScan& scan, const QString& file) {
    if (listState() != ListState::previewOnly) return;
    setListState(ListState::nameOrdered);
    const std::optional<QString> current = currentURL();
    m_quietIndexChange = true;
    m_list->replaceAll(m_list->mergedWithListed(scan.files), current ? current : std::optional<QString>(file),
                       scan.sortOrder);
    m_quietIndexChange = false;
    if (awaitingFirstImage() && m_window) {
        // The strip starts when the first image shows.
        m_open->setStripPending(true);
    } else {
        prefetchStrip();
    }
}

void ViewerModel::applyComplete(const FolderScan& scan) {
    if (listState() == ListState::complete) return;
    m_open->setScanInFlight(false);
    setListState(ListState::complete);
    m_quietIndexChange = true;
    m_list->replaceAll(m_list->mergedWithListed(scan.files), currentURL(), scan.sortOrder);
    m_quietIndexChange = false;
    // The whole list is here: the user may step through it, whatever the strip's
    // thumbnails still cost (one damaged file can take its decode's whole time limit).
    setNavigationReady(true);
}

void ViewerModel::prefetchStrip() {
    const int n = int(files().size());
    if (n < 2) {
        setNavigationReady(true);
        return;
    }
    const int count = std::min(n, kFirstStripMaxCount);
    const int start = std::clamp(index() - count / 2, 0, n - count);
    const QStringList urls = files().mid(start, count);

    std::shared_ptr<OpenSession::StripJob> strip = m_open->startStrip(count);
    // The strip holds its requests and each request its answer, so the answer
    // must not hold the strip: the session owns it, and a closed window's strip
    // goes with it, giving its requests up.
    auto answered = [this, weak = std::weak_ptr(strip)] {
        const std::shared_ptr<OpenSession::StripJob> strip = weak.lock();
        if (!strip || strip->cancelled || --strip->remaining > 0) return;
        if (!m_open->isCurrent(*strip)) return;
        m_open->stripDone();
        setNavigationReady(true);
    };
    for (const QString& url : urls) {
        if (strip->cancelled) break;
        strip->requests.push_back(m_services.requestThumbnail(url, 0, this, answered));
    }
}

// ---- The loading screen ----

void ViewerModel::firstImageDidAppear() {
    if (!awaitingFirstImage()) return;
    m_open->setAwaitingFirstImage(false);
    if (stripPending()) {
        m_open->setStripPending(false);
        prefetchStrip();
    }
    // A folder's own result ends its loading; a single file's screen goes now,
    // while its folder is still listed in the background.
    if (scanInFlight() && listState() == ListState::complete) return;
    finishLoading();
}

void ViewerModel::cancelOpen() {
    if (listState() == ListState::previewOnly || listState() == ListState::nameOrdered) {
        // A single file is shown; its folder's listing goes on and still arrives.
        setAwaitingOpen(false);
        m_open->setAwaitingFirstImage(false);
        if (stripPending()) {
            m_open->setStripPending(false);
            prefetchStrip();
        }
        m_open->dismissScreen();
    } else {
        // The window keeps the list it showed before the open.
        m_open->cancel();
    }
}

}  // namespace glimra
