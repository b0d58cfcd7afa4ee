#pragma once
// How one slide gives way to the next. The words double as the stored setting
// "slideshowTransition".

#include <QString>

#include <array>
#include <optional>

namespace glimra {

enum class SlideshowTransitionKind { fade, slide, push, zoom, wipe, flip, random, none };

inline constexpr std::array<SlideshowTransitionKind, 8> kAllSlideshowTransitionKinds{
    SlideshowTransitionKind::fade, SlideshowTransitionKind::slide,  SlideshowTransitionKind::push,
    SlideshowTransitionKind::zoom, SlideshowTransitionKind::wipe,   SlideshowTransitionKind::flip,
    SlideshowTransitionKind::random, SlideshowTransitionKind::none,
};

QString rawValue(SlideshowTransitionKind kind);
// Exactly the eight words; anything else gives none.
std::optional<SlideshowTransitionKind> slideshowTransitionKindFromRawValue(const QString& raw);

}  // namespace glimra
