// Copies of the current photo without its location or private metadata: what
// can be saved now, the save beside the photo and the save to a place chosen
// in a save panel, each written off the main thread and reported with a toast.

#include "model/viewer_model.h"

#include <QPointer>

#include "media/file_name_rules.h"
#include "platform/announcer.h"
#include "platform/file_paths.h"
#include "platform/text_helpers.h"

namespace glimra {

namespace {

const QString kSavedSymbol = QStringLiteral("checkmark.circle.fill");
const QString kFailedSymbol = QStringLiteral("exclamationmark.triangle.fill");
// Ends with a full stop and a space because the error's own description is appended straight after
// it.
const QString kFailedPrefix = QStringLiteral("Couldn\u2019t save the copy. ");
const QString kShowInFolderTitle = QStringLiteral("Show in Folder");
const QString kOpenTitle = QStringLiteral("Open");
const QString kSaveAsTitle = QStringLiteral("Save As\u2026");

}  // namespace

// Answers without waiting for a read, in stages: no photo, then a verdict from the name alone,
// then facts the background check already holds. If none of these settles it, the check is started
// and the answer is "not known yet".
CleanCopy::Availability ViewerModel::cleanCopyAvailability(CleanCopy::Mode mode) const {
    const std::optional<QString> current = currentURL();
    if (!current) return CleanCopy::availability(std::nullopt, mode, std::nullopt);
    if (const std::optional<CleanCopy::Support> byName = CleanCopy::supportByName(*current))
        return CleanCopy::availability(mode, *byName, std::nullopt);
    // With the panel open its store reads the metadata; the check then only
    // tests the format.
    const bool withInfo = !m_infoShown;
    const PhotoLoadKey shown = photoLoadKey();
    // The loaded photo's stamp is handed over only when both its URL and its version match what is
    // shown now. While a new photo or version is still loading, the key can describe the previous
    // one, and its stamp must not vouch for this one.
    const QString stamp = shown.url == current && shown.version == m_contentVersion ? shown.stamp : QString();
    const std::optional<CleanCopyCheck::Facts> facts =
        m_cleanCopyCheck->facts(*current, m_contentVersion, stamp, withInfo);
    // The request repeats the URL, version and withInfo used in the lookup above, so what is read
    // is what the next call asks for.
    if (!facts) {
        // Asked by every menu validation and key press: answered once read,
        // by cleanCopyAvailabilityChanged.
        m_cleanCopyCheck->request(*current, m_contentVersion, withInfo);
        return CleanCopy::notKnownYet();
    }
    std::optional<PhotoInfo> info = facts->info;
    // Facts gathered without metadata borrow it from the info panel's store, but only if that
    // store holds this very photo. Otherwise the previous photo's metadata could decide the answer
    // for this one.
    if (!facts->infoRead && m_photoInfo->photo() == *current) info = m_photoInfo->info();
    return CleanCopy::availability(mode, facts->support, info);
}

void ViewerModel::saveCleanCopy(CleanCopy::Mode mode) {
    if (const std::optional<QString> current = currentURL()) runCleanCopy(*current, mode);
}

// The URL is fixed when the job starts. The user may move to another photo before it ends, so
// everything in the completion works from url and looks at currentURL() only to decide about
// selecting.
void ViewerModel::runCleanCopy(const QString& url, CleanCopy::Mode mode) {
    QPointer<ViewerModel> self(this);
    // On the file pool; a copy the user asked for runs to its end.
    runFileJob([url, mode](const CancelFlag&) { return CleanCopy::saveCopy(url, mode); },
               [self, url, mode](const FileJob&, const CleanCopy::Result& result) {
        if (!result) {
            const CleanCopy::SaveError& error = result.error();
            // The folder is tested only after a failure. Either sign, an unwritable folder or a
            // read-only volume error, picks the message about the folder; any other failure shows
            // the error's own description.
            const QString text = !self->m_services.isWritableFolder(parentPath(url)) || error.isReadOnlyVolume()
                                     ? readOnlyFolderMessage(FileAction::saveCopy, url)
                                     : kFailedPrefix + error.description();
            announce(text, true);
            self->showToast(text, kFailedSymbol, true, std::nullopt,
                            {ToastAction{kSaveAsTitle, [self, url, mode] {
                                 // The toast can outlive both the photo on screen and the model,
                                 // so the action keeps the original URL and mode and checks the
                                 // pointer before use.
                                 if (self) self->presentCleanCopySavePanel(url, mode);
                             }}});
            return;
        }
        const QString copy = result->path;
        // Comes before the selection below, which finds the copy by its place in files().
        self->insertCopyAfterOriginal(copy, url);
        QList<ToastAction> actions{{kShowInFolderTitle, [self, copy] {
                                        if (self) self->revealInFinder(copy);
                                    }}};
        if (mode == CleanCopy::Mode::noEXIF) {
            // The copy without any EXIF takes the photo's place on screen.
            if (self->currentURL() == url) {
                // The path is standardized for the lookup. A copy that is not in the list gives
                // -1, and the selection stays where it is.
                const qsizetype at = self->files().indexOf(standardizedPath(copy));
                if (at >= 0) self->select(int(at));
            }
        } else {
            // In the other modes the original stays on screen, so the toast also offers to open
            // the copy.
            actions.append({kOpenTitle, [self, copy] {
                                if (self) self->openChosen(copy);
                            }});
        }
        const QString text = savedMessage(fileNameOf(copy), result->previewKept);
        announce(text);
        self->showToast(text, kSavedSymbol, false, std::nullopt, std::move(actions));
    });
}

void ViewerModel::presentCleanCopySavePanel(const QString& url, CleanCopy::Mode mode) {
    const QString name = fileNameOf(url);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only a dot after the first character starts an extension: "photo.jpg" gives "photo" and
    // "jpg", "a.b.png" gives "a.b" and "png", while ".hidden" has its dot at 0 and stays whole
    // with no extension.
    const QString extension = dot > 0 ? name.mid(dot + 1) : QString();
    SaveLocationRequest request;
    request.proposedName = (dot > 0 ? name.left(dot) : name) + CleanCopy::nameSuffix(mode);
    // The extension goes back on after the suffix, so the suffix lands between the stem and the
    // dot. A name such as "photo." has an empty extension and gets no trailing dot.
    if (!extension.isEmpty()) request.proposedName += QLatin1Char('.') + extension;
    request.startFolder = parentPath(url);
    request.extension = extension;

    QPointer<ViewerModel> self(this);
    askForSaveLocation(request, [self, url, mode](std::optional<QString> destination) {
        if (self) self->saveCleanCopyAs(destination, url, mode);
    });
}

void ViewerModel::saveCleanCopyAs(const std::optional<QString>& destination, const QString& url,
                                  CleanCopy::Mode mode) {
    // No destination means no place was chosen: nothing is written and no toast appears.
    if (destination) runCleanCopySaveAs(url, *destination, mode);
}

// The save to a chosen place. Unlike runCleanCopy(), a failure here offers no further Save As, and
// a success leaves the selection alone in every mode.
void ViewerModel::runCleanCopySaveAs(const QString& url, const QString& destination, CleanCopy::Mode mode) {
    QPointer<ViewerModel> self(this);
    runFileJob([url, mode, destination](
                   const CancelFlag&) { return CleanCopy::saveCopyTo(url, mode, destination); },
               [self, url](const FileJob&, const CleanCopy::Result& result) {
        if (!result) {
            self->reportFailure(kFailedPrefix + result.error().description(), kFailedSymbol);
            return;
        }
        self->insertCopyAfterOriginal(result->path, url);
        self->reportSuccess(savedMessage(fileNameOf(result->path), result->previewKept), kSavedSymbol);
    });
}

}  // namespace glimra
