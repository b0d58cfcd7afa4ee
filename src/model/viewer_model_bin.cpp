// The Bin commands: moving the shown file to the Bin and putting it back. The
// Bin is the desktop's (ModelServices::trash); a restore never replaces the
// file that took the old name meanwhile.

#include "media/file_name_rules.h"
#include "model/file_undo_step.h"
#include "model/viewer_model.h"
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

    bool usedUp() const override {
        return !m_model || m_model->binHistory().isEmpty() || !(m_model->binHistory().last() == m_item);
    }
    // A failed restore says why and keeps the step for the next Undo.
    void undo() override {
        if (usedUp()) {
            setObsolete(true);
            return;
        }
        m_model->undoMoveToBin();
        const bool restored = usedUp();
        setFailed(!restored);
        setObsolete(restored);
    }
    void redo() override { setFailed(false); }

private:
    QPointer<ViewerModel> m_model;
    TrashedItem m_item;
};

}  // namespace

void ViewerModel::setCanUndoBin(bool can) { assign(m_canUndoBin, can, &ViewerModel::canUndoBinChanged); }

void ViewerModel::moveCurrentToBin() {
    const std::optional<QString> current = currentURL();
    if (!current || listState() != ListState::complete || m_cropSession) return;
    // A folder the user cannot write to refuses before anything moves, even for
    // a file that could be deleted.
    if (!m_services.isWritableFolder(parentPath(*current))) {
        reportFailure(readOnlyFolderMessage(FileAction::moveToBin, *current), kErrorSymbol);
        return;
    }
    moveToBin(*current);
}

void ViewerModel::moveToBin(const QString& url) {
    if (currentURL() != url) return;
    const Expected<TrashedItem, FileError> moved = m_services.trash().moveToTrash(url);
    if (!moved) {
        if (const auto readOnly =
                readOnlyMessageIfNeeded(moved.error(), FileAction::moveToBin, url, m_services.isWritableFolder)) {
            reportFailure(*readOnly, kErrorSymbol);
        } else {
            presentErrorDialog(moved.error());
        }
        return;
    }
    m_binHistory.append(*moved);
    setCanUndoBin(true);
    m_undoStack->push(new BinUndoCommand(this, *moved));
    if (m_rename->target() == url) endRename();

    m_list->removeFromAll(url);
    const int removed = index();
    QStringList shortened = files();
    shortened.removeAt(removed);
    const int count = int(shortened.size());
    setFiles(shortened);
    if (count == 0) {
        setIndex(0);
    } else if (removed >= count) {
        setIndex(count - 1);
    }
    requestFit();
    setRotation(0);
    setFlipped(false);
    reportSuccess(QStringLiteral("Moved to ") + binDisplayName(), kBinSymbol, kUndoTitle);
}

void ViewerModel::undoMoveToBin() {
    if (m_cropSession || m_binHistory.isEmpty()) return;
    const TrashedItem entry = m_binHistory.last();
    const Expected<QString, FileError> restored = restoreFromBin(entry);
    if (!restored) {
        // The entry stays: the next Undo tries the same file again.
        presentErrorDialog(restored.error());
        return;
    }
    m_binHistory.removeLast();
    setCanUndoBin(!m_binHistory.isEmpty());
    if (folder() && standardizedPath(parentPath(entry.original)) == standardizedPath(*folder())) {
        m_list->setAllFiles(allFiles() + QStringList{*restored});
        insertKeepingOrder(*restored);
    }
    reportSuccess(kRestoredText, kRestoredSymbol);
}

Expected<QString, FileError> ViewerModel::restoreFromBin(const TrashedItem& entry) {
    QString destination = entry.original;
    // A file that took the old name meanwhile stays; the restored one goes beside it.
    if (pathExists(destination) || isSymbolicLink(destination))
        destination = freeSiblingPath(entry.original, QStringLiteral("restored"));
    return m_services.trash().restore(entry, destination);
}

}  // namespace glimra
