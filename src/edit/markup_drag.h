#pragma once
// One drag on the markup canvas, turned into a mark of the session's tool,
// colour and width. The canvas forwards the drag's start and current location
// in its own points and the rectangle the photo occupies there; the drag keeps
// its points normalised to the photo, so a mark lands on the same spot of the
// photo whatever the zoom or window size.

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

#include "edit/mark.h"

namespace glimra {

class MarkupSession;

// The shortest mark kept, in normalised units: a pen stroke's length, an
// arrow's length, each side of a rectangle or ellipse.
inline constexpr double kMinimumMarkLength = 0.01;
// A press that moves less than this (points) is a tap: with the Text tool it
// opens the text field.
inline constexpr double kMarkupTapDistance = 4;
// The text field: 220 points wide, its font 0.035 of the photo's shorter side
// but at least 12 points.
inline constexpr double kMarkupTextFieldWidth = 220;
inline constexpr double kMarkupTextFieldMinimumFont = 12;

// A view point as a point of the photo, each coordinate clamped to 0...1: a
// point outside the photo maps onto its nearest edge.
QPointF markupImagePoint(QPointF viewPoint, const QRectF& imageRect);
// A normalised point as drawn in the view.
QPointF markupViewPoint(QPointF photoPoint, const QRectF& imageRect);

// The mark a drag makes with a tool other than text, or none when it is too
// small to keep. points: the pen's points in drawing order; start and end: the
// drag's ends (all normalised).
std::optional<Mark> markFromDrag(MarkTool tool, const QList<QPointF>& points, QPointF start, QPointF end,
                                 MarkColour colour, MarkWidth width);

// The text field's font size in points for a photo shown in imageRect.
double markupTextFieldFontSize(const QRectF& imageRect);
// The text field's centre, so the typed text starts at the anchor.
QPointF markupTextFieldCentre(QPointF anchor, const QRectF& imageRect);

class MarkupDrag {
public:
    // Every change of the drag (the press counts as the first). Ignored while a
    // text field is open and for a drag that began outside the photo.
    void changed(const MarkupSession& session, QPointF startInView, QPointF locationInView, const QRectF& imageRect);
    // The end of the drag: adds the mark (one undo step) when it is big enough;
    // a tap with the Text tool opens text entry at the press point. Returns
    // true when it opened text entry, so the canvas focuses its text field.
    bool ended(MarkupSession& session, QPointF startInView, QPointF locationInView, const QRectF& imageRect);

    bool isActive() const { return m_start.has_value(); }
    // What the drag in progress would add, drawn while dragging.
    std::optional<Mark> draftMark(const MarkupSession& session) const;

private:
    std::optional<QPointF> m_start;
    QList<QPointF> m_points;
};

}  // namespace glimra
