// What the photo canvas's pointer input does: the pan drag, the pinch, the
// double-click zoom, the file dragged out of the window and the hover that
// anchors pointer zooms. The canvas widget turns events into these calls.

#include "ui/viewer/viewer_view.h"

#include "ui/viewer/bar_auto_hide.h"

#include "model/viewer_model.h"
#include "ui/viewer/photo_canvas.h"

namespace glimra {

namespace {

constexpr double kDoubleClickZoom = 2.0;

}  // namespace

void ViewerView::pointerMoved(QPointF point) {
    m_pointer->point = point;
    m_barAutoHide->pointerMoved();
}

void ViewerView::pointerLeft() { m_pointer->point.reset(); }

void ViewerView::panChanged(QPointF translation) {
    if (!(m_model->zoom() > 1) || m_model->cropSession() || m_model->markupSession()) return;
    m_offset = clampedOffset(m_lastOffset + translation, m_model->zoom(), canvasSize());
    presentZoom({m_model->zoom(), m_offset}, false);
}

void ViewerView::panEnded() { m_lastOffset = m_offset; }

void ViewerView::pinchChanged(double scale, QPointF point) {
    // A pinch and a double click zoom as the zoom commands do, where they may.
    if (!m_model->canRun(Command::zoomIn)) return;
    const double start = m_pinchStartZoom.value_or(m_model->zoom());
    m_pinchStartZoom = start;
    zoomTo(scale * start, point, canvasSize(), false);
}

void ViewerView::pinchEnded() { m_pinchStartZoom.reset(); }

void ViewerView::doubleClicked(QPointF point) {
    if (!m_model->canRun(Command::zoomIn)) return;
    const QSizeF canvas = canvasSize();
    if (m_model->zoom() > 1) {
        zoomTo(1, QPointF(canvas.width() / 2, canvas.height() / 2), canvas, true);
    } else {
        zoomTo(kDoubleClickZoom, point, canvas, true);
    }
}

void ViewerView::canvasResized(QSizeF size) {
    // A larger canvas may show a drawing larger than it was drawn.
    reportPhotoSize();
    placeMovingPictures();
    if (!(m_model->zoom() > 1)) return;
    setOffsets(clampedOffset(m_offset, m_model->zoom(), size));
    presentZoom({m_model->zoom(), m_offset}, false);
}

bool ViewerView::dragOutEnabled() const {
    return image() && m_model->zoom() == 1 && m_offset.isNull() && !m_model->cropSession() && !isVideo();
}

std::optional<QString> ViewerView::dragOutURL() const { return shownURL() ? shownURL() : m_model->currentURL(); }

Qt::CursorShape ViewerView::hoverCursor() const {
    if (m_barAutoHide->pointerHidden()) return Qt::BlankCursor;
    return image() && m_model->zoom() > 1 ? Qt::OpenHandCursor : Qt::ArrowCursor;
}

bool ViewerView::showsTransparencyBackdrop() const {
    return transparency() && transparency()->hasTransparency && shownURL() &&
           shownURL() == m_model->currentURL() && transparencyURL() == shownURL() && !isVideo() &&
           m_model->transparentBackdrop() != TransparentBackdropMode::off;
}

}  // namespace glimra
