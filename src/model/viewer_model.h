#pragma once
// The model of one viewer window: everything the window shows and does. Views
// observe its properties and call its methods; menus and app-level code act on
// the active window's model (app/window_coordinator.h). It knows its window only
// through ModelWindow. Main thread only.
//
// One class, its methods spread over files by concern:
//   viewer_model.cpp                core, published state
//   viewer_model_window.cpp         the window's and the application's events
//   viewer_model_open.cpp           opening a folder or files, staged lists, first strip,
//                                   the end of the loading screen and its cancel
//   viewer_model_unsaved_edits.cpp  the question before edits would be lost
//   viewer_model_edit.cpp           rotate, flip, and entering and leaving crop and markup
//   viewer_model_navigation.cpp     moves, search, vanished files and folders
//   viewer_model_media.cpp          the current file's media and video session
//   viewer_model_slideshow.cpp      slideshow
//   viewer_model_photo.cpp          the photo document: what it loads, what the view reports
//   viewer_model_toasts.cpp         toasts and in-window questions
//   viewer_model_clean_copy.cpp     copies without location or private metadata
//   viewer_model_rename.cpp         rename in place and its undo
//   viewer_model_bin.cpp            the Bin and its undo
//   viewer_model_files.cpp          duplicate, clipboard, share, reveal
//   viewer_model_save.cpp           saving edits: a copy, the original replaced, Save As
//   viewer_model_sort.cpp           the sort command and re-sorting after insertions
//   viewer_model_tools.cpp          command availability, view toggles, keyboard stops and their actions
//   viewer_model_commands.cpp       the window's mode and its commands: what may run now, titles, actions

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <QUuid>

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "edit/crop_session.h"
#include "edit/markup_session.h"
#include "edit/photo_editor.h"
#include "info/clean_copy.h"
#include "info/photo_info_store.h"
#include "media/folder_scan.h"
#include "media/media_info.h"
#include "media/scan_progress.h"
#include "media/sort_order.h"
#include "media/transparent_backdrop_mode.h"
#include "model/clean_copy_check.h"
#include "model/command_state.h"
#include "model/command_table.h"
#include "model/dialog_request.h"
#include "model/file_list.h"
#include "model/hover_tool.h"
#include "model/loading_state.h"
#include "model/media_session.h"
#include "model/model_services.h"
#include "model/model_window.h"
#include "model/open_session.h"
#include "model/photo_document.h"
#include "model/rename_state.h"
#include "model/slideshow.h"
#include "model/slideshow_transition_kind.h"
#include "model/system_title_guard.h"
#include "model/toast.h"
#include "model/toasts.h"
#include "model/window_mode.h"
#include "model/zoom_request.h"
#include "platform/background_work.h"
#include "platform/cancel_flag.h"
#include "platform/trash.h"
#include "platform/worker_pools.h"
#include "settings/default_offer_format.h"
#include "video/video_session.h"
#include "video/video_start_scheduler.h"

namespace glimra {

class ViewerModel : public QObject {
    Q_OBJECT

    // List and position (the list itself is the fileList part).
    Q_PROPERTY(glimra::FileList* fileList READ fileList CONSTANT)
    Q_PROPERTY(bool navigationReady READ navigationReady NOTIFY navigationReadyChanged)
    Q_PROPERTY(int travel READ travel NOTIFY travelChanged)
    // Opening and loading (the open session part).
    Q_PROPERTY(glimra::OpenSession* openSession READ openSession CONSTANT)
    // Media and video.
    Q_PROPERTY(glimra::MediaSession* media READ media CONSTANT)
    // Search.
    Q_PROPERTY(int searchFocusRequests READ searchFocusRequests NOTIFY searchFocusRequestsChanged)
    Q_PROPERTY(int searchFocusReturns READ searchFocusReturns NOTIFY searchFocusReturnsChanged)
    Q_PROPERTY(bool searchFieldFocused READ searchFieldFocused WRITE setSearchFieldFocused NOTIFY
                   searchFieldFocusedChanged)
    // View state.
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(std::optional<glimra::ZoomRequest> zoomRequest READ zoomRequest NOTIFY zoomRequestChanged)
    Q_PROPERTY(glimra::TransparentBackdropMode transparentBackdrop READ transparentBackdrop NOTIFY
                   transparentBackdropChanged)
    Q_PROPERTY(std::optional<glimra::HoverTool> focusedTool READ focusedTool WRITE setFocusedTool NOTIFY
                   focusedToolChanged)
    Q_PROPERTY(bool infoShown READ infoShown NOTIFY infoShownChanged)
    Q_PROPERTY(bool showShortcuts READ showShortcuts WRITE setShowShortcuts NOTIFY showShortcutsChanged)
    // Edits.
    Q_PROPERTY(int rotation READ rotation NOTIFY rotationChanged)
    Q_PROPERTY(bool flipped READ flipped NOTIFY flippedChanged)
    Q_PROPERTY(glimra::CropSession* cropSession READ cropSession NOTIFY cropSessionChanged)
    Q_PROPERTY(glimra::MarkupSession* markupSession READ markupSession NOTIFY markupSessionChanged)
    Q_PROPERTY(bool cropSaving READ cropSaving NOTIFY cropSavingChanged)
    Q_PROPERTY(int contentVersion READ contentVersion NOTIFY contentVersionChanged)
    // Slideshow.
    Q_PROPERTY(bool slideshow READ slideshow NOTIFY slideshowChanged)
    Q_PROPERTY(bool slideshowPaused READ slideshowPaused NOTIFY slideshowPausedChanged)
    Q_PROPERTY(std::optional<QString> slideshowIndicator READ slideshowIndicator NOTIFY slideshowIndicatorChanged)
    Q_PROPERTY(int slideshowTicks READ slideshowTicks NOTIFY slideshowTicksChanged)
    Q_PROPERTY(glimra::SlideshowTransitionKind slideshowKind READ slideshowKind NOTIFY slideshowKindChanged)
    Q_PROPERTY(int slideshowStep READ slideshowStep NOTIFY slideshowStepChanged)
    // Toasts (the toasts part), dialogs, offers.
    Q_PROPERTY(glimra::Toasts* toasts READ toasts CONSTANT)
    Q_PROPERTY(std::optional<glimra::DialogSpec> dialog READ dialog WRITE setDialog NOTIFY dialogChanged)
    Q_PROPERTY(std::optional<glimra::DefaultOfferFormat> defaultOffer READ defaultOffer WRITE setDefaultOffer NOTIFY
                   defaultOfferChanged)
    // Bin and rename.
    Q_PROPERTY(bool canUndoBin READ canUndoBin NOTIFY canUndoBinChanged)
    Q_PROPERTY(glimra::RenameState* rename READ rename CONSTANT)
    // What the window is doing: browsing, a question, a rename, a crop, a markup, a slideshow.
    Q_PROPERTY(glimra::WindowMode mode READ mode NOTIFY modeChanged)

public:
    // How far the list of an opening arrived (FileList::ListState).
    using ListState = FileList::ListState;

