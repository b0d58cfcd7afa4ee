/*
 * Fills the table of functions and objects through which the viewer model reaches folder scans,
 * image decoding, thumbnails, video, the clipboard and updates. standard builds a fresh table and
 * takes its photo part from standardPhotos; many entries are small lambdas that look up a shared
 * object only when they are called. defaults keeps one such table for the whole process and hands
 * out a reference, so a change made through it is seen by every holder of that reference.
 */
#include "model/model_services.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include "media/folder_scan_ahead.h"
#include "media/file_stamp.h"
#include "media/image_cache.h"
#include "media/image_decoding.h"
#include "media/media_dimensions_cache.h"
#include "media/recent_folders.h"
#include "media/temporary_files.h"
#include "media/thumbnail_loader.h"
#include "media/transparency_probe.h"
#include "model/viewer_model.h"
#include "platform/appearance.h"
#include "platform/file_manager.h"
#include "platform/image_source.h"
#include "platform/mpv_player.h"
#include "platform/run_location.h"
#include "platform/screen_saver_inhibitor.h"
#include "platform/video_asset.h"
#include "settings/default_viewer.h"
#include "settings/updates.h"

namespace glimra {

namespace {

// The shared thumbnail loader; the hold is the request, dropping it gives it up.
std::shared_ptr<void> requestFromLoader(const QString& url, int priority, QObject* context,
                                        std::function<void()> answered) {
    // The answer can arrive after the context was destroyed; the weak pointer is then null and
    // answered is not called.
    QPointer<QObject> guard(context);
    // The shared_ptr<void> hides the request's type from callers but still destroys it as a
    // ThumbnailRequest when the last copy goes. The result itself is not passed on: answered only
    // says that there is one.
    return std::make_shared<ThumbnailRequest>(ThumbnailLoader::shared().thumbnail(
        url, priority, [guard, answered = std::move(answered)](const ThumbnailLoader::Result&) {
            if (guard) answered();
        }));
}

}  // namespace

PhotoDocument::Services ModelServices::standardPhotos() {
    PhotoDocument::Services photos;
    // These are plain pointers to shared objects, so the table does not own them and copies of it
    // use the same cache and probe.
    photos.images = &ImageCache::shared();
    photos.transparency = &TransparencyProbe::shared();
    photos.orientedPixelSize = [](const QString& path) { return glimra::orientedPixelSize(path); };
    // Opens the source only to learn whether that works; the opened source is discarded at once.
    photos.imageSourceOpens = [](const QString& path) { return ImageSource::open(path).ok(); };
    photos.pixelDimensions = [](const QString& path, int version) {
        return MediaDimensionsCache::shared().dimensions(path, version);
    };
    photos.stamp = &fileStamp;
    return photos;
}

ModelServices ModelServices::standard() {
    ModelServices services;
    services.scanFolder = [](const FolderScan::Request& request, ProgressSink& sink, bool byName) {
        // A folder opened at launch was listed while its window was being built.
        if (std::optional<FolderScan> ahead = FolderScanAhead::shared().take(request, sink, byName)) {
            const int n = int(ahead->files.size());
            // Reports the full count in one step, so a listing made ahead still shows progress:
            // 120 files post the listing stage with 120.
            sink.post({ScanProgress::Stage::listing, n, std::nullopt, 0});
            // The scan sits inside the optional, so without the explicit move its file list would
            // be copied.
            return std::move(*ahead);
        }
        return FolderScan(request, sink, byName);
    };
    services.photos = standardPhotos();
    services.requestThumbnail = requestFromLoader;
    services.prefetchThumbnails = [](const QStringList& urls) -> std::shared_ptr<void> {
        // The returned pointer is the hold on the whole batch, as for a single request, so the
        // caller keeps it for as long as it wants the prefetch.
        return std::make_shared<ThumbnailRequest>(ThumbnailLoader::shared().prefetch(urls));
    };
    services.holdThumbnailDecodes = [] { return ThumbnailLoader::shared().holdDecodes(); };
    services.makeVideoPlayer = [](const QString& path) -> std::unique_ptr<VideoPlayer> {
        // Frames are drawn only when a view asks for them, so drawing costs nothing
        // while no view shows the video.
        MpvPlayer::Options options;
        options.renderFrames = true;
        // Frames past the bound of every video still are not played either.
        options.maxFramePixels = kMaxVideoFramePixels;
        return std::make_unique<MpvPlayer>(path, options);
    };
    services.prepareVideoPlayer = MpvPlayer::prepare;
    services.sweepTemporaryFiles = sweepStaleTempFilesInBackground;
    services.forgetImages = [](const QString& path) { ImageCache::shared().forget(path); };
    services.rememberRecentFolder = [](const QString& url, bool isFolder) {
        RecentFolders::shared().remember(url, isFolder);
    };
    services.applicationIsActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    services.reduceMotion = [] { return sharedAppearance().reduceMotion(); };
    services.displaySleepInhibitor = &sessionDisplaySleepInhibitor();
    // The clipboard takes ownership of the data, so the caller passes a heap object and must not
    // delete it afterwards.
    services.setClipboard = [](QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data); };
    services.revealInFileManager = &glimra::revealInFileManager;
    // The toolbar's file commands are the model's own.
    services.tools.copyPhoto = [](ViewerModel& model) { model.copyPhoto(); };
    services.tools.share = [](ViewerModel& model) { model.share(); };
    services.tools.showInFinder = [](ViewerModel& model) { model.showInFinder(); };
    services.tools.moveCurrentToBin = [](ViewerModel& model) { model.moveCurrentToBin(); };
    services.tools.currentFolderIsReadOnly = [](const ViewerModel& model) { return model.currentFolderIsReadOnly(); };
    services.isDefaultViewer = [](ContentType type) { return DefaultViewer().isDefault(type); };
    services.runsFromMountedVolume = &glimra::runsFromMountedVolume;
    // The update entries call Updates::shared() when they run, so building the table does not
    // touch it.
    services.updateBar = [] { return Updates::shared().bar(); };
    services.openUpdateNotes = [] { Updates::shared().openNotes(); };
    services.skipUpdate = [] { Updates::shared().skip(); };
    services.startUpdate = [] { Updates::shared().update(); };
    return services;
}

ModelServices& ModelServices::defaults() {
    // Built on the first call and kept until the process ends, which suits holders such as
    // MediaSession that store a reference to their services. Code that needs its own table to
    // change calls standard instead.
    static ModelServices services = standard();
    return services;
}

}  // namespace glimra
