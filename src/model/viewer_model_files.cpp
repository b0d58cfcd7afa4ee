// The smaller file commands on the current file: duplicate, the clipboard,
// share and reveal, and the reports they share with rename and the Bin. A copy
// goes to a name that is free, or fails; nothing is written over.

#include <QFileInfo>
#include <QMimeData>

#include <cerrno>

#include "media/file_name_rules.h"
#include "media/temporary_files.h"
#include "model/photo_mime_data.h"
#include "model/viewer_model.h"
#include "platform/announcer.h"
#include "platform/file_paths.h"
#include "platform/text_helpers.h"

namespace glimra {

namespace {

const QString kErrorSymbol = QStringLiteral("exclamationmark.triangle.fill");
const QString kDoneSymbol = QStringLiteral("checkmark.circle.fill");
const QString kCopiedSymbol = QStringLiteral("doc.on.doc");
const QString kTooLargeSymbol = QStringLiteral("exclamationmark.triangle");
const QString kDuplicatedText = QStringLiteral("Duplicated");
const QString kDuplicatingText = QStringLiteral("Duplicating…");
const QString kCopiedText = QStringLiteral("Copied");
const QString kPathCopiedText = QStringLiteral("Path copied");
const QString kTooLargeText = QStringLiteral(
    "This photo is too large to edit or copy here (more than 100 megapixels). The original is unchanged.");
const QString kOkTitle = QStringLiteral("OK");

}  // namespace

void ViewerModel::reportFailure(const QString& text, const QString& symbol) {
    announce(text, true);
    showToast(text, symbol, true);
}

void ViewerModel::reportSuccess(const QString& text, const QString& symbol, std::optional<QString> undoTitle) {
    announce(text);
    showToast(text, symbol, false, std::move(undoTitle));
}

void ViewerModel::presentErrorDialog(const FileError& error) {
    DialogSpec spec;
    spec.title = error.description;
    spec.message = error.reason;
    spec.primaryTitle = kOkTitle;
    spec.onPrimary = [](const QString&) {};
    present(std::move(spec));
}

bool ViewerModel::currentFolderIsReadOnly() const {
    const std::optional<QString> current = currentURL();
    return current && !m_services.isWritableFolder(parentPath(*current));
}

// ---- Duplicate ----

void ViewerModel::duplicate() {
    const std::optional<QString> current = currentURL();
    if (!current || m_cropSession) return;
    if (!m_services.isWritableFolder(parentPath(*current))) {
        reportFailure(readOnlyFolderMessage(FileAction::duplicate, *current), kErrorSymbol);
        return;
    }
    // The bytes are copied on the file pool: a large file never holds the window.
    const QString source = *current;
    runFileJob([source](const CancelFlag& cancel) { return duplicateBeside(source, QStringLiteral("copy"), cancel); },
               [this, source](const FileJob& job, const Expected<QString, int>& copy) {
                   finishDuplicate(job, source, copy);
               });
    // A copy that takes a while says so, as long as a toast shows.
    m_copyUnderWay = m_clock.schedule(kSlowCopySeconds, this, [this] {
        if (fileJobsRunning()) showToast(kDuplicatingText, kCopiedSymbol);
    });
}

void ViewerModel::finishDuplicate(const FileJob& job, const QString& source, const Expected<QString, int>& copy) {
    m_copyUnderWay.cancel();
    if (!copy) {
        if (copy.error() == ECANCELED) return;
        const FileError failure = FileError::fromErrno(
            copy.error(), quotedName(fileNameOf(source)) + QStringLiteral(" couldn’t be duplicated."));
        if (const auto readOnly =
                readOnlyMessageIfNeeded(failure, FileAction::duplicate, source, m_services.isWritableFolder)) {
            reportFailure(*readOnly, kErrorSymbol);
        } else {
            presentErrorDialog(failure);
        }
        return;
    }
    // Listed only in the list it was made for: another folder's list by now
    // leaves it out.
    if (job.generation == m_list->generation()) m_list->insert({standardizedPath(*copy)});
    reportSuccess(kDuplicatedText, kDoneSymbol);
}

// ---- Clipboard, share, reveal ----

void ViewerModel::copyPhoto() {
    const std::optional<QString> current = currentURL();
    if (!current) return;
    bool offerImage = false;
    bool tooLarge = false;
    if (currentMedia().kind == MediaKind::photo) {
        offerImage = isCopyableSize(*current);
        tooLarge = !offerImage;
    }
    // The address goes onto the clipboard in every case.
    if (m_services.setClipboard) m_services.setClipboard(new PhotoMimeData(*current, offerImage));
    if (tooLarge) {
        reportSuccess(kTooLargeText, kTooLargeSymbol);
    } else {
        reportSuccess(kCopiedText, kCopiedSymbol);
    }
}

void ViewerModel::copyPath() {
    const std::optional<QString> current = currentURL();
    if (!current || listState() != ListState::complete) return;
    auto* data = new QMimeData;
    data->setText(*current);
    if (m_services.setClipboard) m_services.setClipboard(data);
    else delete data;
    reportSuccess(kPathCopiedText, kDoneSymbol);
}

void ViewerModel::share() {
    const std::optional<QString> current = currentURL();
    if (!current || !m_window) return;
    m_window->showShareMenu(*current);
}

void ViewerModel::showInFinder() {
    const std::optional<QString> current = currentURL();
    if (current) revealInFinder(*current);
}

}  // namespace glimra
