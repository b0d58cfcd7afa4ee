#pragma once
// Roles that Qt's widgets do not take by themselves: a label that is a heading,
// and an in-window card that is a dialog or an alert to a screen reader.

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

}  // namespace glimra