    // A sort record of one listed file.
    using Item = SortItem;

    // Timings of an open.
    static constexpr double kLoadingShowDelay = OpenSession::kLoadingShowDelay;
    static constexpr double kFirstImageGraceSeconds = OpenSession::kFirstImageGraceSeconds;
    // The first strip's thumbnails, around the current file.
    static constexpr int kFirstStripMaxCount = 25;

    // A model with ModelServices::defaults().
    explicit ViewerModel(QObject* parent = nullptr);
    explicit ViewerModel(ModelServices services, QObject* parent = nullptr);
    ~ViewerModel() override;

    // The element of files at index, when index lies inside files.
    std::optional<QString> currentURL() const;

    // ---- The window's mode and its commands (viewer_model_commands.cpp) ----

    // A question holds the whole window; then a crop (a markup under it waits),
    // a markup, a rename, a slideshow.
    WindowMode mode() const;
    // The mode lets the command run and the model's facts allow it now. Every
    // control of the window (menus, toolbar, keyboard stops, keys) asks this.
    bool canRun(Command command) const;
    // The command's title as it reads now ("Move to Bin (folder is read-only)",
    // "Hide EXIF", "Undo Rename"…).
    QString commandTitle(Command command) const;
    // Why a command the user can see cannot run, where that needs telling.
    std::optional<QString> commandUnavailableReason(Command command) const;
    // The three above as one: what every control of the command shows and
    // obeys. commandStatesChanged tells when any of them may read otherwise.
    CommandState commandState(Command command) const;
    // Carries the command out when it can run now. Commands that need an
    // argument or the application (open, close, select, drop, the default-app
    // offer, an edit's save, a toast's link) and the controls of a bar or panel
    // are carried out by their controls after asking canRun.
    void run(Command command);

    // ---- The photo (viewer_model_photo.cpp) ----

    // The current file's photo: its pixels, its failure, its pixel size. Views
    // paint and show what it publishes; the model alone tells it what to load.
    PhotoDocument* photo() const { return m_photo; }
    // The view reports the long side, in device pixels, its window shows
    // photos at (the decode bound), and the size the photo is shown at now.
    void setPhotoBound(int bound);
    void setPhotoShownSize(QSizeF devicePixels);
    // The canvas photos are fitted into, in points, at its device pixel ratio.
    void setPhotoFrame(QSizeF canvas, double devicePixelRatio);
    // The identity of the current photo: file, content version and the stamp
    // the document read for them (empty until read).
    PhotoLoadKey photoLoadKey() const;

    // ---- Window (viewer_model_window.cpp) ----

    // The window that shows the model, set by that window for as long as it lives.
    ModelWindow* window() const { return m_window; }
    void setWindow(ModelWindow* window) { m_window = window; }
    // Made on first use; answers whether this model shows a file.
    SystemTitleGuard& titleGuard();
    // The window's events the model follows.
    void windowMinimizedChanged(bool minimized);
    void windowLeftFullScreen();
    // The window entered or left full screen, whoever asked (the window
    // manager included): the menus retitle their item.
    void windowFullScreenChanged();
    // The window's close went ahead: a video start still waiting is cancelled
    // and the player torn down.
    void windowWillClose();

    bool contextMenuOpen() const { return m_contextMenuOpen; }
    void setContextMenuOpen(bool open) { m_contextMenuOpen = open; }
    bool imageFailedNow() const { return m_imageFailedNow; }
    void setImageFailedNow(bool failed);
    const QList<HoverTool>& toolbarStops() const { return m_toolbarStops; }
    void setToolbarStops(QList<HoverTool> stops) { m_toolbarStops = std::move(stops); }
    bool slideshowEnteredFullScreen() const { return m_slides->enteredFullScreen(); }
    // Pops the sort menu up from the status row's sort button; the window keeps
    // it while that button exists.
    void setSortMenuOpener(std::function<void()> open) { m_sortMenuOpener = std::move(open); }

    // ---- Opening (viewer_model_open.cpp) ----

    // One URL the user chose: asks about unsaved edits first.
    void openChosen(const QString& url);
    // The first URL decides what opens; the others go along as extras.
    void open(const QStringList& urls);
    // Opens in the model when it still exists.
    static void openIfAlive(const QPointer<ViewerModel>& model, const QStringList& urls);
    // Loads the thumbnails of up to 25 files around the current one. While the
    // folder is still being sorted, navigation opens when the loader has answered
    // for all of them; the sorted list opens it whatever they still cost.
    void prefetchStrip();

    // ---- Loading screen (the open session's; viewer_model_open.cpp) ----

    void beginLoading() { m_open->beginLoading(); }
    void finishLoading() { m_open->finishLoading(); }
    // The window has drawn the current item.
    void firstImageDidAppear();
    // The loading screen's Cancel and Escape during an open.
    void cancelOpen();

