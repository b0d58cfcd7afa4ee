// The model drives its photo document with no view at all: an open ends once the
// first photo is shown, the neighbours are decoded ahead at the bound the window
// reported, a step is served from them and ends its travel, a step away from a
// zoomed photo decodes nothing large, a file rewritten under its name is
// shown afresh under a new key with its pixel size read again, and a crop
// takes the size the document read.

#include <QMutex>
#include <QSignalSpy>

#include "media/transparency_probe.h"
#include "model/model_test_support.h"
#include "platform/file_paths.h"
#include "support/fake_photos.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

class ModelPhotoTest : public test::ModelTest {
protected:
    static constexpr int kBound = 1500;
    static constexpr int kFullSize = 4000;

    void SetUp() override {
        ModelTest::SetUp();
        // The cache sees the same stamps as the document.
        ImageCache::Roads roads = photos.roads();
        roads.stamp = [this](const QString& path) { return stampOf(path); };
        cache = std::make_unique<ImageCache>(std::move(roads));
        probe = std::make_unique<TransparencyProbe>(*cache);
        services.photos.images = cache.get();
        services.photos.transparency = probe.get();
        services.photos.orientedPixelSize = [this](const QString& path) { return photos.sizeOf(path); };
        services.photos.imageSourceOpens = [](const QString&) { return false; };
        services.photos.pixelDimensions = [this](const QString& path, int) -> std::optional<PixelDimensions> {
            QMutexLocker lock(&mutex);
            ++sizeReads;
            const std::optional<QSizeF> size = photos.sizeOf(path);
            if (!size) return std::nullopt;
            return PixelDimensions{int(size->width()), int(size->height())};
        };
        services.photos.stamp = [this](const QString& path) { return stampOf(path); };
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) {
            const QString file = standardizedPath(dir.write(QString::fromLatin1(name)));
            photos.add(file, {});
            files.append(file);
        }
        model = makeModel();
        model->setPhotoBound(kBound);
    }

    void TearDown() override {
        model.reset();
        EXPECT_TRUE(test::waitForBackgroundWork());
        QCoreApplication::processEvents();
        probe.reset();
        cache.reset();
        ModelTest::TearDown();
    }

    bool shows(const QString& url) {
        return settle([&] { return model->photo()->shownURL() == url && !model->photo()->loading(); });
    }
    bool aheadAt(const QString& url, int bound) const { return cache->holds(url, bound); }
    QString stampOf(const QString& path) {
        QMutexLocker lock(&mutex);
        return stamps.value(path, QStringLiteral("1.0-10"));
    }

    test::FakePhotos photos;
    std::unique_ptr<ImageCache> cache;
    std::unique_ptr<TransparencyProbe> probe;
    test::TempDir dir;
    QStringList files;
    std::unique_ptr<ViewerModel> model;
    QMutex mutex;
    QHash<QString, QString> stamps;
    int sizeReads = 0;
};

// An open waits for its first photo; the document's load ends the wait, with
// no one drawing it, and the photo's neighbours are decoded ahead.
TEST_F(ModelPhotoTest, AnOpenEndsOnceItsFirstPhotoIsShown) {
    test::FakeModelWindow window;
    model->setWindow(&window);
    QSignalSpy ended(model->photo(), &PhotoDocument::loadEnded);
    model->open({files[1]});
    ASSERT_TRUE(settle([&] { return model->files().size() == files.size() && !model->scanInFlight(); }));
    ASSERT_TRUE(shows(files[1]));
    ASSERT_TRUE(settle([&] { return !model->awaitingFirstImage(); }));
    EXPECT_EQ(model->loading().phase, LoadingState::Phase::done);
    EXPECT_GE(ended.count(), 1);
    EXPECT_EQ(model->photo()->image()->bitmap.size(), QSize(kBound, kBound * 3 / 4));
    ASSERT_TRUE(settle([&] { return aheadAt(files[2], kBound) && aheadAt(files[0], kBound); }));
    EXPECT_FALSE(aheadAt(files[3], kBound));
    model->setWindow(nullptr);
}

// A step that travels shows the neighbour decoded ahead (no second decode), and
// the travel lasts until that photo is shown.
TEST_F(ModelPhotoTest, AStepShowsTheNeighbourDecodedAheadAndEndsItsTravel) {
    Access::setListQuietly(*model, files, 0);
    ASSERT_TRUE(shows(files[0]));
    ASSERT_TRUE(settle([&] { return aheadAt(files[1], kBound); }));
    clock.advance(1.0);
    QSignalSpy shown(model->photo(), &PhotoDocument::photoShown);
    int travelWhenShown = 0;
    QObject::connect(model->photo(), &PhotoDocument::photoShown, model.get(),
                     [&] { travelWhenShown = model->travel(); });

    model->step(+1);
    EXPECT_EQ(model->travel(), 1);
    ASSERT_TRUE(shows(files[1]));
    EXPECT_EQ(travelWhenShown, 1);
    EXPECT_EQ(model->travel(), 0);
    EXPECT_EQ(photos.decodes(files[1], kBound), 1);
    EXPECT_EQ(shown.count(), 1);
    // Its own neighbours follow it.
    ASSERT_TRUE(settle([&] { return aheadAt(files[2], kBound); }));
}

