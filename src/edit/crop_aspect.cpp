/*
 * Gives each crop preset its title, its visible and spoken labels and its numeric ratio. The
 * numbers come from one table that puts the larger first, so landscape uses a pair as it stands
 * and portrait turns it round; free and original have no pair and are handled apart. Titles also
 * work as keys, which cropAspectFromTitle looks up by comparing against each preset.
 */
#include "edit/crop_aspect.h"

#include <algorithm>
#include <utility>

namespace glimra {

namespace {

// The larger and smaller number of a preset; none for free and original.
std::optional<std::pair<int, int>> numbers(CropAspect aspect) {
    // The order within a pair is independent of the preset's name and title: fourFive is titled
    // "4:5" but stored as 5, 4. A new preset needs a case here, or aspectRatio would dereference
    // an empty optional.
    switch (aspect) {
        case CropAspect::free:
        case CropAspect::original:
            return std::nullopt;
        case CropAspect::sixteenNine:
            return std::pair{16, 9};
        case CropAspect::fourFive:
            return std::pair{5, 4};
        case CropAspect::fiveSeven:
            return std::pair{7, 5};
        case CropAspect::threeFour:
            return std::pair{4, 3};
        case CropAspect::threeFive:
            return std::pair{5, 3};
        case CropAspect::twoThree:
            return std::pair{3, 2};
        case CropAspect::square:
            return std::pair{1, 1};
    }
    return std::nullopt;
}

}  // namespace

QString title(CropAspect aspect) {
    switch (aspect) {
        case CropAspect::free:
            return QStringLiteral("Freeform");
        case CropAspect::original:
            return QStringLiteral("Original");
        case CropAspect::sixteenNine:
            return QStringLiteral("16:9");
        case CropAspect::fourFive:
            return QStringLiteral("4:5");
        case CropAspect::fiveSeven:
            return QStringLiteral("5:7");
        case CropAspect::threeFour:
            return QStringLiteral("3:4");
        case CropAspect::threeFive:
            return QStringLiteral("3:5");
        case CropAspect::twoThree:
            return QStringLiteral("2:3");
        case CropAspect::square:
            return QStringLiteral("Square");
    }
    return {};
}

std::optional<CropAspect> cropAspectFromTitle(const QString& text) {
    for (CropAspect aspect : kAllCropAspects) {
        // The comparison is exact and case-sensitive, so "square" finds nothing. Rewording a title
        // therefore also changes which texts are recognised.
        if (title(aspect) == text) return aspect;
    }
    return std::nullopt;
}

QString aspectLabel(CropAspect aspect, bool landscape) {
    const auto pair = numbers(aspect);
    if (!pair) return title(aspect);
    const auto [a, b] = *pair;
    return landscape || a == b ? QStringLiteral("%1:%2").arg(a).arg(b) : QStringLiteral("%1:%2").arg(b).arg(a);
}

QString spokenAspectLabel(CropAspect aspect, bool landscape) {
    const auto pair = numbers(aspect);
    if (!pair) return title(aspect);
    const auto [a, b] = *pair;
    if (a == b) return QStringLiteral("%1 by %2").arg(a).arg(b);
    return landscape ? QStringLiteral("%1 by %2, landscape").arg(a).arg(b)
                     : QStringLiteral("%1 by %2, portrait").arg(b).arg(a);
}

std::optional<double> aspectRatio(CropAspect aspect, bool landscape, double photoRatio) {
    if (aspect == CropAspect::free) return std::nullopt;
    double ratio = 0;
    if (aspect == CropAspect::original) {
        // Taking the larger of the ratio and its inverse gives at least 1 whichever way the photo
        // lies: 0.75 becomes about 1.33, and the last line turns it back to 0.75 for portrait.
        // photoRatio must be greater than zero.
        ratio = std::max(photoRatio, 1 / photoRatio);
    } else {
        const auto [a, b] = *numbers(aspect);
        ratio = double(a) / double(b);
    }
    return landscape ? ratio : 1 / ratio;
}

}  // namespace glimra
