/*
 * Derives the chrome's colours from the appearance traits, consulting the application palette only
 * for the accent and the light window background. Nothing is stored, so each call reflects the
 * traits passed in and the palette at that moment. Callers therefore have to ask again after an
 * appearance change.
 */
#include "ui/shared/system_colours.h"

#include <QGuiApplication>
#include <QPalette>

namespace glimra {

namespace {

constexpr int kDarkSurface[] = {30, 28, 33};
// Labels are not quite black or white unless contrast is increased.
constexpr qreal kLabelOpacity = 0.85;
constexpr qreal kSeparatorOpacity = 0.1;
const QColor kLightWindowBackground(236, 236, 236);
constexpr int kLightLimit = 128;
constexpr qreal kRingMiterLimit = 10;

}  // namespace

QColor SystemColours::darkSurface() { return QColor(kDarkSurface[0], kDarkSurface[1], kDarkSurface[2]); }

QColor SystemColours::label(const AppearanceTraits& traits) {
    QColor c = traits.dark ? QColor(Qt::white) : QColor(Qt::black);
    c.setAlphaF(traits.increasedContrast ? 1.0 : kLabelOpacity);
    return c;
}

QColor SystemColours::separator(const AppearanceTraits& traits) {
    QColor c = traits.dark ? QColor(Qt::white) : QColor(Qt::black);
    c.setAlphaF(kSeparatorOpacity);
    return c;
}

QColor SystemColours::windowBackground(const AppearanceTraits& traits) {
    if (traits.dark) return darkSurface();
    const QColor window = QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
    // The palette can still be dark while the traits say light. A window colour of lightness 50 is
    // then replaced by the 236 grey, which keeps near-black labels readable.
    return window.lightness() >= kLightLimit ? window : kLightWindowBackground;
}

QColor withOpacity(QColor colour, qreal opacity) {
    // Scales the existing alpha: 0.85 at a factor of 0.5 gives 0.425.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

QPen ringPen(const QColor& colour, qreal width) {
    QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(kRingMiterLimit);
    return pen;
}

QColor SystemColours::accent() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight); }

}  // namespace glimra