// Zoomed in, the shown photo is decoded at its own size; a step away fits the
// next photo, which comes from the fitted decode ahead, and nothing of it is
// decoded large.
TEST_F(ModelPhotoTest, AStepAwayFromAZoomedPhotoDecodesTheNextOneFitted) {
    Access::setListQuietly(*model, files, 0);
    ASSERT_TRUE(shows(files[0]));
    model->setZoom(3);  // as the canvas reports a zoom
    ASSERT_TRUE(settle([&] { return model->photo()->image()->bitmap.width() == kFullSize; }));
    ASSERT_TRUE(settle([&] { return aheadAt(files[1], kBound); }));

    model->step(+1);
    ASSERT_TRUE(shows(files[1]));
    drain();
    EXPECT_EQ(model->photo()->image()->bitmap.width(), kBound);
    EXPECT_EQ(photos.decodes(files[1], kFullSize), 0);
    EXPECT_EQ(photos.decodes(files[1], kBound), 1);
}

// A file rewritten under the same name and version: the stamp read on the
// return to the program differs, so the photo is loaded afresh under its new key
// and its pixel size read again; an unchanged stamp changes nothing.
TEST_F(ModelPhotoTest, AFileRewrittenUnderItsNameIsShownAfreshUnderANewKey) {
    Access::setListQuietly(*model, files, 0);
    ASSERT_TRUE(shows(files[0]));
    ASSERT_TRUE(settle([&] { return model->photo()->dimensions().has_value(); }));
    const PhotoLoadKey first = model->photoLoadKey();
    EXPECT_EQ(first.stamp, "1.0-10");
    EXPECT_EQ(model->photo()->dimensions()->first, first);
    QSignalSpy shown(model->photo(), &PhotoDocument::photoShown);

    Access::applicationActivityChanged(*model, true);
    drain();
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(model->photoLoadKey(), first);

    {
        QMutexLocker lock(&mutex);
        stamps.insert(files[0], QStringLiteral("2.0-12"));
    }
    photos.add(files[0], {QSize(800, 600), Qt::red});
    const int readsBefore = [&] {
        QMutexLocker lock(&mutex);
        return sizeReads;
    }();
    Access::applicationActivityChanged(*model, true);
    ASSERT_TRUE(settle([&] { return shown.count() == 1; }));
    ASSERT_TRUE(settle([&] { return model->photo()->dimensions()->first.stamp == "2.0-12"; }));
    EXPECT_EQ(model->photoLoadKey().stamp, "2.0-12");
    EXPECT_EQ(model->photoLoadKey().version, first.version);
    EXPECT_EQ(model->photo()->dimensions()->second, (PixelDimensions{800, 600}));
    EXPECT_EQ(model->photo()->image()->size, QSizeF(800, 600));
    QMutexLocker lock(&mutex);
    EXPECT_EQ(sizeReads, readsBefore + 1);
}

// The document has read the shown photo's size: a crop enters at once on it,
// turned as shown, and the file is not read again.
TEST_F(ModelPhotoTest, ACropEntersAtOnceOnTheSizeTheDocumentRead) {
    std::atomic<int> editReads = 0;
    services.editPixelSize = [&editReads](const QString&) -> std::optional<QSizeF> {
        editReads += 1;
        return QSizeF(10, 10);
    };
    model = makeModel();
    model->setPhotoBound(kBound);
    test::FakeModelWindow window;
    model->setWindow(&window);
    Access::setListQuietly(*model, files, 0);
    Access::setCurrentMedia(*model, MediaKind::photo);
    ASSERT_TRUE(shows(files[0]));
    ASSERT_TRUE(settle([&] { return model->photo()->dimensions() && model->photo()->dimensions()->first.url == files[0]; }));

    Access::setRotation(*model, 1);
    model->beginCrop();
    ASSERT_NE(model->cropSession(), nullptr);
    EXPECT_EQ(model->cropSession()->shownSize(), QSizeF(3000, 4000));
    drain();
    EXPECT_EQ(editReads.load(), 0);
    model->setWindow(nullptr);
}

}  // namespace
}  // namespace glimra
