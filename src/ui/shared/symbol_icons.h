#pragma once
// The program's own icon set, one drawing per symbol name the views ask for
// ("chevron.left", "trash", "checkmark.circle.fill"...). Sizes are given as a
// point size, like a font: a symbol at 15 pt sits in a square of 15 x 1.35 px and
// a plain ring fills about 17 px of it, the size of a capital letter's box.
// Pixmaps are made and cached on the GUI thread only.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

namespace glimra {

enum class SymbolWeight { regular, medium, semibold };

// How a symbol is coloured. Monochrome fills everything with the colour;
// with a second colour, a glyph cut out of a filled shape (the triangle of
// "play.circle.fill") takes the colour and the shape takes the second colour.
struct SymbolStyle {
    QColor colour = Qt::black;
    SymbolWeight weight = SymbolWeight::regular;
    std::optional<QColor> secondColour;
};

// The square side, in device-independent pixels, of a symbol at a point size.
qreal symbolBoxSide(qreal pointSize);

bool hasSymbol(const QString& name);
// Every name the set draws, sorted.
QStringList symbolNames();

// The symbol at a device pixel ratio; a null pixmap for an unknown name (the
// caller then shows no image, as a failed symbol lookup would).
QPixmap symbolPixmap(const QString& name, qreal pointSize, const SymbolStyle& style, qreal devicePixelRatio);
// The same at 1x and 2x, for buttons, actions and menus.
QIcon symbolIcon(const QString& name, qreal pointSize, const SymbolStyle& style);
inline QIcon symbolIcon(const QString& name, qreal pointSize, const QColor& colour,
                        SymbolWeight weight = SymbolWeight::regular) {
    return symbolIcon(name, pointSize, SymbolStyle{colour, weight, std::nullopt});
}
// Draws the symbol centred in a frame at the painter's device pixel ratio.
void paintSymbol(QPainter& painter, const QRectF& frame, const QString& name, qreal pointSize,
                 const SymbolStyle& style);

}  // namespace glimra
