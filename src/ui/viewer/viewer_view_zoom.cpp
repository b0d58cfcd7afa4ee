// Zoom and pan of the photo canvas: the geometry (zoom_geometry.h) applied to
// the shown photo, the model's zoom requests, the wheel, and the short ease-out
// that carries the picture on screen to a new zoom. Every path writes offset and
// lastOffset before the model's zoom; the model's zoom changes at once, the
// picture follows it over the animation.

#include "ui/viewer/viewer_view.h"

#include <QEasingCurve>
#include <QVariantAnimation>

#include "model/viewer_model.h"
#include "ui/shared/animation_curves.h"
#include "ui/viewer/photo_canvas.h"

namespace glimra {

namespace {

zoom::ZoomState interpolated(const zoom::ZoomState& from, const zoom::ZoomState& to, double t) {
    return {from.zoom + (to.zoom - from.zoom) * t, from.offset + (to.offset - from.offset) * t};
}

}  // namespace

QSizeF ViewerView::canvasSize() const { return QSizeF(m_canvas->size()); }

QRectF ViewerView::fittedImageRect(QSizeF canvas) const {
    const QSizeF imageSize = image() ? image()->size : QSizeF();
    return zoom::fittedImageRect(imageSize, canvas, m_model->rotation(), m_model->cropSession() != nullptr);
}

QSizeF ViewerView::fittedSize(QSizeF canvas) const { return fittedImageRect(canvas).size(); }

QRectF ViewerView::displayedImageRect(QSizeF canvas) const {
    return zoom::displayedImageRect(fittedImageRect(canvas), canvas, m_model->zoom(), m_offset);
}

QPointF ViewerView::clampedOffset(QPointF offset, double zoom, QSizeF canvas) const {
    return zoom::clampedOffset(offset, zoom, canvas, fittedSize(canvas), image().has_value());
}

void ViewerView::setOffsets(QPointF offset) {
    m_offset = offset;
    m_lastOffset = offset;
}

void ViewerView::zoomTo(double target, QPointF point, QSizeF canvas, bool animated) {
    const zoom::ZoomState current{m_model->zoom(), m_offset};
    const zoom::ZoomState next = zoom::zoomedAbout(current, target, point, canvas, fittedSize(canvas));
    // Reduce Motion is read at the call.
    const bool animate = animated && !traits().reduceMotion;
    setOffsets(next.offset);
    m_model->setZoom(next.zoom);
    presentZoom(next, animate);
}

void ViewerView::applyZoomRequest(const ZoomRequest& request, QSizeF canvas) {
    if (!image() || m_model->cropSession()) return;
    const QPointF centre(canvas.width() / 2, canvas.height() / 2);
    QPointF anchor = centre;
    if (request.anchor == ZoomAnchor::pointerOverPhoto && m_pointer->point &&
        displayedImageRect(canvas).contains(*m_pointer->point)) {
        anchor = *m_pointer->point;
    }
    const double target = request.actualSize
                              ? zoom::actualSizeZoom(image()->size, m_model->rotation(), fittedImageRect(canvas))
                              : request.target;
    zoomTo(target, anchor, canvas, request.animated);
}

void ViewerView::wheelPan(const ScrollEvent& event) {
    const QPointF next = zoom::wheelPannedOffset(m_offset, event.sample.dx, event.sample.dy, event.sample.precise,
                                                 m_model->zoom(), event.size, fittedSize(event.size));
    setOffsets(next);
    presentZoom({m_model->zoom(), next}, false);
}

void ViewerView::wheelZoom(const ScrollEvent& event) {
    if (event.sample.dy == 0) return;
    const double target = zoom::wheelZoomTarget(m_model->zoom(), event.sample.dy, event.sample.precise);
    zoomTo(target, event.point, event.size, false);
}

bool ViewerView::zoomAnimating() const { return m_zoomAnimation->state() == QAbstractAnimation::Running; }

// The picture on screen moves to the target, over the ease-out or at once. An
// animation under way is picked up where it is, so quick double-clicks and
// zoom steps chain smoothly.
void ViewerView::presentZoom(zoom::ZoomState target, bool animated) {
    m_zoomAnimation->stop();
    m_zoomAnimation->disconnect(this);
    if (!animated || m_presented == target) {
        m_presented = target;
        placeMovingPictures();
        m_canvas->update();
        return;
    }
    m_animationFrom = m_presented;
    m_animationTo = target;
    m_zoomAnimation->setStartValue(0.0);
    m_zoomAnimation->setEndValue(1.0);
    m_zoomAnimation->setDuration(int(zoom::kAnimationSeconds * 1000));
    m_zoomAnimation->setEasingCurve(easeOutCurve());
    connect(m_zoomAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_presented = interpolated(m_animationFrom, m_animationTo, value.toDouble());
        placeMovingPictures();
        m_canvas->update();
    });
    connect(m_zoomAnimation, &QVariantAnimation::finished, this, [this] {
        m_presented = m_animationTo;
        placeMovingPictures();
        m_canvas->update();
    });
    m_zoomAnimation->start();
}

}  // namespace glimra
