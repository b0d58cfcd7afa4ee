#pragma once
// Draws marks onto a photo: the markup canvas on screen and the editor into the
// saved photo call the same code, so strokes and text land alike in both.
// photoRect is where the whole photo as shown lies in the painter's coordinates
// (the fitted rectangle in view points, or (0, 0, width, height) in pixels of
// the turned photo, shifted by the crop); line widths and text sizes follow its
// shorter side.

#include <QFont>
#include <QList>
#include <QRectF>

#include "edit/mark.h"

class QPainter;

namespace glimra {

enum class MarkPaintStyle {
    // Rectangles and ellipses with flat caps and mitred corners: sharp on screen.
    screen,
    // Every shape with round caps and joins, as the saved photo has them.
    photo,
};

// The font of text marks, at a size in pixels (view points on screen). Always
// DejaVu Sans Bold, which the program installs with its dependencies, so a text
// mark has the same shape on screen and in the file.
QFont markTextFont(double pixelSize);

void paintMarks(QPainter& painter, const QList<Mark>& marks, const QRectF& photoRect, MarkPaintStyle style);

}  // namespace glimra