    // ---- Unsaved edits (viewer_model_unsaved_edits.cpp) ----

    bool hasUnsavedEdits() const;
    bool hasUnsavedMarkup() const;
    // Runs the action at once without unsaved edits, else after the user let it
    // go on.
    void confirmUnsavedEdits(std::function<void()> action);
    // Closes the window after the user let it go on.
    void confirmUnsavedEditsBeforeClose();
    // The question itself: continuation(true) at once without unsaved edits,
    // else after the answer, true when the user let it go on. The quit walk
    // asks each window's model this way.
    void askAboutUnsavedEdits(std::function<void(bool)> continuation);
    static void handleUnsavedEditsResponse(UnsavedEditsAnswer answer, const QPointer<ViewerModel>& model,
                                           const std::function<void(bool)>& continuation);

    // ---- Edit commands (viewer_model_edit.cpp) ----

    // The markup button's help texts while markup cannot begin.
    static inline const QString kMarkupAlreadyOn = QStringLiteral("Markup is already on");
    static inline const QString kMarkupFinishCrop = QStringLiteral("Finish or cancel the crop first");
    static inline const QString kMarkupStopSlideshow = QStringLiteral("Stop the slideshow to mark up a photo");
    static inline const QString kMarkupNotVideos = QStringLiteral("Markup works on photos, not videos");
    static inline const QString kMarkupNotAnimated = QStringLiteral("Markup works on photos, not animated images");
    static inline const QString kMarkupPhotosOnly = QStringLiteral("Markup works on photos");

    // A current file that is a still photo; animated images and videos never are.
    bool isEditablePhoto() const;
    // A quarter turn of the shown photo; rotate and flip stay out of a crop.
    void rotateLeft();
    void rotateRight();
    void flip();
    bool canCrop() const;
    // Crop mode on the photo as shown (turned), after fitting it: at once when
    // the photo's size is known, else once it has been read in the background;
    // nothing when it cannot be read.
    void beginCrop();
    bool canMarkup() const;
    // Why markup cannot begin now; none exactly when canMarkup.
    std::optional<QString> markupUnavailableReason() const;
    // Markup mode on the fitted photo, its steps on the window's undo stack.
    void beginMarkup();
    // The markup bar's Cancel: leaves markup mode, asking first when marks would
    // be lost; nothing while a save runs.
    void confirmDiscardMarkup();
    // The crop bar's Cancel: leaves crop mode and gives the keyboard back;
    // nothing while a save runs.
    void cancelCrop();
    // After a save: ends markup mode if it is on, else crop mode.
    void endEditSession();

    // ---- Navigation and search (viewer_model_navigation.cpp) ----

    // Steps closer together than this change the photo without a travelling
    // animation.
    static constexpr double kRapidStepSeconds = 0.25;
    // Thumbnails prefetched on each side of the current file.
    static constexpr int kPrefetchRadius = 30;

    // Jumps to a position of files (Home, End, a filmstrip thumbnail). Selecting
    // the current position again still fits the photo and resets its edits.
    void select(int index);
    // Jumps to a file (a filmstrip thumbnail, a context menu's file): by name,
    // since a rename or a save settled first may have moved it in the list.
    void selectFile(const QString& url);
    // One file forward (+1) or backward (-1), wrapping around the ends.
    void step(int delta);
    // Restarts the thumbnail prefetch around the current file.
    void prefetchNeighbours();
    // The next and the previous file, next first; empty with fewer than 2 files.
    QStringList neighbourURLs() const;
    // The search field's text; a change re-filters the list.
    void setSearchText(const QString& text);
    // Takes keyboard focus out of the search field.
    void leaveSearchField();
    // After a move: empties the list when the folder has gone, else drops the
    // files that have gone or cannot be read, in the direction of travel.
    void checkFolderAvailable(int direction);

    // ---- Sorting (viewer_model_sort.cpp) ----

    // A current file exists and the listing is complete.
    bool canSort() const;
    // The sort command: applies a new order once the listing is complete,
    // remembers it for the open folder and re-sorts with the current file kept.
    void setSortOrder(SortOrder order);

    // ---- Tools (viewer_model_tools.cpp) ----

    // The zoom steps of the toolbar and the keyboard stops, within fit and 8x.
    static constexpr double kZoomStepFactor = 1.25;
    static constexpr double kZoomStepMinimum = 1.0;
    static constexpr double kZoomStepMaximum = 8.0;

    // A current file exists and the loading screen is not showing.
    bool canShowInfo() const;
    // No crop session exists and the current item is not a video.
    bool photoToolsAvailable() const;
    // Shows or hides the info panel and stores the choice; hiding a hidden panel
    // changes and stores nothing.
    void toggleInfoPanel(bool shown);

    // ---- Clean copies (viewer_model_clean_copy.cpp) ----

