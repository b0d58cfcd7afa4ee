// The pixel size shown in the status row: read off the main thread for the
// current file and content version, and kept with that identity so that a late
// answer for another file is never shown.

#include "ui/viewer/viewer_view.h"

#include "model/viewer_model.h"
#include "platform/background_work.h"
#include "platform/worker_pools.h"
#include "ui/viewer/bottom_bar.h"

namespace glimra {

void ViewerView::loadPixelDimensions() {
    if (m_dimensionsCancelled) *m_dimensionsCancelled = true;
    m_dimensionsCancelled.reset();
    const std::optional<QString> url = m_model->currentURL();
    if (!url || !m_services.pixelDimensions) return;
    auto cancelled = std::make_shared<bool>(false);
    m_dimensionsCancelled = cancelled;
    runInBackground(
        metadataPool(), WorkPriority::userInitiated, this,
        [read = m_services.pixelDimensions, path = *url, version = m_model->contentVersion()] {
            return read(path, version);
        },
        // Kept with the file it was read for: the current file can change
        // before the view renders again and cancels this read.
        [this, cancelled, key = photoLoadKey()](std::optional<PixelDimensions> answer) {
            if (*cancelled) return;
            m_dimensions = std::make_pair(key, answer);
            m_bottomBar->setDimensions(m_dimensions);
        });
}

}  // namespace glimra
