#pragma once
// The keyboard focus ring every control draws: an accent stroke, and on the
// bar controls a thin stroke of the label colour around it for contrast.

#include <QtGlobal>

namespace glimra {

inline constexpr qreal kFocusRingWidth = 2;
inline constexpr qreal kFocusRingContrastWidth = 1;

}  // namespace glimra
