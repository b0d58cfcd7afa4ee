#pragma once
// The window's info panel: built over the window's info store, handed the
// model's clean-copy commands, placed beside the photo by the viewer view, and
// opened and closed with Ctrl+I.

class QAction;
class QWidget;

namespace glimra {

class PhotoInfoPanel;
class ViewerModel;
class ViewerView;

// Builds the panel for the view's model and gives it to the view.
PhotoInfoPanel* installInfoPanel(ViewerView* view);

}  // namespace glimra