    // Whether a copy without that metadata can be saved for the current file,
    // with the reason when not. Never touches the disk: the file's format and
    // metadata are read in the background on the first ask (the panel's store
    // gives the metadata while the panel is open), and until they are known
    // the copy is unavailable; cleanCopyAvailabilityChanged says when to ask again.
    CleanCopy::Availability cleanCopyAvailability(CleanCopy::Mode mode) const;
    CleanCopyCheck* cleanCopyCheck() const { return m_cleanCopyCheck; }
    // The File menu's command: a copy of the current file in that mode; nothing
    // without a current file.
    void saveCleanCopy(CleanCopy::Mode mode);
    // Saves a copy of the file beside it, off the main thread, and reports the
    // outcome with a toast: a copy in the open folder is listed behind its
    // photo; a failure offers "Save As…".
    void runCleanCopy(const QString& url, CleanCopy::Mode mode);
    // The save panel behind a failed copy's "Save As…": the photo's name with
    // the mode's suffix, in the photo's folder, its extension alone.
    void presentCleanCopySavePanel(const QString& url, CleanCopy::Mode mode);
    // The panel's answer: a destination, or none when it was cancelled or went away.
    void saveCleanCopyAs(const std::optional<QString>& destination, const QString& url, CleanCopy::Mode mode);
    // Writes the copy to the chosen place off the main thread and reports it.
    void runCleanCopySaveAs(const QString& url, const QString& destination, CleanCopy::Mode mode);
    // Stores the backdrop behind transparent photos and shows it.
    void setTransparentBackdrop(TransparentBackdropMode mode);
    void toggleTransparentBackdrop();
    // One animated zoom step up (+1) or down (-1), about the centre (the toolbar)
    // or the photo under the pointer (the keys and the View menu). Nothing while
    // the photo tools are unavailable.
    void zoomStep(int direction, ZoomAnchor anchor = ZoomAnchor::centre);
    // Back to fit, or to one photo pixel per screen pixel, animated about the
    // centre; nothing while the photo tools are unavailable.
    void zoomToFit();
    void zoomToActualSize();
    // The Find command: asks the window's search field to take the keyboard, once
    // the folder's listing is complete and holds files.
    void requestSearchFocus();
    bool canRequestSearchFocus() const;
    // Whether the stop's command can be carried out at all (some are given to
    // the model by other parts of the program).
    bool hasToolCommand(HoverTool tool) const;
    // The reachable keyboard stops in Tab order: the toolbar's, the update bar's,
    // the navigation and edit stops, then the sort button.
    QList<HoverTool> focusStops() const;
    QList<HoverTool> updateBarStops() const;
    QList<HoverTool> editStops() const;
    // The action of a stop, as its button would run it.
    void perform(HoverTool tool);

    // ---- Slideshow (viewer_model_slideshow.cpp) ----

    static constexpr double kSlideshowIndicatorSeconds = Slideshow::kIndicatorSeconds;

    // Full screen (unless the window is in it already), the display kept awake,
    // the photo fitted. Nothing without a current file, during a crop or when
    // one runs already.
    void startSlideshow();
    // Back out of the full screen it entered, the display let go.
    void stopSlideshow();
    // The toolbar button, the menu item and their shortcut.
    void toggleSlideshow();
    // Space and the slideshow controls; the video pauses along.
    void toggleSlideshowPause();
    // Stores the interval and restarts the wait on the current item.
    void setSlideshowInterval(int seconds);
    // How long the current item stays.
    double slideshowInterval() const;
    // Moves to the next slide or ends the slideshow (at the end, without looping).
    void advanceSlideshow();
    // The pause/play badge ("pause.fill", "play.fill") for a moment.
    void showSlideshowIndicator(const QString& symbol);
    // Lets the display sleep (the program quits); the slideshow itself goes on.
    void releaseDisplaySleep() { m_slides->releaseDisplay(); }

    // ---- Media (viewer_model_media.cpp) ----

    // A shown video starts this long after it became current.
    static constexpr double kVideoStartDelay = MediaSession::kVideoStartDelay;

    // Cancels the pending start and the duration read and tears the session down.
    void stopVideo() { m_media->stopVideo(); }
    // Creates and installs the session of the video, playing or not by the
    // autoplay, slideshow and mute rules; a start asked for by the user always
    // plays with sound.
    void startVideo(const QString& url, bool userInitiated) { m_media->startVideo(url, userInitiated); }
    // The Space key: play/pause of an animated image or the shown video. False
    // when the key was not used (slideshow, crop, a still photo).
    bool togglePlayPause();
    // The end of the shown video: a running slideshow moves on.
    void videoDidFinish();
    // Replaces the session of the current video; the old one is torn down.
    void setVideoSession(VideoSession* session) { m_media->setVideoSession(session); }

    // ---- Rename (viewer_model_rename.cpp) ----

    static constexpr auto kRenameUndoName = "Rename";

    // Opens the rename field on the current file; without a surface the model
    // picks it (the window's top row when it shows the name there, else the
    // status row).
    void beginRename(std::optional<RenameSurface> surface = std::nullopt);
    // Closes the rename field without renaming.
    void endRename();
    // Before navigation: settles an open field (an unchanged name closes it, a
    // changed one is submitted) and answers whether the move may go on.
    bool commitRename();
    // The field's Return (and its confirm button, and leaving it).
    void submitRename();
    // The field's text after each edit; clears the refusal shown with it.
    void updateRenameDraft(const QString& text);
    // Shows a refusal and keeps the field open.
    void refuseRename(const QString& message);
    // Carries out a name that passed the checks.
    void applyRename(const QString& target, const QString& name);
    void performRename(const QString& target, const QString& name);
    // The rename's move is done (error 0) or failed: listed and put on the
    // history, or reported.
    void finishRename(const QString& target, const QString& destination, int error);
    // A move from old to new happened: the window's undo stack can take it back.
    void registerRenameUndo(const QString& oldURL, const QString& newURL);
    // Moves the file from current back to back (an undo, or a redo) on the file
    // pool; done(false) when the file was changed or moved meanwhile or the move
    // failed (said with a toast).
    void renameUndoHandler(const QString& current, const QString& back, bool undoing,
                           std::function<void(bool)> done = {});
    void updateRenameUndoTitle();
    // The window's undo stack: renames, moves to the Bin, and the markup of a session.
    QUndoStack* undoStack() const { return m_undoStack; }
    // The step Undo takes back now: the newest with something left to do.
    const QUndoCommand* latestUndoStep() const;
    // Undo: takes back that step, passing over the used-up ones above it. A
    // file step leaves the stack once its file is back.
    void undoLatest();
    // Redo: the step above the stack's index, once its file has moved again.
    void redoLatest();

    // ---- The Bin (viewer_model_bin.cpp) and the other file commands (viewer_model_files.cpp) ----

