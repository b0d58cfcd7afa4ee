#pragma once
// Roads for the decoded-image cache that make no pictures from files: each road
// gives a solid image of the asked bound and counts its calls; stamps are set by
// the test; a road can be made to fail or to hang until the test lets it go.

#include "media/image_cache.h"

#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QSet>

#include <memory>

namespace glimra::test {

class FakeImageRoads {
public:
    // Which road made an image, by the image's colour.
    static constexpr QRgb kPhoto = 0xff0000ff;
    static constexpr QRgb kVideoThumbnail = 0xff00ff00;
    static constexpr QRgb kPosterFrame = 0xffff0000;
    static constexpr QRgb kSvg = 0xffffff00;
    static constexpr int kLargestFilled = 2048;

    void setStamp(const QString& path, const QString& stamp) {
        QMutexLocker lock(&m_mutex);
        m_stamps.insert(path, stamp);
    }
    void setFails(const QString& path, bool fails) {
        QMutexLocker lock(&m_mutex);
        if (fails) m_failing.insert(path);
        else m_failing.remove(path);
    }
    // Decodes of the path wait until release() lets them go.
    void setHangs(const QString& path) {
        QMutexLocker lock(&m_mutex);
        m_hanging.insert(path);
    }
    void release(const QString& path, int decodes = 1) {
        m_gate.release(decodes);
        QMutexLocker lock(&m_mutex);
        m_hanging.remove(path);
    }
    int calls(const QString& road, const QString& path, int bound) const {
        QMutexLocker lock(&m_mutex);
        return m_calls.value(road + QLatin1Char(':') + ImageCache::key(path, bound));
    }
    int photoCalls(const QString& path, int bound) const { return calls(QStringLiteral("photo"), path, bound); }
    int waitingDecodes() const { return m_waiting.loadAcquire(); }

    ImageCache::Roads roads() {
        ImageCache::Roads roads;
        roads.stamp = [this](const QString& path) {
            QMutexLocker lock(&m_mutex);
            return m_stamps.value(path, QStringLiteral("1.0-100"));
        };
        roads.photo = [this](const QString& path, int bound, const CancelFlag& cancel) {
            DecodedImage image = make(QStringLiteral("photo"), path, bound, kPhoto, cancel);
            image.cost = qint64(image.bitmap.width()) * image.bitmap.height() * 4;
            return image;
        };
        roads.videoThumbnail = [this](const QString& path, int bound, const CancelFlag& cancel) {
            if (path.contains(QStringLiteral("nothumb"))) {
                count(QStringLiteral("videoThumbnail"), path, bound);
                return DecodedImage::failed(DecodeFailure::corrupt);
            }
            return make(QStringLiteral("videoThumbnail"), path, bound, kVideoThumbnail, cancel);
        };
        roads.posterFrame = [this](const QString& path, int bound, const CancelFlag& cancel) {
            return make(QStringLiteral("posterFrame"), path, bound, kPosterFrame, cancel);
        };
        roads.svgPreview = [this](const QString& path, int bound, const CancelFlag& cancel) {
            return make(QStringLiteral("svg"), path, bound, kSvg, cancel);
        };
        return roads;
    }

private:
    void count(const QString& road, const QString& path, int bound) {
        QMutexLocker lock(&m_mutex);
        ++m_calls[road + QLatin1Char(':') + ImageCache::key(path, bound)];
    }
    // A hanging decode that is let go after its flag was raised reports itself
    // cancelled, as a real road stops at its next check.
    DecodedImage make(const QString& road, const QString& path, int bound, QRgb colour, const CancelFlag& cancel) {
        count(road, path, bound);
        bool hangs = false;
        bool fails = false;
        {
            QMutexLocker lock(&m_mutex);
            hangs = m_hanging.contains(path);
            fails = m_failing.contains(path);
        }
        if (hangs) {
            m_waiting.ref();
            m_gate.acquire();
            m_waiting.deref();
        }
        if (cancel.isCancelled()) return DecodedImage::failed(DecodeFailure::cancelled);
        if (fails) return DecodedImage::failed(DecodeFailure::corrupt);
        QImage image(bound, bound / 2, QImage::Format_ARGB32_Premultiplied);
        if (bound <= kLargestFilled) image.fill(colour);  // large ones only test costs
        return {image, QSizeF(image.size())};
    }

    mutable QMutex m_mutex;
    QHash<QString, QString> m_stamps;
    QSet<QString> m_failing;
    QSet<QString> m_hanging;
    QHash<QString, int> m_calls;
    QSemaphore m_gate;
    QAtomicInt m_waiting;
};

}  // namespace glimra::test
