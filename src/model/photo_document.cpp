#include "model/photo_document.h"

#include <algorithm>
#include <cmath>

#include "media/image_cache.h"
#include "media/media_extensions.h"
#include "media/svg_image.h"
#include "media/transparency_probe.h"
#include "platform/background_work.h"
#include "platform/worker_pools.h"

namespace glimra {

namespace {

const QString kPsdNote = QStringLiteral("Save it from Photoshop with Maximize Compatibility on to preview it here.");
constexpr qint64 kBytesPerPixel = 4;
// A frame that grows (a window dragged larger) decodes the neighbours again
// only once it held still this long.
constexpr int kRefitDelayMs = 250;

bool isVideoFile(const QString& path) { return isVideoExtension(lowercasedExtension(path)); }

// The long side of a size.
double longSide(QSizeF size) { return std::max(size.width(), size.height()); }

}  // namespace

// One run of load(): the file it serves, its cancel flag, and what it has
// received so far.
struct PhotoDocument::Load {
    QString url;
    CancelFlag cancel;
    int bound = 0;
    std::optional<DecodedImage> decoded;
    std::optional<TransparencyInfo> probe;
};

PhotoDocument::PhotoDocument(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_refit(new QTimer(this)) {
    m_refit->setSingleShot(true);
    m_refit->setInterval(kRefitDelayMs);
    connect(m_refit, &QTimer::timeout, this, [this] {
        if (!m_services.images || m_load || !m_shownURL || m_shownURL != m_key.url) return;
        prefetchNeighbours(*m_shownURL);
    });
}

PhotoDocument::~PhotoDocument() {
    if (m_load) m_load->cancel.cancel();
    m_redecode.cancel();
    m_factsRead.cancel();
    if (m_services.images) m_services.images->keepFor(this, {});
}

int PhotoDocument::fullResolutionBound(const std::optional<QSizeF>& size) {
    if (!size) return kUnknownSizeBound;
    return std::min(int(longSide(*size)), kLargestDecodeBound);
}

QSize PhotoDocument::drawingSize(QSizeF naturalSize, QSizeF devicePixels) {
    const double natural = longSide(naturalSize);
    if (!(natural > 0) || devicePixels.isEmpty()) return {};
    double scale = longSide(devicePixels) * kDrawingHeadroom / natural;
    const double pixels = naturalSize.width() * naturalSize.height() * scale * scale;
    if (pixels > double(kMaxDrawingPixels)) scale *= std::sqrt(double(kMaxDrawingPixels) / pixels);
    return QSize(std::max(1, int(std::floor(naturalSize.width() * scale))),
                 std::max(1, int(std::floor(naturalSize.height() * scale))));
}

void PhotoDocument::load(const std::optional<QString>& url, int version, double zoom) {
    const PhotoLoadKey key{url, version, QString()};
    if (m_asked && m_key.sameFile(key)) {
        zoomChanged(zoom);
        return;
    }
    m_asked = true;
    m_key = key;
    // The new photo is decoded for this zoom; the one it replaces is not
    // decoded again for it.
    m_zoom = zoom;
    start();
}

void PhotoDocument::start() {
    if (m_load) m_load->cancel.cancel();
    m_load.reset();
    m_factsRead.cancel();
    startRedecode();
    if (!m_services.images) return;

    if (!m_key.url) {
        m_services.images->keepFor(this, {});
        clearPicture();
        emit loadEnded(Outcome::cleared);
        return;
    }

    auto load = std::make_shared<Load>();
    load->url = *m_key.url;
    m_load = load;

    // The probe runs alongside the decode; the swap waits for both.
    m_services.transparency->info(load->url, this, [this, load](const TransparencyInfo& info) {
        if (load->cancel.isCancelled()) return;
        load->probe = info;
        if (load->decoded) finishLoad(load);
    });

    auto decoded = [this, load](const DecodedImage& image, int bound) {
        if (load->cancel.isCancelled()) return;
        load->bound = bound;
        if (image.isNull()) {
            failLoad(load, image.failure.value_or(DecodeFailure::corrupt));
            return;
        }
        load->decoded = image;
        if (load->probe) finishLoad(load);
    };
    if (m_zoom > 1) {
        // Zoomed in (an edit saved over the shown file): the file's own size.
        runInBackground(
            WorkPriority::userInitiated, this,
            [images = m_services.images, sizeOf = m_services.orientedPixelSize, url = load->url,
             cancel = load->cancel] {
                const int bound = fullResolutionBound(sizeOf(url));
                return std::pair(images->loadBlocking(url, bound, cancel), bound);
            },
            [decoded](const std::pair<DecodedImage, int>& loaded) { decoded(loaded.first, loaded.second); });
    } else {
        m_services.images->loadFitted(load->url, m_box, windowBound(), this, decoded, load->cancel);
    }
    // Its stamp and pixel size, behind the decode.
    readFacts(false);
}

void PhotoDocument::failLoad(const std::shared_ptr<Load>& load, DecodeFailure reason) {
    const QString url = load->url;
    const bool psd = lowercasedExtension(url) == QLatin1String("psd");
    auto fail = [this, load, url, reason](bool opens) {
        if (load->cancel.isCancelled()) return;
        load->cancel.cancel();  // the probe's answer is no longer wanted
        if (m_load == load) m_load.reset();
        clearPicture();
        m_failedURL = url;
        m_failure = reason;
        m_failureNote = opens ? std::optional<QString>(kPsdNote) : std::nullopt;
        emit failed(url, reason);
        emit loadEnded(Outcome::failed);
    };
    if (!psd) {
        fail(false);
        return;
    }
    // A Photoshop file that opens but has no usable composite gets the note.
    runInBackground(
        WorkPriority::userInitiated, this, [opens = m_services.imageSourceOpens, url] { return opens(url); }, fail);
}

void PhotoDocument::showFailure(const QString& url, DecodeFailure reason) {
    if (m_key.url != url) return;
    const bool loading = bool(m_load);
    if (m_load) m_load->cancel.cancel();
    m_load.reset();
    startRedecode();
    clearPicture();
    m_failedURL = url;
    m_failure = reason;
    m_failureNote.reset();
    emit failed(url, reason);
    if (loading) emit loadEnded(Outcome::failed);
}

void PhotoDocument::finishLoad(const std::shared_ptr<Load>& load) {
    if (load->cancel.isCancelled()) return;
    if (m_load == load) m_load.reset();
    const QString url = load->url;
    m_failedURL.reset();
    m_failure.reset();
    m_failureNote.reset();
    m_image = *load->decoded;
    m_shownURL = url;
    m_shownBound = load->bound;
    m_grown = false;
    m_transparency = *load->probe;
    m_transparencyURL = url;
    // Views read the travel of the step for the swap's animation before the
    // model resets it on loadEnded.
    emit imageChanged();
    emit photoShown(url);
    prefetchNeighbours(url);
    emit loadEnded(Outcome::shown);
}

// The stamp and the status row's pixel size, read beside the decode. A stamp
// read again that differs from the one the key holds means the file was
// rewritten: it is shown afresh under its new key.
void PhotoDocument::readFacts(bool checkingStamp) {
    m_factsRead.cancel();
    m_factsRead = CancelFlag();
    if (!m_key.url || !m_services.images) return;
    const CancelFlag cancel = m_factsRead;
    runInBackground(
        metadataPool(), WorkPriority::userInitiated, this,
        [stamp = m_services.stamp, dimensions = checkingStamp ? nullptr : m_services.pixelDimensions,
         path = *m_key.url, version = m_key.version, cancel] {
            std::pair<QString, std::optional<PixelDimensions>> facts;
            if (cancel.isCancelled()) return facts;
            if (stamp) facts.first = stamp(path);
            if (dimensions) facts.second = dimensions(path, version);
            return facts;
        },
        [this, cancel, checkingStamp](const std::pair<QString, std::optional<PixelDimensions>>& facts) {
            if (cancel.isCancelled()) return;
            if (checkingStamp) {
                if (facts.first == m_key.stamp) return;
                m_key.stamp = facts.first;
                start();
                return;
            }
            m_key.stamp = facts.first;
            m_dimensions = std::make_pair(m_key, m_services.pixelDimensions ? facts.second : std::nullopt);
            if (!m_key.stamp.isEmpty()) emit stampRead();
            if (m_services.pixelDimensions) emit dimensionsChanged();
        });
}

void PhotoDocument::refresh() {
    if (!m_key.url || !m_services.stamp || m_key.stamp.isEmpty()) return;
    // A read of the facts under way reads the stamp anyway.
    readFacts(true);
}

// The cache keeps the shown file and its neighbours for this window, all sizes;
// the neighbours are decoded ahead at their fitted size for the frame.
void PhotoDocument::prefetchNeighbours(const QString& current) {
    const QStringList neighbours = m_neighbours;
    m_prefetchedNeighbours = neighbours;
    m_refit->stop();
    const int bound = windowBound();
    // Each file's size is said once it is loaded: a fitted size is the file's own.
    m_services.images->keepFor(this, QStringList{current} + neighbours);
    if (m_shownBound > 0) m_services.images->keepSize(this, current, m_shownBound);
    m_aheadBounds.removeIf([&](const auto& entry) { return !neighbours.contains(entry.key()); });
    for (auto ahead = m_aheadBounds.cbegin(); ahead != m_aheadBounds.cend(); ++ahead)
        m_services.images->keepSize(this, ahead.key(), ahead.value());
    QStringList waiting;
    for (const QString& neighbour : neighbours) {
        // With two files the next one is also the previous one: decode it once.
        if (neighbour == current || waiting.contains(neighbour) || isVideoFile(neighbour)) continue;
        waiting.append(neighbour);
        // Its transparency facts too, so that a step shows it without waiting.
        m_services.transparency->info(neighbour, nullptr, {});
    }
    m_prefetchQueue = waiting;
    ++m_prefetchRound;
    prefetchNextNeighbour(bound, m_box);
}

// One neighbour decodes at a time, the next one first: each decode holds its
// scratch pictures (several times the picture kept) in a helper, and two at
// once doubled that beside the photo just shown. A decode of an earlier round still running
// goes on (the cache hands its picture to a step onto it).
void PhotoDocument::prefetchNextNeighbour(int bound, QSizeF box) {
    if (m_prefetchQueue.isEmpty()) return;
    const QString neighbour = m_prefetchQueue.takeFirst();
    const int round = m_prefetchRound;
    m_services.images->loadFitted(
        neighbour, box, bound, this, [this, neighbour, round, bound, box](const DecodedImage& image, int loaded) {
            if (round != m_prefetchRound) return;
            if (!image.isNull() && m_prefetchedNeighbours.contains(neighbour)) {
                m_aheadBounds.insert(neighbour, loaded);
                m_services.images->keepSize(this, neighbour, loaded);
            }
            prefetchNextNeighbour(bound, box);
        });
}

bool PhotoDocument::decodedAhead(const QString& url) const {
    const auto bound = m_aheadBounds.constFind(url);
    return bound != m_aheadBounds.cend() && m_services.images && m_services.images->holds(url, *bound);
}

void PhotoDocument::setNeighbours(const QStringList& neighbours) {
    m_neighbours = neighbours;
    if (!m_services.images || m_load || !m_shownURL || m_shownURL != m_key.url) return;
    if (m_neighbours == m_prefetchedNeighbours) return;
    prefetchNeighbours(*m_shownURL);
}

void PhotoDocument::zoomChanged(double zoom) {
    if (zoom == m_zoom) return;
    m_zoom = zoom;
    if (!m_services.images) return;
    if (zoom > 1) upgradeToFullResolution();
    else returnToFittedResolution();
}

bool PhotoDocument::showsCurrentPhoto() const {
    return m_key.url && m_shownURL == m_key.url && !isVideoFile(*m_key.url);
}

CancelFlag PhotoDocument::startRedecode() {
    m_redecode.cancel();
    m_redecode = CancelFlag();
    m_drawing.reset();
    return m_redecode;
}

void PhotoDocument::upgradeToFullResolution() {
    if (!showsCurrentPhoto()) return;
    // A drawing is drawn again for the size it is shown at instead (shownAt).
    if (m_image && m_image->vector) return;
    const QString url = *m_key.url;
    const CancelFlag cancel = startRedecode();
    runInBackground(
        WorkPriority::userInitiated, this,
        [images = m_services.images, sizeOf = m_services.orientedPixelSize, url, cancel] {
            const int bound = fullResolutionBound(sizeOf(url));
            return std::pair(images->loadBlocking(url, bound, cancel), bound);
        },
        [this, url, cancel](const std::pair<DecodedImage, int>& decoded) {
            const auto& [image, bound] = decoded;
            if (cancel.isCancelled()) return;
            if (m_key.url != url || !(m_zoom > 1) || image.isNull()) return;
            // Another window going back to fit leaves this size alone.
            m_services.images->keepSize(this, url, bound);
            setImage(image);
        });
}

void PhotoDocument::returnToFittedResolution() {
    if (!showsCurrentPhoto()) return;
    const QString url = *m_key.url;
    const CancelFlag cancel = startRedecode();
    m_services.images->loadFitted(
        url, m_box, windowBound(), this,
        [this, url, cancel](const DecodedImage& image, int bound) {
            if (cancel.isCancelled()) return;
            if (m_key.url != url || m_zoom > 1 || image.isNull()) return;
            m_services.images->evictOtherSizes(this, url, bound);
            m_shownBound = bound;
            m_grown = false;
            setImage(image);
        },
        cancel);
}

// A photo decoded for a smaller frame than it is shown in now (the window grew,
// the panel closed, a quarter turn) is decoded at the window's bound, once.
void PhotoDocument::growToWindowBound(QSizeF devicePixels) {
    if (m_grown || m_zoom > 1 || m_load || !showsCurrentPhoto() || m_shownURL != m_key.url) return;
    const double held = longSide(m_image->bitmap.size());
    const int bound = windowBound();
    if (longSide(devicePixels) <= held + 1 || held + 1 >= std::min(double(bound), longSide(m_image->size))) return;
    m_grown = true;
    const QString url = *m_key.url;
    const CancelFlag cancel = startRedecode();
    m_services.images->load(
        url, bound, this,
        [this, url, bound, cancel](const DecodedImage& image) {
            if (cancel.isCancelled()) return;
            if (m_key.url != url || m_zoom > 1 || image.isNull()) return;
            m_services.images->keepSize(this, url, bound);
            m_shownBound = bound;
            setImage(image);
        },
        cancel);
}

void PhotoDocument::setFrame(QSizeF canvas, double devicePixelRatio) {
    const QSizeF box = canvas * devicePixelRatio;
    if (box == m_box) return;
    const bool grew = box.width() > m_box.width() || box.height() > m_box.height();
    m_box = box;
    // Neighbours decoded for a smaller frame would be shown enlarged.
    if (grew && !m_aheadBounds.isEmpty()) m_refit->start();
}

void PhotoDocument::shownAt(QSizeF devicePixels) {
    if (!m_image || !m_shownURL || m_shownURL != m_key.url) return;
    if (!m_image->vector) {
        growToWindowBound(devicePixels);
        return;
    }
    // Long sides only: the view may give the size a quarter turn rotated.
    const double held = longSide(m_image->bitmap.size());
    if (longSide(devicePixels) <= held + 1) return;
    const QSize size = drawingSize(m_image->size, devicePixels);
    // At the pixel cap, or a drawing large enough is under way.
    if (longSide(size) <= held) return;
    if (m_drawing && longSide(*m_drawing) >= longSide(size)) return;

    const CancelFlag cancel = startRedecode();
    m_drawing = size;
    const std::shared_ptr<const SvgDocument> vector = m_image->vector;
    const QString url = *m_shownURL;
    runInBackground(
        WorkPriority::userInitiated, this,
        [vector, natural = m_image->size, size, cancel] {
            if (cancel.isCancelled()) return QImage();
            return SVGImage::rasterize(*vector, natural, size.width(), size.height());
        },
        [this, vector, url, cancel](const QImage& bitmap) {
            if (cancel.isCancelled()) return;
            m_drawing.reset();
            if (bitmap.isNull() || !m_image || m_image->vector != vector || m_shownURL != url) return;
            DecodedImage drawn = *m_image;
            drawn.bitmap = bitmap;
            drawn.cost = qint64(bitmap.width()) * bitmap.height() * kBytesPerPixel;
            setImage(drawn);
        });
}

void PhotoDocument::setImage(std::optional<DecodedImage> image) {
    m_image = std::move(image);
    emit imageChanged();
}

void PhotoDocument::clearPicture() {
    const bool had = m_image.has_value();
    m_image.reset();
    m_shownURL.reset();
    m_shownBound = 0;
    m_transparency.reset();
    m_transparencyURL.reset();
    if (had) emit imageChanged();
}

}  // namespace glimra
