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
    layoutOverlays();
}

void ViewerView::applyContentState() {
    m_contentState = contentState();
    // The loading screen, the no-results text and the empty-window screen take
    // their places here as their views arrive; until then those states show the
    // backdrop alone.
    const bool canvas = m_contentState == ContentState::canvas;
    if (m_canvas->isVisible() != canvas) m_canvas->setVisible(canvas);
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
