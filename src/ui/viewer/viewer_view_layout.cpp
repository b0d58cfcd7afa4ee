// The composition of the window: the backdrop behind everything, the content
// area (one content state at a time) kept clear of the bottom bars, and the
// regions the bars, panels and overlays of the window are placed in.

#include "ui/viewer/viewer_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include "media/recent_folders.h"
#include "model/viewer_model.h"
#include "ui/shared/empty_state_view.h"
#include "ui/shared/loading_screen_view.h"
#include "ui/shared/dark_scrim_layer.h"
#include "ui/shared/system_colours.h"
#include "ui/shared/toolbar_visibility.h"
#include "ui/shared/window_base.h"
#include "ui/viewer/navigation_arrows.h"
#include "ui/viewer/photo_canvas.h"
#include "ui/viewer/drop_overlay.h"
#include "ui/viewer/no_results_view.h"
#include "ui/viewer/photo_menu.h"
#include "ui/viewer/slideshow_progress_line.h"
#include "ui/viewer/unreadable_image_view.h"

namespace glimra {

void ViewerView::buildRegions() {
    m_canvas = new PhotoCanvas(this);
    m_canvas->hide();
    buildScrollCatcher();
    // Over the photo, under the bars and the toast.
    buildSlideshow();
    buildOverlays();
    buildToolbar();
    // Over the whole composition.
    buildDropTarget();
    // A slideshow hides the window's toolbar.
    m_toolbarVisibility = new ToolbarVisibility(this, m_model->slideshow());
}

// The content group fills the view between the top and bottom insets.
void ViewerView::layoutRegions() {
    // The banner first: a crop's photo lies below it.
    layoutBanner();
    const int inset = int(bottomInset());
    const int top = int(topInset());
    const QRect content(0, top, compositionWidth(), std::max(0, height() - inset - top));
    if (m_canvas->geometry() != content) m_canvas->setGeometry(content);
    if (m_progressLine) m_progressLine->setGeometry(content);
    for (QWidget* screen : {static_cast<QWidget*>(m_unreadable), static_cast<QWidget*>(m_loadingScreen),
                            static_cast<QWidget*>(m_emptyScreen), static_cast<QWidget*>(m_noResults)}) {
        if (screen && screen->geometry() != content) screen->setGeometry(content);
    }
    if (m_arrows) m_arrows->place(content);
    if (m_dropOverlay->geometry() != compositionRect()) m_dropOverlay->setGeometry(compositionRect());
    layoutEditCanvases();
    layoutOverlays();
    layoutInfoPanel();
}

void ViewerView::applyContentState() {
    m_contentState = contentState();
    const bool canvas = m_contentState == ContentState::canvas;
    if (m_canvas->isVisible() != canvas) m_canvas->setVisible(canvas);

    const bool loading = m_contentState == ContentState::loadingScreen;
    if (loading && !m_loadingScreen) buildLoadingScreen();
    if (loading) m_loadingScreen->setName(m_model->openingName());
    if (m_loadingScreen && m_loadingScreen->isVisible() != loading) m_loadingScreen->setVisible(loading);

    const bool noResults = m_contentState == ContentState::noResults;
    if (noResults && !m_noResults) buildNoResultsView();
    if (m_noResults) {
        m_noResults->setSearchText(m_model->searchText());
        if (m_noResults->isVisible() != noResults) m_noResults->setVisible(noResults);
    }

    const bool empty = m_contentState == ContentState::emptyState;
    if (empty && !m_emptyScreen) buildEmptyScreen();
    if (m_emptyScreen) {
        m_emptyScreen->setTargeted(m_dropTargeted);
        m_emptyScreen->setEmptyFolderName(m_model->emptyFolderName());
        if (m_emptyScreen->isVisible() != empty) m_emptyScreen->setVisible(empty);
    }

    // A failure of the current file covers the canvas with its panel. The panel
    // goes with the failure: hidden, a screen reader would still find it, naming
    // a file no longer shown.
    const bool failed = canvas && showsLoadFailure();
    if (failed) {
        if (!m_unreadable) buildUnreadableView();
        m_unreadable->setFailure(*failedURL(), failure(), failureNote(), m_model->files().size() >= 2);
        if (!m_unreadable->isVisible()) m_unreadable->setVisible(true);
    } else if (m_unreadable) {
        // Not at once: this may run from one of the panel's own buttons.
        m_unreadable->hide();
        m_unreadable->deleteLater();
        m_unreadable = nullptr;
    }
    applyDropOverlay();
}

void ViewerView::placeOverCanvas(QWidget* view) {
    view->stackUnder(m_canvas);
    m_canvas->stackUnder(view);
    view->setGeometry(m_canvas->geometry());
}

// The content screens are made when they first show: many windows never show them.
void ViewerView::buildLoadingScreen() {
    m_loadingScreen = new LoadingScreenView(m_model->openProgress(), m_appearance.appearance(), this);
    m_loadingScreen->hide();
    placeOverCanvas(m_loadingScreen);
    connect(m_loadingScreen, &LoadingScreenView::cancelRequested, m_model,
            [model = m_model] { model->run(Command::cancelOpen); });
}

void ViewerView::buildEmptyScreen() {
    EmptyStateView::Services services = EmptyStateView::Services::standard();
    QPointer<ViewerModel> model = m_model;
    // Open is the window's command: nothing opens behind a question.
    services.showOpenPanel = nullptr;
    if (m_services.showOpenPanel) {
        services.showOpenPanel = [model, open = m_services.showOpenPanel] {
            if (model && model->canRun(Command::open)) open();
        };
    }
    RecentFolders* recents = m_services.recents;
    services.refreshRecents = recents ? std::function<void()>([recents] { recents->refresh(); }) : nullptr;
    // A recent folder opens in this window, the one whose screen was clicked.
    services.openFolder = [model](const QString& path) {
        if (model && model->canRun(Command::open)) model->openChosen(path);
    };
    m_emptyScreen = new EmptyStateView(recents, m_appearance.appearance(), std::move(services), this);
    m_emptyScreen->hide();
    placeOverCanvas(m_emptyScreen);
}

void ViewerView::buildNoResultsView() {
    m_noResults = new NoResultsView(m_appearance.appearance(), this);
    m_noResults->hide();
    placeOverCanvas(m_noResults);
}

// Made for a failure and gone with it: most windows never show it.
void ViewerView::buildUnreadableView() {
    m_unreadable = new UnreadableImageView(m_appearance.appearance(), this);
    placeOverCanvas(m_unreadable);
    connect(m_unreadable, &UnreadableImageView::revealRequested, this, [this] {
        // Through the model, which says so when nothing can show folders.
        if (failedURL() && m_model->canRun(Command::showInFinder)) m_model->revealInFinder(*failedURL());
    });
    connect(m_unreadable, &UnreadableImageView::skipRequested, this, [this] {
        if (m_model->canRun(Command::nextPhoto)) m_model->step(+1);
    });
}

ViewerView::BackdropLook ViewerView::backdropLook() const {
    const AppearanceTraits t = traits();
    BackdropLook look;
    if (m_model->slideshow()) {
        look.fill = QColor(Qt::black);
    } else {
        // A translucent window's ground (ViewerWindow's) shows through.
        if (!drawsTranslucent()) look.fill = windowGround(t);
        look.scrim = hasNoPicture() && t.dark;
    }
    look.divider = infoDividerRect();
    if (!look.divider.isEmpty()) look.dividerColour = SystemColours::separator(t);
    return look;
}

void ViewerView::paintEvent(QPaintEvent*) {
    const BackdropLook look = backdropLook();
    QPainter painter(this);
    if (look.fill) painter.fillRect(rect(), *look.fill);
    if (look.scrim) DarkScrimLayer::paint(painter, rect());
    if (!look.divider.isEmpty()) painter.fillRect(look.divider, look.dividerColour);
}

void ViewerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The model decodes the next photo for the window's new size.
    m_model->setPhotoBound(windowBound());
    // The top bar spans the whole window, the panel's part included.
    trackContentWidth(width());
    updatePanelWindowWidth();
    layoutRegions();
    // A resize while the panel shows checks the window still fits it.
    if (infoPanelVisible()) scheduleWindowFit(true);
}

void ViewerView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makePhotoMenu(*m_model, std::nullopt, this);
    if (!menu) {
        event->ignore();
        return;
    }
    execPhotoMenu(*m_model, menu, event->globalPos());
}

void ViewerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    adoptWindow();
    m_model->setPhotoBound(windowBound());
    scheduleRender();
}

}  // namespace glimra
