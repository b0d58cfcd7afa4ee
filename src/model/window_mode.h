#pragma once
// What a viewer window is doing, as one value: the model works it out after
// every change of its question, sessions, rename and slideshow, so "what may
// happen now" has one answer for every control (model/command_table.h).

#include <QString>

#include <array>

namespace glimra {

enum class WindowMode {
    browsing,
    // An in-window question is up: it holds the whole window until answered.
    question,
    // The name is being edited in place.
    renaming,
    // A crop holds its photo (a markup under it waits, carried).
    cropping,
    // A markup holds its photo.
    markingUp,
    slideshow,
};

inline constexpr std::array<WindowMode, 6> kAllWindowModes{WindowMode::browsing, WindowMode::question,
                                                           WindowMode::renaming, WindowMode::cropping,
                                                           WindowMode::markingUp, WindowMode::slideshow};

// "browsing", "question"…: for test traces and logs.
QString rawValue(WindowMode mode);

}  // namespace glimra
