#pragma once
// The context menus as the viewer's views ask for them (the canvas for the
// current file, each filmstrip thumbnail for its own position): the photo menu,
// or during a slideshow the slideshow's menu, on the canvas and the thumbnails
// alike. The menus themselves come from the application shell, which registers
// its makers once; without one there is no menu.

#include <functional>
#include <optional>

class QMenu;
class QPoint;
class QWidget;

namespace glimra {

class ViewerModel;

// Makes the menu for the file at the index of the model's files (the current
// file without one); null for no menu (giving none during a crop is the maker's
// business). A running slideshow's own menu is made here, not by the maker.
using PhotoMenuMaker = std::function<QMenu*(ViewerModel& model, std::optional<int> index, QWidget* parent)>;

void setPhotoMenuMaker(PhotoMenuMaker maker);
// The slideshow's menu while one runs, else the photo menu.
QMenu* makePhotoMenu(ViewerModel& model, std::optional<int> index, QWidget* parent);

// Runs the menu at a global position, with the model told that a context menu
// of its window is open meanwhile, and deletes it afterwards.
void execPhotoMenu(ViewerModel& model, QMenu* menu, const QPoint& globalPosition);

}  // namespace glimra
