/*
 * Fills the frame with a checkerboard in colours derived from the photo's statistics, then strokes
 * a thin edge just inside its rim; each step has its own save and restore, so the checker's
 * reduced opacity doesn't reach the edge.
 */
#include "media/transparency_backdrop.h"

#include "media/checker_palette.h"
#include "media/checkerboard_fill.h"

#include <QPainter>
#include <QPen>

namespace glimra {

namespace {

constexpr double kDarkEdgeOpacity = 0.1;
constexpr double kLightEdgeOpacity = 0.08;

}  // namespace

QColor TransparencyBackdrop::edgeColour(bool darkScheme) {
    return darkScheme ? RGB{1, 1, 1}.toColor(kDarkEdgeOpacity) : RGB{0, 0, 0}.toColor(kLightEdgeOpacity);
}

void TransparencyBackdrop::paint(QPainter& painter, const QRectF& frame) const {
    if (mode == TransparentBackdropMode::off) return;
    const CheckerColours colours = checkerColoursOf(checkerColours(info));
    painter.save();
    // Multiplied rather than set, so a caller's fade carries through: a painter at 0.5 draws the
    // checker at 0.4.
    painter.setOpacity(painter.opacity() * kCheckerOpacity);
    CheckerboardFill{colours.first, colours.second}.paint(painter, frame);
    painter.restore();

    // Insetting a smaller frame would give a negative size, 0.6 wide becoming -0.4, so it gets the
    // checkerboard alone.
    if (frame.width() < kEdgeWidth || frame.height() < kEdgeWidth) return;
    // The edge lies inside the frame: its centre line is half a width in.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(edgeColour(darkScheme), kEdgeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double inset = kEdgeWidth / 2;
    painter.drawRect(frame.adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

}  // namespace glimra
