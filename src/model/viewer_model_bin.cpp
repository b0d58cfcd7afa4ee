// The Bin commands: moving the shown file to the Bin and putting it back. The
// Bin is the desktop's (ModelServices::trash); a restore never replaces the
// file that took the old name meanwhile.

#include <cerrno>

#include "media/file_name_rules.h"
#include "model/file_undo_step.h"
#include "model/viewer_model.h"
#include "platform/announcer.h"
#include "platform/file_paths.h"
#include "platform/text_helpers.h"

namespace glimra {

namespace {

const QString kErrorSymbol = QStringLiteral("exclamationmark.triangle.fill");
const QString kBinSymbol = QStringLiteral("trash");
const QString kRestoredSymbol = QStringLiteral("arrow.uturn.backward");
const QString kUndoTitle = QStringLiteral("Undo");
const QString kRestoredText = QStringLiteral("Restored");

// One move to the Bin on the window's history of file actions, beside the
// renames: Undo takes back whichever came last. A move put back another way
// is used up; a Bin move is not redone.
class BinUndoCommand : public FileUndoStep {
public:
    BinUndoCommand(ViewerModel* model, TrashedItem item)
        : FileUndoStep(QStringLiteral("Move to ") + binDisplayName()), m_model(model), m_item(std::move(item)) {}

    bool usedUp() const override { return !m_model || !m_model->binHistory().contains(m_item); }
    // A failed restore says why and keeps the step for the next Undo.
    void takeBack(std::function<void(bool)> done) override {
        if (usedUp()) return done(true);
        m_model->undoMoveToBin(m_item, std::move(done));
    }
    // The stack moves past it only once the file is back: it leaves the stack.
    void undo() override { setObsolete(true); }
    void redo() override {}

private:
    QPointer<ViewerModel> m_model;
    TrashedItem m_item;
};

}  // namespace

void ViewerModel::setCanUndoBin(bool can) { assign(m_canUndoBin, can, &ViewerModel::canUndoBinChanged); }

void ViewerModel::moveCurrentToBin() {
    // After a Bin under way: the file it leaves current is the one asked about.
    afterFileCommands([this] {
        const std::optional<QString> current = currentURL();
        if (!current || listState() != ListState::complete || m_cropSession) return;
        // A folder the user cannot write to refuses before anything moves, even for
        // a file that could be deleted.
        if (!m_services.isWritableFolder(parentPath(*current))) {
            reportFailure(readOnlyFolderMessage(FileAction::moveToBin, *current), kErrorSymbol);
            return;
        }
        moveToBin(*current);
    });
}

void ViewerModel::moveToBin(const QString& url) {
    afterFileCommands([this, url] {
        if (currentURL() != url) return;
        // The file leaves the list at once, so the window moves on as the user
        // expects; the move itself runs on the file pool (a Bin on another
        // device copies) and a failure puts the file back in its list. The file
        // that takes its place becomes current (the one before it when it was
        // the last), fitted and unturned.
        if (m_rename->target() == url) endRename();
        m_list->remove({url});
        requestFit();
        setRotation(0);
        setFlipped(false);
        Trash* trash = &m_services.trash();
        runFileCommand(
            [trash, url](const CancelFlag& cancel) -> Expected<TrashedItem, FileError> {
                // A window closed before the move began moves nothing.
                if (cancel.isCancelled()) return unexpected(FileError::fromErrno(ECANCELED, QString()));
                return trash->moveToTrash(url);
            },
            [this, url](const FileJob& job, const Expected<TrashedItem, FileError>& moved) {
                finishMoveToBin(job, url, moved);
            });
    });
}

void ViewerModel::finishMoveToBin(const FileJob& job, const QString& url,
                                  const Expected<TrashedItem, FileError>& moved) {
    if (!moved) {
        // Back in the list it left, by name, and current again; a list shown
        // since (another folder) is left alone.
        if (job.generation == m_list->generation() && !m_list->lists(url)) m_list->insert({url}, url);
        if (const auto readOnly =
                readOnlyMessageIfNeeded(moved.error(), FileAction::moveToBin, url, m_services.isWritableFolder)) {
            reportFailure(*readOnly, kErrorSymbol);
        } else {
            presentErrorDialog(moved.error());
        }
        return;
    }
    // On the history even when the window shows another folder by now: Undo
    // still puts the file back on disk.
    m_binHistory.append(*moved);
    setCanUndoBin(true);
    m_undoStack->push(new BinUndoCommand(this, *moved));
    // The toast's Undo takes back this move, whatever comes on the history after it.
    const QString text = QStringLiteral("Moved to ") + binDisplayName();
    announce(text);
    QPointer<ViewerModel> self(this);
    showToast(text, kBinSymbol, false, kUndoTitle, {}, [self, entry = *moved] {
        if (self && self->canRun(Command::undoMoveToBin)) self->undoMoveToBin(entry);
    });
}

void ViewerModel::undoMoveToBin(std::function<void(bool)> done) {
    afterFileCommands([this, done = std::move(done)]() mutable {
        if (m_binHistory.isEmpty()) {
            if (done) done(false);
            return;
        }
        restoreBinEntry(m_binHistory.last(), std::move(done));
    });
}

void ViewerModel::undoMoveToBin(const TrashedItem& entry, std::function<void(bool)> done) {
    afterFileCommands([this, entry, done = std::move(done)]() mutable {
        if (!m_binHistory.contains(entry)) {
            if (done) done(false);
            return;
        }
        restoreBinEntry(entry, std::move(done));
    });
}

void ViewerModel::restoreBinEntry(const TrashedItem& entry, std::function<void(bool)> done) {
    if (m_cropSession) {
        if (done) done(false);
        return;
    }
    Trash* trash = &m_services.trash();
    runFileCommand(
        [trash, entry](const CancelFlag& cancel) -> Expected<QString, FileError> {
            if (cancel.isCancelled()) return unexpected(FileError::fromErrno(ECANCELED, QString()));
            return restoreFromBin(*trash, entry);
        },
        [this, entry, done = std::move(done)](const FileJob& job, const Expected<QString, FileError>& restored) {
            const bool back = restored.hasValue();
            if (!restored) {
                // The entry stays: the next Undo tries the same file again.
                presentErrorDialog(restored.error());
            } else {
                if (const qsizetype at = m_binHistory.lastIndexOf(entry); at >= 0) m_binHistory.removeAt(at);
                setCanUndoBin(!m_binHistory.isEmpty());
                // Listed again only in the folder's own list it was taken from;
                // current unless the shown photo holds edits not saved yet.
                if (job.generation == m_list->generation() && folder() &&
                    standardizedPath(parentPath(entry.original)) == standardizedPath(*folder())) {
                    const std::optional<QString> current =
                        hasUnsavedEdits() ? std::nullopt : std::optional<QString>(*restored);
                    m_list->insert({*restored}, current);
                }
                reportSuccess(kRestoredText, kRestoredSymbol);
            }
            if (done) done(back);
        });
}

Expected<QString, FileError> ViewerModel::restoreFromBin(Trash& trash, const TrashedItem& entry) {
    QString destination = entry.original;
    // A file that took the old name meanwhile stays; the restored one goes beside it.
    if (pathExists(destination) || isSymbolicLink(destination))
        destination = freeSiblingPath(entry.original, QStringLiteral("restored"));
    return trash.restore(entry, destination);
}

}  // namespace glimra
