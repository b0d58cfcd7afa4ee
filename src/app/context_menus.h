#pragma once
// The context menu of a photo, for the canvas (the current file) and for each
// filmstrip thumbnail (the file at its position). Outside a slideshow, a crop
// and with a current file, it offers Copy, Copy Path, the photo tools, Rename,
// Duplicate, Share, Show in Folder, Start Slideshow, the EXIF panel and Move to
// the Bin, with the keys of the shortcut table.
//
// An item other than Share acts on the clicked file: the file becomes current
// first (a pending rename is settled, unsaved edits are asked about) and the
// command runs only once it is; a refused selection drops the command, so a
// Move to Bin can never hit another file than the one clicked.

#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace glimra {

class ViewerModel;

// Whether the photo tools can work on the file: the current one by the
// model's own test, another by its extension (not a video, GIF or WebP).
bool targetCanBeEdited(const ViewerModel& model, const std::optional<QString>& target);

// Runs the command on the file once it is current; see above.
void performOnItem(ViewerModel& model, const QString& target, std::function<void(ViewerModel&)> command);

// None in a crop or without a current file; the slideshow's own menu is given
// through ui/viewer/photo_menu.h.
QMenu* makeContextPhotoMenu(ViewerModel& model, std::optional<int> index, QWidget* parent);

}  // namespace glimra
