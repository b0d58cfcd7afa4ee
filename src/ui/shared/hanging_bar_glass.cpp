/*
 * Paints the dark bar chrome, both for a widget that uses it as its background and for callers
 * with a painter of their own. The paint event hands its bounds and current appearance traits to
 * the shared routine, which fills the outline and then strokes the border. Fill and border take
 * their paths from the same outline function at different insets, so a change to the shape reaches
 * both.
 */
#include "ui/shared/hanging_bar_glass.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include <algorithm>

#include "ui/shared/glass_surface.h"
#include "ui/shared/system_colours.h"

namespace glimra {

QPainterPath hangingShape(const QRectF& rect, qreal radius, qreal inset) {
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    // Radius 14 with inset 0.25 gives 13.75, so the inset curve keeps the centre of the outer one.
    // A rectangle too small for that lowers the radius, down to 0.
    const qreal rr = std::max<qreal>(0, std::min({radius - inset, r.width() / 2, r.height()}));
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom() - rr);
    // Qt counts arc angles counter-clockwise from three o'clock, so the negative sweep turns from
    // the right side down to the bottom edge.
    path.arcTo(QRectF(r.right() - 2 * rr, r.bottom() - 2 * rr, 2 * rr, 2 * rr), 0, -90);
    path.lineTo(r.left() + rr, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * rr, 2 * rr, 2 * rr), -90, -90);
    path.closeSubpath();
    return path;
}

QColor DarkChrome::borderColour(const AppearanceTraits& traits) {
    return withOpacity(Qt::white, traits.increasedContrast ? kContrastBorderOpacity : kBorderOpacity);
}

qreal DarkChrome::borderWidth(const AppearanceTraits& traits) {
    return traits.increasedContrast ? kContrastBorderWidth : kBorderWidth;
}

void DarkChrome::paint(QPainter& painter, const QRectF& rect, const AppearanceTraits& traits) {
    const QPainterPath shape = hangingShape(rect, kRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape);
    if (traits.reduceTransparency) {
        painter.fillPath(shape, SystemColours::darkSurface());
    } else {
        // The chrome is always dark: the dark ultra-thin material under black.
        painter.fillPath(shape, materialColour(Material::ultraThin, true));
        painter.fillPath(shape, withOpacity(Qt::black, kBlackOpacity));
    }
    // Stroked inside the shape; its top edge lies above the clip, so a hanging
    // bar shows its border on the sides and bottom only.
    const qreal width = borderWidth(traits);
    const qreal half = width / 2;
    // At normal contrast the path's top line lies 2 - 0.25 = 1.75 above the rectangle, while the
    // sides, inset by half the pen, keep their whole stroke inside the clip.
    const QRectF bordered = rect.adjusted(0, -kBorderTopOutset, 0, 0);
    painter.strokePath(hangingShape(bordered, kRadius, half), QPen(borderColour(traits), width));
    painter.restore();
}

HangingBarGlass::HangingBarGlass(QWidget* parent) : QWidget(parent) {
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(DarkChrome::kShadowRadius);
    shadow->setOffset(0, DarkChrome::kShadowOffset);
    shadow->setColor(withOpacity(Qt::black, DarkChrome::kShadowOpacity));
    setGraphicsEffect(shadow);
}

void HangingBarGlass::setOpacity(qreal opacity) {
    if (opacity == m_opacity) return;
    m_opacity = opacity;
    update();
}

void HangingBarGlass::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Holds for this painter only: child widgets paint with their own and are not faded by it.
    p.setOpacity(m_opacity);
    DarkChrome::paint(p, rect(), m_appearance.traits());
}

}  // namespace glimra
