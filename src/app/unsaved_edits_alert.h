#pragma once
// The question before unsaved edits of a photo would be lost: Save, Don't Save
// or Cancel, as a sheet on the window when there is one, else application-modal.

#include <QString>

#include <functional>

#include "model/model_window.h"

class QWidget;

namespace glimra {

void askToSaveEdits(QWidget* window, const QString& fileName, std::function<void(UnsavedEditsAnswer)> answer);

}  // namespace glimra
