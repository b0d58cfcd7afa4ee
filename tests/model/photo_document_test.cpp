// The photo document of a viewer window, on its own: what a load reports (the
// pixels, or the reason there are none), superseded decodes given up, drawings
// drawn again for the size they are shown at, and the stamp and pixel size read
// beside the decode.

#include <QFile>
#include <QSignalSpy>

#include "media/photo_fixtures.h"
#include "media/transparency_probe.h"
#include "model/model_test_support.h"
#include "model/photo_document.h"
#include "support/fake_photos.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

using test::TempDir;

class PhotoDocumentTest : public test::ModelTest {
protected:
    static constexpr int kBound = 1500;

    void TearDown() override {
        document.reset();
        EXPECT_TRUE(test::waitForBackgroundWork());
        QCoreApplication::processEvents();
        probe.reset();
        cache.reset();
        test::ModelTest::TearDown();
    }

    void makeDocument(ImageCache::Roads roads, PhotoDocument::Services s = {}) {
        cache = std::make_unique<ImageCache>(std::move(roads), test::FakePhotos::kPatientDrawingLimit);
        probe = std::make_unique<TransparencyProbe>(*cache);
        s.images = cache.get();
        s.transparency = probe.get();
        s.orientedPixelSize = [this](const QString& path) { return photos.sizeOf(path); };
        if (!s.imageSourceOpens) s.imageSourceOpens = [](const QString&) { return false; };
        document = std::make_unique<PhotoDocument>(std::move(s));
        document->setWindowBound(kBound);
    }

    // Asks the document for the file at index, the files beside it its neighbours.
    void show(const QStringList& files, int index, int version = 0) {
        document->load(files.value(index), version);
        QStringList neighbours;
        if (files.size() > 1) {
            neighbours.append(files.at((index + 1) % files.size()));
            neighbours.append(files.at((index + files.size() - 1) % files.size()));
        }
        document->setNeighbours(neighbours);
    }

    bool shows(const QString& url) {
        return settle([&] { return document->shownURL() == url && document->image().has_value(); });
    }

    test::FakePhotos photos;
    std::unique_ptr<ImageCache> cache;
    std::unique_ptr<TransparencyProbe> probe;
    std::unique_ptr<PhotoDocument> document;
};

// Real files through the program's own decoders: the reason of each failure
// reaches whoever shows the document, and a good photo clears it again.
TEST_F(PhotoDocumentTest, AFailedLoadSaysWhyTheFileGaveNothing) {
    TempDir dir;
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (int y = 0; y < picture.height(); y += 8)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, 40));
    const QString good = dir.file(QStringLiteral("good.jpg"));
    ASSERT_TRUE(picture.save(good, "JPEG", 90));
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray jpeg = whole.readAll();

    const struct Case {
        const char* name;
        QString file;
        DecodeFailure reason;
    } cases[] = {
        // (A JPEG cut off inside its picture data shows what arrived, grey below.)
        {"a JPEG cut off before its picture data",
         dir.write(QStringLiteral("cut.jpg"), jpeg.left(jpeg.indexOf(QByteArray("\xFF\xDA", 2)))),
         DecodeFailure::corrupt},
        {"a header declaring 100,000 x 100,000",
         dir.write(QStringLiteral("huge.png"), test::pngDeclaring(100'000, 100'000)), DecodeFailure::tooLarge},
        {"text named as a photo", dir.write(QStringLiteral("notes.jpg"), "just some words"),
         DecodeFailure::unsupported},
        {"a file gone from disk", dir.file(QStringLiteral("gone.jpg")), DecodeFailure::vanished},
    };
    makeDocument(ImageCache::Roads::standard());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show({good, c.file}, 0);
        ASSERT_TRUE(shows(good));
        QSignalSpy failed(document.get(), &PhotoDocument::failed);

        show({good, c.file}, 1);
        ASSERT_TRUE(settle([&] { return failed.count() == 1; }));
        EXPECT_EQ(failed.first().at(0).toString(), c.file);
        EXPECT_STREQ(decodeFailureName(failed.first().at(1).value<DecodeFailure>()), decodeFailureName(c.reason));
        EXPECT_EQ(document->failedURL(), c.file);
        ASSERT_TRUE(document->failure());
        EXPECT_STREQ(decodeFailureName(*document->failure()), decodeFailureName(c.reason));
        EXPECT_FALSE(document->image());
        EXPECT_FALSE(document->shownURL());

        show({good, c.file}, 0);
        ASSERT_TRUE(shows(good));
        EXPECT_FALSE(document->failedURL());
        EXPECT_FALSE(document->failure());
    }
}

