/*
 * Draws and measures a capsule-shaped push button. The style and current appearance traits select
 * the colours on every paint, while the font, title, symbol and optional equal width determine the
 * size hint. sizeHint() and paintEvent() measure the title and symbol in the same way, so changes
 * to one must be carried into the other. The capsule outline also decides which clicks count.
 */
#include "ui/shared/tolo_button.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "ui/shared/focus_ring.h"
#include "ui/shared/symbol_icons.h"
#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

const QColor kPrimaryFill = QColor::fromRgbF(0.231f, 0.525f, 0.969f);
constexpr qreal kSecondaryDarkOpacity = 0.14;
constexpr qreal kSecondaryLightOpacity = 0.1;

}  // namespace

QPainterPath capsulePath(const QRectF& r) {
    QPainterPath path;
    // Half the shorter side makes the ends full semicircles: 120 x 36 gets a radius of 18.
    const qreal radius = std::min(r.width(), r.height()) / 2;
    path.addRoundedRect(r, radius, radius);
    return path;
}

ToloCapsuleColours toloCapsuleColours(ToloButtonStyle style, const AppearanceTraits& traits) {
    if (style == ToloButtonStyle::primary) return {kPrimaryFill, Qt::white};
    const QColor fill = traits.dark ? withOpacity(Qt::white, kSecondaryDarkOpacity)
                                    : withOpacity(Qt::black, kSecondaryLightOpacity);
    return {fill, SystemColours::label(traits)};
}

ToloButton::ToloButton(ToloButtonStyle style, const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_style(style) {
    setText(title);
    setFont(labelFont());
    setFocusPolicy(Qt::StrongFocus);
    // Fixed in both directions, so layouts give the button exactly its sizeHint().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
}

QFont ToloButton::labelFont() {
    QFont font;
    font.setPixelSize(kFontSize);
    font.setWeight(QFont::Normal);
    return font;
}

void ToloButton::setEqualWidth(std::optional<int> width) {
    // Setting the same width again must not trigger another layout pass.
    if (width == m_equalWidth) return;
    m_equalWidth = width;
    updateGeometry();
    update();
}

void ToloButton::setSymbol(std::optional<QString> symbol) {
    m_symbol = std::move(symbol);
    // A symbol changes the size hint, so the layout has to be told as well as the painting.
    updateGeometry();
    update();
}

void ToloButton::setDrawsFocusRing(bool draws) {
    m_drawsFocusRing = draws;
    update();
}

void ToloButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An ignored key event travels on to the parent widget; returning without this would leave
        // it accepted and stop it here.
        event->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

QSize ToloButton::sizeHint() const {
    // An equal width replaces the measured one entirely, whatever the title or symbol needs.
    if (m_equalWidth) return {*m_equalWidth, kHeight};
    qreal textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    if (m_symbol) textWidth += symbolBoxSide(kFontSize) + kSymbolGap;
    // The text is rounded up before the padding is added: 90.3 gives 91 + 40 = 131, while 70.2
    // gives 111 and is raised to 120.
    return {std::max(kMinimumWidth, int(std::ceil(textWidth)) + 2 * kHorizontalPadding), kHeight};
}

void ToloButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A press dims the whole capsule, label included.
    if (isDown()) p.setOpacity(kPressedOpacity);
    const ToloCapsuleColours c = colours();
    const QRectF bounds = rect();
    p.fillPath(capsulePath(bounds), c.fill);
    if (hasFocus() && m_drawsFocusRing) {
        // A stroke straddles its path, so the path is inset by half the ring's width to keep the
        // whole ring inside the widget, where it isn't clipped.
        const qreal half = kFocusRingWidth / 2;
        p.strokePath(capsulePath(bounds.adjusted(half, half, -half, -half)), QPen(SystemColours::accent(), kFocusRingWidth));
    }
    p.setPen(c.text);
    p.setFont(font());
    // One line at its natural size, centred; never elided or wrapped.
    if (!m_symbol) {
        p.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, text());
        return;
    }
    const qreal side = symbolBoxSide(kFontSize);
    const qreal textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    // Symbol, gap and title are centred as one group. With a width of 160 and a title of 80, left
    // is (160 - 20.25 - 6 - 80) / 2 = 26.875.
    const qreal left = (bounds.width() - side - kSymbolGap - textWidth) / 2;
    paintSymbol(p, QRectF(left, (bounds.height() - side) / 2, side, side), *m_symbol, kFontSize,
                SymbolStyle{c.text, SymbolWeight::regular, std::nullopt});
    // The extra unit leaves room for rounding in the text width; left alignment keeps it from
    // shifting the title.
    p.drawText(QRectF(left + side + kSymbolGap, 0, textWidth + 1, bounds.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

// Tests the middle of the pixel instead of its top-left corner. Clicks in the widget's corners
// outside the rounded ends don't press the button.
bool ToloButton::hitButton(const QPoint& pos) const { return capsulePath(rect()).contains(QPointF(pos) + QPointF(0.5, 0.5)); }

}  // namespace glimra
