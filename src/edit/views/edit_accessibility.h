#pragma once
// How the edit views meet assistive technology beyond Qt's own widgets: the
// crop's handle stops as sliders. (The crop canvas and the bars' dividers,
// which only decorate, leave what a screen reader walks through
// hideFromAccessibility of ui/shared/accessible_roles.h.)

class QWidget;

namespace glimra {

// Installs the edit views' accessibility once; the views call it when made.
void installEditAccessibility();

}  // namespace glimra
