/*
 * Draws a capsule-shaped push button and sizes it to its content. The look, the destructive flag
 * and the appearance choose the colours in fillColour and titleColour; paintEvent then layers
 * fill, edge, pressed shade, focus outline, symbol and title in that order. sizeHint and
 * paintEvent measure the text and symbol in the same way, so a change to one has to be matched in
 * the other.
 */
#include "ui/shared/dialog_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "ui/shared/symbol_icons.h"
#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

const QColor kLightRed(255, 59, 48);
const QColor kDarkRed(255, 69, 58);
const QColor kLightBorderedFill(255, 255, 255);
constexpr qreal kDarkBorderedOpacity = 0.16;
constexpr qreal kBorderedEdgeOpacity = 0.14;
constexpr qreal kPressedShade = 0.18;

QPainterPath capsule(const QRectF& r) {
    QPainterPath path;
    const qreal radius = r.height() / 2;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QFont titleFont() {
    QFont font;
    font.setPixelSize(DialogButton::kFontSize);
    return font;
}

}  // namespace

DialogButton::DialogButton(Look look, const QString& title, QWidget* parent) : QAbstractButton(parent), m_look(look) {
    setText(title);
    setFont(titleFont());
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Affects the fill of the prominent look only; a bordered button keeps its colours.
void DialogButton::setDestructive(bool destructive) {
    m_destructive = destructive;
    update();
}

void DialogButton::setSymbol(std::optional<QString> symbol) {
    m_symbol = std::move(symbol);
    // The symbol is part of the size hint, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QColor DialogButton::fillColour() const {
    const AppearanceTraits traits = m_appearance.traits();
    if (m_look == Look::prominent) {
        if (m_destructive) return traits.dark ? kDarkRed : kLightRed;
        return SystemColours::accent();
    }
    return traits.dark ? withOpacity(Qt::white, kDarkBorderedOpacity) : kLightBorderedFill;
}

QColor DialogButton::titleColour() const {
    if (m_look == Look::prominent) return Qt::white;
    return SystemColours::label(m_appearance.traits());
}

QSize DialogButton::sizeHint() const {
    qreal width = QFontMetricsF(font()).horizontalAdvance(text());
    // A name that hasSymbol rejects takes no room here and is not drawn in paintEvent.
    if (m_symbol && hasSymbol(*m_symbol)) width += symbolBoxSide(kFontSize) + kSymbolGap;
    // The content width is rounded up, so 41.2 takes 42 before the padding is added.
    return {std::max(kMinimumWidth, int(std::ceil(width)) + 2 * kHorizontalPadding), kHeight};
}

void DialogButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    update();
}

void DialogButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    update();
}

void DialogButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Set before any drawing, so it fades the whole button.
    if (!isEnabled()) p.setOpacity(kDisabledOpacity);
    const AppearanceTraits traits = m_appearance.traits();
    // The half-pixel inset keeps the 1-wide edge, which straddles its path, inside the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(capsule(bounds), fillColour());
    if (m_look == Look::bordered) {
        p.strokePath(capsule(bounds), QPen(withOpacity(SystemColours::label(traits), kBorderedEdgeOpacity), 1));
    }
    if (isDown()) p.fillPath(capsule(bounds), withOpacity(Qt::black, kPressedShade));
    if (showsFocusOutline()) {
        // The outline is inset by half its own width for the same reason.
        const qreal half = kFocusOutlineWidth / 2;
        p.strokePath(capsule(QRectF(rect()).adjusted(half, half, -half, -half)),
                     QPen(SystemColours::accent(), kFocusOutlineWidth));
    }

    // Symbol and title, centred together.
    const QFontMetricsF metrics(font());
    const qreal textWidth = metrics.horizontalAdvance(text());
    const bool withSymbol = m_symbol && hasSymbol(*m_symbol);
    const qreal side = withSymbol ? symbolBoxSide(kFontSize) : 0;
    const qreal total = textWidth + (withSymbol ? side + kSymbolGap : 0);
    // With a button width of 120, a title of 60 and a symbol that takes 20 with its gap, the
    // symbol starts at 20 and the title at 40.
    qreal x = (width() - total) / 2;
    if (withSymbol) {
        paintSymbol(p, QRectF(x, (height() - side) / 2, side, side), *m_symbol, kFontSize,
                    SymbolStyle{titleColour(), SymbolWeight::medium, std::nullopt});
        x += side + kSymbolGap;
    }
    p.setPen(titleColour());
    p.setFont(font());
    p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

}  // namespace glimra
