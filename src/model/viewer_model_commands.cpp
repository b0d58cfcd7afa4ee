// The window's mode and its commands: which may run now (the mode's column of
// the command table, then the model's facts), how each reads, and what each
// does. The menus, the toolbar, the keyboard stops and the key routing ask here
// and nowhere else.

#include <QUndoStack>

#include <algorithm>

#include "media/file_name_rules.h"
#include "model/file_undo_step.h"
#include "model/viewer_model.h"
#include "platform/text_helpers.h"

namespace glimra {

namespace {

const QString kHideInfoTitle = QStringLiteral("Hide EXIF");
const QString kStartSlideshowTitle = QStringLiteral("Start Slideshow");
const QString kStopSlideshowTitle = QStringLiteral("Stop Slideshow");
const QString kResumeTitle = QStringLiteral("Resume");
const QString kExitFullScreenTitle = QStringLiteral("Exit Full Screen");
const QString kReadOnlySuffix = QStringLiteral(" (folder is read-only)");

// The action on the shown photo once marks on it are saved or dropped: a
// markup's marks never stay behind on the next photo. A Save lists the new
// copy and makes it current, so the photo is made current again first.
void onThisPhoto(ViewerModel& model, std::function<void(ViewerModel&)> action) {
    // With no unsaved marks the action runs at once, inside this call. Otherwise it runs from the
    // answer to the question, possibly much later, so callers must not rely on it being done on
    // return.
    if (!model.hasUnsavedMarkup()) {
        action(model);
        return;
    }
    const std::optional<QString> photo = model.currentURL();
    QPointer<ViewerModel> weak(&model);
    model.askAboutUnsavedEdits([weak, photo, action = std::move(action)](bool goOn) {
        if (!goOn || !weak || !photo) return;
        // The photo is looked up again by URL because its index may have shifted. If it has left
        // the list, or select() did not make it current, the action is dropped: it works on the
        // current photo and would otherwise hit the wrong one.
        if (weak->currentURL() != photo) {
            const qsizetype at = weak->files().indexOf(*photo);
            if (at < 0) return;
            weak->select(int(at));
            if (weak->currentURL() != photo) return;
        }
        action(*weak);
    });
}

}  // namespace

namespace {

// A step with nothing left to take back: dropped from the stack, or taken back another way.
bool usedUp(const QUndoCommand* step) {
    // Any kind of step can be obsolete; only file steps can also be used up in their own way.
    if (step->isObsolete()) return true;
    const auto* file = dynamic_cast<const FileUndoStep*>(step);
    return file && file->usedUp();
}

}  // namespace

// Walks down from the step below the stack's index, so with index 3 it tries commands 2, 1 and 0.
// Steps at or above the index are already undone. The stack itself is not changed, which lets
// canRun() and commandTitle() ask freely.
const QUndoCommand* ViewerModel::latestUndoStep() const {
    for (int i = m_undoStack->index() - 1; i >= 0; --i) {
        if (const QUndoCommand* step = m_undoStack->command(i); !usedUp(step)) return step;
    }
    return nullptr;
}

namespace {

// The file step with that serial in [from, to) of the stack, if it is still there.
FileUndoStep* fileStepOf(const QUndoStack& stack, int serial, int from, int to) {
    for (int i = from; i < to; ++i) {
        // QUndoStack hands out its commands as const, but a file step has to be changed when its
        // file is moved or fails to move. The stack still owns it.
        auto* step = dynamic_cast<FileUndoStep*>(const_cast<QUndoCommand*>(stack.command(i)));
        if (step && step->serial() == serial) return step;
    }
    return nullptr;
}

}  // namespace

// Undoes down to and including the given step, clearing used-up steps lying above it. With index
// 4, target command 1 and commands 2 and 3 used up, it undoes three times and leaves the index at
// 1.
void ViewerModel::takeStackPast(const QUndoCommand* step) {
    while (m_undoStack->canUndo()) {
        const QUndoCommand* top = m_undoStack->command(m_undoStack->index() - 1);
        // A step above the target that still has something to take back ends the walk, so it is
        // never undone as a side effect.
        if (top != step && !usedUp(top)) return;
        m_undoStack->undo();
        // Compares the addresses only. QUndoStack deletes an obsolete command when it is undone,
        // so neither pointer may be followed after undo().
        if (top == step) return;
    }
}

// Takes two routes. An ordinary step is undone on the stack straight away; a file step first takes
// its file back and the stack follows in the callback. The latest step is looked up inside the
// action, since the action may have waited behind another file command.
void ViewerModel::undoLatest() {
    afterFileCommands([this] {
        const QUndoCommand* latest = latestUndoStep();
        if (!latest) return;
        auto* file = dynamic_cast<FileUndoStep*>(const_cast<QUndoCommand*>(latest));
        if (!file) {
            takeStackPast(latest);
            return;
        }
        // The stack moves once the file is back; a step that could not be taken
        // back (it said why) stays the latest unless that used it up.
        file->takeBack([this, serial = file->serial()](bool back) {
            // The step is found again by serial number instead of by a kept pointer, because the
            // stack may have deleted it while the file was being moved. The search covers only
            // steps not yet undone; if it is not among them, the stack is left alone.
            FileUndoStep* step = fileStepOf(*m_undoStack, serial, 0, m_undoStack->index());
            if (!step) return;
            // Told of the failure before usedUp() is asked, so the test on the next line sees the
            // result of it.
            if (!back) step->couldNotMove();
            if (back || step->usedUp()) takeStackPast(step);
        });
    });
}

void ViewerModel::redoLatest() {
    afterFileCommands([this] {
        // Tested here even though canRun() did so already: a queued action runs later, when the
        // stack may have nothing left to redo.
        if (!m_undoStack->canRedo()) return;
        // The command at the stack's index is the next one to redo; the one below it is the latest
        // done.
        auto* file = dynamic_cast<FileUndoStep*>(const_cast<QUndoCommand*>(m_undoStack->command(m_undoStack->index())));
        if (!file) {
            m_undoStack->redo();
            return;
        }
        file->bringBack([this, serial = file->serial()](bool forward) {
            // Searches just the next step to redo. With index 2 of 5 the range is [2, 3); with the
            // index at the end it is empty. If the stack moved meanwhile and another step is next,
            // nothing is redone, since redo() would run the wrong one.
            const int next = m_undoStack->index();
            FileUndoStep* step = fileStepOf(*m_undoStack, serial, next, std::min(next + 1, m_undoStack->count()));
            if (!step) return;
            // A step that could not be redone leaves the stack.
            if (!forward) step->couldNotMove();
            m_undoStack->redo();
        });
    });
}

// Runs the action now, or queues it while a file command is under way, so that undo and redo see
// the stack as that command leaves it. Queued actions keep their order.
void ViewerModel::afterFileCommands(std::function<void()> action) {
    if (m_fileCommandUnderWay) {
        m_waitingFileCommands.append(std::move(action));
        return;
    }
    action();
}

// The flag is tested again before each action, because an action may itself start a file command;
// the rest then wait for the next call. Each action leaves the queue before it runs, so a nested
// call cannot run it twice.
void ViewerModel::runWaitingFileCommands() {
    while (!m_fileCommandUnderWay && !m_waitingFileCommands.isEmpty()) m_waitingFileCommands.takeFirst()();
}

// The order of the tests is the order of precedence, as several can hold at once. A crop begun in
// markup has both sessions and counts as cropping, and a dialog over either counts as a question.
WindowMode ViewerModel::mode() const {
    if (m_dialog) return WindowMode::question;
    if (m_cropSession) return WindowMode::cropping;
    if (m_markupSession) return WindowMode::markingUp;
    if (m_rename->draft()) return WindowMode::renaming;
    if (slideshow()) return WindowMode::slideshow;
    return WindowMode::browsing;
}

void ViewerModel::updateMode() { assign(m_publishedMode, mode(), &ViewerModel::modeChanged); }

CommandState ViewerModel::commandState(Command command) const {
    return {canRun(command), commandTitle(command), commandUnavailableReason(command)};
}

void ViewerModel::setImageFailedNow(bool failed) {
    // The flag feeds the rotate, flip, crop and markup cases of canRun(), so a change to it has to
    // publish the states again.
    if (failed == m_imageFailedNow) return;
    m_imageFailedNow = failed;
    publishCommandStates();
}

// Works out every command's state afresh and keeps those that differ. The signal goes out once,
// after the loop, so a listener that reads several states finds them all up to date. The cast
// needs the Command values to run from 0 to kCommandCount - 1 without gaps.
void ViewerModel::publishCommandStates() {
    bool changed = false;
    for (int i = 0; i < kCommandCount; ++i) {
        CommandState state = commandState(Command(i));
        if (state == m_publishedCommands[size_t(i)]) continue;
        m_publishedCommands[size_t(i)] = std::move(state);
        changed = true;
    }
    if (changed) emit commandStatesChanged();
}

// Every fact a command's state reads, as its part publishes it. Connected
// before any view connects, so a view told of one of these changes finds the
// states already published.
void ViewerModel::followCommandFacts() {
    // A new fact read by canRun(), commandTitle() or commandUnavailableReason() needs its change
    // signal connected here, or the published state goes stale until some other fact changes.
    const auto publish = [this] { publishCommandStates(); };
    for (auto changed :
         {&ViewerModel::modeChanged, &ViewerModel::slideshowPausedChanged, &ViewerModel::infoShownChanged,
          &ViewerModel::canUndoBinChanged, &ViewerModel::defaultOfferChanged, &ViewerModel::transparentBackdropChanged,
          &ViewerModel::showShortcutsChanged, &ViewerModel::fullScreenChanged,
          &ViewerModel::cleanCopyAvailabilityChanged, &ViewerModel::cropSavingChanged,
          &ViewerModel::navigationReadyChanged, &ViewerModel::contentVersionChanged}) {
        connect(this, changed, this, publish);
    }
    for (auto changed : {&FileList::filesChanged, &FileList::indexChanged, &FileList::currentChanged,
                         &FileList::listStateChanged}) {
        connect(m_list, changed, this, publish);
    }
    for (auto changed : {&MediaSession::currentMediaChanged, &MediaSession::videoSessionChanged})
        connect(m_media, changed, this, publish);
    connect(m_open, &OpenSession::loadingChanged, this, publish);
    for (auto changed : {&RenameState::draftChanged, &RenameState::undoTitleChanged})
        connect(m_rename, changed, this, publish);
    connect(m_undoStack, &QUndoStack::indexChanged, this, publish);
    connect(m_toasts, &Toasts::toastChanged, this, publish);
    // Fills in the states once at the start, without waiting for a first change.
    publishCommandStates();
}

// A test given in the tools takes the place of the model's own. Whether the move to the Bin can
// run, its title and its reason all ask here, so the three agree.
bool ViewerModel::folderReadOnlyForCommands() const {
    if (m_services.tools.currentFolderIsReadOnly) return m_services.tools.currentFolderIsReadOnly(*this);
    return currentFolderIsReadOnly();
}

// The mode's table is the first gate, and the facts below can only narrow what it allows. A case
// that returns true here can therefore still be off in some modes.
bool ViewerModel::canRun(Command command) const {
    if (!modeAllows(mode(), command)) return false;
    const bool file = currentURL().has_value();
    // Renaming, moving to the Bin and copying the path wait for the complete list. Moving between
    // photos needs only a current one, so it works while the folder is still being listed.
    const bool listed = listState() == ListState::complete;
    switch (command) {
        case Command::editTools:
        case Command::open:
        case Command::closeWindow:
        case Command::keyboardShortcuts:
        case Command::transparentBackground:
        case Command::drop:
        case Command::playPause:
        case Command::toggleFullScreen:
            return true;
        case Command::saveCleanCopy:
            // Asking may start the background check. Its answer arrives through
            // cleanCopyAvailabilityChanged, which followCommandFacts() turns into a new round of
            // states.
            return file && cleanCopyAvailability(CleanCopy::Mode::noEXIF).available;
        case Command::rename:
        case Command::renameInPlace:
            return file && listed;
        case Command::share:
        case Command::duplicate:
        case Command::nextPhoto:
        case Command::previousPhoto:
        case Command::firstPhoto:
        case Command::lastPhoto:
        case Command::selectPhoto:
        case Command::toggleSlideshow:
            return file;
        case Command::showInFinder:
        case Command::copyPhoto:
            return file;
        case Command::moveToBin:
            return file && listed && !folderReadOnlyForCommands();
        case Command::undo:
            // Asks for a step that still has something to take back, where the stack's own
            // canUndo() would also count used-up ones.
            return latestUndoStep() != nullptr;
        case Command::redo:
            return m_undoStack->canRedo();
        case Command::copyPath:
            return file && listed;
        case Command::find:
            return canRequestSearchFocus();
        case Command::acceptDefaultOffer:
            return m_defaultOffer.has_value();
        case Command::showInfo:
            return canShowInfo();
        case Command::zoomIn:
        case Command::zoomOut:
        case Command::fitToWindow:
        case Command::actualSize:
            return file && photoToolsAvailable();
        case Command::sortBy:
            return canSort();
        case Command::rotateLeft:
        case Command::rotateRight:
        case Command::flip:
            return isEditablePhoto() && !m_imageFailedNow;
        case Command::crop:
            return canCrop() && !m_imageFailedNow;
        case Command::markup:
            return canMarkup() && !m_imageFailedNow;
        case Command::leaveSlideshow:
            return slideshow();
        case Command::toggleMute:
        case Command::videoControls:
            // The session is required as well as the kind, because run() uses videoSession() for
            // the mute without a test of its own.
            return currentMedia().kind == MediaKind::video && videoSession();
        case Command::undoMoveToBin:
            return !m_binHistory.isEmpty();
        case Command::toastAction:
            return m_toasts->toast().has_value();
        case Command::declineDefaultOffer:
            return m_defaultOffer.has_value();
        case Command::saveEdits:
            // Saving and cancelling are both off while a save is under way, so a second save
            // cannot start and the session cannot be cancelled under the first.
            return file && !m_cropSaving;
        case Command::cancelEdits:
            return !m_cropSaving;
        case Command::cancelOpen:
            return scanInFlight() || loading().isShowing();
        case Command::infoPanel:
            return m_infoShown;
    }
    return false;
}

QString ViewerModel::commandTitle(Command command) const {
    switch (command) {
        case Command::moveToBin:
            return QStringLiteral("Move to ") + binDisplayName() +
                   (currentURL() && folderReadOnlyForCommands() ? kReadOnlySuffix : QString());
        case Command::showInfo:
            // Reads "Hide" only while the panel is open and could be shown for this item;
            // otherwise the table's title stands.
            return m_infoShown && canShowInfo() ? kHideInfoTitle : commandRow(command).title;
        case Command::toggleSlideshow:
            return slideshow() ? kStopSlideshowTitle : kStartSlideshowTitle;
        case Command::toggleFullScreen:
            return windowIsFullScreen() ? kExitFullScreenTitle : commandRow(command).title;
        case Command::playPause:
            return slideshow() && slideshowPaused() ? kResumeTitle : commandRow(command).title;
        case Command::acceptDefaultOffer:
            return m_defaultOffer ? QStringLiteral("Make Glimra Default for ") + label(*m_defaultOffer)
                                  : commandRow(command).title;
        // Names the step found by latestUndoStep(), the same one undoLatest() takes back, so the
        // title and the effect match.
        case Command::undo:
            // One history for the window: renames, moves to the Bin and a markup's steps.
            if (const QUndoCommand* step = latestUndoStep()) return QStringLiteral("Undo ") + step->text();
            return commandRow(command).title;
        default:
            return commandRow(command).title;
    }
}

// Gives a reason for just two commands. The others can be unavailable with no text to explain it.
std::optional<QString> ViewerModel::commandUnavailableReason(Command command) const {
    switch (command) {
        case Command::moveToBin:
            if (currentURL() && folderReadOnlyForCommands()) return moveToBinUnavailableMessage();
            return std::nullopt;
        case Command::markup:
            return markupUnavailableReason();
        default:
            return std::nullopt;
    }
}

void ViewerModel::run(Command command) {
    // Checked again at the moment of running, since the published state a menu or button shows may
    // be older than the facts.
    if (!canRun(command)) return;
    const ToolCommands& tools = m_services.tools;
    switch (command) {
        case Command::rename:
        case Command::renameInPlace:
            beginRename();
            return;
        case Command::share:
            // A function given in the tools replaces the model's own action. The same choice is
            // made for showing in the folder, moving to the Bin and copying the photo.
            tools.share ? tools.share(*this) : share();
            return;
        case Command::duplicate:
            duplicate();
            return;
        case Command::showInFinder:
            tools.showInFinder ? tools.showInFinder(*this) : showInFinder();
            return;
        case Command::moveToBin:
            // The move acts on whatever photo is current, so it goes through onThisPhoto(). The
            // tools are read again from the model inside, because the answer about the marks may
            // come after run() has returned.
            onThisPhoto(*this, [](ViewerModel& m) {
                const ToolCommands& given = m.services().tools;
                given.moveCurrentToBin ? given.moveCurrentToBin(m) : m.moveCurrentToBin();
            });
            return;
        case Command::undo:
            undoLatest();
            return;
        case Command::redo:
            redoLatest();
            return;
        case Command::copyPhoto:
            tools.copyPhoto ? tools.copyPhoto(*this) : copyPhoto();
            return;
        case Command::copyPath:
            copyPath();
            return;
        case Command::find:
            requestSearchFocus();
            return;
        case Command::saveCleanCopy:
            saveCleanCopy(CleanCopy::Mode::noEXIF);
            return;
        case Command::showInfo:
            toggleInfoPanel(!m_infoShown);
            return;
        case Command::zoomIn:
            zoomStep(+1, ZoomAnchor::pointerOverPhoto);
            return;
        case Command::zoomOut:
            zoomStep(-1, ZoomAnchor::pointerOverPhoto);
            return;
        case Command::fitToWindow:
            zoomToFit();
            return;
        case Command::actualSize:
            zoomToActualSize();
            return;
        case Command::sortBy:
            if (m_sortMenuOpener) m_sortMenuOpener();
            return;
        case Command::transparentBackground:
            toggleTransparentBackdrop();
            return;
        case Command::toggleFullScreen:
            if (m_window) m_window->toggleFullScreen();
            return;
        case Command::nextPhoto:
        case Command::previousPhoto:
            // A rename in progress settles first, and may keep the move from happening.
            if (commitRename()) step(command == Command::nextPhoto ? +1 : -1);
            return;
        case Command::firstPhoto:
            // When the rename cannot be settled, commitRename() returns false and the photo stays,
            // as with the other moves.
            if (commitRename()) select(0);
            return;
        case Command::lastPhoto:
            // The last index is one less than the count: 12 files select 11.
            if (commitRename()) select(int(files().size()) - 1);
            return;
        case Command::toggleSlideshow:
            // A slideshow hides the status row: a name being edited there is settled first.
            if (!slideshow() && !commitRename()) return;
            toggleSlideshow();
            return;
        case Command::rotateLeft:
            rotateLeft();
            return;
        case Command::rotateRight:
            rotateRight();
            return;
        case Command::flip:
            flip();
            return;
        case Command::crop:
            beginCrop();
            return;
        case Command::markup:
            beginMarkup();
            return;
        case Command::keyboardShortcuts:
            setShowShortcuts(!m_showShortcuts);
            return;
        case Command::playPause:
            if (slideshow()) toggleSlideshowPause();
            else togglePlayPause();
            return;
        case Command::leaveSlideshow:
            stopSlideshow();
            return;
        case Command::toggleMute:
            // Safe to follow without a test: canRun() above let this through only with a video
            // session present.
            videoSession()->toggleMute();
            return;
        case Command::undoMoveToBin:
            undoMoveToBin();
            return;
        case Command::cancelEdits:
            // The crop goes first because it can lie over a markup. Cancelling then ends only the
            // crop and returns to the markup with its marks; a second cancel reaches the markup,
            // which asks before dropping any.
            if (m_cropSession) cancelCrop();
            else confirmDiscardMarkup();
            return;
        case Command::cancelOpen:
            cancelOpen();
            return;
        // run() does nothing for these commands. They are listed because canRun() and the
        // published states still answer for them.
        case Command::open:
        case Command::closeWindow:
        case Command::acceptDefaultOffer:
        case Command::selectPhoto:
        case Command::drop:
        case Command::toastAction:
        case Command::declineDefaultOffer:
        case Command::saveEdits:
        case Command::editTools:
        case Command::videoControls:
        case Command::infoPanel:
            return;
    }
}

}  // namespace glimra
