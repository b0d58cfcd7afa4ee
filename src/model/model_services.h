#pragma once
// What a viewer model uses of the rest of the program, gathered in one place so
// that tests can replace each piece: the clock behind every timer, the folder
// listing, the thumbnail loader, the file checks, media facts and video player,
// and the steps that the file layer and the application shell carry out on the
// model's behalf.

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

#include "edit/photo_editor.h"
#include "info/photo_info.h"
#include "media/folder_rescan.h"
#include "media/folder_scan.h"
#include "media/folder_sort_memory.h"
#include "media/file_name_rules.h"
#include "media/media_info.h"
#include "platform/clock.h"
#include "platform/content_type.h"
#include "platform/display_sleep_inhibitor.h"
#include "platform/preferences.h"
#include "platform/trash.h"
#include "platform/video_asset.h"
#include "platform/video_player.h"
#include "model/model_window.h"
#include "model/photo_document.h"
#include "model/tool_commands.h"
#include "settings/update_bar_state.h"

class QMimeData;

namespace glimra {

struct ModelServices {
    Clock* clock = &systemClock();
    // The stored preferences the model reads and follows.
    Preferences* preferences = &Preferences::shared();

    // Lists what the user opened. Runs off the main thread; blocks on the disk.
    std::function<FolderScan(const FolderScan::Request&, ProgressSink&, bool byName)> scanFolder;

    // Asks the thumbnail loader for one file's filmstrip picture at a priority
    // (0 first). answered runs on the main thread once the loader has answered,
    // picture or not, and never after the returned hold was dropped (which gives
    // the request up) or context is gone.
    std::function<std::shared_ptr<void>(const QString& url, int priority, QObject* context,
                                        std::function<void()> answered)>
        requestThumbnail;

    // Wishes for the filmstrip pictures of the files, nearest first; dropping the
    // returned hold gives the wishes up. Without it nothing is prefetched.
    std::function<std::shared_ptr<void>(const QStringList& urls)> prefetchThumbnails;

    // Keeps the thumbnail loader from starting decodes while the returned hold
    // lives: a window's first photo is decoded with nothing competing. Without it
    // nothing is held.
    std::function<std::shared_ptr<void>()> holdThumbnailDecodes;

    // The sort order remembered for a folder, read and written where the folder
    // listing reads it.
    std::function<std::optional<SortOrder>(const QString& folder)> storedSortOrder =
        [](const QString& folder) { return glimra::storedSortOrder(folder); };
    std::function<void(const QString& folder, const SortOrder& order)> rememberSortOrder =
        [](const QString& folder, const SortOrder& order) { glimra::rememberSortOrder(folder, order); };

    // A fresh look at the open folder against the listed files; blocking, run off
    // the main thread.
    std::function<FolderRescan(const QString& folder, const QStringList& snapshot, const std::optional<QString>& shown,
                               const SortOrder& order)>
        rescanFolder = [](const QString& folder, const QStringList& snapshot, const std::optional<QString>& shown,
                          const SortOrder& order) { return FolderRescan::compute(folder, snapshot, shown, order); };

    // Whether a file or folder is there and readable (tests stand in for the
    // permissions that the root user ignores).
    std::function<FileAvailability(const QString& url)> fileAvailability = &glimra::fileAvailability;
    // What the window's photo document decodes, probes and reads with; without
    // its image cache the model loads no photo (most model tests).
    PhotoDocument::Services photos;
    // Frame count and duration of an animated-image candidate; blocking, run off
    // the main thread.
    std::function<MediaInfo(const QString& path)> readAnimationFacts = &glimra::readAnimationFacts;
    // A video's duration and whether it has sound; blocking, run off the main thread.
    std::function<std::optional<double>(const QString& path)> videoDuration = &glimra::videoDuration;
    std::function<bool(const QString& path)> videoHasAudio = &glimra::videoHasAudio;
    // Reads a photo's metadata for the info panel and the clean copy's check;
    // blocking, run off the main thread. Without it PhotoInfo::read.
    std::function<std::optional<PhotoInfo>(const QString& path)> readPhotoInfo;
    // The photo's pixel size as shown (its orientation applied), read off the
    // main thread when a crop begins before the document knows it; none when
    // unreadable. Blocks (an SVG's read up to 2 s).
    std::function<std::optional<QSizeF>(const QString& path)> editPixelSize = &PhotoEditor::pixelSize;
    // Makes the player of one video file, paused. Without it no video plays.
    std::function<std::unique_ptr<VideoPlayer>(const QString& path)> makeVideoPlayer;
    // Readies the making of players in the background (opens their library),
    // asked when a video becomes current so that its start does not stall.
    std::function<void()> prepareVideoPlayer;
    // The application is active (not in the background); without it, it counts as active.
    std::function<bool()> applicationIsActive;
    // The desktop asks for reduced motion; without it, it does not.
    std::function<bool()> reduceMotion;
    // Keeps the display awake while a slideshow runs; without it nothing is held.
    DisplaySleepInhibitor* displaySleepInhibitor = nullptr;

    // Removes the folder's leftover temporary files in the background.
    std::function<void(const QString& folder, const QDateTime& reference)> sweepTemporaryFiles;
    // Puts what was opened at the top of the recent folders.
    std::function<void(const QString& url, bool isFolder)> rememberRecentFolder;

    // Asks Save, Don't Save or Cancel for unsaved edits of the named file while
    // the model has no window (a model with a window asks on it), application-modal.
    std::function<void(const QString& fileName, std::function<void(UnsavedEditsAnswer)> answer)> askToSaveEdits;

    // The save panel of an edited copy while the model has no window (a model
    // with a window asks on it), free-standing; without it the save is not made.
    std::function<void(const SaveLocationRequest& request, SaveLocationAnswer answer)> chooseSaveLocation;
    // Drops every decoded image of the file (it was replaced on disk).
    std::function<void(const QString& path)> forgetImages;

    // The Bin that Move to Bin and its undo use.
    std::function<Trash&()> trash = &systemTrash;
    // Whether a folder can be written (tests stand in for the permissions the
    // root user ignores).
    std::function<bool(const QString& folder)> isWritableFolder = &glimra::isWritableFolder;
    // Puts data on the clipboard, which takes it over. Without it nothing is copied.
    std::function<void(QMimeData* data)> setClipboard;
    // Shows the file selected in the file manager; `failed` runs when nothing
    // on this desktop can show it. Without it nothing shows.
    std::function<void(const QString& path, std::function<void()> failed)> revealInFileManager;
    // The tools' commands that live outside the model.
    ToolCommands tools;
    // What the update bar of the window shows; without it no bar shows.
    std::function<UpdateBarState()> updateBar;
    // The update bar's actions: "See what's new", "Skip", "Update".
    std::function<void()> openUpdateNotes;
    std::function<void()> skipUpdate;
    std::function<void()> startUpdate;

    // The default-app offer's view of the desktop: whether the program is the
    // default viewer of a type (without it every type counts as ours, so no
    // offer is made), and whether it runs from a mounted disk or an AppImage.
    std::function<bool(ContentType type)> isDefaultViewer;
    std::function<bool()> runsFromMountedVolume;

    // The real program's services.
    static ModelServices standard();
    // The program's own photo decoding, cache and file reads.
    static PhotoDocument::Services standardPhotos();
    // What ViewerModel() uses; tests replace it for the models they make.
    static ModelServices& defaults();
};

}  // namespace glimra
