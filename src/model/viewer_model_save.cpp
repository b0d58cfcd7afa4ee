// Saving the edit of the shown photo: a new copy beside it, the photo replaced
// (its old version kept in the Bin), or a copy at a place chosen in a save panel
// when the photo's folder cannot be written. The photo editor renders and writes
// in the background; the outcome is applied here on the main thread, and a save
// asked for by the unsaved-edits question answers it exactly once.

#include <QFileInfo>

#include "media/openable_files.h"
#include "model/viewer_model.h"
#include "platform/announcer.h"
#include "platform/background_work.h"
#include "platform/file_paths.h"
#include "platform/text_helpers.h"

namespace glimra {

namespace {

const QString kErrorSymbol = QStringLiteral("exclamationmark.triangle.fill");
const QString kDoneSymbol = QStringLiteral("checkmark.circle.fill");
const QString kCopySavedText = QStringLiteral("Copy saved");
const QString kOriginalReplacedText = QStringLiteral("Original replaced");
const QString kSavedPrefix = QStringLiteral("Saved ");
const QString kShowInFolderTitle = QStringLiteral("Show in Folder");
const QString kReplaceTitle = QStringLiteral("Replace the original?");
const QString kReplaceButton = QStringLiteral("Replace");
const QString kCancelButton = QStringLiteral("Cancel");
const QString kOkTitle = QStringLiteral("OK");
const QString kEditedSuffix = QStringLiteral(" edited");

PhotoEditor::Edit makeEdit(const QRectF& crop, int rotation, bool flipped, const QList<Mark>& marks) {
    return PhotoEditor::Edit{crop, rotation, flipped, marks};
}

}  // namespace

void ViewerModel::setCropSaving(bool saving) { assign(m_cropSaving, saving, &ViewerModel::cropSavingChanged); }

void ViewerModel::answerPendingSave(bool saved) {
    if (auto pending = std::exchange(pendingEditSave, nullptr)) pending(saved);
}

bool ViewerModel::canReplaceOriginal() const {
    const std::optional<QString> current = currentURL();
    if (!current) return false;
    if (!PhotoEditor::outputFormat(*current).keepsOriginalFormat) return false;
    return m_services.isWritableFolder(parentPath(*current));
}

void ViewerModel::saveEdits(bool replace, bool confirmed, const QRectF& crop, const QList<Mark>& marks) {
    if (replace && !confirmed) {
        confirmReplaceOriginal(crop, marks);
        return;
    }
    const std::optional<QString> current = currentURL();
    if ((!m_cropSession && !m_markupSession && !hasUnsavedEdits()) || m_cropSaving || !current) {
        answerPendingSave(false);
        return;
    }
    const PhotoEditor::Edit edit = makeEdit(crop, m_rotation, m_flipped, marks);
    if (!m_services.isWritableFolder(parentPath(*current))) {
        if (replace) {
            reportFailure(readOnlyFolderMessage(FileAction::replace, *current), kErrorSymbol);
            answerPendingSave(false);
        } else {
            presentEditSavePanel(edit, *current);
        }
        return;
    }
    setCropSaving(true);
    // The Bin is taken here: the worker must not reach into the services.
    Trash& trash = m_services.trash();
    // On the file pool, never behind decodes; a save the user asked for runs to
    // its end even when the window goes (its flag is not asked).
    runFileJob([edit, source = *current, replace, &trash](const CancelFlag&) {
        return writeEditedPhoto(edit, source, replace, trash);
    },
               [this, replace](const FileJob&, const SaveResult& result) { finishSaveEdits(result, replace); });
}

void ViewerModel::confirmReplaceOriginal(const std::optional<QRectF>& crop, const QList<Mark>& marks) {
    const std::optional<QString> current = currentURL();
    if (!current) return;
    if (!m_services.isWritableFolder(parentPath(*current))) {
        reportFailure(readOnlyFolderMessage(FileAction::replace, *current), kErrorSymbol);
        return;
    }
    DialogSpec spec;
    spec.title = kReplaceTitle;
    spec.message = quotedName(fileNameOf(*current)) + QStringLiteral(" goes to the ") + binDisplayName() +
                   QStringLiteral(" and the cropped photo takes its place. You can restore the original from the ") +
                   binDisplayName() + QStringLiteral(".");
    spec.primaryTitle = kReplaceButton;
    spec.cancelTitle = kCancelButton;
    spec.destructive = true;
    QPointer<ViewerModel> self(this);
    spec.onPrimary = [self, crop, marks](const QString&) {
        if (self && crop) self->saveEdits(true, true, *crop, marks);
    };
    present(std::move(spec));
}

ViewerModel::SaveResult ViewerModel::writeEditedPhoto(const PhotoEditor::Edit& edit, const QString& source,
                                                      bool replace, Trash& trash) {
    // The editor writes under a hidden name beside the target, removes it on
    // failure, and refuses a replace that would change the photo's format.
    return replace ? PhotoEditor::replaceOriginal(edit, source, trash) : PhotoEditor::saveCopy(edit, source);
}

std::optional<QString> ViewerModel::readOnlySaveMessage(const PhotoEditor::SaveError& error, FileAction action,
                                                        const QString& path) const {
    if (!m_services.isWritableFolder(parentPath(path)) || PhotoEditor::isReadOnlyVolume(error)) {
        return readOnlyFolderMessage(action, path);
    }
    return std::nullopt;
}

void ViewerModel::finishSaveEdits(const SaveResult& result, bool replace) {
    setCropSaving(false);
    if (!result) {
        const std::optional<QString> current = currentURL();
        const std::optional<QString> readOnly =
            current ? readOnlySaveMessage(result.error(), replace ? FileAction::replace : FileAction::saveCopy,
                                          *current)
                    : std::nullopt;
        if (readOnly) {
            reportFailure(*readOnly, kErrorSymbol);
        } else {
            presentErrorDialog(result.error());
        }
        // The edit stays as it was, so the user can try again.
        answerPendingSave(false);
        return;
    }
    const QString saved = standardizedPath(*result);
    endEditSession();
    requestFit();
    setRotation(0);
    setFlipped(false);
    if (replace) {
        // The file changed under the same name: nothing decoded from it may show.
        if (m_services.forgetImages) m_services.forgetImages(saved);
        m_contentVersion += 1;
        emit contentVersionChanged();
        // Its date and size changed: it may sort elsewhere now.
        m_list->resort(saved);
    } else {
        // The new copy becomes current, shown even when the search would hide it.
        m_list->insert({saved}, saved, true);
    }
    reportSuccess(replace ? kOriginalReplacedText : kCopySavedText, kDoneSymbol);
    answerPendingSave(true);
}

void ViewerModel::presentEditSavePanel(const PhotoEditor::Edit& edit, const QString& source) {
    const PhotoEditor::Format format = PhotoEditor::outputFormat(source);
    SaveLocationRequest request;
    request.message = quotedName(fileNameOf(parentPath(source))) +
                      QStringLiteral(" is read-only. Choose where to save the copy.");
    request.proposedName = QFileInfo(fileNameOf(source)).completeBaseName() + kEditedSuffix;
    if (!format.fileExtension.isEmpty()) request.proposedName += QStringLiteral(".") + format.fileExtension;
    request.startFolder = openPanelStartFolder();
    request.extension = format.fileExtension;

    QPointer<ViewerModel> self(this);
    // A model that is gone answered its pending save when it went.
    SaveLocationAnswer answer = [self, edit, source](std::optional<QString> destination) {
        if (self) self->saveEditedPhotoAs(destination, edit, source);
    };
    askForSaveLocation(request, std::move(answer));
}

void ViewerModel::askForSaveLocation(const SaveLocationRequest& request, SaveLocationAnswer answer) {
    if (m_window) {
        m_window->chooseSaveLocation(request, std::move(answer));
    } else if (m_services.chooseSaveLocation) {
        m_services.chooseSaveLocation(request, std::move(answer));
    } else {
        answer(std::nullopt);
    }
}

void ViewerModel::saveEditedPhotoAs(const std::optional<QString>& destination, const PhotoEditor::Edit& edit,
                                    const QString& source) {
    if (!destination || m_cropSaving) {
        answerPendingSave(false);
        return;
    }
    setCropSaving(true);
    runFileJob([edit, source, destination = *destination](
                   const CancelFlag&) { return PhotoEditor::writeReplacing(edit, source, destination); },
               [this, source, destination = *destination](const FileJob&, const SaveResult& result) {
                   finishEditedSaveAs(result, source, destination);
               });
}

void ViewerModel::finishEditedSaveAs(const SaveResult& result, const QString& source, const QString& destination) {
    setCropSaving(false);
    if (!result) {
        const QString folder = parentPath(destination);
        QString text;
        if (!m_services.isWritableFolder(folder) || PhotoEditor::isReadOnlyVolume(result.error())) {
            text = QStringLiteral("Couldn’t save the copy: the folder ") + quotedName(fileNameOf(folder)) +
                   QStringLiteral(" is read-only. Choose another place with Save As….");
        } else {
            text = QStringLiteral("Couldn’t save the copy. ") + PhotoEditor::description(result.error());
        }
        reportFailure(text, kErrorSymbol);
        answerPendingSave(false);
        return;
    }
    const QString saved = *result;
    endEditSession();
    requestFit();
    setRotation(0);
    setFlipped(false);
    insertCopyAfterOriginal(saved, source);
    const QString text = kSavedPrefix + fileNameOf(saved);
    announce(text);
    QPointer<ViewerModel> self(this);
    showToast(text, kDoneSymbol, false, std::nullopt, {ToastAction{kShowInFolderTitle, [self, saved] {
                                                          if (self) self->revealInFinder(saved);
                                                      }}});
    answerPendingSave(true);
}

void ViewerModel::insertCopyAfterOriginal(const QString& copy, const QString& source) {
    if (!folder()) return;
    if (resolvedPath(parentPath(resolvedPath(copy))) != resolvedPath(*folder())) return;
    m_list->insertCopyAfter(standardizedPath(copy), source);
}

void ViewerModel::revealInFinder(const QString& url) {
    if (!m_services.revealInFileManager) return;
    const QPointer<ViewerModel> self(this);
    m_services.revealInFileManager(url, [self, name = fileNameOf(url)] {
        if (self) {
            self->showToast(QStringLiteral("No file manager is set up to show ") + quotedName(name),
                            QStringLiteral("exclamationmark.triangle.fill"), true);
        }
    });
}

void ViewerModel::presentErrorDialog(const PhotoEditor::SaveError& error) {
    DialogSpec spec;
    spec.title = PhotoEditor::description(error);
    spec.message = PhotoEditor::failureReason(error);
    spec.primaryTitle = kOkTitle;
    spec.onPrimary = [](const QString&) {};
    present(std::move(spec));
}

}  // namespace glimra
