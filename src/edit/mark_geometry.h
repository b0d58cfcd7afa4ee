#pragma once
// The geometry of marks that the markup canvas and the photo editor share, so a
// mark looks the same on screen and in the saved photo. All in coordinates
// normalised to the photo as shown (see mark.h).

#include <QList>
#include <QPointF>
#include <QRectF>

#include "edit/mark.h"

namespace glimra {

// Each coordinate clamped to 0...1.
QPointF clampToPhoto(QPointF point);

// A copy of the mark whose geometry lies inside the photo: points clamped,
// rectangles (standardised first) intersected with the unit square. Id, colour,
// width and text stay.
Mark clampMark(const Mark& mark);

// The two ends of an arrow's head, 0.22 of the arrow's length behind the tip at
// pi/7 either side of the shaft, clamped into the photo. Empty when the ends
// coincide. In normalised units, so the head stretches with a photo that is not
// square.
QList<QPointF> arrowHeadPoints(QPointF from, QPointF to);

// The sum of the distances between consecutive points; 0 below two points.
double polylineLength(const QList<QPointF>& points);

// The outlines to stroke for a mark, in drawing order; none for text, which is
// drawn separately.
QList<MarkupPath> markOutlinePaths(const Mark& mark);

// Text size for a mark width, given the shorter side of the photo's area (view
// points on screen, pixels of the turned photo when saving).
double markTextSize(MarkWidth width, double shorterSide);

// Line width for a mark width, given the same shorter side; never below 1.
double markLineWidth(MarkWidth width, double shorterSide);

// Turning and mirroring the shown photo while marks exist: the mark's geometry
// follows the photo, the same way the editor turns it (the mirror x -> 1 - x
// first, then quarter turns clockwise). orientMark maps from the photo without
// the window's turns and mirror to the photo as shown; unorientMark is its
// inverse. quarterTurns counts modulo 4 (-1 counts as 3).
QPointF orientPoint(QPointF point, int quarterTurns, bool flipped);
QPointF unorientPoint(QPointF point, int quarterTurns, bool flipped);
Mark orientMark(const Mark& mark, int quarterTurns, bool flipped);
Mark unorientMark(const Mark& mark, int quarterTurns, bool flipped);

}  // namespace glimra