    // The Move to Bin command on the current file.
    void moveCurrentToBin();
    // Moves that file, which must be the current one, to the Bin.
    void moveToBin(const QString& url);
    // Puts the newest moved file back (the Undo key); done(true) once it is
    // back, done(false) when nothing was restored.
    void undoMoveToBin(std::function<void(bool)> done = {});
    // Puts that moved file back (the Bin toast's Undo names its own file,
    // whatever was done since); nothing when it is back already. A photo
    // shown with unsaved edits (marks, turns) stays current: the restored
    // file is listed beside it.
    void undoMoveToBin(const TrashedItem& entry, std::function<void(bool)> done = {});
    // Moves the entry's file back to where it was, or beside it as
    // "NAME restored.EXT" when that name was taken meanwhile.
    // Runs on the file pool.
    static Expected<QString, FileError> restoreFromBin(Trash& trash, const TrashedItem& entry);
    const QList<TrashedItem>& binHistory() const { return m_binHistory; }
    // A copy of the current file beside it ("beach copy.jpg", "beach copy 2.jpg").
    void duplicate();
    // The current file on the clipboard: its address at once, the picture when
    // a program asks for it.
    void copyPhoto();
    // The current file's path as plain text.
    void copyPath();
    // Offers the current file to the share menu of the window.
    void share();
    // Shows the current file in the file manager.
    void showInFinder();
    // A file command's work runs on the file pool meanwhile (or waits for the
    // one before it).
    bool fileJobsRunning() const { return !m_fileJobs.empty() || !m_waitingFileCommands.isEmpty(); }
    // A copy that takes longer than this says that it is under way.
    static constexpr double kSlowCopySeconds = 1.0;
    // The current file's folder cannot be written (no current file: false).
    bool currentFolderIsReadOnly() const;
    // The in-window dialog for a failed file operation.
    void presentErrorDialog(const FileError& error);

    // ---- Rescan on activation (viewer_model_rescan.cpp) ----

    // No two rescans start closer together than this.
    static constexpr double kRescanGapSeconds = 5.0;

    // Rescans the folder in the background when the gates let it (now is the
    // clock's uptime); true when a rescan started.
    bool rescanIfNeeded(double now);
    bool shouldRescan(double now) const;
    // Folds a finished rescan into the list, unless it no longer fits.
    void applyRescan(const FolderRescan& rescan);
    bool rescanRunning() const { return m_rescanRunning; }

    // ---- Saving edits (viewer_model_save.cpp) ----

    // Marks, crop, rotation and flip are written by the photo editor into a new
    // copy beside the photo ("NAME edited.EXT"), in place of the photo (its old
    // version to the Bin through a backup) or, when the folder is read-only, to
    // a place chosen in a save panel. The render and the file work run in the
    // background; cropSaving holds off a second save meanwhile.
    using SaveResult = Expected<QString, PhotoEditor::SaveError>;

    // There is a current file whose edit keeps its own format and whose folder
    // can be written.
    bool canReplaceOriginal() const;
    // The one entry point of every edit save (the crop and markup bars, the
    // unsaved-edits question). crop is normalised to the photo as shown; a
    // replace that is not confirmed asks first.
    void saveEdits(bool replace, bool confirmed, const QRectF& crop, const QList<Mark>& marks);
    // Asks "Replace the original?"; its Replace saves in place. Without a crop
    // rectangle the question's Replace saves nothing.
    void confirmReplaceOriginal(const std::optional<QRectF>& crop, const QList<Mark>& marks);
    // The render and file work of a save beside the photo or in its place; off
    // the main thread, touches no model state. Gives the saved file.
    static SaveResult writeEditedPhoto(const PhotoEditor::Edit& edit, const QString& source, bool replace,
                                       Trash& trash);
    // Applies the outcome of a save beside the photo or in its place.
    void finishSaveEdits(const SaveResult& result, bool replace);
    // The save panel of a copy whose folder is read-only.
    void presentEditSavePanel(const PhotoEditor::Edit& edit, const QString& source);
    // The panel's answer: a destination, or none when it was cancelled or went away.
    void saveEditedPhotoAs(const std::optional<QString>& destination, const PhotoEditor::Edit& edit,
                           const QString& source);
    // Applies the outcome of a save to a chosen place.
    void finishEditedSaveAs(const SaveResult& result, const QString& source, const QString& destination);
    // Lists a copy saved into the open folder right behind the photo it was made
    // from and pins it there; copies saved elsewhere are not listed.
    void insertCopyAfterOriginal(const QString& copy, const QString& source);
    // Shows the file selected in the file manager.
    void revealInFinder(const QString& url);
    // The dialog of a failed save, titled with the error's sentence.
    void presentErrorDialog(const PhotoEditor::SaveError& error);
    // Calls the pending save's continuation once, when there is one.
    void answerPendingSave(bool saved);

    // ---- Toasts (viewer_model_toasts.cpp) ----

    static constexpr double kToastSeconds = Toasts::kSeconds;
    static constexpr double kToastWithActionsSeconds = Toasts::kWithActionsSeconds;

    // The one step by which commands show a toast. Outside an error, nothing
    // shows during a slideshow or in full screen. undo is what its Undo
    // button (titled undoTitle) takes back.
    void showToast(const QString& text, const QString& symbol, bool isError = false,
                   std::optional<QString> undoTitle = std::nullopt, QList<ToastAction> actions = {},
                   std::function<void()> undo = {});
    void scheduleToastDismissal(double seconds);
    // The toast view reports each reason that keeps the toast on screen.
    void setToastHold(ToastHold hold, bool on);
    void dismissToast();

    // ---- Dialogs (viewer_model_toasts.cpp) ----

    // Shows the question unless one is shown: a second one is dropped, not queued.
    void present(DialogSpec spec);

    // ---- State ----

