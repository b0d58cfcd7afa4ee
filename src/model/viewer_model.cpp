// The model's core: construction and the published state's setters.

#include "model/viewer_model.h"

#include "platform/preferences.h"

namespace glimra {

ViewerModel::ViewerModel(QObject* parent) : ViewerModel(ModelServices::defaults(), parent) {}

ViewerModel::ViewerModel(ModelServices services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_clock(*m_services.clock),
      m_list(new FileList(this)),
      m_open(new OpenSession(m_clock, this)),
      m_media(new MediaSession(m_services,
                               {[this] { return slideshow(); }, [this] { return slideshowPaused(); },
                                [this] { return m_window && m_window->windowMinimized(); },
                                [this] { videoDidFinish(); }},
                               this)),
      m_slides(new Slideshow(m_clock, this)),
      m_toasts(new Toasts(m_clock, this)),
      m_rename(new RenameState(this)),
      m_undoStack(new QUndoStack(this)),
      m_photoInfo(new PhotoInfoStore(m_services.readPhotoInfo, this)),
      m_cleanCopyCheck(new CleanCopyCheck(m_services.readPhotoInfo, this)) {
    m_photo = new PhotoDocument(m_services.photos, this);
    connectPhoto();
    m_infoShown = m_services.preferences->value(prefs::infoPanelShown);
    connect(m_slides, &Slideshow::runningChanged, this, &ViewerModel::slideshowChanged);
    connect(m_slides, &Slideshow::pausedChanged, this, &ViewerModel::slideshowPausedChanged);
    connect(m_slides, &Slideshow::indicatorChanged, this, &ViewerModel::slideshowIndicatorChanged);
    connect(m_slides, &Slideshow::ticksChanged, this, &ViewerModel::slideshowTicksChanged);
    connect(m_slides, &Slideshow::kindChanged, this, &ViewerModel::slideshowKindChanged);
    connect(m_slides, &Slideshow::stepChanged, this, &ViewerModel::slideshowStepChanged);
    installAppObservers();
    m_transparentBackdrop = storedTransparentBackdropMode(*m_services.preferences);
    // A change made in the Settings window or in another window reaches this one.
    m_services.preferences->onChange(prefs::transparentBackdrop, this, [this] { syncBackdropFromStore(); });
    // Another step on top of a rename (or none left) changes the Undo title.
    connect(m_undoStack, &QUndoStack::indexChanged, this, &ViewerModel::updateRenameUndoTitle);
    connect(m_list, &FileList::currentChanged, this, &ViewerModel::currentItemChanged);
    connect(m_list, &FileList::currentChanged, this, &ViewerModel::currentURLMayHaveChanged);
    // Connected before any view, so a view told of one of these changes reads the new mode.
    for (auto changed : {&ViewerModel::dialogChanged, &ViewerModel::cropSessionChanged,
                         &ViewerModel::markupSessionChanged, &ViewerModel::slideshowChanged}) {
        connect(this, changed, this, &ViewerModel::updateMode);
    }
    connect(m_rename, &RenameState::draftChanged, this, &ViewerModel::updateMode);
    // A shown file rewritten under its name (outside, or saved in place): the
    // open panel reads its facts again, as the photo and the status row do. The
    // store reads only when the file's change stamp moved.
    connect(this, &ViewerModel::contentVersionChanged, this, [this] {
        const std::optional<QString> url = currentURL();
        if (m_infoShown && url) m_photoInfo->show(*url);
    });
    connect(m_cleanCopyCheck, &CleanCopyCheck::answered, this, [this](const QString& path) {
        if (currentURL() == path) emit cleanCopyAvailabilityChanged();
    });
    for (auto changed : {&ViewerModel::contentVersionChanged, &ViewerModel::infoShownChanged})
        connect(this, changed, this, &ViewerModel::cleanCopyAvailabilityChanged);
    connect(m_list, &FileList::currentChanged, this, &ViewerModel::cleanCopyAvailabilityChanged);
    connect(m_photoInfo, &PhotoInfoStore::infoChanged, this, &ViewerModel::cleanCopyAvailabilityChanged);
    followCommandFacts();
}

// A save still waiting for its panel or its worker is answered "not saved", so
// a close or a quit waiting on it goes on.
ViewerModel::~ViewerModel() {
    answerPendingSave(false);
    // A copy under way stops and leaves nothing behind.
    for (const CancelFlag& job : m_fileJobs) job.cancel();
}

std::optional<QString> ViewerModel::currentURL() const { return m_list->currentURL(); }

void ViewerModel::setListState(ListState state) { m_list->setListState(state); }
void ViewerModel::setNavigationReady(bool ready) {
    assign(m_navigationReady, ready, &ViewerModel::navigationReadyChanged);
}
void ViewerModel::setTravel(int travel) { assign(m_travel, travel, &ViewerModel::travelChanged); }
void ViewerModel::setSearchFieldFocused(bool focused) {
    assign(m_searchFieldFocused, focused, &ViewerModel::searchFieldFocusedChanged);
}
void ViewerModel::setZoom(double zoom) {
    m_fitPending = false;
    assign(m_zoom, zoom, &ViewerModel::zoomChanged);
}
void ViewerModel::setZoomRequest(std::optional<ZoomRequest> request) {
    assign(m_zoomRequest, request, &ViewerModel::zoomRequestChanged);
}
void ViewerModel::setFocusedTool(std::optional<HoverTool> tool) {
    assign(m_focusedTool, tool, &ViewerModel::focusedToolChanged);
}
void ViewerModel::setShowShortcuts(bool show) { assign(m_showShortcuts, show, &ViewerModel::showShortcutsChanged); }
// Marks drawn in markup mode turn and mirror with the photo under them.
void ViewerModel::setRotation(int rotation) {
    if (!assign(m_rotation, rotation, &ViewerModel::rotationChanged)) return;
    if (m_markupSession) m_markupSession->setOrientation(m_rotation, m_flipped);
}
void ViewerModel::setFlipped(bool flipped) {
    if (!assign(m_flipped, flipped, &ViewerModel::flippedChanged)) return;
    if (m_markupSession) m_markupSession->setOrientation(m_rotation, m_flipped);
}
// The slideshow change step: no slideshow during a crop.
void ViewerModel::setSlideshow(bool slideshow) { m_slides->setRunning(slideshow && !m_cropSession); }
void ViewerModel::setSlideshowPaused(bool paused) { m_slides->setPaused(paused); }
void ViewerModel::setSearchFocusReturns(int count) {
    assign(m_searchFocusReturns, count, &ViewerModel::searchFocusReturnsChanged);
}
void ViewerModel::setDefaultOffer(std::optional<DefaultOfferFormat> offer) {
    assign(m_defaultOffer, offer, &ViewerModel::defaultOfferChanged);
}

// Every move to another file fits the new photo to the window, unanimated.
void ViewerModel::requestFit() {
    m_fitPending = true;
    m_zoomRequestCount += 1;
    setZoomRequest(ZoomRequest::fit(m_zoomRequestCount));
}

void ViewerModel::setCropSession(CropSession* session) {
    adopt(m_cropSession, session, &ViewerModel::cropSessionChanged);
}
void ViewerModel::setMarkupSession(MarkupSession* session) {
    if (session) session->setOrientation(m_rotation, m_flipped);
    adopt(m_markupSession, session, &ViewerModel::markupSessionChanged);
}

}  // namespace glimra
