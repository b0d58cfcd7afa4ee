#pragma once
// Photos that exist only as sizes and colours, decoded by fake roads of an image
// cache: for the tests of the photo document and the viewer window.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSemaphore>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <optional>

#include "media/image_cache.h"
#include "media/svg_image.h"
#include "platform/svg_document.h"

namespace glimra::test {

// Decodes made up from a table: each photo has a full size and a colour, and
// decodes bounded and upright like the real decoder (its layout size is the
// full size above the thumbnail bound). Thread-safe.
class FakePhotos {
public:
    static constexpr std::chrono::milliseconds kPatientDrawingLimit{60000};

    struct Photo {
        QSize size{4000, 3000};
        QColor colour = Qt::blue;
        bool transparent = false;
        // Every other column darker: any resampling of the picture shows.
        bool striped = false;
    };

    void add(const QString& path, Photo photo) {
        QMutexLocker lock(&m_mutex);
        m_photos.insert(path, photo);
    }
    void setFails(const QString& path, DecodeFailure reason = DecodeFailure::corrupt) {
        QMutexLocker lock(&m_mutex);
        m_failing.insert(path, reason);
    }
    // Display decodes of the path wait until release().
    void hold(const QString& path) {
        QMutexLocker lock(&m_mutex);
        m_held.insert(path);
    }
    void release(const QString& path) {
        {
            QMutexLocker lock(&m_mutex);
            m_held.remove(path);
        }
        m_gate.release(1);
    }
    int decodes(const QString& path, int bound) const {
        QMutexLocker lock(&m_mutex);
        return m_calls.value(ImageCache::key(path, bound));
    }
    // Decodes of the path that found their cancel flag raised when let go.
    int cancelledDecodes(const QString& path) const {
        QMutexLocker lock(&m_mutex);
        return m_cancelled.value(path);
    }
    std::optional<QSizeF> sizeOf(const QString& path) const {
        QMutexLocker lock(&m_mutex);
        if (!m_photos.contains(path)) return std::nullopt;
        return QSizeF(m_photos.value(path).size);
    }

    ImageCache::Roads roads() {
        ImageCache::Roads roads;
        roads.stamp = [](const QString&) { return QStringLiteral("1.0-100"); };
        roads.photo = [this](const QString& path, int bound, const CancelFlag& cancel) {
            return decode(path, bound, cancel);
        };
        roads.videoThumbnail = roads.photo;
        roads.posterFrame = roads.photo;
        roads.svgPreview = roads.photo;
        return roads;
    }
    // The same roads, but SVG files are drawn by the program's own renderer. A
    // cache over them takes kPatientDrawingLimit: on a busy machine a drawing
    // can take longer than the program's limit.
    ImageCache::Roads roadsDrawingSvg() {
        ImageCache::Roads drawing = roads();
        drawing.readySvg = [] { SvgDocument::loadLibrary(); };
        drawing.svgPreview = [](const QString& path, int bound, const CancelFlag& cancel) {
            auto preview = SVGImage::preview(path, bound, cancel);
            return preview ? std::move(preview).value() : DecodedImage::failed(preview.failure());
        };
        return drawing;
    }

private:
    DecodedImage decode(const QString& path, int bound, const CancelFlag& cancel) {
        Photo photo;
        std::optional<DecodeFailure> fails;
        bool held = false;
        {
            QMutexLocker lock(&m_mutex);
            ++m_calls[ImageCache::key(path, bound)];
            photo = m_photos.value(path);
            if (m_failing.contains(path)) fails = m_failing.value(path);
            held = bound > 512 && m_held.contains(path);
        }
        if (held) m_gate.acquire();
        if (cancel.isCancelled()) {
            QMutexLocker lock(&m_mutex);
            ++m_cancelled[path];
            return DecodedImage::failed(DecodeFailure::cancelled);
        }
        if (fails) return DecodedImage::failed(*fails);
        const QSize pixels = photo.size.scaled(std::min(bound, std::max(photo.size.width(), photo.size.height())),
                                               std::min(bound, std::max(photo.size.width(), photo.size.height())),
                                               Qt::KeepAspectRatio);
        QImage bitmap(pixels, photo.transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        bitmap.fill(photo.colour);
        if (photo.striped) {
            const QRgb dark = photo.colour.darker().rgba();
            for (int y = 0; y < bitmap.height(); ++y)
                for (int x = 1; x < bitmap.width(); x += 2) bitmap.setPixel(x, y, dark);
        }
        if (photo.transparent) {
            // The right half is clear.
            for (int y = 0; y < bitmap.height(); ++y)
                for (int x = bitmap.width() / 2; x < bitmap.width(); ++x) bitmap.setPixel(x, y, 0);
        }
        DecodedImage image;
        image.bitmap = bitmap;
        image.size = bound > 512 ? QSizeF(photo.size) : QSizeF(pixels);
        image.fullSize = photo.size;
        image.cost = qint64(pixels.width()) * pixels.height() * 4;
        return image;
    }

    mutable QMutex m_mutex;
    QHash<QString, Photo> m_photos;
    QHash<QString, DecodeFailure> m_failing;
    QSet<QString> m_held;
    QHash<QString, int> m_calls;
    QHash<QString, int> m_cancelled;
    QSemaphore m_gate;
};

}  // namespace glimra::test
