#pragma once
// Widgets that draw but say nothing to assistive technology: the volume pill
// (the control speaks for it) and the scroll area behind it.

class QWidget;

namespace glimra {

// The widget and its children leave the accessibility tree.
void hideFromAccessibility(QWidget* widget);

}  // namespace glimra