    // The file list part: views of the list observe it.
    FileList* fileList() const { return m_list; }
    const QStringList& files() const { return m_list->files(); }
    int index() const { return m_list->index(); }
    const QStringList& allFiles() const { return m_list->allFiles(); }
    const std::vector<PinnedCopy>& pinnedCopies() const { return m_list->pinnedCopies(); }
    const std::optional<QString>& folder() const { return m_list->folder(); }
    const std::optional<QString>& emptyFolderName() const { return m_list->emptyFolderName(); }
    SortOrder sortOrder() const { return m_list->sortOrder(); }
    ListState listState() const { return m_list->listState(); }
    bool navigationReady() const { return m_navigationReady; }
    int travel() const { return m_travel; }
    bool quietIndexChange() const { return m_quietIndexChange; }

    // The open session part: views of an open in progress observe it; the
    // getters below read it.
    OpenSession* openSession() const { return m_open; }
    const QString& openingName() const { return m_open->openingName(); }
    LoadingState loading() const { return m_open->loading(); }
    bool awaitingOpen() const { return m_open->awaitingOpen(); }
    void setAwaitingOpen(bool awaiting) { m_open->setAwaitingOpen(awaiting); }
    OpenProgress* openProgress() const { return m_open->progress(); }
    bool scanInFlight() const { return m_open->scanInFlight(); }
    bool awaitingFirstImage() const { return m_open->awaitingFirstImage(); }
    bool stripPending() const { return m_open->stripPending(); }
    bool stripRunning() const { return m_open->stripRunning(); }
    int openGeneration() const { return m_open->generation(); }
    ProgressSink* progressSink() const { return m_open->progressSink(); }

    // The current file's media part; the getters below read it.
    MediaSession* media() const { return m_media; }
    const MediaInfo& currentMedia() const { return m_media->currentMedia(); }
    const std::optional<QString>& mediaURL() const { return m_media->mediaURL(); }
    bool animationPaused() const { return m_media->animationPaused(); }
    VideoSession* videoSession() const { return m_media->videoSession(); }
    const VideoStartScheduler& videoScheduler() const { return m_media->videoScheduler(); }

    int searchFocusRequests() const { return m_searchFocusRequests; }
    int searchFocusReturns() const { return m_searchFocusReturns; }
    bool searchFieldFocused() const { return m_searchFieldFocused; }
    void setSearchFieldFocused(bool focused);
    const QString& searchText() const { return m_list->searchText(); }

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    const std::optional<ZoomRequest>& zoomRequest() const { return m_zoomRequest; }
    int zoomRequestCount() const { return m_zoomRequestCount; }
    TransparentBackdropMode transparentBackdrop() const { return m_transparentBackdrop; }
    std::optional<HoverTool> focusedTool() const { return m_focusedTool; }
    void setFocusedTool(std::optional<HoverTool> tool);
    bool infoShown() const { return m_infoShown; }
    bool showShortcuts() const { return m_showShortcuts; }
    void setShowShortcuts(bool show);

    int rotation() const { return m_rotation; }
    bool flipped() const { return m_flipped; }
    CropSession* cropSession() const { return m_cropSession; }
    MarkupSession* markupSession() const { return m_markupSession; }
    bool cropSaving() const { return m_cropSaving; }
    int contentVersion() const { return m_contentVersion; }

    // The slideshow part; the getters below read it.
    Slideshow* slideshowPart() const { return m_slides; }
    bool slideshow() const { return m_slides->running(); }
    bool slideshowPaused() const { return m_slides->paused(); }
    const std::optional<QString>& slideshowIndicator() const { return m_slides->indicator(); }
    int slideshowTicks() const { return m_slides->ticks(); }
    SlideshowTransitionKind slideshowKind() const { return m_slides->kind(); }
    int slideshowStep() const { return m_slides->step(); }

    // The toasts part: the toast view observes it.
    Toasts* toasts() const { return m_toasts; }
    const std::optional<Toast>& toast() const { return m_toasts->toast(); }
    const std::optional<DialogSpec>& dialog() const { return m_dialog; }
    // Every assignment runs the dialog change step: a question that opens
    // remembers where the keyboard was, one that closes gives it back.
    void setDialog(std::optional<DialogSpec> dialog);
    std::optional<DefaultOfferFormat> defaultOffer() const { return m_defaultOffer; }
    void setDefaultOffer(std::optional<DefaultOfferFormat> offer);
    bool nextShowIsFromOutside() const { return m_nextShowIsFromOutside; }
    void setNextShowIsFromOutside(bool fromOutside) { m_nextShowIsFromOutside = fromOutside; }

    // The default-app offer (viewer_model_default_offer.cpp). A photo of one of
    // the offered formats that stays on screen for a moment may bring up the
    // offer bar; the decision and the records are the settings' own.
    static constexpr double kOfferDelaySeconds = 1.0;
    // A file opened from outside is considered sooner.
    static constexpr double kOfferDelayFromOutsideSeconds = 0.4;
    // (Re)starts the consideration for the current file; every change of the
    // current file runs it.
    void scheduleDefaultOffer();
    // Gathers the facts and shows the bar when the decision says so.
    void evaluateDefaultOffer(const QString& url, bool fromOutside, double shownSeconds);
    // Whether any window has shown the offer bar in this run.
    static bool offerShownThisRun() { return s_offerShownThisRun; }

    bool canUndoBin() const { return m_canUndoBin; }
    // The rename part: the rename field observes it.
    RenameState* rename() const { return m_rename; }
    const std::optional<QString>& renameDraft() const { return m_rename->draft(); }
    const std::optional<QString>& renameTarget() const { return m_rename->target(); }
    RenameSurface renameSurface() const { return m_rename->surface(); }
    const std::optional<QString>& renameMessage() const { return m_rename->message(); }
    int renameRefusals() const { return m_rename->refusals(); }
    int renameReseeds() const { return m_rename->reseeds(); }
    const std::optional<QString>& renameUndoTitle() const { return m_rename->undoTitle(); }
    // The path a listed file is named by in the window: while a rename of it
    // runs, the new one (RenameState::movesChanged says when it changes).
    QString shownURL(const QString& url) const { return m_rename->shownURL(url); }

