/*
 * Sizes and paints a small rounded push button. The look, fixed at construction, decides the font
 * weight, the fill and whether there is an edge; paintEvent() lays down fill, edge, pressed shade
 * and title in that order.
 */
#include "settings/views/bar_push_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "ui/shared/system_colours.h"

namespace glimra {

BarPushButton::BarPushButton(Look look, const QString& title, QWidget* parent)
    : BarControl(Role::button, title, parent), m_look(look) {
    QFont font;
    font.setPixelSize(kFontSize);
    if (look == Look::prominent) font.setWeight(QFont::DemiBold);
    setFont(font);
}

QColor BarPushButton::fillColour() const {
    if (m_look == Look::prominent) return SystemColours::accent();
    return withOpacity(Qt::white, kBorderedFillOpacity);
}

QSize BarPushButton::sizeHint() const {
    const qreal width = QFontMetricsF(font()).horizontalAdvance(text());
    // The padding counts once for each side: text 40.3 wide gives 41 + 20 = 61.
    return {int(std::ceil(width)) + 2 * kHorizontalPadding, kHeight};
}

void BarPushButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Set before anything is drawn, so fill, edge and title fade together.
    if (!isEnabled()) p.setOpacity(kDisabledOpacity);
    // Drawn half a pixel in, so the edge, centred on the shape, is not clipped by the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bounds, kCornerRadius, kCornerRadius);
    p.fillPath(shape, fillColour());
    if (m_look == Look::bordered) p.strokePath(shape, QPen(withOpacity(Qt::white, kBorderedEdgeOpacity), 0.5));
    if (isDown()) p.fillPath(shape, withOpacity(Qt::black, kPressedShade));
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace glimra
