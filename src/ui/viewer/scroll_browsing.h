#pragma once
// What a scroll over the photo area does, from the "mouseWheelMode" setting,
// the modifier keys and the window's state: nothing (it goes on to the widget
// under the pointer), a browse step, a zoom or a pan.

#include <Qt>

namespace glimra {

struct ScrollContext {
    bool hasCurrentFile = false;
    bool cropping = false;
    // An application-modal window or alert is up.
    bool modalWindow = false;
    // A text field of the window is being edited.
    bool editingText = false;
    // "mouseWheelMode" is "zoom"; anything else browses.
    bool zoomMode = false;
    double zoom = 1;
    bool slideshow = false;
};

enum class ScrollUse { passOn, browse, zoom, pan };

ScrollUse scrollUse(const ScrollContext& context, Qt::KeyboardModifiers modifiers);

}  // namespace glimra