    PhotoInfoStore* photoInfo() const { return m_photoInfo; }
    const ModelServices& services() const { return m_services; }

    // The continuation of a save chosen in the unsaved-edits question: called
    // once, true when the photo was saved. A model that goes answers false.
    std::function<void(bool)> pendingEditSave;

signals:
    void navigationReadyChanged();
    void travelChanged();
    void searchFocusRequestsChanged();
    void searchFocusReturnsChanged();
    void searchFieldFocusedChanged();
    void zoomChanged();
    void zoomRequestChanged();
    void transparentBackdropChanged();
    void focusedToolChanged();
    void infoShownChanged();
    void showShortcutsChanged();
    void rotationChanged();
    void flippedChanged();
    void cropSessionChanged();
    void markupSessionChanged();
    void cropSavingChanged();
    void contentVersionChanged();
    void slideshowChanged();
    void slideshowPausedChanged();
    void slideshowIndicatorChanged();
    void slideshowTicksChanged();
    void slideshowKindChanged();
    void slideshowStepChanged();
    void dialogChanged();
    void defaultOfferChanged();
    void canUndoBinChanged();
    void modeChanged();
    // A command's state (commandState) reads otherwise than before: a control
    // bound to a command reads its state again.
    void commandStatesChanged();
    void fullScreenChanged();
    // The clean copy's availability may read differently now (another file,
    // its facts read, the panel's metadata published).
    void cleanCopyAvailabilityChanged();

private:
    friend struct ViewerModelTestAccess;

    // Assigns and publishes when the value changed.
    template <typename T>
    bool assign(T& field, T value, void (ViewerModel::*changed)()) {
        if (field == value) return false;
        field = std::move(value);
        emit(this->*changed)();
        return true;
    }

    // The model owns its sessions; a replaced one goes once the views let go.
    template <typename T>
    void adopt(QPointer<T>& slot, T* session, void (ViewerModel::*changed)()) {
        if (session == slot) return;
        if (slot) slot->deleteLater();
        slot = session;
        if (session) session->setParent(this);
        emit(this->*changed)();
    }

    // The file list's currentChanged runs the current-item step: the media
    // load, the rename's reseed, the prefetch and the spoken position.
    void loadMedia();
    void currentItemChanged();

    // viewer_model.cpp
    void setListState(ListState state);
    void setNavigationReady(bool ready);
    void setTravel(int travel);
    void setZoomRequest(std::optional<ZoomRequest> request);
    void requestFit();
    void setRotation(int rotation);
    void setFlipped(bool flipped);
    void setCropSession(CropSession* session);
    void setMarkupSession(MarkupSession* session);
    void setSlideshow(bool slideshow);
    void setSlideshowPaused(bool paused);
    void setSearchFocusReturns(int count);

    // viewer_model_photo.cpp
    void connectPhoto();
    void videoDidFail(VideoSession* session);
    void schedulePhotoSync();
    // Tells the document the current file, its version, the zoom and the
    // neighbours.
    void syncPhoto();
    // The zoom the current photo is shown at once a requested fit is done.
    double photoZoom() const;

    // viewer_model_edit.cpp
    // Crop mode on a photo of that size (before the user's quarter turns).
    void enterCrop(const QSizeF& size);

    // viewer_model_commands.cpp
    void updateMode();
    // Emits commandStatesChanged when a command's state differs from the one
    // published last; run after every change of a fact the commands read.
    void publishCommandStates();
    void followCommandFacts();
    // The current folder counts as read-only (the tools' own test where given).
    bool folderReadOnlyForCommands() const;

    // viewer_model_navigation.cpp
    bool readyToMove(const std::function<void(ViewerModel&)>& again);
    FileAvailability availabilityOf(const QString& url) const;
    // The open folder has gone: the window empties and says so.
    void emptyForGoneFolder();
    bool travels(double elapsed) const;

    // viewer_model_slideshow.cpp
    bool shuffleOn() const;
    bool reduceMotionOn() const;
    void pickTransition(int delta);
    std::optional<int> nextShuffleIndex(int delta);

    // viewer_model_toasts.cpp
    bool windowIsFullScreen() const;

    // viewer_model_files.cpp
    void setCanUndoBin(bool can);
    // An error toast with an immediate announcement.
    void reportFailure(const QString& text, const QString& symbol);
    // A success toast with a debounced announcement.
    void reportSuccess(const QString& text, const QString& symbol, std::optional<QString> undoTitle = std::nullopt);

    // One command's work on a user's file: the list generation it was started
    // for (a result for an older list is not applied to the shown one) and its
    // cancel flag, raised when the window goes. The failure travels in the
    // work's result as a reason.
    struct FileJob {
        int generation = 0;
        CancelFlag cancel;
    };
    // Runs work(cancel) on the file pool and done(job, result) on the main
    // thread, unless the model is gone by then.
    template <typename Work, typename Done>
    void runFileJob(Work work, Done done) {
        FileJob job{m_list->generation(), CancelFlag()};
        m_fileJobs.push_back(job.cancel);
        runInBackground(
            filePool(), WorkPriority::userInitiated, this,
            [work = std::move(work), cancel = job.cancel] { return work(cancel); },
            [this, job, done = std::move(done)](auto result) mutable {
                std::erase(m_fileJobs, job.cancel);
                done(job, std::move(result));
            });
    }
    // A command that moves or renames the user's file: one at a time, in the
    // order they were given, so each sees the list its predecessor left (two
    // quick Deletes bin two files, an Undo right after a Bin takes it back).
    template <typename Work, typename Done>
    void runFileCommand(Work work, Done done) {
        m_fileCommandUnderWay = true;
        runFileJob(std::move(work), [this, done = std::move(done)](const FileJob& job, auto result) mutable {
            m_fileCommandUnderWay = false;
            done(job, std::move(result));
            runWaitingFileCommands();
        });
    }
    // Runs the action now, or after the file command under way has been applied.
    void afterFileCommands(std::function<void()> action);
    void runWaitingFileCommands();
    // Takes the stack back past the file step, passing over used-up steps above
    // it (never over a step that still has work).
    void takeStackPast(const QUndoCommand* step);
    // A finished move to the Bin: on the history, or back in the list it left.
    void finishMoveToBin(const FileJob& job, const QString& url, const Expected<TrashedItem, FileError>& moved);
    void restoreBinEntry(const TrashedItem& entry, std::function<void(bool)> done);
    // A finished duplicate: listed when its list is still shown, and reported.
    void finishDuplicate(const FileJob& job, const QString& source, const Expected<QString, int>& copy);

