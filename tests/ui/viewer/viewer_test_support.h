#pragma once
// Fixtures of the viewer window tests: photos that exist only as sizes and
// colours (decoded by fake roads into a cache of the test's own), a model with
// the model tests' services whose photo document reads them, and a viewer view
// over both, sized like a window.

#include <QSet>

#include <memory>

#include "media/image_cache.h"
#include "media/thumbnail_loader.h"
#include "media/transparency_probe.h"
#include "model/model_test_support.h"
#include "support/fake_photos.h"
#include "support/fake_thumbnail_decodes.h"
#include "platform/appearance.h"
#include "platform/preferences.h"
#include "ui/viewer/photo_canvas.h"
#include "ui/viewer/viewer_view.h"
#include "support/background_work_settle.h"

namespace glimra::test {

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
        services.photos = photoServices();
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

    // The fake photos through the test's cache; sizes read from them.
    PhotoDocument::Services photoServices() {
        PhotoDocument::Services s;
        s.images = cache.get();
        s.transparency = probe.get();
        s.orientedPixelSize = [this](const QString& path) { return photos.sizeOf(path); };
        s.imageSourceOpens = [this](const QString& path) { return opensAsImage.contains(path); };
        s.pixelDimensions = [this](const QString& path, int) -> std::optional<PixelDimensions> {
            const std::optional<QSizeF> size = photos.sizeOf(path);
            if (!size) return std::nullopt;
            return PixelDimensions{int(size->width()), int(size->height())};
        };
        return s;
    }

    ViewerViewServices viewServices() {
        ViewerViewServices s;
        s.preferences = &preferences.preferences();
        s.windowBound = [](QWidget*) { return kBound; };
        s.thumbnails = thumbnails.get();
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
