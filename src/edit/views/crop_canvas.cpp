/*
 * Draws the crop overlay and turns left-button drags into changes of the crop session. The canvas
 * keeps no copy of the box: painting and hit testing work it out afresh from the session and the
 * image rectangle. A drag goes from the mouse handlers through m_drag into the session, whose
 * change signals schedule the repaint that shows the result. Replacing the session ends a drag in
 * progress, and with no session nothing is painted and presses go to the base class.
 */
#include "edit/views/crop_canvas.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "edit/crop_geometry.h"
#include "edit/crop_session.h"
#include "edit/mark_painter.h"
#include "edit/views/crop_handle_stops.h"
#include "ui/shared/accessible_roles.h"
#include "ui/shared/glass_surface.h"
#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

const QColor kDarkDim(30, 28, 33);

// Opposite corners share a diagonal, so each pair shares a cursor: the F diagonal runs from top
// left to bottom right, the B diagonal the other way.
Qt::CursorShape pointerFor(CropHandle handle) {
    switch (handle) {
    case CropHandle::topLeft:
    case CropHandle::bottomRight:
        return Qt::SizeFDiagCursor;
    case CropHandle::topRight:
    case CropHandle::bottomLeft:
        return Qt::SizeBDiagCursor;
    case CropHandle::top:
    case CropHandle::bottom:
        return Qt::SizeVerCursor;
    case CropHandle::left:
    case CropHandle::right:
        return Qt::SizeHorCursor;
    case CropHandle::move:
        return Qt::SizeAllCursor;
    }
    return Qt::ArrowCursor;
}

QRectF centredRect(QPointF centre, double width, double height) {
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

}  // namespace

CropCanvas::CropCanvas(CropSession* session, QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is down, and the cursor would not
    // follow the handles on hover.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // Drawn for the eye only: the handle stops say what it shows.
    hideFromAccessibility(this);
    setSession(session);
}

// Setting the same session again returns early, so it does not interrupt a drag.
void CropCanvas::setSession(CropSession* session) {
    if (m_session == session) return;
    for (const auto& c : m_connections) disconnect(c);
    m_connections.clear();
    // Both halves of the drag state are cleared before the swap. If the button is still held,
    // further moves only update the cursor until a new press starts a drag in the new session.
    m_drag.ended();
    m_pressed = false;
    m_session = session;
    if (session) {
        auto repaint = [this] { update(); };
        m_connections << connect(session, &CropSession::rectChanged, this, repaint)
                      << connect(session, &CropSession::keyboardFocusVisibleChanged, this, repaint)
                      << connect(session, &CropSession::activeHandleChanged, this, repaint);
    }
    update();
}

void CropCanvas::setMarkup(MarkupSession* markup) {
    if (m_markup == markup) return;
    // Before the first markup is set this handle is empty, and disconnecting an empty connection
    // does nothing.
    disconnect(m_marksChanged);
    m_markup = markup;
    // Undo still reaches the marks while the crop is up.
    if (markup) m_marksChanged = connect(markup, &MarkupSession::marksChanged, this, [this] { update(); });
    update();
}

void CropCanvas::setImageRect(const QRectF& imageRect) {
    if (m_imageRect == imageRect) return;
    m_imageRect = imageRect;
    update();
}

// An empty rectangle stands for no session, and the painting and the label check for that
// themselves.
QRectF CropCanvas::boxInView() const {
    if (!m_session) return {};
    return cropRectInView(m_session->rect(), m_session->shownSize(), m_imageRect);
}

QColor CropCanvas::dimColour() const {
    const AppearanceTraits traits = m_appearance.traits();
    if (traits.dark) return withOpacity(kDarkDim, kDarkDimOpacity);
    return withOpacity(SystemColours::windowBackground(traits), kLightDimOpacity);
}

// Each mark is centred on its corner or edge midpoint, so half of it lies outside the box. For a
// box at (100, 50) of 200 by 100, the top left mark starts at (94, 44) and is 12 by 12; the top
// edge's mark starts at (190, 47) and is 20 by 6.
QList<QRectF> CropCanvas::handleMarks() const {
    const QRectF v = boxInView();
    const double corner = kCornerMarkSide;
    return {
        centredRect(v.topLeft(), corner, corner),
        centredRect(v.topRight(), corner, corner),
        centredRect(v.bottomLeft(), corner, corner),
        centredRect(v.bottomRight(), corner, corner),
        centredRect(QPointF(v.center().x(), v.top()), kEdgeMarkLength, kEdgeMarkThickness),
        centredRect(QPointF(v.center().x(), v.bottom()), kEdgeMarkLength, kEdgeMarkThickness),
        centredRect(QPointF(v.left(), v.center().y()), kEdgeMarkThickness, kEdgeMarkLength),
        centredRect(QPointF(v.right(), v.center().y()), kEdgeMarkThickness, kEdgeMarkLength),
    };
}

QFont CropCanvas::sizeLabelFont() {
    QFont font;
    font.setPixelSize(kSizeLabelFontSize);
    // The desktop's sans fonts (DejaVu, Noto) set digits at one width, so the
    // label does not wobble while a drag changes it.
    return font;
}

