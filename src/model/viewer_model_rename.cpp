// Rename in place and its undo: the field's state is the rename part
// (model/rename_state.h); the checks are the name rules (media/file_name_rules.h);
// the move itself (never over another file) is renameInPlace.

#include <cerrno>

#include "media/file_name_rules.h"
#include "model/file_undo_step.h"
#include "model/viewer_model.h"
#include "platform/announcer.h"
#include "platform/file_paths.h"


namespace glimra {

namespace {

const QString kInvalidNameMessage = QStringLiteral("Name can't contain / or :");
const QString kTooLongMessage = QStringLiteral("The name is too long: 255 bytes at most, including the extension.");
const QString kNameTakenMessage = QStringLiteral("A file with that name already exists.");
const QString kCannotUndoMessage = QStringLiteral("Can't undo the rename: the file was changed or moved.");
const QString kRenamedText = QStringLiteral("Renamed");
const QString kRenameUndoneText = QStringLiteral("Rename undone");
const QString kUndoRenameTitle = QStringLiteral("Undo Rename");
const QString kSuccessSymbol = QStringLiteral("checkmark.circle.fill");
const QString kFailureSymbol = QStringLiteral("exclamationmark.triangle");

QString siblingPath(const QString& target, const QString& name) { return parentPath(target) + QLatin1Char('/') + name; }

// One rename on the window's undo stack: undo moves the file back, redo forward
// again, each as a job; the stack follows once the file has moved. A step whose
// file has gone or whose place is taken is used up.
class RenameUndoCommand : public FileUndoStep {
public:
    RenameUndoCommand(ViewerModel* model, QString oldURL, QString newURL)
        : FileUndoStep(QString::fromLatin1(ViewerModel::kRenameUndoName)),
          m_model(model),
          m_old(std::move(oldURL)),
          m_new(std::move(newURL)) {}

    bool usedUp() const override { return m_usedUp; }
    void takeBack(std::function<void(bool)> done) override {
        if (!m_model) return done(false);
        m_model->renameUndoHandler(m_new, m_old, true, std::move(done));
    }
    void bringBack(std::function<void(bool)> done) override {
        if (!m_model) return done(false);
        m_model->renameUndoHandler(m_old, m_new, false, std::move(done));
    }
    void couldNotMove() override { m_usedUp = true; }

