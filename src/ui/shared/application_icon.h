#pragma once
// The program's icon, drawn from the SVG built into the program
// (":/glimra/glimra-icon.svg"): the windows' icon, the About window, the dialog
// card, the terms prompt and the installed desktop entry.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace glimra {

// Window icon sizes: title bars, task switchers and docks pick among them.
inline constexpr int kWindowIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Pictures drawn from the program's SVGs when it was built (main/draw_pictures.cpp)
// live in this resource folder, so that a launch does not load the SVG library
// for them. Whatever is missing there (other sizes, the tests) is drawn.
inline constexpr char kDrawnPicturesFolder[] = ":/glimra/drawn";
// The PNG of that name there; null when it is not there.
QImage readDrawnPicture(const QString& name);
// The file name of the icon drawn at the size in pixels.
QString drawnApplicationIconName(int pixels);
// The icon drawn now at the size in pixels, from its SVG.
QImage drawApplicationIcon(int pixels);

// The icon's SVG source; empty when it is missing from the build.
QByteArray applicationIconSvg();
// The icon square at the size in pixels, drawn at build time or else now; null
// when it cannot be drawn.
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
