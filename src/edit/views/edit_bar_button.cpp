/*
 * Draws and measures a button from its Look, and tells a choice made by the user from a check
 * state set by the program. Colours are worked out at paint time from the fill, the check state,
 * the hover flag and the current appearance, so a change of any of them needs just a repaint. Two
 * flags, m_syncing and m_clickToggled, decide whether toggled or clicked emits chosen, so that one
 * click reports once.
 */
#include "edit/views/edit_bar_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <utility>

#include "ui/shared/system_colours.h"

namespace glimra {

EditBarButton::EditBarButton(Look look, QWidget* parent) : QAbstractButton(parent), m_look(std::move(look)) {
    setFont(m_look.font);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // Unchecking stays silent: when a choice moves within an exclusive group, the button that
    // loses it also emits toggled, with false.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (on && !m_syncing) emit chosen();
    });
    // Qt emits clicked after toggled. If this click changed the state, toggled has already
    // reported it; what is left is a click on the button that was checked before, which changes
    // nothing but still counts as a choice. The exchange also resets the flag for the next click.
    connect(this, &QAbstractButton::clicked, this, [this] {
        const bool toggledNow = std::exchange(m_clickToggled, false);
        if (isCheckable() && isChecked() && !toggledNow) emit chosen();
    });
}

void EditBarButton::setCheckedQuietly(bool checked) {
    // toggled is emitted inside setChecked, so the flag needs to be up just for that call.
    m_syncing = true;
    setChecked(checked);
    m_syncing = false;
}

// Qt skips this call when a click lands on the checked button of an exclusive group, so the flag
// stays false for such a repeated click.
void EditBarButton::nextCheckState() {
    m_clickToggled = true;
    QAbstractButton::nextCheckState();
}

void EditBarButton::setSymbol(const QString& symbol) {
    if (m_look.symbol == symbol) return;
    m_look.symbol = symbol;
    update();
}

QColor EditBarButton::backgroundColour() const {
    const AppearanceTraits traits = m_appearance.traits();
    const QColor tint = withOpacity(SystemColours::label(traits), kTintOpacity);
    switch (m_look.fill) {
    case Fill::clear:
        return Qt::transparent;
    case Fill::tint:
        return tint;
    // A disabled button shows no hover tint even with the pointer over it.
    case Fill::tintOnHover:
        return m_hovered && isEnabled() ? tint : QColor(Qt::transparent);
    case Fill::accent:
        return SystemColours::accent();
    case Fill::accentWhenChecked:
        if (isChecked()) return SystemColours::accent();
        return m_hovered && isEnabled() ? tint : QColor(Qt::transparent);
    }
    return Qt::transparent;
}

QColor EditBarButton::contentColour() const {
    const bool onAccent = m_look.onAccentSurface || m_look.fill == Fill::accent ||
                          (m_look.fill == Fill::accentWhenChecked && isChecked());
    return onAccent ? QColor(Qt::white) : SystemColours::label(m_appearance.traits());
}

QSize EditBarButton::sizeHint() const {
    if (m_look.frame.isValid()) return m_look.frame;
    qreal content = 0;
    if (!m_look.symbol.isEmpty()) {
        content = symbolBoxSide(m_look.symbolPointSize);
    } else {
        content = QFontMetricsF(font()).horizontalAdvance(text());
    }
    // The content is rounded up so that text is not cut: 30.2 wide with paddings of 9 on both
    // sides gives 31 + 18 = 49, unless minimumWidth is larger.
    const int width = int(std::ceil(content)) + m_look.leadingPadding + m_look.trailingPadding;
    return {std::max(width, m_look.minimumWidth), m_look.height};
}

// The circle takes the shorter side as its diameter and sits in the middle; the capsule's radius
// is half the height. Painting, the focus ring and the hit test share this path.
QPainterPath EditBarButton::shapePath(const QRectF& bounds) const {
    QPainterPath path;
    if (m_look.shape == Shape::circle) {
        const qreal side = std::min(bounds.width(), bounds.height());
        path.addEllipse(QRectF(bounds.center() - QPointF(side / 2, side / 2), QSizeF(side, side)));
    } else {
        const qreal radius = bounds.height() / 2;
        path.addRoundedRect(bounds, radius, radius);
    }
    return path;
}

// A press in the corners outside the drawn shape does not count as a press on the button.
bool EditBarButton::hitButton(const QPoint& pos) const { return shapePath(QRectF(rect())).contains(pos); }

void EditBarButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void EditBarButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void EditBarButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (!isEnabled()) p.setOpacity(kDisabledOpacity);
    const QRectF bounds(rect());
    const QColor background = backgroundColour();
    if (background.alpha() > 0) p.fillPath(shapePath(bounds), background);
    // The background is painted by now, so pressing fades the content alone.
    if (isDown()) p.setOpacity(p.opacity() * kPressedOpacity);

    // The content sits between the paddings, so a split button's parts line up.
    const QRectF content = bounds.adjusted(m_look.leadingPadding, 0, -m_look.trailingPadding, 0);
    if (!m_look.symbol.isEmpty()) {
        paintSymbol(p, content, m_look.symbol, m_look.symbolPointSize,
                    SymbolStyle{contentColour(), m_look.symbolWeight, std::nullopt});
    } else {
        p.setPen(contentColour());
        p.setFont(font());
        p.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    if (hasFocus()) {
        p.setOpacity(1);
        // The ring is drawn along the middle of its stroke, so it is moved in by half its width to
        // stay inside the widget, and it turns white where accent on accent would vanish.
        const qreal half = kFocusRingWidth / 2;
        const bool onAccent = m_look.onAccentSurface || backgroundColour() == SystemColours::accent();
        p.strokePath(shapePath(bounds.adjusted(half, half, -half, -half)),
                     QPen(onAccent ? QColor(Qt::white) : SystemColours::accent(), kFocusRingWidth));
    }
}

}  // namespace glimra