// A step past a photo still decoding gives its decode up: the decoder finds the
// flag raised, and only the newer photo is shown.
TEST_F(PhotoDocumentTest, ASupersededDecodeIsCancelled) {
    // Four files: the photo stepped to has other neighbours than the one left.
    const QStringList files = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"};
    for (const QString& file : files) photos.add(file, {});
    makeDocument(photos.roads());
    photos.hold("/p/a.jpg");
    show(files, 0);
    ASSERT_TRUE(settle([&] { return photos.decodes("/p/a.jpg", kBound) == 1; }));
    QSignalSpy shown(document.get(), &PhotoDocument::photoShown);

    show(files, 2);
    ASSERT_TRUE(shows("/p/c.jpg"));
    photos.release("/p/a.jpg");
    ASSERT_TRUE(settle([&] { return photos.cancelledDecodes("/p/a.jpg") == 1; }));
    drain();
    EXPECT_EQ(document->shownURL(), "/p/c.jpg");
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.first().at(0).toString(), "/p/c.jpg");
    EXPECT_FALSE(document->failedURL());
}

// The neighbours are decoded ahead one at a time, the next one first: the one
// before waits until the next one's decode is done.
TEST_F(PhotoDocumentTest, NeighboursDecodeAheadOneAtATimeNextFirst) {
    const QStringList files = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"};
    for (const QString& file : files) photos.add(file, {});
    makeDocument(photos.roads());
    photos.hold("/p/c.jpg");
    show(files, 1);
    ASSERT_TRUE(shows("/p/b.jpg"));
    ASSERT_TRUE(settle([&] { return photos.decodes("/p/c.jpg", kBound) == 1; }));
    // (The held decode keeps the pool busy: a while of events instead of a drain.)
    EXPECT_FALSE(QTest::qWaitFor([&] { return photos.decodes("/p/a.jpg", kBound) > 0; }, 300));

    photos.release("/p/c.jpg");
    ASSERT_TRUE(settle([&] { return photos.decodes("/p/a.jpg", kBound) == 1; }));
    drain();
    EXPECT_TRUE(cache->holds("/p/c.jpg", kBound));
    EXPECT_TRUE(cache->holds("/p/a.jpg", kBound));
    EXPECT_EQ(photos.decodes("/p/c.jpg", kBound), 1);
    EXPECT_EQ(photos.decodes("/p/d.jpg", kBound), 0);
}

// At rest a photo is decoded at its fitted size for the frame, and so is each
// neighbour by its own shape, so that a paint copies it; shown larger than that
// (a panel closed) it is decoded at the window's bound, once; a frame that grows
// has the neighbours decoded again for it.
TEST_F(PhotoDocumentTest, PhotosDecodeAtTheirFittedSizeForTheFrame) {
    const QString landscape = QStringLiteral("/p/a.jpg"), portrait = QStringLiteral("/p/b.jpg"),
                  small = QStringLiteral("/p/c.jpg");
    photos.add(landscape, {QSize(4000, 3000)});
    photos.add(portrait, {QSize(3000, 4000)});
    photos.add(small, {QSize(800, 600)});
    ImageCache::Roads roads = photos.roads();
    roads.orientedSize = [this](const QString& path) { return photos.sizeOf(path); };
    makeDocument(roads);
    document->setFrame(QSizeF(500, 300), 2);  // 1000 x 600 device pixels

    show({landscape, portrait, small}, 0);
    ASSERT_TRUE(shows(landscape));
    EXPECT_EQ(document->image()->bitmap.size(), QSize(800, 600));
    ASSERT_TRUE(settle([&] { return document->decodedAhead(portrait) && document->decodedAhead(small); }));
    EXPECT_EQ(photos.decodes(landscape, 800), 1);
    EXPECT_EQ(photos.decodes(portrait, 600), 1);
    EXPECT_EQ(photos.decodes(small, 800), 1);  // its own size
    EXPECT_EQ(photos.decodes(landscape, kBound), 0);

    document->shownAt(QSizeF(1200, 900));
    ASSERT_TRUE(settle([&] { return document->image()->bitmap.width() == kBound; }));
    document->shownAt(QSizeF(1200, 900));
    EXPECT_FALSE(QTest::qWaitFor([&] { return photos.decodes(landscape, kBound) > 1; }, 200));

    document->setFrame(QSizeF(700, 450), 2);  // 1400 x 900
    ASSERT_TRUE(settle([&] { return photos.decodes(portrait, 900) == 1 && document->decodedAhead(portrait); }));
    EXPECT_EQ(photos.decodes(small, 800), 1);
}

