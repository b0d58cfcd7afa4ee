#pragma once
// Fixtures of the viewer window tests: photos that exist only as sizes and
// colours (decoded by fake roads into a cache of the test's own), a model with
// the model tests' services, and a viewer view over both, sized like a window.

#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QSet>

#include <memory>

#include "media/image_cache.h"
#include "media/thumbnail_loader.h"
#include "media/transparency_probe.h"
#include "model/model_test_support.h"
#include "support/fake_thumbnail_decodes.h"
#include "platform/appearance.h"
#include "platform/preferences.h"
#include "ui/viewer/photo_canvas.h"
#include "ui/viewer/viewer_view.h"
#include "support/background_work_settle.h"

namespace glimra::test {

// Decodes made up from a table: each photo has a full size and a colour, and
// decodes bounded and upright like the real decoder (its layout size is the
// full size above the thumbnail bound). Thread-safe.
class FakePhotos {
public:
    struct Photo {
        QSize size{4000, 3000};
        QColor colour = Qt::blue;
        bool transparent = false;
    };

    void add(const QString& path, Photo photo) {
        QMutexLocker lock(&m_mutex);
        m_photos.insert(path, photo);
    }
    void setFails(const QString& path) {
        QMutexLocker lock(&m_mutex);
        m_failing.insert(path);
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
    std::optional<QSizeF> sizeOf(const QString& path) const {
        QMutexLocker lock(&m_mutex);
        if (!m_photos.contains(path)) return std::nullopt;
        return QSizeF(m_photos.value(path).size);
    }

    ImageCache::Roads roads() {
        ImageCache::Roads roads;
        roads.stamp = [](const QString&) { return QStringLiteral("1.0-100"); };
        roads.photo = [this](const QString& path, int bound, const CancelFlag&) { return decode(path, bound); };
        roads.videoThumbnail = roads.photo;
        roads.posterFrame = roads.photo;
        roads.svgPreview = roads.photo;
        return roads;
    }

private:
    DecodedImage decode(const QString& path, int bound) {
        Photo photo;
        bool fails = false;
        bool held = false;
        {
            QMutexLocker lock(&m_mutex);
            ++m_calls[ImageCache::key(path, bound)];
            photo = m_photos.value(path);
            fails = m_failing.contains(path);
            held = bound > 512 && m_held.contains(path);
        }
        if (held) m_gate.acquire();
        if (fails) return DecodedImage::failed(DecodeFailure::corrupt);
        const QSize pixels = photo.size.scaled(std::min(bound, std::max(photo.size.width(), photo.size.height())),
                                               std::min(bound, std::max(photo.size.width(), photo.size.height())),
                                               Qt::KeepAspectRatio);
        QImage bitmap(pixels, photo.transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        bitmap.fill(photo.colour);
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
    QSet<QString> m_failing;
    QSet<QString> m_held;
    QHash<QString, int> m_calls;
    QSemaphore m_gate;
};

class ViewerTest : public ModelTest {
protected:
    static constexpr int kBound = 1500;
    static constexpr int kWidth = 1100;
    static constexpr int kHeight = 760;

    void SetUp() override {
        ModelTest::SetUp();
        cache = std::make_unique<ImageCache>(photos.roads());
        probe = std::make_unique<TransparencyProbe>(*cache);
        thumbnails = std::make_unique<ThumbnailLoader>(stripThumbs.functions());
        model = makeModel();
    }

    void TearDown() override {
        view.reset();
        EXPECT_TRUE(test::waitForBackgroundWork());
        thumbnails.reset();
        QCoreApplication::processEvents();
        model.reset();
        ModelTest::TearDown();
    }

    ViewerViewServices viewServices() {
        ViewerViewServices s;
        s.images = cache.get();
        s.transparency = probe.get();
        s.preferences = &preferences.preferences();
        s.windowBound = [](QWidget*) { return kBound; };
        s.orientedPixelSize = [this](const QString& path) { return photos.sizeOf(path); };
        s.imageSourceOpens = [this](const QString& path) { return opensAsImage.contains(path); };
        s.thumbnails = thumbnails.get();
        s.pixelDimensions = [this](const QString& path, int) -> std::optional<PixelDimensions> {
            const std::optional<QSizeF> size = photos.sizeOf(path);
            if (!size) return std::nullopt;
            return PixelDimensions{int(size->width()), int(size->height())};
        };
        return s;
    }

    // A view on screen the size of a default window, its canvas laid out.
    ViewerView& makeView(bool holdsBlank = false) {
        view = std::make_unique<ViewerView>(model.get(), holdsBlank, viewServices(), &appearance);
        view->resize(kWidth, kHeight);
        view->show();
        QCoreApplication::processEvents();
        return *view;
    }

    // Lists the files in the model with the given one current.
    void list(const QStringList& files, int index = 0) { ViewerModelTestAccess::setList(*model, files, index); }

    bool shows(const QString& url) {
        return settle([&] { return view->shownURL() == url && view->image().has_value(); });
    }

    QSizeF canvas() const { return QSizeF(view->canvas()->size()); }

    FakePhotos photos;
    QSet<QString> opensAsImage;
    std::unique_ptr<ImageCache> cache;
    std::unique_ptr<TransparencyProbe> probe;
    FakeThumbnailDecodes stripThumbs;
    std::unique_ptr<ThumbnailLoader> thumbnails;
    // Zooms land at once unless a test turns motion back on.
    Appearance appearance{AppearanceTraits{false, false, false, true}};
    std::unique_ptr<ViewerModel> model;
    std::unique_ptr<ViewerView> view;
};

}  // namespace glimra::test
