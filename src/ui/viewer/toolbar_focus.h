#pragma once
// Tab and Shift+Tab in a viewer window: the model's keyboard stops (toolbar,
// update bar, navigation and edit buttons, sort button) and then the search
// fields of the window's top bar, in one cycle that wraps at both ends.

#include <QList>

class QLineEdit;
class QWidget;

namespace glimra {

class ViewerModel;

// The enabled, visible folder search fields of the window outside its content
// (the top bar), in widget order.
QList<QLineEdit*> windowSearchFields(QWidget* window);

// Moves the keyboard focus one place on in the window of the model: a stop
// becomes the model's focused tool (and no text field keeps the keyboard), a
// search field takes Qt's focus. False when there is nothing to move to, and
// when the window has only update-bar stops and no field: the key is then the
// platform's.
bool moveToolbarFocus(QWidget* window, bool backward, ViewerModel& model);

}  // namespace glimra
