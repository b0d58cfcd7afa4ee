#pragma once
// The context menu of a running slideshow, on the photo and on the thumbnails:
// Pause or Resume, Previous and Next Photo, the time per photo and the
// transition (stored settings), Loop and Shuffle, and Exit Slideshow.

class QMenu;
class QWidget;

namespace glimra {

class ViewerModel;

// None while no slideshow runs.
QMenu* makeSlideshowMenu(ViewerModel& model, QWidget* parent);

}  // namespace glimra
