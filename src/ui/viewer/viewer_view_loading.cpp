// Turning the current file into pixels on the canvas: a decode no larger than
// the window needs (the file's own size while zoomed in), the transparency
// probe alongside it, the swap into the view's state, then the cache trimmed to
// what this window keeps (the file and its two neighbours; other windows keep
// their own) and the neighbours decoded ahead so a step to either is served
// from the cache. One load per key runs at a time; a
// superseded load writes nothing.

#include "ui/viewer/viewer_view.h"

#include <algorithm>

#include "media/image_cache.h"
#include "media/media_extensions.h"
#include "media/transparency_probe.h"
#include "model/viewer_model.h"
#include "platform/background_work.h"
#include "ui/viewer/photo_canvas.h"

namespace glimra {

namespace {

const QString kPsdNote = QStringLiteral("Save it from Photoshop with Maximize Compatibility on to preview it here.");

bool isVideoFile(const QString& path) { return isVideoExtension(lowercasedExtension(path)); }

// The bound of a decode at the photo's own size: its long side, capped.
int fullResolutionBound(const std::optional<QSizeF>& size) {
    if (!size) return ViewerView::kUnknownSizeBound;
    return std::min(int(std::max(size->width(), size->height())), ViewerView::kLargestBound);
}

}  // namespace

// One run of loadPhoto: what it has received so far, and whether a newer key
// has replaced it.
struct ViewerView::PhotoLoad {
    QString url;
    bool cancelled = false;
    std::optional<DecodedImage> decoded;
    std::optional<TransparencyInfo> probe;
};

PhotoLoadKey ViewerView::photoLoadKey() const {
    return {m_model->currentURL(), m_model->contentVersion(), QString()};
}

int ViewerView::windowBound() const { return m_services.windowBound(window()); }

void ViewerView::loadPhoto() {
    if (m_load) m_load->cancelled = true;
    m_load.reset();

    const std::optional<QString> current = m_model->currentURL();
    if (!current) {
        m_services.images->keepFor(this, {});
        setImage(std::nullopt);
        m_shownURL.reset();
        m_transparency.reset();
        m_transparencyURL.reset();
        m_model->firstImageDidAppear();
        return;
    }

    auto load = std::make_shared<PhotoLoad>();
    load->url = *current;
    m_load = load;

    // The probe runs alongside the decode; the swap waits for both.
    m_services.transparency->info(load->url, this, [this, load](const TransparencyInfo& info) {
        if (load->cancelled) return;
        load->probe = info;
        if (load->decoded) finishLoad(load);
    });

    auto decoded = [this, load](const DecodedImage& image) {
        if (load->cancelled) return;
        if (image.isNull()) {
            failLoad(load);
            return;
        }
        load->decoded = image;
        if (load->probe) finishLoad(load);
    };
    if (m_model->zoom() > 1) {
        // Zoomed in (an edit saved over the shown file): the file's own size.
        runInBackground(
            WorkPriority::userInitiated, this,
            [images = m_services.images, sizeOf = m_services.orientedPixelSize, url = load->url] {
                return images->loadBlocking(url, fullResolutionBound(sizeOf(url)));
            },
            decoded);
    } else {
        m_services.images->load(load->url, windowBound(), this, decoded);
    }
}

void ViewerView::failLoad(const std::shared_ptr<PhotoLoad>& load) {
    const QString url = load->url;
    const bool psd = lowercasedExtension(url) == QLatin1String("psd");
    auto fail = [this, load, url](bool opens) {
        if (load->cancelled) return;
        load->cancelled = true;  // the probe's answer is no longer wanted
        if (m_load == load) m_load.reset();
        setImage(std::nullopt);
        m_shownURL.reset();
        m_transparency.reset();
        m_transparencyURL.reset();
        m_failedURL = url;
        m_failureNote = opens ? std::optional<QString>(kPsdNote) : std::nullopt;
        m_model->resetTravel();
        scheduleRender();
        m_model->firstImageDidAppear();
    };
    if (!psd) {
        fail(false);
        return;
    }
    // A Photoshop file that opens but has no usable composite gets the note.
    runInBackground(
        WorkPriority::userInitiated, this, [opens = m_services.imageSourceOpens, url] { return opens(url); }, fail);
}

void ViewerView::finishLoad(const std::shared_ptr<PhotoLoad>& load) {
    if (load->cancelled) return;
    if (m_load == load) m_load.reset();
    const QString url = load->url;
    m_failedURL.reset();
    m_failureNote.reset();
    showLoadedPhoto(*load->decoded, url, *load->probe);
    m_model->resetTravel();

    prefetchNeighbours(url);
    m_model->firstImageDidAppear();
}

// The cache keeps the shown file and its neighbours for this window, all sizes;
// the neighbours are decoded ahead at the window's bound.
void ViewerView::prefetchNeighbours(const QString& current) {
    const QStringList neighbours = m_model->neighbourURLs();
    m_prefetchedNeighbours = neighbours;
    m_services.images->keepFor(this, QStringList{current} + neighbours);
    const int bound = windowBound();
    QStringList started;
    for (const QString& neighbour : neighbours) {
        // With two files the next one is also the previous one: decode it once.
        if (neighbour == current || started.contains(neighbour) || isVideoFile(neighbour)) continue;
        started.append(neighbour);
        m_services.images->load(neighbour, bound);
        // Its transparency facts too, so that a step shows it without waiting.
        m_services.transparency->info(neighbour, nullptr, {});
    }
}

// A list that arrives while its photo is shown (the folder of a photo opened on
// its own, a rescan, a new sort) brings new neighbours: they are decoded ahead
// too, or the first step would wait for a decode.
void ViewerView::prefetchNewNeighbours() {
    if (m_load || !m_shownURL || m_shownURL != m_model->currentURL()) return;
    if (m_model->neighbourURLs() == m_prefetchedNeighbours) return;
    prefetchNeighbours(*m_shownURL);
}

double ViewerView::swapAnimationSeconds() const {
    if (m_model->slideshow()) {
        return m_model->slideshowKind() != SlideshowTransitionKind::none ? kSlideshowSwapSeconds : 0;
    }
    return m_model->travel() != 0 ? kTravelSwapSeconds : 0;
}

void ViewerView::showLoadedPhoto(const DecodedImage& decoded, const QString& url, const TransparencyInfo& info) {
    // The transition between the old and the new photo runs over this long.
    m_swapSeconds = swapAnimationSeconds();
    setImage(decoded);
    m_shownURL = url;
    m_transparency = info;
    m_transparencyURL = url;
    setOffsets({});
    presentZoom({m_model->zoom(), {}}, false);
    m_awaitingPaint = true;
    emit photoShown(url);
    scheduleRender();
}

void ViewerView::upgradeToFullResolution() {
    const std::optional<QString> current = m_model->currentURL();
    if (!current || m_shownURL != current || isVideoFile(*current)) return;
    const QString url = *current;
    const int generation = ++m_redecodeGeneration;
    runInBackground(
        WorkPriority::userInitiated, this,
        [images = m_services.images, sizeOf = m_services.orientedPixelSize, url] {
            return images->loadBlocking(url, fullResolutionBound(sizeOf(url)));
        },
        [this, url, generation](const DecodedImage& image) {
            if (generation != m_redecodeGeneration) return;
            if (m_model->currentURL() != url || !(m_model->zoom() > 1) || image.isNull()) return;
            setImage(image);
        });
}

void ViewerView::returnToFittedResolution() {
    const std::optional<QString> current = m_model->currentURL();
    if (!current || m_shownURL != current || isVideoFile(*current)) return;
    const QString url = *current;
    const int bound = windowBound();
    m_services.images->evictOtherSizes(url, bound);
    const int generation = ++m_redecodeGeneration;
    m_services.images->load(url, bound, this, [this, url, generation](const DecodedImage& image) {
        if (generation != m_redecodeGeneration) return;
        if (m_model->currentURL() != url || m_model->zoom() > 1 || image.isNull()) return;
        setImage(image);
    });
}

void ViewerView::setImage(std::optional<DecodedImage> image) {
    m_image = std::move(image);
    m_canvas->setBitmap(m_image ? m_image->bitmap : QImage());
}

void ViewerView::photoWasPainted() {
    if (!m_awaitingPaint || !m_shownURL) return;
    m_awaitingPaint = false;
    emit photoPainted(*m_shownURL);
}

}  // namespace glimra
