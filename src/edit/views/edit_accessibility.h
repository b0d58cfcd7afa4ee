#pragma once
// How the edit views meet assistive technology beyond Qt's own widgets: the
// crop's handle stops as sliders, and pieces that only decorate (the crop
// canvas, the bars' dividers) left out of what a screen reader walks.

class QWidget;

namespace glimra {

// Installs the edit views' accessibility once; the views call it when made.
void installEditAccessibility();

// A screen reader passes over the widget (it reports itself invisible).
void hideFromAccessibility(QWidget* widget);

}  // namespace glimra
