/*
 * Picks the checkerboard by weighing the photo's average colour against each palette's midpoint.
 * The photo's black and white shares are tested first and can settle the choice alone; otherwise
 * colours become luminances, luminances become contrast ratios, and the highest ratio wins.
 * Nothing is stored between calls.
 */
#include "media/checker_palette.h"

#include <algorithm>
#include <cmath>

namespace glimra {

namespace {

constexpr double kMixedShare = 0.25;

RGB rgb255(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

double linearChannel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// The order of the arguments doesn't matter. Adding 0.05 keeps the divisor above zero for pure
// black, so ratios run from 1 to 21.
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

RGB middle(const CheckerColours& colours) {
    const auto half = [](double a, double b) { return a + (b - a) * 0.5; };
    return {half(colours.first.r, colours.second.r), half(colours.first.g, colours.second.g),
            half(colours.first.b, colours.second.b)};
}

}  // namespace

CheckerColours checkerColoursOf(CheckerPalette palette) {
    switch (palette) {
        case CheckerPalette::light:
            return {rgb255(255, 255, 255), rgb255(230, 230, 230)};
        case CheckerPalette::medium:
            return {rgb255(154, 154, 160), rgb255(138, 138, 144)};
        case CheckerPalette::dark:
            return {rgb255(58, 58, 62), rgb255(46, 46, 50)};
    }
    return {};
}

double relativeLuminance(const RGB& colour) {
    return 0.2126 * linearChannel(colour.r) + 0.7152 * linearChannel(colour.g) + 0.0722 * linearChannel(colour.b);
}

CheckerPalette checkerColours(const TransparencyInfo& info) {
    // An average would mislead here: half black and half white gives a grey that no pixel has. A
    // share of exactly 0.25 doesn't count.
    if (info.nearBlackShare > kMixedShare && info.nearWhiteShare > kMixedShare) return CheckerPalette::medium;
    const double image = relativeLuminance(info.averageColour);
    CheckerPalette best = CheckerPalette::light;
    double bestContrast = contrast(image, relativeLuminance(middle(checkerColoursOf(best))));
    for (const CheckerPalette candidate : {CheckerPalette::medium, CheckerPalette::dark}) {
        const double c = contrast(image, relativeLuminance(middle(checkerColoursOf(candidate))));
        // A white photo scores about 1.1 on light, 3.1 on medium and 12.4 on dark, so dark wins.
        if (c > bestContrast) {
            best = candidate;
            bestContrast = c;
        }
    }
    return best;
}

}  // namespace glimra
