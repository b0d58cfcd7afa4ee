// What the viewer window hands the model.

#include "model/viewer_model.h"

namespace glimra {

void ViewerModel::resetTravel() { setTravel(0); }

}  // namespace glimra
