// Copies of the current photo without its location or private metadata: what
// can be saved now, and the save beside the photo with its toast.

#include "model/viewer_model.h"

#include <QPointer>

#include "platform/announcer.h"
#include "platform/file_paths.h"
#include "platform/text_helpers.h"

namespace glimra {

namespace {

const QString kSavedSymbol = QStringLiteral("checkmark.circle.fill");
const QString kFailedSymbol = QStringLiteral("exclamationmark.triangle.fill");
const QString kFailedPrefix = QStringLiteral("Couldn\u2019t save the copy. ");
const QString kShowInFolderTitle = QStringLiteral("Show in Folder");
const QString kOpenTitle = QStringLiteral("Open");

}  // namespace

CleanCopy::Availability ViewerModel::cleanCopyAvailability(CleanCopy::Mode mode) const {
    const std::optional<QString> current = currentURL();
    // The store's facts count only for the file they were read from; another
    // file is judged without them until the store has read it.
    const std::optional<PhotoInfo> info =
        current && m_photoInfo->photo() == *current ? m_photoInfo->info() : std::nullopt;
    return CleanCopy::availability(current, mode, info);
}

void ViewerModel::runCleanCopy(const QString& url, CleanCopy::Mode mode) {
    QPointer<ViewerModel> self(this);
    CleanCopy::startCleanCopy({url, mode, std::nullopt}, this, [self, mode](const CleanCopy::Result& result) {
        if (!self) return;
        if (!result) {
            self->reportFailure(kFailedPrefix + result.error().description(), kFailedSymbol);
            return;
        }
        const QString copy = result->path;
        QList<ToastAction> actions;
        actions.append({kShowInFolderTitle, [self, copy] {
                            if (self && self->m_services.revealInFileManager) self->m_services.revealInFileManager(copy);
                        }});
        if (mode != CleanCopy::Mode::noEXIF) {
            actions.append({kOpenTitle, [self, copy] {
                                if (self) self->openChosen(copy);
                            }});
        }
        const QString text = savedMessage(fileNameOf(copy), result->previewKept);
        announce(text);
        self->showToast(text, kSavedSymbol, false, std::nullopt, std::move(actions));
    });
}

}  // namespace glimra
