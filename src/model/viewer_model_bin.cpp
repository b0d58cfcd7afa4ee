// The Bin commands: moving the shown file to the Bin and putting it back.

#include "model/viewer_model.h"

namespace glimra {

// Nothing has been moved to the Bin by this window yet: the move to the Bin
// keeps the history that this puts back.
void ViewerModel::undoMoveToBin() {}

}  // namespace glimra
