/*
 * Sizes and paints a text button from its font, focus and pressed state and an opacity that its
 * owner sets. Opacity and focus changes only request a repaint; paintEvent then reads the current
 * state.
 */
#include "ui/viewer/toast_link_button.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "ui/shared/system_colours.h"

namespace glimra {

ToastLinkButton::ToastLinkButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
}

void ToastLinkButton::setOpacity(qreal opacity) {
    // ToastView sets the opacity from its own paintEvent, so without this check each paint would
    // request another.
    if (opacity == m_opacity) return;
    m_opacity = opacity;
    update();
}

QSize ToastLinkButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    // The margin on each side leaves room for the focus ring: a text 40.2 px wide gives 41 + 6 =
    // 47.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * kFocusMargin,
            int(std::ceil(metrics.height())) + 2 * kFocusMargin};
}

void ToastLinkButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    update();
}

void ToastLinkButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    update();
}

void ToastLinkButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(m_opacity * (isDown() ? kPressedOpacity : 1.0));
    if (hasFocus()) {
        // A pen's stroke lies half on each side of its path, so the inset keeps the ring inside
        // the widget.
        const qreal half = kFocusRingWidth / 2;
        p.setPen(QPen(SystemColours::accent(), kFocusRingWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kFocusMargin, kFocusMargin);
    }
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace glimra
