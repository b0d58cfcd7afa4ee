#pragma once
// The program's icon, drawn from the SVG built into the program (the About
// window, the terms prompt, the installed desktop entry).

#include <QByteArray>
#include <QImage>

namespace glimra {

// The icon's SVG source; empty when it is missing from the build.
QByteArray applicationIconSvg();
// The icon drawn square at the size in pixels; null when it cannot be drawn.
QImage applicationIconPicture(int pixels);

}  // namespace glimra
