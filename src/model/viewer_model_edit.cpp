// The commands that prepare an edit of the shown photo: quarter turns and the
// mirror (a preview on the canvas until saved), and entering and leaving crop
// and markup mode. A command whose guard fails does nothing at all.

#include "model/viewer_model.h"

namespace glimra {

namespace {

constexpr int kQuarterTurns = 4;

}  // namespace

bool ViewerModel::isEditablePhoto() const {
    return currentURL().has_value() && currentMedia().kind == MediaKind::photo;
}

void ViewerModel::rotateLeft() {
    if (m_cropSession || !isEditablePhoto()) return;
    setRotation((m_rotation + kQuarterTurns - 1) % kQuarterTurns);
}

void ViewerModel::rotateRight() {
    if (m_cropSession || !isEditablePhoto()) return;
    setRotation((m_rotation + 1) % kQuarterTurns);
}

void ViewerModel::flip() {
    if (m_cropSession || !isEditablePhoto()) return;
    setFlipped(!m_flipped);
}

bool ViewerModel::canCrop() const { return isEditablePhoto() && !slideshow() && !m_cropSession; }

void ViewerModel::beginCrop() {
    if (!canCrop()) return;
    const std::optional<QString> url = currentURL();
    if (!url) return;
    // The document has read the shown photo's size with its orientation
    // applied: the crop enters at once, with no read on this thread.
    const DimensionsAnswer& known = m_photo->dimensions();
    if (known && known->first.url == url && known->first.version == m_contentVersion && known->second) {
        enterCrop(QSizeF(known->second->width, known->second->height));
        return;
    }
    if (!m_services.editPixelSize) return;
    // Else the size is read in the background and the crop enters when it
    // arrives, unless the photo changed or a crop can no longer begin.
    if (m_cropSizeRead && m_cropSizeRead->url == *url && m_cropSizeRead->version == m_contentVersion) return;
    if (m_cropSizeRead) m_cropSizeRead->cancel.cancel();
    const CropSizeRead read{*url, m_contentVersion, CancelFlag()};
    m_cropSizeRead = read;
    runInBackground(
        metadataPool(), WorkPriority::userInitiated, this,
        [size = m_services.editPixelSize, read] {
            return read.cancel.isCancelled() ? std::optional<QSizeF>() : size(read.url);
        },
        [this, read](const std::optional<QSizeF>& size) {
            if (read.cancel.isCancelled()) return;
            m_cropSizeRead.reset();
            if (currentURL() != read.url || m_contentVersion != read.version || !canCrop()) return;
            // An unreadable photo leaves all as it was.
            if (size && !size->isEmpty()) enterCrop(*size);
        });
}

void ViewerModel::enterCrop(const QSizeF& size) {
    requestFit();
    // The crop works on the photo as shown.
    const QSizeF shown = (m_rotation & 1) != 0 ? size.transposed() : size;
    if (m_window) m_window->captureCropFocus();
    leaveSearchField();
    // A caption being typed is a mark before the crop shows the marks it saves.
    if (m_markupSession) m_markupSession->commitPendingText();
    setCropSession(new CropSession(shown));
}

bool ViewerModel::canMarkup() const { return !markupUnavailableReason().has_value(); }

std::optional<QString> ViewerModel::markupUnavailableReason() const {
    if (m_markupSession) return kMarkupAlreadyOn;
    if (m_cropSession) return kMarkupFinishCrop;
    if (slideshow()) return kMarkupStopSlideshow;
    if (currentMedia().kind == MediaKind::video) return kMarkupNotVideos;
    if (currentMedia().kind == MediaKind::animated) return kMarkupNotAnimated;
    if (!isEditablePhoto()) return kMarkupPhotosOnly;
    return std::nullopt;
}

void ViewerModel::beginMarkup() {
    if (!canMarkup() || !currentURL()) return;
    requestFit();
    auto* session = new MarkupSession();
    // The window's undo stack, the one rename uses; a model whose window has
    // gone marks without undo.
    session->setUndoStack(m_window ? m_undoStack : nullptr);
    setMarkupSession(session);
}

void ViewerModel::confirmDiscardMarkup() {
    if (m_cropSaving || !m_markupSession) return;
    // Typed text counts as a mark: the question below asks before it goes.
    m_markupSession->commitPendingText();
    if (!m_markupSession->hasMarks()) {
        setMarkupSession(nullptr);
        return;
    }
    DialogSpec spec;
    spec.title = QStringLiteral("Discard the markup?");
    spec.message = QStringLiteral("The marks on this photo are not saved.");
    spec.primaryTitle = QStringLiteral("Discard");
    spec.cancelTitle = QStringLiteral("Keep Marking");
    spec.destructive = true;
    QPointer<ViewerModel> self(this);
    spec.onPrimary = [self](const QString&) {
        if (self) self->setMarkupSession(nullptr);
    };
    present(std::move(spec));
}

void ViewerModel::cancelCrop() {
    if (m_cropSaving || !m_cropSession) return;
    setCropSession(nullptr);
    if (m_window) m_window->restoreCropFocus();
}

// A crop begun in markup saved the marks with it: its save ends both.
void ViewerModel::endEditSession() {
    if (m_markupSession) {
        const bool carried = m_cropSession != nullptr;
        setMarkupSession(nullptr);
        if (!carried) return;
    }
    if (!m_cropSession) return;
    setCropSession(nullptr);
    if (m_window) m_window->restoreCropFocus();
}

}  // namespace glimra
