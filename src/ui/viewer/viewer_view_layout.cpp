// The composition of the window: the backdrop behind everything, the content
// area (one content state at a time) kept clear of the bottom bars, and the
// regions the bars, panels and overlays of the window are placed in.

#include "ui/viewer/viewer_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include "model/viewer_model.h"
#include "ui/shared/dark_scrim_layer.h"
#include "ui/shared/system_colours.h"
#include "ui/shared/toolbar_visibility.h"
#include "ui/viewer/photo_canvas.h"
#include "ui/viewer/photo_menu.h"
#include "ui/viewer/slideshow_progress_line.h"
#include "ui/viewer/unreadable_image_view.h"

namespace glimra {

void ViewerView::buildRegions() {
    m_canvas = new PhotoCanvas(this);
    m_canvas->hide();
    // Over the photo, under the bars and the toast.
    buildSlideshow();
    buildOverlays();
    buildToolbar();
    // A slideshow hides the window's toolbar.
    m_toolbarVisibility = new ToolbarVisibility(this, m_model->slideshow());
}

// The content group fills the view above the bottom inset.
void ViewerView::layoutRegions() {
    const int inset = int(bottomInset());
    const QRect content(0, 0, width(), std::max(0, height() - inset));
    if (m_canvas->geometry() != content) m_canvas->setGeometry(content);
    if (m_progressLine) m_progressLine->setGeometry(content);
    if (m_unreadable && m_unreadable->geometry() != content) m_unreadable->setGeometry(content);
    layoutOverlays();
}

void ViewerView::applyContentState() {
    m_contentState = contentState();
    // The loading screen, the no-results text and the empty-window screen take
    // their places here as their views arrive; until then those states show the
    // backdrop alone.
    const bool canvas = m_contentState == ContentState::canvas;
    if (m_canvas->isVisible() != canvas) m_canvas->setVisible(canvas);
    // A failure of the current file covers the canvas with its panel.
    const bool failed = canvas && showsLoadFailure();
    if (failed) {
        if (!m_unreadable) buildUnreadableView();
        m_unreadable->setFailure(*failedURL(), failure(), failureNote(), m_model->files().size() >= 2);
    }
    if (m_unreadable && m_unreadable->isVisible() != failed) m_unreadable->setVisible(failed);
}

// Made on the first failure: most windows never show it.
void ViewerView::buildUnreadableView() {
    m_unreadable = new UnreadableImageView(m_appearance.appearance(), this);
    // Right above the canvas, under everything laid over it.
    m_unreadable->stackUnder(m_canvas);
    m_canvas->stackUnder(m_unreadable);
    m_unreadable->setGeometry(m_canvas->geometry());
    connect(m_unreadable, &UnreadableImageView::revealRequested, this, [this] {
        if (failedURL() && m_services.showInFolder) m_services.showInFolder(*failedURL());
    });
    connect(m_unreadable, &UnreadableImageView::skipRequested, this, [this] { m_model->step(+1); });
}

void ViewerView::paintBackdrop(QPainter& painter) {
    const AppearanceTraits t = traits();
    if (m_model->slideshow()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // The translucent window's decorative backdrop draws here once it exists;
    // until then the opaque ground stands in for it.
    painter.fillRect(rect(), SystemColours::windowBackground(t));
    if (hasNoPicture() && t.dark) DarkScrimLayer::paint(painter, rect());
}

void ViewerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackdrop(painter);
}

void ViewerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    trackContentWidth(width());
    updatePanelWindowWidth();
    layoutRegions();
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
    scheduleRender();
}

}  // namespace glimra
