/*
 * Collects a drag as normalised photo points and turns it into a mark or the start of text entry.
 * Calls to changed record the press point and the path, draftMark previews the result, and ended
 * hands it to the session and clears the drag. Preview and final mark both go through
 * markFromDrag, so the same size limits apply to both. The stored start doubles as the sign that a
 * drag is active.
 */
#include "edit/markup_drag.h"

#include <algorithm>
#include <cmath>

#include "edit/mark_geometry.h"
#include "edit/markup_session.h"

namespace glimra {

namespace {

constexpr QRectF kUnitSquare(0, 0, 1, 1);
// The field starts 4 points left of the anchor and its first line sits just
// under it (half of the 220-point width and 14 points down).
constexpr QPointF kTextFieldCentreOffset(kMarkupTextFieldWidth / 2, 14);
// Normalised lengths come from divisions of view points; a drag of exactly the
// minimum must not fail on the last bit.
constexpr double kLengthTolerance = 1e-9;

bool atLeastMinimum(double length) { return length >= kMinimumMarkLength - kLengthTolerance; }

// Like the photo's own hit area: the left and top edges belong to it, the right
// and bottom ones do not.
bool photoContains(const QRectF& imageRect, QPointF p) {
    return imageRect.left() <= p.x() && p.x() < imageRect.right() && imageRect.top() <= p.y() &&
           p.y() < imageRect.bottom();
}

}  // namespace

QPointF markupImagePoint(QPointF viewPoint, const QRectF& imageRect) {
    // The divisor is at least 1, so an empty rectangle cannot cause a division by zero. With left
    // 50 and width 400, x 150 gives 0.25, while x 20 gives -0.075 and is clamped to 0.
    return clampToPhoto({(viewPoint.x() - imageRect.left()) / std::max(1.0, imageRect.width()),
                         (viewPoint.y() - imageRect.top()) / std::max(1.0, imageRect.height())});
}

QPointF markupViewPoint(QPointF photoPoint, const QRectF& imageRect) {
    return {imageRect.left() + photoPoint.x() * imageRect.width(),
            imageRect.top() + photoPoint.y() * imageRect.height()};
}

std::optional<Mark> markFromDrag(MarkTool tool, const QList<QPointF>& points, QPointF start, QPointF end,
                                 MarkColour colour, MarkWidth width) {
    start = clampToPhoto(start);
    end = clampToPhoto(end);
    // A drag may run up or to the left: from (0.6, 0.7) to (0.2, 0.5) the box starts at (0.2, 0.5)
    // and measures 0.4 by 0.2.
    const QRectF box = QRectF(start, end).normalized().intersected(kUnitSquare);
    // Both sides must reach the minimum. A drag of 0.5 by 0.005 makes no rectangle or ellipse,
    // though it is long enough for an arrow.
    const bool boxBigEnough = atLeastMinimum(box.width()) && atLeastMinimum(box.height());
    switch (tool) {
        case MarkTool::pen: {
            QList<QPointF> clamped;
            clamped.reserve(points.size());
            for (QPointF p : points) clamped.append(clampToPhoto(p));
            // The length is measured after clamping, so movement beyond the edge adds nothing: x
            // 1.2 and x 1.5 both become 1. A press without movement has two equal points, which
            // pass the count but fail the length.
            if (clamped.size() < 2 || !atLeastMinimum(polylineLength(clamped))) return std::nullopt;
            return Mark::make(Mark::Pen{clamped}, colour, width);
        }
        case MarkTool::arrow:
            if (!atLeastMinimum(std::hypot(end.x() - start.x(), end.y() - start.y()))) return std::nullopt;
            return Mark::make(Mark::Arrow{start, end}, colour, width);
        case MarkTool::rectangle:
            if (!boxBigEnough) return std::nullopt;
            return Mark::make(Mark::Rectangle{box}, colour, width);
        case MarkTool::ellipse:
            if (!boxBigEnough) return std::nullopt;
            return Mark::make(Mark::Ellipse{box}, colour, width);
        case MarkTool::text:
            return std::nullopt;
    }
    return std::nullopt;
}

double markupTextFieldFontSize(const QRectF& imageRect) {
    // At the factor 0.035, a photo shown at 800 by 600 gives 21 points; at 300 by 200 it would be
    // 7, so the minimum of 12 applies.
    return std::max(kMarkupTextFieldMinimumFont, kMarkTextSizeFactor * std::min(imageRect.width(), imageRect.height()));
}

QPointF markupTextFieldCentre(QPointF anchor, const QRectF& imageRect) {
    // The offset is added after mapping because it is in view points and must not scale with the
    // photo.
    return markupViewPoint(anchor, imageRect) + kTextFieldCentreOffset;
}

void MarkupDrag::changed(const MarkupSession& session, QPointF startInView, QPointF locationInView,
                         const QRectF& imageRect) {
    if (session.textAnchor()) return;
    // The start is taken once, with the rectangle of that moment. Being normalised, it stays on
    // the same spot of the photo if the rectangle changes during the drag.
    if (!m_start) {
        if (!photoContains(imageRect, startInView)) return;
        m_start = markupImagePoint(startInView, imageRect);
        m_points = {*m_start};
    }
    m_points.append(markupImagePoint(locationInView, imageRect));
}

bool MarkupDrag::ended(MarkupSession& session, QPointF startInView, QPointF locationInView, const QRectF& imageRect) {
    bool openedText = false;
    // Without an earlier call to changed that accepted the press there is no start, and nothing is
    // added. The press is tested again because the rectangle may have moved since.
    if (m_start && photoContains(imageRect, startInView)) {
        if (session.tool() == MarkTool::text) {
            const QPointF moved = locationInView - startInView;
            // Measured in view points, so the tap tolerance does not depend on zoom. A move of (2,
            // 3), about 3.6, is a tap; (0, 4) is not.
            if (std::hypot(moved.x(), moved.y()) < kMarkupTapDistance) {
                session.setTextAnchor(*m_start);
                openedText = true;
            }
        } else if (auto mark =
                       markFromDrag(session.tool(), m_points, *m_start, markupImagePoint(locationInView, imageRect),
                                    session.colour(), session.width())) {
            // The mark is normalised to the photo as shown; add itself takes out the window's
            // turns and mirror before storing it.
            session.add(*mark);
        }
    }
    // Cleared whatever the outcome, since changed takes a new start just when none is set; a
    // leftover one would join the next drag to this one.
    m_start.reset();
    m_points.clear();
    return openedText;
}

std::optional<Mark> MarkupDrag::draftMark(const MarkupSession& session) const {
    if (!m_start || m_points.isEmpty() || session.tool() == MarkTool::text) return std::nullopt;
    // The last recorded point stands for the end while the drag goes on. A drag still below the
    // minimum gives no draft, just as it would add no mark.
    return markFromDrag(session.tool(), m_points, *m_start, m_points.last(), session.colour(), session.width());
}

}  // namespace glimra
