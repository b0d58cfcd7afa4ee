#pragma once
// The few system colours the chrome is drawn with, for the appearance in force:
// the label (primary) colour, the separator, the window background and the
// accent. Chrome reads them here rather than from the palette directly, since
// the palette may not follow the desktop's dark-mode choice.

#include "platform/appearance.h"

#include <QColor>
#include <QPen>

namespace glimra {

class SystemColours {
public:
    // The program's one dark ground colour.
    static QColor darkSurface();
    // Text and symbols: near-black or near-white; fully opaque with increased contrast.
    static QColor label(const AppearanceTraits& traits);
    // Hairlines between areas.
    static QColor separator(const AppearanceTraits& traits);
    // The window background: the palette's when it is light, else a standard light grey;
    // the dark surface colour in dark mode.
    static QColor windowBackground(const AppearanceTraits& traits);
    // The user's accent (selection) colour from the palette.
    static QColor accent();
};

// The colour with its opacity multiplied by the factor.
QColor withOpacity(QColor colour, qreal opacity);

// The stroke of focus and selection rings: solid, square ends, mitred corners
// (limit 10).
QPen ringPen(const QColor& colour, qreal width);

}  // namespace glimra
