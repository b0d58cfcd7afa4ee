#pragma once
// The sizes of a viewer window that the window, its view and the launch's
// first decode all go by.

#include <QSize>

namespace glimra {

// A new viewer window's content, before any frame is placed.
inline constexpr QSize kDefaultWindowSize{1100, 760};
// The narrowest a viewer window's content gets (the info panel asks for more).
inline constexpr int kMinimumWindowWidth = 680;

}  // namespace glimra
