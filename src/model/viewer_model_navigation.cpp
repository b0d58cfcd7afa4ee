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

// Case-insensitive containment of the typed text in a file name. Both sides
// are composed first: names on disk may be stored decomposed while the typed
// text is not.
bool nameMatches(const QString& name, const QString& query) {
    return name.normalized(QString::NormalizationForm_C)
        .contains(query.normalized(QString::NormalizationForm_C), Qt::CaseInsensitive);
}

}  // namespace

// Moves wait for the listing and stay out of a crop. Unsaved edits turn the move
// into the question, which makes the move again when the user lets it go on.
bool ViewerModel::readyToMove(const std::function<void(ViewerModel&)>& again) {
    if (!m_navigationReady || m_cropSession) return false;
    if (!hasUnsavedEdits()) return true;
    QPointer<ViewerModel> self(this);
    confirmUnsavedEdits([self, again] {
        if (self) again(*self);
    });
    return false;
}

void ViewerModel::select(int index) {
    if (index < 0 || index >= m_files.size()) return;
    if (!readyToMove([index](ViewerModel& model) { model.select(index); })) return;
    leaveSearchField();
    setTravel(0);
    setIndex(index);
    checkFolderAvailable(+1);
    requestFit();
    setRotation(0);
    setFlipped(false);
}

void ViewerModel::step(int delta) {
    if (m_files.size() < 2) return;
    if (!readyToMove([delta](ViewerModel& model) { model.step(delta); })) return;
    leaveSearchField();
    const double now = m_clock.uptime();
    const double elapsed = now - m_lastNavigation;
    m_lastNavigation = now;
    setTravel(travels(elapsed) ? delta : 0);
    if (m_slideshow) pickTransition(delta);

    std::optional<int> next;
    if (m_slideshow && m_services.preferences->value(prefs::slideshowShuffle)) next = nextShuffleIndex(delta);
    const int count = int(m_files.size());
    setIndex(next.value_or(((m_index + delta) % count + count) % count));
    checkFolderAvailable(delta);
    requestFit();
    setRotation(0);
    setFlipped(false);
}

// Rapid steps, steps while zoomed and slideshow steps change the photo without
// a travelling animation; so does every step when the user turned transitions off.
bool ViewerModel::travels(double elapsed) const {
    return elapsed >= kRapidStepSeconds && m_zoom == 1.0 && !m_slideshow &&
           m_services.preferences->value(prefs::photoTransition) != kNoTransition;
}

// Runs on every assignment of the position; the open and the rescan set
// quietIndexChange around their own assignments to keep it silent.
void ViewerModel::currentItemChanged() {
    loadMedia();
    const std::optional<QString> current = currentURL();
    if (m_renameDraft) {
        if (current) {
            reseedRename(*current);
        } else {
            endRename();
        }
    }
    if (m_navigationReady && !m_quietIndexChange) prefetchNeighbours();
    if (current && !m_quietIndexChange) {
        announce(positionText(fileNameOf(*current), m_index + 1, int(m_files.size())));
    }
}

void ViewerModel::prefetchNeighbours() {
    const QList<int> positions = neighbourOrder(int(m_files.size()), m_index, kPrefetchRadius);
    // A prefetch already running goes on.
    if (positions.isEmpty()) return;
    QStringList urls;
    urls.reserve(positions.size());
    for (int position : positions) urls.append(m_files.at(position));
    m_prefetchTask.reset();
    if (m_services.prefetchThumbnails) m_prefetchTask = m_services.prefetchThumbnails(urls);
}

QStringList ViewerModel::neighbourURLs() const {
    const int count = int(m_files.size());
    if (count < 2 || m_index < 0 || m_index >= count) return {};
    return {m_files.at((m_index + 1) % count), m_files.at((m_index + count - 1) % count)};
}

void ViewerModel::setSearchText(const QString& text) {
    if (!assign(m_searchText, text, &ViewerModel::searchTextChanged)) return;
    applySearchFilter();
}

void ViewerModel::applySearchFilter(const std::optional<QString>& keep) {
    const std::optional<QString> kept = keep ? keep : currentURL();
    const QString query = m_searchText.trimmed();
    QStringList filtered;
    if (query.isEmpty()) {
        filtered = m_allFiles;
    } else {
        for (const QString& url : std::as_const(m_allFiles)) {
            if (nameMatches(fileNameOf(url), query)) filtered.append(url);
        }
    }
    setFiles(std::move(filtered));
    const int position = kept ? int(m_files.indexOf(*kept)) : -1;
    setIndex(std::max(position, 0));
}

void ViewerModel::leaveSearchField() {
    setSearchFieldFocused(false);
    setSearchFocusReturns(m_searchFocusReturns + 1);
    if (m_window) m_window->endTextEditing();
}

FileAvailability ViewerModel::availabilityOf(const QString& url) const {
    return m_services.fileAvailability ? m_services.fileAvailability(url) : fileAvailability(url);
}

void ViewerModel::checkFolderAvailable(int direction) {
    if (m_folder && availabilityOf(*m_folder) != FileAvailability::available) {
        m_allFiles.clear();
        setFiles({});
        setIndex(0);
        announce(kFolderGoneMessage, true);
        showToast(kFolderGoneMessage, kErrorSymbol, true);
        return;
    }

    const DropResult result = dropUnavailableFiles(
        m_files, m_index, direction, [this](const QString& url) { return availabilityOf(url); });
    if (result.dropped.empty()) return;
    for (const DroppedFile& dropped : result.dropped) m_allFiles.removeAll(dropped.url);
    setFiles(result.files);
    setIndex(result.index);
    if (const std::optional<QString> message = unavailableFileMessage(result.dropped)) {
        announce(*message, true);
        showToast(*message, kErrorSymbol, true);
    }
}

}  // namespace glimra
