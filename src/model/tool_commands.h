#pragma once
// The commands of the window's tools that are carried out outside the model, or
// that other parts of the program have not given the model yet. An empty one
// leaves its toolbar button disabled and its keyboard stop without effect.

#include <functional>

namespace glimra {

class ViewerModel;

struct ToolCommands {
    using Command = std::function<void(ViewerModel&)>;
    Command copyPhoto;
    Command share;
    // Reveals the current file in the file manager.
    Command showInFinder;
    Command moveCurrentToBin;
    // The shown file's folder cannot be written to (the Bin command is then
    // refused); without it no folder counts as read-only.
    std::function<bool(const ViewerModel&)> currentFolderIsReadOnly;
};

}  // namespace glimra