// Text sizes are rounded up before the padding is added, so the text is not squeezed: an advance
// of 60.2 gives 61 + 20 = 81 points. The gap runs to the label's centre, so a box ending at y =
// 150 puts that centre at 168 whatever the font's height.
QRectF CropCanvas::sizeLabelRect() const {
    if (!m_session) return {};
    const QFontMetricsF metrics(sizeLabelFont());
    const double width = std::ceil(metrics.horizontalAdvance(m_session->cropSizeLabel())) +
                         2 * kSizeLabelHorizontalPadding;
    const double height = std::ceil(metrics.height()) + 2 * kSizeLabelVerticalPadding;
    const QRectF v = boxInView();
    return centredRect(QPointF(v.center().x(), v.bottom() + kSizeLabelGap), width, height);
}

// The order of painting is the stacking order. The marks come first so that the dimming covers
// them along with the photo, and the size label comes last so that grid, border and handles cannot
// cross it.
void CropCanvas::paintEvent(QPaintEvent*) {
    if (!m_session) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF v = boxInView();

    if (m_markup && !m_markup->marks().isEmpty()) {
        // The saved state keeps painter changes made for the marks from reaching the rest of the
        // overlay.
        p.save();
        p.setRenderHint(QPainter::TextAntialiasing);
        paintMarks(p, m_markup->marks(), m_imageRect, MarkPaintStyle::screen);
        p.restore();
    }

    QPainterPath outside;
    // With the odd-even rule, a point inside both rectangles counts twice and stays unfilled,
    // which leaves the box as a hole in the dimming. This relies on the box lying within the image
    // rectangle, because any part of it outside would be filled.
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(m_imageRect);
    outside.addRect(v);
    p.fillPath(outside, dimColour());

    QPainterPath grid;
    // The lines fall at one and two thirds of each side: a box from x = 100 with a width of 300
    // gets its vertical lines at 200 and 300.
    for (int i = 1; i <= 2; ++i) {
        const double x = v.left() + i * v.width() / 3;
        const double y = v.top() + i * v.height() / 3;
        grid.moveTo(x, v.top());
        grid.lineTo(x, v.bottom());
        grid.moveTo(v.left(), y);
        grid.lineTo(v.right(), y);
    }
    p.strokePath(grid, QPen(Qt::white, kGridLineWidth));
    // The miter join keeps the border's corners square; Qt's default pen join would bevel them.
    p.strokePath([&] {
        QPainterPath border;
        border.addRect(v);
        return border;
    }(), QPen(Qt::white, kBorderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));

    const QColor accent = SystemColours::accent();
    for (const QRectF& mark : handleMarks()) {
        QPainterPath path;
        path.addRoundedRect(mark, kMarkRadius, kMarkRadius);
        p.fillPath(path, accent);
    }

    if (m_session->keyboardFocusVisible()) {
        QPainterPath ring;
        // The ring surrounds the active handle's anchor point, so it follows the handle when the
        // box changes.
        ring.addRoundedRect(centredRect(anchor(m_session->activeHandle(), v), kFocusRingSide, kFocusRingSide),
                            kFocusRingRadius, kFocusRingRadius);
        p.strokePath(ring, QPen(accent, kFocusRingWidth));
    }

    const QRectF label = sizeLabelRect();
    const AppearanceTraits traits = m_appearance.traits();
    const GlassStyle glass{SurfaceKind::bar, SurfaceShape::capsule(), false, Material::thin};
    paintGlassBackground(p, label, glass, traits);
    p.setPen(SystemColours::label(traits));
    p.setFont(sizeLabelFont());
    p.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, m_session->cropSizeLabel());
    paintGlassEdge(p, label, glass, traits);
}

void CropCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_session) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragStart = event->position();
    // A press is the first change of the drag, as a drag with no minimum distance.
    m_drag.changed(*m_session, m_dragStart, QPointF(0, 0), m_imageRect);
    // This comes after the drag's first change, so that an active drag already decides the cursor.
    updatePointer(event->position());
    event->accept();
}

void CropCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed && m_session) {
        // The offset is measured from the press, not from the previous event, so skipped or merged
        // move events add no error. A press at (100, 50) with the pointer now at (130, 40) passes
        // (30, -10).
        m_drag.changed(*m_session, m_dragStart, event->position() - m_dragStart, m_imageRect);
    }
    updatePointer(event->position());
    event->accept();
}

void CropCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // A release counts only if the press was recorded here. One that follows a change of session
    // in mid-drag goes to the base class.
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    // The drag must end before the cursor is updated, or its handle would still decide the shape
    // instead of what lies under the pointer.
    m_drag.ended();
    updatePointer(event->position());
    event->accept();
}

// While a drag is active its own handle sets the cursor, so the shape holds even when the pointer
// runs ahead of the box, for instance at a limit. Otherwise the hit test decides, and a miss gives
// the cursor back to the parent's.
void CropCanvas::updatePointer(QPointF position) {
    std::optional<CropHandle> handle;
    if (m_drag.isActive()) {
        handle = m_drag.handle();
    } else if (m_session) {
        handle = hitTestCropHandle(position, boxInView());
    }
    if (handle) {
        setCursor(pointerFor(*handle));
    } else {
        unsetCursor();
    }
}

}  // namespace glimra