    // viewer_model_save.cpp
    void setCropSaving(bool saving);
    // A save panel on the window (or the program's own without one); answers
    // none when there is neither.
    void askForSaveLocation(const SaveLocationRequest& request, SaveLocationAnswer answer);
    // A failed save reported as the read-only sentence of the action when the
    // folder cannot be written or its volume is read-only.
    std::optional<QString> readOnlySaveMessage(const PhotoEditor::SaveError& error, FileAction action,
                                               const QString& path) const;

    // viewer_model_default_offer.cpp
    void currentURLMayHaveChanged();

    // viewer_model_window.cpp
    void installAppObservers();
    void applicationActivityChanged(bool active);
    void syncBackdropFromStore();

    // viewer_model_open.cpp
    void openSingleFile(const FolderScan::Request& request);
    void listSingleFileFolder(const std::shared_ptr<OpenSession::Job>& job, FolderScan::Request request,
                              QString file);
    void finishFolderScan(const FolderScan& scan);
    void applyScan(const FolderScan& scan);
    void applyNameOrdered(const FolderScan& scan, const QString& file);
    void applyComplete(const FolderScan& scan);


    ModelServices m_services;
    Clock& m_clock;

    // Window and lifecycle.
    ModelWindow* m_window = nullptr;
    // The mode last published by modeChanged.
    WindowMode m_publishedMode = WindowMode::browsing;
    std::array<CommandState, kCommandCount> m_publishedCommands;
    std::unique_ptr<SystemTitleGuard> m_titleGuard;
    bool m_contextMenuOpen = false;
    bool m_imageFailedNow = false;
    QList<HoverTool> m_toolbarStops;
    std::function<void()> m_sortMenuOpener;

    // List and position.
    FileList* m_list;
    bool m_navigationReady = true;
    int m_travel = 0;
    bool m_quietIndexChange = false;

    // Opening and loading.
    OpenSession* m_open;
    // Rescan on activation.
    bool m_rescanRunning = false;
    std::optional<double> m_lastRescanStart;

    // Media and video.
    MediaSession* m_media;

    // The photo.
    PhotoDocument* m_photo = nullptr;
    bool m_photoSyncPending = false;
    // A fit was asked of the canvas and no zoom has been set since.
    bool m_fitPending = false;

    // Navigation.
    // Uptime of the last step that passed its guards; the first step may travel.
    double m_lastNavigation = -std::numeric_limits<double>::infinity();
    std::shared_ptr<void> m_prefetchTask;

    // Search.
    int m_searchFocusRequests = 0;
    int m_searchFocusReturns = 0;
    bool m_searchFieldFocused = false;

    // View state.
    double m_zoom = 1.0;
    std::optional<ZoomRequest> m_zoomRequest;
    int m_zoomRequestCount = 0;
    TransparentBackdropMode m_transparentBackdrop = TransparentBackdropMode::checker;
    std::optional<HoverTool> m_focusedTool;
    bool m_infoShown = false;
    bool m_showShortcuts = false;

    // Edits.
    int m_rotation = 0;
    bool m_flipped = false;
    QPointer<CropSession> m_cropSession;
    QPointer<MarkupSession> m_markupSession;
    bool m_cropSaving = false;
    int m_contentVersion = 0;
    // The read of the size a crop waits for: which photo, and its cancel flag.
    struct CropSizeRead {
        QString url;
        int version = 0;
        CancelFlag cancel;
    };
    std::optional<CropSizeRead> m_cropSizeRead;

    // Slideshow.
    Slideshow* m_slides;

    // Toasts, dialogs, offers.
    Toasts* m_toasts;
    std::optional<DialogSpec> m_dialog;
    std::optional<DefaultOfferFormat> m_defaultOffer;
    bool m_nextShowIsFromOutside = false;
    TimerHandle m_offerWork;
    std::optional<QString> m_offerURL;
    static inline bool s_offerShownThisRun = false;

    // File commands under way, by their cancel flags.
    std::vector<CancelFlag> m_fileJobs;
    TimerHandle m_copyUnderWay;
    // A Bin, restore or rename under way, and the commands given meanwhile.
    bool m_fileCommandUnderWay = false;
    QList<std::function<void()>> m_waitingFileCommands;

    // Bin and rename.
    bool m_canUndoBin = false;
    QList<TrashedItem> m_binHistory;
    RenameState* m_rename;
    QUndoStack* m_undoStack;
    // The extension question is up: the field's other ways to submit wait.
    bool m_askingExtension = false;

    PhotoInfoStore* m_photoInfo;
    CleanCopyCheck* m_cleanCopyCheck;
};

// The stored slideshow settings as the slideshow reads them (viewer_model_slideshow.cpp):
// an unknown transition counts as fade, a missing loop setting as on.
SlideshowTransitionKind slideshowTransitionSetting(const Preferences& preferences);
bool slideshowLoopSetting(const Preferences& preferences);

}  // namespace glimra
