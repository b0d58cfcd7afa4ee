#pragma once
// The slideshow toolbar icon: an SVG resource built into the program, drawn with
// white 2-unit strokes on a 200-unit square that the toolbar recolours and
// thickens before use.

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace glimra {

// "qrc:/glimra/slideshow-image-play.svg", or none when the program was built
// without it. Open it with QFile(QLatin1Char(':') + url.path()).
std::optional<QUrl> slideshowIconURL(const QString& resourceFolder = QStringLiteral(":/glimra"));

// The drawing's text with its white strokes black and its 2-unit stroke widths
// set to the width: exact, case-sensitive replacements.
QString adjustSlideshowSVG(QString text, int width);

// The toolbar's slideshow icon from the drawing at the URL: black strokes 14
// units wide, 22 x 22, meant to be tinted as a template. None when the URL is
// missing or the drawing cannot be read or drawn.
std::optional<QIcon> slideshowToolbarIcon(const std::optional<QUrl>& url);
// Its pictures (at 1 and 2 device pixels a unit), from any thread; empty when
// the drawing cannot be read or drawn. The icon is made of them on the main thread.
QList<QImage> slideshowToolbarPictures(const std::optional<QUrl>& url);
QIcon slideshowToolbarIconOf(const QList<QImage>& pictures);
// The file name of the toolbar picture at the scale (1 or 2), as drawn at
// build time into kDrawnPicturesFolder (ui/shared/application_icon.h).
QString drawnSlideshowToolbarName(int scale);
// The toolbar's pictures drawn at build time; empty when the program was built
// without them.
QList<QImage> drawnSlideshowToolbarPictures();

}  // namespace glimra
