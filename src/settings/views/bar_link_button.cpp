/*
 * Draws a link as bare text whose underline and opacity follow the control's present state. Enter
 * and leave events set the hover flag, which asks for a repaint when it changes, and paintEvent()
 * works out the look afresh each time.
 */
#include "settings/views/bar_link_button.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace glimra {

BarLinkButton::BarLinkButton(const QString& title, Underline underline, int fontSize, QWidget* parent)
    : BarControl(Role::link, title, parent), m_underline(underline) {
    QFont font;
    font.setPixelSize(fontSize);
    setFont(font);
    setAttribute(Qt::WA_Hover);
}

QSize BarLinkButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    // Rounded up so that no fraction is cut off: 61.2 wide asks for 62.
    return {int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height()))};
}

void BarLinkButton::setHovering(bool hovering) {
    if (hovering == m_hovering) return;
    m_hovering = hovering;
    update();
}

void BarLinkButton::enterEvent(QEnterEvent* event) {
    BarControl::enterEvent(event);
    setHovering(true);
}

void BarLinkButton::leaveEvent(QEvent* event) {
    BarControl::leaveEvent(event);
    setHovering(false);
}

void BarLinkButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(textOpacity());
    // A copy, so the underline stays out of font(), which sizeHint() measures.
    QFont shown = font();
    shown.setUnderline(showsUnderline());
    p.setFont(shown);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace glimra
