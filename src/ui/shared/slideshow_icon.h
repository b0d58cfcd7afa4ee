#pragma once
// The slideshow toolbar icon: an SVG resource built into the program, drawn with
// white 2-unit strokes on a 200-unit square that the toolbar recolours and
// thickens before use.

#include <QString>
#include <QUrl>

#include <optional>

namespace glimra {

// "qrc:/glimra/slideshow-image-play.svg", or none when the program was built
// without it. Open it with QFile(QLatin1Char(':') + url.path()).
std::optional<QUrl> slideshowIconURL(const QString& resourceFolder = QStringLiteral(":/glimra"));

}  // namespace glimra
