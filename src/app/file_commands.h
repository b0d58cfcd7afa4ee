#pragma once
// The file commands as a user reaches them in a viewer window: their keys
// (Delete moves to the Bin, Ctrl+D duplicates, Ctrl+C copies, Ctrl+Z and
// Ctrl+Shift+Z undo and redo...), the photo's context menu, the share menu and
// the question before a rename changes the extension. Each acts on the model of
// its own window.

#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace glimra {

class ViewerModel;

// Adds the commands' keys to the window; they act on model().
void addFileCommandKeys(QWidget* window, std::function<ViewerModel*()> model);

// Undo as the Edit menu does it: a rename on top of the window's undo stack
// first, else the newest move to the Bin.
void undoFileCommand(ViewerModel& model);
void redoFileCommand(ViewerModel& model);

// The photo's context menu for the file at the index (the current file
// without one); none in a crop, without a current file or in a slideshow.
QMenu* makeFileCommandsPhotoMenu(ViewerModel& model, std::optional<int> index, QWidget* parent);

// "Email…" and the applications that open the file's type.
QMenu* makeShareMenu(const QString& path, QWidget* parent);
void showShareMenu(QWidget* window, const QString& path);

// "Change the extension to .png?", Keep .jpg or Use .png, application-modal.
void askToChangeExtension(QWidget* window, const QString& oldExtension, const QString& newExtension,
                          std::function<void(bool useNew)> answer);

}  // namespace glimra
