/*
 * Paints the two kinds of bar button label, both in a colour worked out afresh at each paint from
 * the appearance and the parent button's state. The plain icon draws its symbol directly. The
 * glass one lets its base class paint first and then copies a stored picture of the symbol,
 * redrawn when the size, pixel ratio, symbol or colour differs.
 */
#include "ui/shared/bar_icon.h"

#include "ui/shared/symbol_icons.h"
#include "ui/shared/system_colours.h"

#include <QAbstractButton>
#include <QPainter>

namespace glimra {

namespace {

constexpr qreal kPressedOpacity = 0.6;
constexpr qreal kDisabledOpacity = 0.3;

}  // namespace

QColor barSymbolColour(const QWidget* label, const AppearanceTraits& traits) {
    QColor colour = SystemColours::label(traits);
    const auto* button = qobject_cast<const QAbstractButton*>(label->parentWidget());
    // Disabled is tested first and wins over pressed: an alpha of 1.0 becomes 0.3 when disabled
    // and 0.6 when pressed.
    if (!label->isEnabled()) colour.setAlphaF(colour.alphaF() * kDisabledOpacity);
    else if (button && button->isDown()) colour.setAlphaF(colour.alphaF() * kPressedOpacity);
    return colour;
}

BarIcon::BarIcon(QString symbol, QWidget* parent) : QWidget(parent), m_symbol(std::move(symbol)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kFrame, kFrame);
}

void BarIcon::setSymbol(const QString& symbol) {
    if (symbol == m_symbol) return;
    m_symbol = symbol;
    update();
}

void BarIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintSymbol(p, rect(), m_symbol, kPointSize,
                {barSymbolColour(this, m_appearance.traits()), SymbolWeight::medium, std::nullopt});
}

OverlayArrowIcon::OverlayArrowIcon(QString symbol, QWidget* parent)
    : GlassSurface({SurfaceKind::bar, SurfaceShape::circle(), true, Material::thin}, parent),
      m_symbol(std::move(symbol)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kFrame, kFrame);
}

void OverlayArrowIcon::setSymbol(const QString& symbol) {
    if (symbol == m_symbol) return;
    m_symbol = symbol;
    update();
}

void OverlayArrowIcon::paintEvent(QPaintEvent* event) {
    GlassSurface::paintEvent(event);
    const SymbolKey key{size(), devicePixelRatioF(), m_symbol, barSymbolColour(this, appearanceTraits())};
    if (m_symbolFace.isNull() || key != m_symbolKey) {
        // The face is sized in device pixels, 52 at a ratio of 1.5 giving 78; setting the ratio on
        // it lets the painter go on in widget coordinates.
        QImage face((QSizeF(key.size) * key.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        face.setDevicePixelRatio(key.dpr);
        face.fill(Qt::transparent);
        {
            // This painter has to end before the image is moved from, hence the inner block.
            QPainter p(&face);
            paintSymbol(p, rect(), m_symbol, kPointSize, {key.colour, SymbolWeight::semibold, std::nullopt});
        }
        m_symbolFace = QPixmap::fromImage(std::move(face));
        m_symbolKey = key;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_symbolFace);
}

}  // namespace glimra
