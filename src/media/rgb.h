#pragma once
// The shared colour triple: channels 0...1 in sRGB. Palettes, the transparency
// statistics and the backdrops all speak it.

#include <QColor>

namespace glimra {

struct RGB {
    double r = 0;
    double g = 0;
    double b = 0;
    friend bool operator==(const RGB&, const RGB&) = default;

    QColor toColor(double alpha = 1.0) const { return QColor::fromRgbF(float(r), float(g), float(b), float(alpha)); }
};

}  // namespace glimra