    // The file has already moved when the stack gets here.
    void undo() override {
        if (m_usedUp) setObsolete(true);
    }
    void redo() override {
        // Pushing runs redo once: the rename itself has already happened.
        if (m_pushed) {
            m_pushed = false;
            return;
        }
        if (m_usedUp) setObsolete(true);
    }

private:
    QPointer<ViewerModel> m_model;
    QString m_old;
    QString m_new;
    bool m_pushed = true;
    bool m_usedUp = false;
};

// The rename's move on the file pool: 0, or the error number. A window closed
// before it began moves nothing.
int renameJob(const CancelFlag& cancel, const QString& from, const QString& to) {
    if (cancel.isCancelled()) return ECANCELED;
    return renameInPlace(from, to);
}

// The undo's file was changed or moved meanwhile.
constexpr int kChangedMeanwhile = -1;

}  // namespace

void ViewerModel::beginRename(std::optional<RenameSurface> surface) {
    const std::optional<QString> current = currentURL();
    if (!current) return;
    // Never where the name does not show (a slideshow) or while a question or crop holds the window.
    if (listState() != ListState::complete || !modeAllows(mode(), Command::rename) || m_rename->draft()) return;
    if (!surface) {
        const bool inTopRow = m_window && !slideshow() && !m_window->windowFullScreen() && m_window->showsTitleBarName();
        surface = inTopRow ? RenameSurface::titleBar : RenameSurface::infoBar;
    }
    m_rename->setSurface(*surface);
    // A file being renamed is renamed again under the name it is getting.
    const QString target = m_rename->shownURL(*current);
    m_rename->start(target, fileNameOf(target));
    m_rename->setMessage(std::nullopt);
}

void ViewerModel::endRename() { m_rename->end(); }

bool ViewerModel::commitRename() {
    const std::optional<QString> draft = m_rename->draft();
    const std::optional<QString> target = m_rename->target();
    if (!draft || !target) return true;
    if (draft->trimmed() == fileNameOf(*target)) {
        endRename();
        return true;
    }
    submitRename();
    return !m_rename->draft();
}

void ViewerModel::updateRenameDraft(const QString& text) {
    if (!m_rename->draft()) return;
    m_rename->setDraft(text);
    m_rename->setMessage(std::nullopt);
}

void ViewerModel::submitRename() {
    // Leaving the field while the extension question is up submits nothing.
    if (m_askingExtension) return;
    const std::optional<QString> draft = m_rename->draft();
    const std::optional<QString> target = m_rename->target();
    if (!draft || !target) return;
    const QString current = fileNameOf(*target);
    const QString folder = parentPath(*target);
    const QString name = draft->trimmed();
    const RenameCheck check = checkNewFileName(*draft, current, [&](const QString& candidate) {
        return isOtherExistingFile(folder + QLatin1Char('/') + candidate, *target);
    });
    switch (check.kind) {
        case RenameCheck::Kind::unchanged:
            endRename();
            return;
        case RenameCheck::Kind::invalid:
            refuseRename(kInvalidNameMessage);
            return;
        case RenameCheck::Kind::tooLong:
            refuseRename(kTooLongMessage);
            return;
        case RenameCheck::Kind::nameTaken:
            refuseRename(kNameTakenMessage);
            return;
        case RenameCheck::Kind::ok:
            applyRename(*target, name);
            return;
        case RenameCheck::Kind::extensionChange:
            break;
    }
    const QString keeping = keepingOriginalExtension(current, name);
    if (!m_window) {
        // Nobody to ask: the file keeps the kind its extension says.
        applyRename(*target, keeping);
        return;
    }
    m_askingExtension = true;
    QPointer<ViewerModel> self(this);
    m_window->askToChangeExtension(check.oldExtension, check.newExtension,
                                   [self, target = *target, name, keeping](bool useNew) {
                                       if (!self) return;
                                       self->m_askingExtension = false;
                                       // The field moved on meanwhile: the answer is for a rename no longer asked for.
                                       if (self->m_rename->target() != target) return;
                                       self->applyRename(target, useNew ? name : keeping);
                                   });
}

void ViewerModel::refuseRename(const QString& message) { m_rename->refuse(message); }

void ViewerModel::applyRename(const QString& target, const QString& name) {
    if (name == fileNameOf(target)) {
        endRename();
        return;
    }
    // Asked again: the extension answer can change the name.
    if (isOtherExistingFile(siblingPath(target, name), target)) {
        refuseRename(kNameTakenMessage);
        return;
    }
    endRename();
    performRename(target, name);
}

void ViewerModel::performRename(const QString& target, const QString& name) {
    if (!isValidFileName(name)) {
        // The name was checked before; should it still be unusable, say so as
        // the field does (not as a read-only volume).
        reportFailure(kInvalidNameMessage, kFailureSymbol);
        return;
    }
    const QString destination = siblingPath(target, name);
    // Named so from now on: the window never shows the old name while the move runs.
    m_rename->addMove(target, destination);
    // The move runs on the file pool; undo takes it back only once it happened.
    afterFileCommands([this, target, destination] {
        runFileCommand([target, destination](const CancelFlag& cancel) { return renameJob(cancel, target, destination); },
                       [this, target, destination](const FileJob&, int error) {
                           finishRename(target, destination, error);
                       });
    });
}

void ViewerModel::finishRename(const QString& target, const QString& destination, int error) {
    // Never over another file: a name that appeared meanwhile is reported.
    if (error) {
        m_rename->removeMove(target, destination);
        const FileError failure =
            FileError::fromErrno(error, quotedName(fileNameOf(target)) + QStringLiteral(" couldn’t be renamed."));
        const std::optional<QString> readOnly =
            readOnlyMessageIfNeeded(failure, FileAction::rename, target, m_services.isWritableFolder);
        reportFailure(readOnly.value_or(failure.description + QLatin1Char(' ') + failure.reason), kFailureSymbol);
        return;
    }
    // The file keeps its place as current when it is; a rename made for a
    // folder the window no longer lists changes nothing here.
    m_list->rename(target, destination);
    m_rename->removeMove(target, destination);
    registerRenameUndo(target, destination);
    reportSuccess(kRenamedText, kSuccessSymbol);
}

void ViewerModel::registerRenameUndo(const QString& oldURL, const QString& newURL) {
    // Without a window nothing can take the rename back.
    if (!m_window) return;
    m_undoStack->push(new RenameUndoCommand(this, oldURL, newURL));
    updateRenameUndoTitle();
}

void ViewerModel::renameUndoHandler(const QString& current, const QString& back, bool undoing,
                                    std::function<void(bool)> done) {
    runFileCommand(
        [current, back](const CancelFlag& cancel) {
            if (!cancel.isCancelled() && !canMoveItem(current, back)) return kChangedMeanwhile;
            return renameJob(cancel, current, back);
        },
        [this, current, back, undoing, done = std::move(done)](const FileJob&, int error) {
            const bool moved = error == 0;
            if (error == kChangedMeanwhile) {
                reportFailure(kCannotUndoMessage, kFailureSymbol);
                updateRenameUndoTitle();
            } else if (error) {
                // Taken between the test and the move: reported like a changed file.
                const FileError failure = FileError::fromErrno(
                    error, quotedName(fileNameOf(current)) + QStringLiteral(" couldn’t be renamed."));
                reportFailure(
                    error == EEXIST ? kCannotUndoMessage : failure.description + QLatin1Char(' ') + failure.reason,
                    kFailureSymbol);
            } else {
                // A rename made in a folder shown earlier moves the file back on
                // disk and leaves the shown list alone.
                m_list->rename(current, back);
                reportSuccess(undoing ? kRenameUndoneText : kRenamedText, kSuccessSymbol);
            }
            if (done) done(moved);
        });
}

void ViewerModel::updateRenameUndoTitle() {
    const bool renameOnTop = m_window && m_undoStack->canUndo() &&
                             m_undoStack->undoText() == QLatin1String(kRenameUndoName);
    m_rename->setUndoTitle(renameOnTop ? std::optional<QString>(kUndoRenameTitle) : std::nullopt);
}

}  // namespace glimra
