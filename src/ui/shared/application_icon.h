#pragma once
// The program's icon, drawn from the SVG built into the program
// (":/glimra/glimra-icon.svg"): the windows' icon, the About window, the dialog
// card, the terms prompt and the installed desktop entry.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace glimra {

// The icon's SVG source; empty when it is missing from the build.
QByteArray applicationIconSvg();
// The icon drawn square at the size in pixels; null when it cannot be drawn.
QImage applicationIconPicture(int pixels);
// The icon in a square of `side` device-independent pixels at the ratio, kept
// per pixel size; null when the resource is missing or cannot be drawn.
QPixmap applicationIconPixmap(int side, qreal devicePixelRatio);
// The icon at the sizes desktops ask windows for; empty when it cannot be drawn.
QIcon applicationWindowIcon();
// Draws the window icon on a low-priority thread and gives it to every window,
// open and to come, once drawn; later calls do nothing. Drawing it opens the
// SVG library and takes longer than a photo's decode, so the launch asks for it
// once its first photo is on screen.
void setApplicationWindowIconSoon();

}  // namespace glimra
