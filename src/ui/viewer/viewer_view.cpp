// Creation, the settings and appearance the view follows, the values derived
// from its state and the model, and the render pass that acts on model changes.

#include "ui/viewer/viewer_view.h"

#include <QApplication>
#include <QMetaObject>
#include <QVariantAnimation>
#include <QWindow>

#include "media/image_decoding.h"
#include "media/recent_folders.h"
#include "media/thumbnail_loader.h"
#include "model/viewer_model.h"
#include "platform/preferences.h"
#include "ui/shared/animated_image_view.h"
#include "ui/shared/toolbar_visibility.h"
#include "ui/viewer/bottom_bar.h"
#include "ui/viewer/edit_tool_group.h"
#include "ui/viewer/photo_canvas.h"
#include "ui/viewer/viewer_toolbar.h"

namespace glimra {

ViewerViewServices ViewerViewServices::standard() {
    ViewerViewServices services;
    services.preferences = &Preferences::shared();
    services.windowBound = [](QWidget* window) {
        return targetPixelSize(window ? window->windowHandle() : nullptr);
    };
    services.thumbnails = &ThumbnailLoader::shared();
    services.recents = &RecentFolders::shared();
    return services;
}

ViewerView::ViewerView(ViewerModel* model, bool holdsBlank, QWidget* parent)
    : ViewerView(model, holdsBlank, ViewerViewServices::standard(), &sharedAppearance(), parent) {}

ViewerView::ViewerView(ViewerModel* model, bool holdsBlank, ViewerViewServices services, Appearance* appearance,
                       QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_services(std::move(services)),
      m_appearance(this),
      m_clock(*model->services().clock),
      m_holdsBlank(holdsBlank) {
    m_appearance.setAppearance(appearance);
    setMinimumWidth(kMinimumWindowWidth);
    m_presented = {m_model->zoom(), {}};

    m_zoomAnimation = new QVariantAnimation(this);
    buildRegions();
    connectDocument();
    readSettings();
    const auto settingChanged = [this] {
        readSettings();
        update();
        m_canvas->update();
        scheduleRender();
    };
    m_services.preferences->onChange(prefs::mouseWheelMode, this, settingChanged);
    m_services.preferences->onChange(prefs::translucentWindow, this, settingChanged);
    connect(appearance, &Appearance::changed, this, [this] {
        m_canvas->update();
        scheduleRender();
    });
    connectModel();
    scheduleRender();
}

ViewerView::~ViewerView() {
    // The window's top bar holds the toolbar; it reads this view.
    delete m_toolbar;
}

void ViewerView::setHoldsBlank(bool holdsBlank) {
    if (m_holdsBlank == holdsBlank) return;
    m_holdsBlank = holdsBlank;
    scheduleRender();
}

void ViewerView::readSettings() {
    const Preferences& preferences = *m_services.preferences;
    m_mouseWheelMode = preferences.value(prefs::mouseWheelMode);
    m_translucentSetting = preferences.value(prefs::translucentWindow);
}

void ViewerView::connectModel() {
    ViewerModel* model = m_model;
    // Everything the body reads re-renders it; the pass itself runs once per turn.
    const auto render = [this] { scheduleRender(); };
    connect(model->fileList(), &FileList::filesChanged, this, render);
    connect(model->fileList(), &FileList::indexChanged, this, render);
    // The no-results line repeats the search.
    connect(model->fileList(), &FileList::searchTextChanged, this, render);
    connect(model, &ViewerModel::contentVersionChanged, this, render);
    connect(model, &ViewerModel::zoomChanged, this, render);
    connect(model, &ViewerModel::zoomRequestChanged, this, render);
    connect(model->openSession(), &OpenSession::loadingChanged, this, render);
    connect(model->openSession(), &OpenSession::openingNameChanged, this, render);
    connect(model->openSession(), &OpenSession::awaitingOpenChanged, this, render);
    connect(model, &ViewerModel::slideshowChanged, this, render);
    connect(model, &ViewerModel::navigationReadyChanged, this, render);
    connect(model, &ViewerModel::cropSessionChanged, this, render);
    connect(model, &ViewerModel::markupSessionChanged, this, render);
    // What may run follows the window's mode (a question, a rename…).
    connect(model, &ViewerModel::modeChanged, this, render);
    connect(model, &ViewerModel::commandStatesChanged, this, render);
    connect(model, &ViewerModel::commandStatesChanged, this, [this] { followVideoControls(); });
    connect(model->media(), &MediaSession::currentMediaChanged, this, render);
    connect(model->media(), &MediaSession::videoSessionChanged, this, render);
    connect(model->media(), &MediaSession::animationPausedChanged, this, render);
    connect(model, &ViewerModel::slideshowPausedChanged, this, render);
    connect(model, &ViewerModel::infoShownChanged, this, render);
    connect(model, &ViewerModel::focusedToolChanged, this, render);
    connect(model, &ViewerModel::transparentBackdropChanged, this, render);
    connect(model->fileList(), &FileList::listStateChanged, this, render);
    connect(model, &ViewerModel::showShortcutsChanged, this, [this] { followShowShortcuts(); });
    // The canvas repaints at once for what only changes its picture.
    const auto repaint = [this] { m_canvas->update(); };
    connect(model, &ViewerModel::rotationChanged, this, repaint);
    connect(model, &ViewerModel::flippedChanged, this, repaint);
    connect(model, &ViewerModel::transparentBackdropChanged, this, repaint);
    // The edit canvases follow the photo's place; the capsule its commands.
    connect(model, &ViewerModel::rotationChanged, this, [this] { layoutEditCanvases(); });
    connect(this, &ViewerView::photoShown, this, [this] { layoutEditCanvases(); });
}

void ViewerView::scheduleRender() {
    if (m_renderPending) return;
    m_renderPending = true;
    QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
}

// The view's reactions to model changes, in the order the body declares them.
void ViewerView::render() {
    m_renderPending = false;

    // A change of the load failure goes to the model's own flows.
    const bool failure = showsLoadFailure();
    if (failure != m_seenLoadFailure) {
        m_seenLoadFailure = failure;
        m_model->setImageFailedNow(failure);
    }

    // The picture follows a zoom the model set without the canvas.
    const zoom::ZoomState wanted{m_model->zoom(), m_offset};
    if ((zoomAnimating() ? m_animationTo : m_presented) != wanted) presentZoom(wanted, false);

    applyContentState();
    applyMedia();
    applyWindowGround();
    // A slideshow hides the top bar; full screen keeps it, as it keeps the
    // bottom bar: the fields on them may hold the keyboard.
    const bool toolbarHidden = m_model->slideshow();
    if (m_toolbarVisibility->toolbarHidden() != toolbarHidden) m_toolbarVisibility->setHidden(toolbarHidden);

    // Zoom requests are carried out by the photo branch only, once per id.
    const std::optional<ZoomRequest>& request = m_model->zoomRequest();
    if (request && request->id != m_seenZoomRequest) {
        m_seenZoomRequest = request->id;
        if (image() && m_contentState == ContentState::canvas) applyZoomRequest(*request, canvasSize());
    }

    reportPhotoSize();
    renderWindowFacts();

    applyInfoPanel();
    m_editTools->refresh();
    layoutRegions();
    applyNavigationArrows();
    applySlideshow();
    keepFocusOnScreen();
    // The backdrop repaints only when it changes: a repaint of the whole view
    // would repaint every bar and the filmstrip over it on each step. Each
    // child repaints what changed in it by itself.
    const BackdropLook look = backdropLook();
    if (look != m_backdropLook) {
        m_backdropLook = look;
        update();
    }
    m_canvas->update();
}

// A control that went off screen (the empty window's Open button once a photo
// shows, a bar that a slideshow hides) keeps no keys: Space or Return would
// press it unseen. The photo takes them.
void ViewerView::keepFocusOnScreen() {
    QWidget* focus = QApplication::focusWidget();
    if (!isVisible() || !focus || focus == this || focus->window() != window() || focus->isVisible()) return;
    setFocus(Qt::OtherFocusReason);
}

// ---- Derived values ----

bool ViewerView::isTranslucent() const {
    const AppearanceTraits t = traits();
    return m_translucentSetting && !m_fullScreen && !m_model->slideshow() && !t.reduceTransparency &&
           !t.increasedContrast;
}

void ViewerView::setWindowComposited(bool composited) {
    if (composited == m_windowComposited) return;
    m_windowComposited = composited;
    scheduleRender();
}

// The window paints its ground behind everything; the view and its top bar
// leave it clear while it is translucent.
void ViewerView::applyWindowGround() {
    const bool translucent = drawsTranslucent();
    if (translucent == m_drawnTranslucent) return;
    m_drawnTranslucent = translucent;
    window()->update();
    update();
    m_toolbar->update();
}

bool ViewerView::infoPanelVisible() const {
    return hostsInfoPanel() && m_model->infoShown() && !m_model->slideshow() && m_model->canShowInfo() &&
           m_panelWindowWidth &&
           *m_panelWindowWidth > 0;
}

bool ViewerView::showsLoadFailure() const { return failedURL() && failedURL() == m_model->currentURL(); }

bool ViewerView::hasNoPicture() const {
    return (!m_model->currentURL() && m_model->allFiles().isEmpty()) || showsLoadFailure();
}

bool ViewerView::isVideo() const { return m_model->currentMedia().kind == MediaKind::video; }

bool ViewerView::videoBarShown() const { return m_model->currentURL() && isVideo() && !m_model->slideshow(); }

double ViewerView::bottomBarHeight() const {
    if (m_model->slideshow() || !m_model->currentURL()) return 0;
    return BottomBar::showsFilmstrip(*m_model) ? kBottomBarHeight : kStatusRowHeight;
}

double ViewerView::bottomInset() const {
    double inset = bottomBarHeight();
    if (m_model->cropSession() || m_model->markupSession()) inset += kEditBarInset;
    if (videoBarShown()) inset += kVideoBarInset;
    return inset;
}

double ViewerView::topInset() const {
    if (!m_banner || m_banner->isHidden() || !(m_model->cropSession() || m_model->markupSession())) return 0;
    return m_banner->geometry().bottom() + 1;
}

ViewerView::ContentState ViewerView::contentState() const {
    if (m_model->loading().isShowing()) return ContentState::loadingScreen;
    if (!m_model->currentURL()) {
        if (m_model->awaitingOpen() || m_holdsBlank) return ContentState::blank;
        if (!m_model->allFiles().isEmpty()) return ContentState::noResults;
        return ContentState::emptyState;
    }
    return ContentState::canvas;
}

}  // namespace glimra
