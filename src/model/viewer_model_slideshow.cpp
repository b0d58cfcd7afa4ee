// The slideshow.

#include "model/viewer_model.h"

namespace glimra {

void ViewerModel::stopSlideshow() {
    setSlideshowPaused(false);
    setSlideshow(false);
}

}  // namespace glimra
