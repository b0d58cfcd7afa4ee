#pragma once
// The application's icon, one SVG resource built into the program
// (":/glimra/glimra-icon.svg"), drawn at the size a view asks for.

#include <QPixmap>

namespace glimra {

// The icon in a square of `side` device-independent pixels at the ratio; null
// when the resource is missing or cannot be drawn.
QPixmap applicationIconPixmap(int side, qreal devicePixelRatio);

}  // namespace glimra
