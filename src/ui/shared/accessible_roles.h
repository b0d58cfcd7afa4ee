#pragma once
// Roles that Qt's widgets do not take by themselves: a label that is a heading,
// an in-window card that is a dialog or an alert to a screen reader, and
// pieces drawn for the eye only that a screen reader passes over.

#include <QAccessible>

class QLabel;
class QWidget;

namespace glimra {

// The label is a heading (its text is its name).
void markAsHeading(QLabel* label);

// The widget is a modal dialog or alert, named by its accessible name and
// described by its accessible description. Its extents are those of `shown`
// (the card drawn on a full-window backdrop), or its own without one.
void presentAsDialog(QWidget* widget, QAccessible::Role role, QWidget* shown = nullptr);

// A screen reader passes over the widget and everything in it (a divider, the
// volume pill whose control speaks for it): each reports itself invisible, with
// no children.
void hideFromAccessibility(QWidget* widget);

}  // namespace glimra
