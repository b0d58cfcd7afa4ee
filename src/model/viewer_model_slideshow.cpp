// The slideshow.

#include "model/viewer_model.h"
#include "platform/announcer.h"

namespace glimra {

namespace {

const QString kPausedText = QStringLiteral("Paused");
const QString kPlayingText = QStringLiteral("Playing");

}  // namespace

void ViewerModel::stopSlideshow() {
    setSlideshowPaused(false);
    setSlideshow(false);
}

void ViewerModel::showSlideshowIndicator(const QString& symbol) {
    setSlideshowIndicator(symbol);
    announce(symbol.startsWith(QStringLiteral("pause")) ? kPausedText : kPlayingText);
    m_indicatorDismissal =
        m_clock.schedule(kSlideshowIndicatorSeconds, this, [this] { setSlideshowIndicator(std::nullopt); });
}

// The slide order, the transitions and the moving on are the slideshow's own;
// until they are built a step during a slideshow moves through the list in order.
void ViewerModel::advanceSlideshow() {}
void ViewerModel::pickTransition(int) {}
std::optional<int> ViewerModel::nextShuffleIndex(int) { return std::nullopt; }

}  // namespace glimra
