/*
 * Picks the use of a scroll by precedence: blocking states first, then the slideshow, which
 * browses whatever the modifier or zoom. Ctrl swaps zoom and browse in zoom mode, and otherwise
 * forces zoom.
 */
#include "ui/viewer/scroll_browsing.h"

namespace glimra {

ScrollUse scrollUse(const ScrollContext& context, Qt::KeyboardModifiers modifiers) {
    if (!context.hasCurrentFile || context.cropping || context.modalWindow || context.editingText) {
        return ScrollUse::passOn;
    }
    if (context.slideshow) return ScrollUse::browse;
    // Command and Control both map to Ctrl here.
    const bool zoomModifier = modifiers.testFlag(Qt::ControlModifier);
    if (context.zoomMode) return zoomModifier ? ScrollUse::browse : ScrollUse::zoom;
    if (zoomModifier) return ScrollUse::zoom;
    return context.zoom > 1 ? ScrollUse::pan : ScrollUse::browse;
}

}  // namespace glimra
