#pragma once
// The aspect presets of the crop, in the order the ratio strip shows them. The
// titles double as the raw values.

#include <QString>

#include <array>
#include <optional>

namespace glimra {

enum class CropAspect { free, original, sixteenNine, fourFive, fiveSeven, threeFour, threeFive, twoThree, square };

inline constexpr std::array<CropAspect, 9> kAllCropAspects{
    CropAspect::free,      CropAspect::original,  CropAspect::sixteenNine, CropAspect::fourFive, CropAspect::fiveSeven,
    CropAspect::threeFour, CropAspect::threeFive, CropAspect::twoThree,    CropAspect::square,
};

// "Freeform", "Original", "16:9", "4:5", "5:7", "3:4", "3:5", "2:3", "Square".
QString title(CropAspect aspect);
// Exactly the nine titles; anything else gives none.
std::optional<CropAspect> cropAspectFromTitle(const QString& title);

// The pill's label: the larger number first in landscape ("16:9"), the smaller
// first in portrait ("9:16"); "1:1" for square; the title for free and original.
QString aspectLabel(CropAspect aspect, bool landscape);
// What VoiceOver-like readers say: "16 by 9, landscape", "9 by 16, portrait",
// "1 by 1"; the title for free and original.
QString spokenAspectLabel(CropAspect aspect, bool landscape);

// Width / height of the preset in that orientation: none for free; for original
// the photo's own ratio (photoRatio = width / height) turned to the orientation.
std::optional<double> aspectRatio(CropAspect aspect, bool landscape, double photoRatio);

}  // namespace glimra
