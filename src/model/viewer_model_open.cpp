// Opening: what the user asked to see becomes the window's list with the asked-for
// item current. A folder, or several files, is listed in the background while the
// loading screen counts, and arrives whole. A single file is shown at once; its
// folder is then listed by name and finally in the folder's remembered order,
// each stage replacing the list while the shown file stays current. Every open
// supersedes the previous one: the older one's results are dropped.

#include <QSet>

#include <algorithm>

#include "media/folder_sort_memory.h"
#include "model/viewer_model.h"
#include "model/viewer_model_tasks.h"
#include "platform/background_work.h"
#include "platform/file_paths.h"
#include "platform/worker_pools.h"

namespace glimra {

namespace {

// The listing in the folder's remembered order (a name order needs no file
// details and posts no progress).
FolderScan sortScan(FolderScan scan, ProgressSink& sink, const CancelFlag& cancel) {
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

    // Supersede the running open.
    if (m_scanTask) m_scanTask->cancel();
    cancelStrip();
    m_stripPending = false;
    m_openGeneration += 1;
    if (m_progressSink) m_progressSink->close();
    m_progressTask.cancel();

    if (!folderOpened && request.extras.isEmpty()) {
        openSingleFile(request);
        return;
    }

    setListState(ListState::complete);
    setNavigationReady(true);
    m_scanInFlight = true;
    setOpeningName(fileNameOf(first));
    m_openProgress->setIsFolder(folderOpened);
    m_openProgress->setValue({ScanProgress::Stage::listing, 0, std::nullopt, 0});
    m_progressSink = std::make_shared<ProgressSink>();
    beginLoading();
    pollProgress(m_progressSink);

    auto task = std::make_shared<OpenTask>();
    m_scanTask = task;
    request.cancel = task->scanCancel;
    runInBackground(
        scanPool(), WorkPriority::userInitiated, this,
        [scanFolder = m_services.scanFolder, request, sink = m_progressSink] {
            return scanFolder(request, *sink, false);
        },
        [this, task](FolderScan scan) {
            if (task->cancelled) return;
            finishFolderScan(scan);
        });
}

void ViewerModel::openSingleFile(const FolderScan::Request& request) {
    const QString file = request.first;
    const int generation = m_openGeneration;

    m_scanInFlight = true;
    setListState(ListState::previewOnly);
    setNavigationReady(false);
    setOpeningName(fileNameOf(file));
    m_openProgress->setIsFolder(false);
    m_openProgress->setValue({ScanProgress::Stage::listing, 0, std::nullopt, 0});
    m_openProgress->apply({ScanProgress::Stage::firstImage, 1, 1, 1});
    // No progress is polled on this road.
    m_progressSink.reset();
    m_progressTask.cancel();
    beginLoading();
    setAwaitingOpen(false);

    // The file alone, shown at once.
    FolderScan preview;
    preview.folder = parentPath(file);
    preview.files = QStringList{file};
    preview.index = 0;
    preview.sortOrder = m_services.storedSortOrder(preview.folder).value_or(SortOrder{});
    applyScan(preview);

    auto task = std::make_shared<OpenTask>();
    m_scanTask = task;
    waitForFirstImage(task, [this, task, generation, request, file] {
        listSingleFileFolder(task, generation, request, file);
    });
}

// The folder of a single file is listed only once its first image is on screen
// (or 1.5 s have passed, or there is no window to draw it), so that listing a
// large folder never delays the photo the user asked for.
void ViewerModel::waitForFirstImage(const std::shared_ptr<OpenTask>& task, std::function<void()> then) {
    task->afterFirstImage = std::move(then);
    if (m_awaitingFirstImage && m_window) {
        task->graceTimer = m_clock.schedule(kFirstImageGraceSeconds, this, [this] { resumeFirstImageWait(); });
    } else {
        resumeFirstImageWait();
    }
}

void ViewerModel::resumeFirstImageWait() {
    if (!m_scanTask || !m_scanTask->afterFirstImage) return;
    std::shared_ptr<OpenTask> task = m_scanTask;
    std::function<void()> then = std::move(task->afterFirstImage);
    task->afterFirstImage = nullptr;
    task->graceTimer.cancel();
    // Goes on from the event loop, never from inside the caller's step.
    QMetaObject::invokeMethod(
        this,
        [task, then] {
            if (!task->cancelled) then();
        },
        Qt::QueuedConnection);
}

void ViewerModel::listSingleFileFolder(const std::shared_ptr<OpenTask>& task, int generation,
                                       FolderScan::Request request, QString file) {
    if (task->cancelled) return;
    // The task's own sink: nobody polls it on this road.
    auto sink = std::make_shared<ProgressSink>();
    request.cancel = task->scanCancel;
    runInBackground(
        scanPool(), WorkPriority::utility, this,
        [scanFolder = m_services.scanFolder, request, sink] { return scanFolder(request, *sink, true); },
        [this, task, generation, file, sink](FolderScan scan) {
            if (task->cancelled || m_openGeneration != generation) return;
            applyNameOrdered(scan, file);
            runInBackground(
                scanPool(), WorkPriority::utility, this,
                [scan, sink, cancel = task->scanCancel] { return sortScan(scan, *sink, cancel); },
                [this, task, generation](FolderScan sorted) {
                    if (task->cancelled || m_openGeneration != generation) return;
                    applyComplete(sorted);
                });
        });
}

void ViewerModel::finishFolderScan(const FolderScan& scan) {
    m_scanInFlight = false;
    setAwaitingOpen(false);
    if (m_progressSink) {
        if (auto last = m_progressSink->take()) m_openProgress->apply(*last);
        m_progressSink->close();
        m_progressSink.reset();
    }
    m_progressTask.cancel();
    setListState(ListState::complete);
    setNavigationReady(true);
    applyScan(scan);
}

void ViewerModel::applyScan(const FolderScan& scan) {
    const std::optional<QString> before = currentURL();

    m_list->setFolder(scan.folder);
    publishSortOrder(scan.sortOrder);
    setCropSession(nullptr);
    setMarkupSession(nullptr);
    setTravel(0);
    setSearchText(QString());
    setEmptyFolderName(scan.files.isEmpty() ? std::optional<QString>(fileNameOf(scan.folder)) : std::nullopt);

    m_list->setPinnedCopies({});
    m_list->setAllFiles(scan.files);
    setFiles(scan.files);
    setIndex(scan.index);

    requestFit();
    setRotation(0);
    setFlipped(false);

    const std::optional<QString> now = currentURL();
    if (!now || now == before) {
        // Nothing new to draw.
        finishLoading();
        return;
    }
    setAwaitingFirstImage(true);
    const int n = int(files().size());
    m_openProgress->apply({ScanProgress::Stage::firstImage, n, n, n});
}

void ViewerModel::applyNameOrdered(const FolderScan& scan, const QString& file) {
    if (listState() != ListState::previewOnly) return;
    setListState(ListState::nameOrdered);
    publishSortOrder(scan.sortOrder);
    const std::optional<QString> current = currentURL();
    replaceList(m_list->mergedWithListed(scan.files), current ? current : std::optional<QString>(file));
    if (m_awaitingFirstImage && m_window) {
        // The strip starts when the first image shows.
        m_stripPending = true;
    } else {
        prefetchStrip();
    }
}

void ViewerModel::applyComplete(const FolderScan& scan) {
    if (listState() == ListState::complete) return;
    m_scanInFlight = false;
    setListState(ListState::complete);
    publishSortOrder(scan.sortOrder);
    replaceList(m_list->mergedWithListed(scan.files), currentURL());
    // Otherwise the strip opens navigation when it ends.
    if (!m_navigationReady && !m_stripTask) setNavigationReady(true);
}

void ViewerModel::replaceList(QStringList list, const std::optional<QString>& keep) {
    m_quietIndexChange = true;
    const int position = FileList::positionKeeping(list, keep);
    m_list->setAllFiles(list);
    setFiles(std::move(list));
    setIndex(position);
    m_quietIndexChange = false;
}

void ViewerModel::prefetchStrip() {
    const int n = int(files().size());
    if (n < 2) {
        setNavigationReady(true);
        return;
    }
    const int count = std::min(n, kFirstStripMaxCount);
    const int start = std::clamp(index() - count / 2, 0, n - count);
    const QStringList strip = files().mid(start, count);
    const int generation = m_openGeneration;
    cancelStrip();

    auto task = std::make_shared<StripTask>();
    task->remaining = count;
    m_stripTask = task;
    auto answered = [this, task, generation] {
        if (task->cancelled || --task->remaining > 0) return;
        if (m_openGeneration != generation) return;
        m_stripTask.reset();
        setNavigationReady(true);
    };
    for (const QString& url : strip) {
        if (task->cancelled) break;
        task->requests.push_back(m_services.requestThumbnail(url, 0, this, answered));
    }
}

void ViewerModel::cancelStrip() {
    if (!m_stripTask) return;
    m_stripTask->cancel();
    m_stripTask.reset();
}

void ViewerModel::setAwaitingFirstImage(bool awaiting) {
    m_awaitingFirstImage = awaiting;
    if (!awaiting) resumeFirstImageWait();
}

}  // namespace glimra
