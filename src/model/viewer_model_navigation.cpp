// Moving from file to file and filtering the list by the search text. Every
// browsing gesture (keys, scroll wheel, filmstrip, menus, the slideshow) ends in
// select or step; the step after every change of position loads the media,
// reseeds a running rename, prefetches the neighbours and speaks the position.
// A move never lands on a file that has gone: the files on the way are dropped
// and the user is told.

#include "media/neighbour_order.h"
#include "model/viewer_model.h"
#include "platform/announcer.h"
#include "platform/file_paths.h"
#include "platform/text_helpers.h"
#include "platform/preferences.h"

namespace glimra {

namespace {

const QString kFolderGoneMessage = QStringLiteral("This folder is no longer available");
const QString kErrorSymbol = QStringLiteral("exclamationmark.triangle");
const QString kNoTransition = QStringLiteral("none");

}  // namespace

// Moves wait for the listing and stay out of a question and a crop. Unsaved edits turn the move
// into the question, which makes the move again when the user lets it go on.
// The question's Save lists the new copy and makes it current, so the move
// starts again from the file it was asked on.
bool ViewerModel::readyToMove(const std::function<void(ViewerModel&)>& again) {
    // A question holds the whole window; a crop holds its photo.
    if (!m_navigationReady || !modeAllows(mode(), Command::selectPhoto)) return false;
    if (!hasUnsavedEdits()) return true;
    QPointer<ViewerModel> self(this);
    confirmUnsavedEdits([self, again, from = currentURL()] {
        if (!self) return;
        const qsizetype at = from ? self->files().indexOf(*from) : -1;
        if (at >= 0 && at != self->index()) {
            self->m_quietIndexChange = true;
            self->m_list->setCurrentIndex(int(at));
            self->m_quietIndexChange = false;
        }
        again(*self);
    });
    return false;
}

void ViewerModel::select(int index) {
    if (index < 0 || index >= files().size()) return;
    // The file, not the position: a saved copy may be listed before it meanwhile.
    const QString target = files()[index];
    if (!readyToMove([target](ViewerModel& model) {
            const qsizetype at = model.files().indexOf(target);
            if (at >= 0) model.select(int(at));
        }))
        return;
    leaveSearchField();
    setTravel(0);
    m_list->setCurrentIndex(index);
    checkFolderAvailable(+1);
    requestFit();
    setRotation(0);
    setFlipped(false);
}

void ViewerModel::selectFile(const QString& url) {
    if (const std::optional<int> at = m_list->positionOf(url)) select(*at);
}

void ViewerModel::step(int delta) {
    if (files().size() < 2) return;
    if (!readyToMove([delta](ViewerModel& model) { model.step(delta); })) return;
    leaveSearchField();
    const double now = m_clock.uptime();
    const double elapsed = now - m_lastNavigation;
    m_lastNavigation = now;
    setTravel(travels(elapsed) ? delta : 0);
    if (slideshow()) pickTransition(delta);

    std::optional<int> next;
    if (slideshow() && shuffleOn()) next = nextShuffleIndex(delta);
    m_list->setCurrentIndex(next.value_or(m_list->wrappedIndex(delta)));
    checkFolderAvailable(delta);
    requestFit();
    setRotation(0);
    setFlipped(false);
}

// Rapid steps, steps while zoomed and slideshow steps change the photo without
// a travelling animation; so does every step when the user turned transitions off.
bool ViewerModel::travels(double elapsed) const {
    return elapsed >= kRapidStepSeconds && m_zoom == 1.0 && !slideshow() &&
           m_services.preferences->value(prefs::photoTransition) != kNoTransition;
}

// Runs once whenever the current file or its position moved, whichever
// operation moved it; the open and the rescan set quietIndexChange around their
// own changes to keep it silent.
void ViewerModel::currentItemChanged() {
    loadMedia();
    const std::optional<QString> current = currentURL();
    if (m_rename->draft()) {
        if (current) {
            // The field stays with a file it renames already (its own rename
            // just landed, or it waits behind it).
            const QString shown = m_rename->shownURL(*current);
            if (m_rename->target() != shown) m_rename->reseed(shown);
        } else {
            endRename();
        }
    }
    if (m_navigationReady && !m_quietIndexChange) prefetchNeighbours();
    if (current && !m_quietIndexChange) {
        announce(positionText(fileNameOf(*current), index() + 1, int(files().size())));
    }
}

void ViewerModel::prefetchNeighbours() {
    const QList<int> positions = neighbourOrder(int(files().size()), index(), kPrefetchRadius);
    // A prefetch already running goes on.
    if (positions.isEmpty()) return;
    QStringList urls;
    urls.reserve(positions.size());
    for (int position : positions) urls.append(files().at(position));
    m_prefetchTask.reset();
    if (m_services.prefetchThumbnails) m_prefetchTask = m_services.prefetchThumbnails(urls);
}

QStringList ViewerModel::neighbourURLs() const { return m_list->neighbourURLs(); }

void ViewerModel::setSearchText(const QString& text) { m_list->setSearchText(text); }

void ViewerModel::leaveSearchField() {
    setSearchFieldFocused(false);
    setSearchFocusReturns(m_searchFocusReturns + 1);
    if (m_window) m_window->endTextEditing();
}

FileAvailability ViewerModel::availabilityOf(const QString& url) const {
    return m_services.fileAvailability ? m_services.fileAvailability(url) : fileAvailability(url);
}

void ViewerModel::emptyForGoneFolder() {
    m_list->clear();
    announce(kFolderGoneMessage, true);
    showToast(kFolderGoneMessage, kErrorSymbol, true);
}

void ViewerModel::checkFolderAvailable(int direction) {
    if (folder() && availabilityOf(*folder()) != FileAvailability::available) {
        emptyForGoneFolder();
        return;
    }

    const DropResult result = dropUnavailableFiles(
        files(), index(), direction, [this](const QString& url) { return availabilityOf(url); });
    if (result.dropped.empty()) return;
    QStringList gone;
    for (const DroppedFile& dropped : result.dropped) gone.append(dropped.url);
    const std::optional<QString> next =
        result.index >= 0 && result.index < result.files.size() ? std::optional(result.files.at(result.index))
                                                                 : std::nullopt;
    m_list->remove(gone, next);
    if (const std::optional<QString> message = unavailableFileMessage(result.dropped)) {
        announce(*message, true);
        showToast(*message, kErrorSymbol, true);
    }
}

}  // namespace glimra
