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

// The times per photo offered by the Settings window and the slideshow menu.
inline constexpr std::array<int, 6> kSlideshowIntervalChoices{2, 3, 4, 5, 10, 15};

QString rawValue(SlideshowTransitionKind kind);
// The word capitalised, as menus and settings show it: "fade" reads "Fade".
QString displayTitle(SlideshowTransitionKind kind);
// "4 seconds".
QString intervalTitle(int seconds);
// Exactly the eight words; anything else gives none.
std::optional<SlideshowTransitionKind> slideshowTransitionKindFromRawValue(const QString& raw);

}  // namespace glimra