// A drawing is held as a bitmap of the window's size; zoomed in, it is drawn
// again from its source for the size shown (with room to zoom on), and back at
// the window's size when the zoom returns to 1.
TEST_F(PhotoDocumentTest, ADrawingIsDrawnAgainForTheSizeItIsShownAt) {
    TempDir dir;
    const QString svg = dir.write(QStringLiteral("wide.svg"),
                                  "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 200 100'>"
                                  "<rect width='200' height='100' fill='#3060c0'/>"
                                  "<circle cx='100' cy='50' r='40' fill='#f0c020'/></svg>");
    makeDocument(photos.roadsDrawingSvg());
    show({svg}, 0);
    ASSERT_TRUE(shows(svg));
    ASSERT_TRUE(document->image()->vector);
    EXPECT_EQ(document->image()->size, QSizeF(200, 100));
    EXPECT_EQ(document->image()->bitmap.size(), QSize(kBound, kBound / 2));

    // Shown smaller than it is held: nothing to draw.
    QSignalSpy changed(document.get(), &PhotoDocument::imageChanged);
    document->shownAt(QSizeF(1200, 600));
    drain();
    EXPECT_EQ(changed.count(), 0);

    document->zoomChanged(3);
    document->shownAt(QSizeF(2000, 1000));
    ASSERT_TRUE(settle([&] { return document->image()->bitmap.width() > kBound; }));
    EXPECT_EQ(document->image()->bitmap.size(), QSize(3000, 1500));
    EXPECT_EQ(document->image()->size, QSizeF(200, 100));
    // Drawn, not stretched: the circle's middle is its own colour.
    const QImage& drawn = document->image()->bitmap;
    EXPECT_EQ(QColor(drawn.pixel(1500, 750)), QColor(0xf0, 0xc0, 0x20));
    // Within what it now holds: nothing more to draw.
    changed.clear();
    document->shownAt(QSizeF(2900, 1450));
    drain();
    EXPECT_EQ(changed.count(), 0);

    document->zoomChanged(1);
    ASSERT_TRUE(settle([&] { return document->image()->bitmap.width() == kBound; }));
}

// The size a drawing is drawn at: the size shown with room to zoom on, never
// more pixels than the largest full-size photo decode.
TEST(PhotoDocumentDrawing, SizeForTheShownSizeWithinThePixelCap) {
    const qint64 cap = PhotoDocument::kMaxDrawingPixels;
    const struct Case {
        const char* name;
        QSizeF natural;
        QSizeF shown;
        QSize expected;  // empty: at the cap, checked by its pixels
    } cases[] = {
        {"wide drawing", {200, 100}, {4000, 2000}, {6000, 3000}},
        {"shown rotated a quarter turn", {200, 100}, {2000, 4000}, {6000, 3000}},
        {"tiny natural size", {2, 1}, {1000, 500}, {1500, 750}},
        {"far past the cap", {200, 100}, {40000, 20000}, {}},
        {"tall, past the cap", {100, 1000}, {3000, 30000}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size = PhotoDocument::drawingSize(c.natural, c.shown);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(size, c.expected);
            continue;
        }
        const qint64 pixels = qint64(size.width()) * size.height();
        EXPECT_LE(pixels, cap);
        EXPECT_GT(pixels, cap * 99 / 100);
        EXPECT_NEAR(double(size.width()) / size.height(), c.natural.width() / c.natural.height(), 0.01);
    }
    EXPECT_TRUE(PhotoDocument::drawingSize({0, 0}, {100, 100}).isEmpty());
    EXPECT_TRUE(PhotoDocument::drawingSize({100, 100}, {}).isEmpty());
}

// A drawing under way is given up for a newer photo: it never lands on it.
TEST_F(PhotoDocumentTest, ADrawingUnderWayIsDroppedWhenThePhotoChanges) {
    TempDir dir;
    const QString svg = dir.write(QStringLiteral("d.svg"),
                                  "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>"
                                  "<rect width='100' height='100' fill='red'/></svg>");
    photos.add("/p/b.jpg", {});
    makeDocument(photos.roadsDrawingSvg());
    show({svg, "/p/b.jpg"}, 0);
    ASSERT_TRUE(shows(svg));
    document->shownAt(QSizeF(3000, 3000));
    show({svg, "/p/b.jpg"}, 1);
    ASSERT_TRUE(shows("/p/b.jpg"));
    drain();
    EXPECT_EQ(document->shownURL(), "/p/b.jpg");
    EXPECT_EQ(document->image()->bitmap.size(), QSize(kBound, kBound * 3 / 4));
    EXPECT_FALSE(document->image()->vector);
}

}  // namespace
}  // namespace glimra
