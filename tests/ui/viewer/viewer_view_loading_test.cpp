// Loading the current photo into the canvas: bounded decodes, the neighbours
// decoded ahead, stale loads dropped, failures, and the full-resolution decode
// while zoomed in.

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <set>

#include "support/temp_dir.h"
#include "ui/shared/screenshot.h"
#include "ui/viewer/photo_transition_player.h"
#include "ui/viewer/unreadable_image_view.h"
#include "ui/viewer/viewer_test_support.h"

namespace glimra {
namespace {

using test::ViewerTest;

class ViewerLoadingTest : public ViewerTest {};

TEST_F(ViewerLoadingTest, ShowsTheCurrentPhotoAndDecodesItsNeighboursAhead) {
    const QStringList files = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"};
    for (const QString& file : files) photos.add(file, {});
    // A decode nobody keeps (the filmstrip's) is left to the cache's limits.
    cache->loadBlocking("/p/old.jpg", kBound);
    list(files, 0);
    makeView();

    ASSERT_TRUE(shows("/p/a.jpg"));
    EXPECT_EQ(view->image()->size, QSizeF(4000, 3000));
    EXPECT_EQ(view->image()->bitmap.size(), QSize(1500, 1125));
    EXPECT_EQ(view->transparencyURL(), "/p/a.jpg");
    EXPECT_EQ(view->offset(), QPointF());
    // Next and previous (wrapping to the last), at the window's bound, once each.
    ASSERT_TRUE(settle([&] { return photos.decodes("/p/b.jpg", kBound) == 1 && photos.decodes("/p/d.jpg", kBound) == 1; }));
    EXPECT_EQ(photos.decodes("/p/c.jpg", kBound), 0);
    EXPECT_TRUE(cache->holds("/p/old.jpg", kBound));
    EXPECT_TRUE(cache->holds("/p/a.jpg", kBound));

    // A step to the neighbour is served from the cache.
    QThreadPool::globalInstance()->waitForDone();
    list(files, 1);
    ASSERT_TRUE(shows("/p/b.jpg"));
    EXPECT_EQ(photos.decodes("/p/b.jpg", kBound), 1);
    // The file no longer next to the current one leaves the cache.
    QThreadPool::globalInstance()->waitForDone();
    list(files, 2);
    ASSERT_TRUE(shows("/p/c.jpg"));
    EXPECT_FALSE(cache->holds("/p/a.jpg", kBound));
}

TEST_F(ViewerLoadingTest, AFolderOfOneFileKeepsOnlyThatFile) {
    photos.add("/p/a.jpg", {});
    photos.add("/p/only.jpg", {});
    list({"/p/a.jpg", "/p/only.jpg"}, 0);
    makeView();
    ASSERT_TRUE(shows("/p/a.jpg"));
    list({"/p/only.jpg"}, 0);
    ASSERT_TRUE(shows("/p/only.jpg"));
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_FALSE(cache->holds("/p/a.jpg", kBound));
    EXPECT_EQ(cache->count(), 2);  // the display decode and the transparency sample
}

// Photos stepped to are decoded ahead at their frame's size in the canvas, by
// their own shape, so that the canvas draws them at their own pixels.
TEST_F(ViewerLoadingTest, NeighboursAreDecodedAheadAtTheirFramesSize) {
    ImageCache::Roads roads = photos.roads();
    roads.orientedSize = [this](const QString& path) { return photos.sizeOf(path); };
    model.reset();
    probe.reset();
    cache = std::make_unique<ImageCache>(roads);
    probe = std::make_unique<TransparencyProbe>(*cache);
    services.photos = photoServices();
    model = makeModel();
    const QStringList files = {"/p/a.jpg", "/p/wide.jpg", "/p/tall.jpg"};
    photos.add(files[0], {});
    photos.add(files[1], {QSize(6000, 4000)});
    photos.add(files[2], {QSize(3000, 4500)});
    list(files, 0);
    makeView();
    ASSERT_TRUE(shows(files[0]));
    for (int index : {1, 2}) {
        SCOPED_TRACE(files[index].toStdString());
        ASSERT_TRUE(settle([&] { return model->photo()->decodedAhead(files[index]); }));
        const int decodesBefore = photos.decodes(files[index], kBound);
        list(files, index);
        ASSERT_TRUE(shows(files[index]));
        const QSize frame = devicePixelSize(view->fittedImageRect(canvas()).size(), view->devicePixelRatioF());
        const QSize bitmap = view->image()->bitmap.size();
        EXPECT_LE(std::abs(bitmap.width() - frame.width()), 1);
        EXPECT_LE(std::abs(bitmap.height() - frame.height()), 1);
        EXPECT_LT(std::max(bitmap.width(), bitmap.height()), kBound);
        EXPECT_EQ(photos.decodes(files[index], kBound), decodesBefore);
    }
}

// Each window keeps what it shows and its neighbours: two windows on different
// folders share one cache without evicting each other's photos.
TEST_F(ViewerLoadingTest, TwoWindowsKeepEachOthersPhotosCached) {
    const QStringList one = {"/one/a.jpg", "/one/b.jpg", "/one/c.jpg"};
    const QStringList two = {"/two/x.jpg", "/two/y.jpg", "/two/z.jpg"};
    for (const QString& file : one + two) photos.add(file, {});
    list(one, 0);
    makeView();
    ASSERT_TRUE(shows("/one/a.jpg"));

    auto otherModel = makeModel();
    ViewerModelTestAccess::setList(*otherModel, two, 0);
    ViewerView other(otherModel.get(), false, viewServices(), &appearance);
    other.resize(kWidth, kHeight);
    other.show();
    ASSERT_TRUE(settle([&] { return other.shownURL() == "/two/x.jpg"; }));
    ASSERT_TRUE(settle([&] { return cache->holds("/two/y.jpg", kBound) && cache->holds("/two/z.jpg", kBound); }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    // Both windows' photos and their neighbours stay.
    for (const QString& file : one + two) EXPECT_TRUE(cache->holds(file, kBound)) << file.toStdString();
    // A step in one window lets go only of its own.
    photos.add("/two/w.jpg", {});
    ViewerModelTestAccess::setList(*otherModel, two + QStringList{"/two/w.jpg"}, 2);
    ASSERT_TRUE(settle([&] { return other.shownURL() == "/two/z.jpg"; }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(cache->holds("/two/x.jpg", kBound));
    for (const QString& file : one) EXPECT_TRUE(cache->holds(file, kBound)) << file.toStdString();
}

TEST_F(ViewerLoadingTest, NeighboursThatArriveWithTheFolderAreDecodedAhead) {
    const QStringList files = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"};
    for (const QString& file : files) photos.add(file, {});
    // A photo opened on its own shows before its folder is listed.
    list({"/p/b.jpg"}, 0);
    makeView();
    ASSERT_TRUE(shows("/p/b.jpg"));
    list(files, 1);
    ASSERT_TRUE(settle([&] { return photos.decodes("/p/c.jpg", kBound) == 1 && photos.decodes("/p/a.jpg", kBound) == 1; }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(photos.decodes("/p/b.jpg", kBound), 1);  // the shown photo is not loaded again
    EXPECT_EQ(photos.decodes("/p/d.jpg", kBound), 0);
}

TEST_F(ViewerLoadingTest, OnlyTheLastOfQuickStepsReachesTheCanvas) {
    const QStringList files = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
    for (const QString& file : files) photos.add(file, {});
    photos.hold("/p/a.jpg");
    list(files, 0);
    makeView();
    ASSERT_TRUE(settle([&] { return photos.decodes("/p/a.jpg", kBound) == 1; }));
    EXPECT_TRUE(view->canvas()->isVisible());  // the spinner's place

    list(files, 2);
    ASSERT_TRUE(shows("/p/c.jpg"));
    photos.release("/p/a.jpg");
    QThreadPool::globalInstance()->waitForDone();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(view->shownURL(), "/p/c.jpg");
    EXPECT_EQ(view->transparencyURL(), "/p/c.jpg");
}

TEST_F(ViewerLoadingTest, AFailedDecodeShowsTheFailureForThatFile) {
    const struct Case {
        const char* name;
        QString file;
        bool opens;
        std::optional<QString> note;
    } cases[] = {
        {"photo", "/p/broken.jpg", true, std::nullopt},
        {"Photoshop file without a composite", "/p/layers.PSD", true,
         QStringLiteral("Save it from Photoshop with Maximize Compatibility on to preview it here.")},
        {"Photoshop file that does not open", "/p/junk.psd", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        photos.setFails(c.file);
        if (c.opens) opensAsImage.insert(c.file);
        photos.add("/p/good.jpg", {});
        list({"/p/good.jpg", c.file}, 0);
        makeView();
        ASSERT_TRUE(shows("/p/good.jpg"));

        list({"/p/good.jpg", c.file}, 1);
        ASSERT_TRUE(settle([&] { return view->failedURL() == c.file; }));
        EXPECT_FALSE(view->image());
        EXPECT_FALSE(view->shownURL());
        EXPECT_FALSE(view->transparency());
        EXPECT_EQ(view->failureNote(), c.note);
        EXPECT_TRUE(view->showsLoadFailure());
        EXPECT_TRUE(view->hasNoPicture());
        ASSERT_TRUE(settle([&] { return model->imageFailedNow(); }));
        ASSERT_TRUE(settle([&] { return view->unreadableView() && view->unreadableView()->isVisible(); }));
        EXPECT_EQ(view->unreadableView()->geometry(), view->canvas()->geometry());

        // Another file: the failure is stale and shows nothing, and its panel
        // goes: a screen reader finds nothing of it any more.
        QPointer<UnreadableImageView> panel = view->unreadableView();
        list({"/p/good.jpg", c.file}, 0);
        ASSERT_TRUE(shows("/p/good.jpg"));
        EXPECT_FALSE(view->showsLoadFailure());
        ASSERT_TRUE(settle([&] { return !model->imageFailedNow(); }));
        ASSERT_TRUE(settle([&] { return !view->unreadableView() && !panel; }));
        QList<QAccessibleInterface*> walk{QAccessible::queryAccessibleInterface(view.get())};
        while (!walk.isEmpty()) {
            QAccessibleInterface* node = walk.takeLast();
            for (int i = 0; i < node->childCount(); ++i) walk.append(node->child(i));
            const QString name = node->text(QAccessible::Name);
            EXPECT_FALSE(name.contains(QStringLiteral("Couldn't open")) || name.contains(QStringLiteral("damaged")))
                << name.toStdString();
        }
    }
}

// The panel in place of a photo that gave nothing tells the user why, in their
// words, and offers the next item only when there is one.
TEST_F(ViewerLoadingTest, TheUnreadablePhotoPanelSaysWhy) {
    const QString damaged = QStringLiteral("“b.png” may be damaged, or it's in a format Glimra can't read yet.");
    const struct Case {
        const char* name;
        DecodeFailure reason;
        QString message;
    } cases[] = {
        {"damaged", DecodeFailure::corrupt, damaged},
        {"unknown format", DecodeFailure::unsupported, damaged},
        {"too large", DecodeFailure::tooLarge, QStringLiteral("“b.png” is too large for Glimra to show.")},
        {"unreadable", DecodeFailure::unreadable, QStringLiteral("“b.png” can't be read.")},
        {"gone", DecodeFailure::vanished, QStringLiteral("“b.png” is no longer available.")},
    };
    QStringList revealed;
    services.revealInFileManager = [&](const QString& path, const std::function<void()>&) { revealed.append(path); };
    model = makeModel();
    // Files on disk, so that a step finds them there; their pixels are made up.
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString good = dir.write(QStringLiteral("%1/a.jpg").arg(c.name));
        const QString failing = dir.write(QStringLiteral("%1/b.png").arg(c.name));
        photos.setFails(failing, c.reason);
        photos.add(good, {});
        list({good, failing}, 1);
        auto services = viewServices();
        view = std::make_unique<ViewerView>(model.get(), false, services, &appearance);
        view->resize(kWidth, kHeight);
        view->show();
        ASSERT_TRUE(settle([&] { return view->unreadableView() && view->unreadableView()->isVisible(); }));
        UnreadableImageView& panel = *view->unreadableView();
        EXPECT_EQ(panel.title(), "Couldn't open this image");
        EXPECT_EQ(panel.message(), c.message);
        ASSERT_TRUE(panel.skipButton());
        EXPECT_EQ(panel.skipButton()->text(), "Next Image");
        EXPECT_EQ(panel.revealButton()->text(), "Show in Folder");
        panel.revealButton()->click();
        EXPECT_EQ(revealed.takeLast(), failing);
        // Next Image steps on (wrapping to the first file), and the panel goes.
        QPointer<UnreadableImageView> shown = &panel;
        panel.skipButton()->click();
        ASSERT_TRUE(shows(good));
        EXPECT_TRUE(settle([&] { return !shown; }));
    }
}

TEST_F(ViewerLoadingTest, TheUnreadablePanelOfALoneFileOffersOnlyItsFolderWithTheNote) {
    // Nothing on this desktop can show a folder: the button says so.
    QStringList revealed;
    services.revealInFileManager = [&](const QString& path, const std::function<void()>& failed) {
        revealed.append(path);
        failed();
    };
    model = makeModel();
    const QString psd = QStringLiteral("/p/layers.psd");
    photos.setFails(psd, DecodeFailure::unsupported);
    opensAsImage.insert(psd);
    list({psd}, 0);
    makeView();
    ASSERT_TRUE(settle([&] { return view->unreadableView() && view->unreadableView()->isVisible(); }));
    UnreadableImageView& panel = *view->unreadableView();
    EXPECT_EQ(panel.message(), QStringLiteral("“layers.psd” may be damaged, or it's in a format Glimra can't read "
                                              "yet.\nSave it from Photoshop with Maximize Compatibility on to "
                                              "preview it here."));
    EXPECT_FALSE(panel.skipButton());
    ASSERT_TRUE(panel.revealButton());
    EXPECT_TRUE(panel.revealButton()->isVisible());
    panel.revealButton()->click();
    EXPECT_EQ(revealed, QStringList{psd});
    ASSERT_TRUE(model->toast());
    EXPECT_EQ(model->toast()->text, QStringLiteral("No file manager is set up to show \u201Clayers.psd\u201D"));
    // Every line of the texts is shown, none cut off.
    const QList<QLabel*> texts = panel.findChildren<QLabel*>();
    ASSERT_EQ(texts.size(), 2);
    for (QLabel* text : texts) EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
}

TEST_F(ViewerLoadingTest, VideosAreNotDecodedAhead) {
    photos.add("/p/a.jpg", {});
    photos.add("/p/c.jpg", {});
    list({"/p/a.jpg", "/p/clip.MP4", "/p/c.jpg"}, 0);
    makeView();
    ASSERT_TRUE(shows("/p/a.jpg"));
    ASSERT_TRUE(settle([&] { return photos.decodes("/p/c.jpg", kBound) == 1; }));
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(photos.decodes("/p/clip.MP4", kBound), 0);
}

TEST_F(ViewerLoadingTest, ZoomingInDecodesAtFullSizeAndBackAtTheWindowsBound) {
    const struct Case {
        const char* name;
        QString file;
        std::optional<QSize> size;  // none: the size cannot be read
        int fullBound;
    } cases[] = {
        {"large photo capped", "/p/huge.jpg", QSize(10000, 5000), 6144},
        {"photo at its own size", "/p/mid.jpg", QSize(3000, 4500), 4500},
        {"size unknown", "/p/unknown.jpg", std::nullopt, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.size) photos.add(c.file, {*c.size, Qt::red});
        list({c.file}, 0);
        makeView();
        ASSERT_TRUE(shows(c.file));
        const QSize fitted = view->image()->bitmap.size();

        model->setZoom(2);
        ASSERT_TRUE(settle([&] { return view->image()->bitmap.size() != fitted; }));
        EXPECT_EQ(photos.decodes(c.file, c.fullBound), 1);
        EXPECT_TRUE(cache->holds(c.file, c.fullBound));

        model->setZoom(1);
        ASSERT_TRUE(settle([&] { return view->image()->bitmap.size() == fitted; }));
        EXPECT_FALSE(cache->holds(c.file, c.fullBound));
        EXPECT_TRUE(cache->holds(c.file, kBound));
    }
}

TEST_F(ViewerLoadingTest, ZoomingInBeforeTheNewPhotoArrivesDecodesNothingLarge) {
    const QStringList files = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"};
    photos.add("/p/a.jpg", {QSize(2000, 1000)});
    photos.add("/p/c.jpg", {QSize(3000, 1000)});
    list(files, 0);
    makeView();
    ASSERT_TRUE(shows("/p/a.jpg"));
    QThreadPool::globalInstance()->waitForDone();
    photos.hold("/p/c.jpg");
    list(files, 2);
    ASSERT_TRUE(settle([&] { return photos.decodes("/p/c.jpg", kBound) == 1; }));
    model->setZoom(2);
    QCoreApplication::processEvents();
    photos.release("/p/c.jpg");
    ASSERT_TRUE(shows("/p/c.jpg"));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(photos.decodes("/p/a.jpg", 2000), 0);
    EXPECT_EQ(photos.decodes("/p/c.jpg", 3000), 0);
}

// A step fits the next photo: its load takes the prefetched neighbour at the
// window's bound, never a full-size decode kept at zoom 1.
TEST_F(ViewerLoadingTest, AStepWhileZoomedInShowsThePrefetchedNeighbourFitted) {
    const QStringList files = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
    for (const QString& file : files) photos.add(file, {QSize(5000, 4000)});
    list(files, 0);
    makeView();
    ASSERT_TRUE(shows("/p/a.jpg"));
    ASSERT_TRUE(settle([&] { return cache->holds("/p/b.jpg", kBound); }));
    const QSize fitted = view->image()->bitmap.size();
    model->setZoom(3);
    ASSERT_TRUE(settle([&] { return view->image()->bitmap.size() != fitted; }));
    QThreadPool::globalInstance()->waitForDone();

    // As a step does: the next position, then the fit, in one turn.
    list(files, 1);
    ViewerModelTestAccess::requestFit(*model);
    ASSERT_TRUE(shows("/p/b.jpg"));
    EXPECT_EQ(model->zoom(), 1.0);
    EXPECT_EQ(view->image()->bitmap.size(), fitted);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(photos.decodes("/p/b.jpg", 5000), 0);
    EXPECT_EQ(photos.decodes("/p/b.jpg", kBound), 1);
    EXPECT_EQ(view->image()->bitmap.size(), fitted);
}

// Zooming in on a drawing draws it again for the size it is shown at; back at
// 1 it is held at the window's size again.
TEST_F(ViewerLoadingTest, ZoomingADrawingDrawsItAgainForTheShownSize) {
    test::TempDir dir;
    const QString svg = dir.write(QStringLiteral("plan.svg"),
                                  "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 400 300'>"
                                  "<rect width='400' height='300' fill='#208040'/></svg>");
    model.reset();  // its document keeps its photos in the cache replaced here
    cache = std::make_unique<ImageCache>(photos.roadsDrawingSvg(), test::FakePhotos::kPatientDrawingLimit);
    probe = std::make_unique<TransparencyProbe>(*cache);
    services.photos = photoServices();
    model = makeModel();
    list({svg}, 0);
    makeView();
    ASSERT_TRUE(shows(svg));
    EXPECT_EQ(view->image()->bitmap.size(), QSize(kBound, kBound * 3 / 4));

    model->setZoom(4);
    const double shown = view->fittedImageRect(canvas()).width() * 4 * view->devicePixelRatioF();
    ASSERT_TRUE(settle([&] { return view->image()->bitmap.width() >= shown; }));
    EXPECT_EQ(view->canvas()->rendition().bitmap().size(), view->image()->bitmap.size());
    EXPECT_EQ(view->image()->size, QSizeF(400, 300));

    model->setZoom(1);
    ASSERT_TRUE(settle([&] { return view->image()->bitmap.width() == kBound; }));
}

TEST_F(ViewerLoadingTest, ASwapAnimatesAfterAStepOrInASlideshow) {
    photos.add("/p/a.jpg", {});
    list({"/p/a.jpg"}, 0);
    makeView();
    ASSERT_TRUE(shows("/p/a.jpg"));
    EXPECT_EQ(view->lastSwapSeconds(), 0);
    EXPECT_EQ(view->swapAnimationSeconds(), 0);
    ViewerModelTestAccess::setSlideshow(*model, true);
    EXPECT_EQ(view->swapAnimationSeconds(), ViewerView::kSlideshowSwapSeconds);
}

// Counts the canvas's paints while a step's transition runs, by the moment each shows.
class StepFrames : public QObject {
public:
    explicit StepFrames(PhotoCanvas* canvas) : m_canvas(canvas) { canvas->installEventFilter(this); }
    std::set<double> moments;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const PhotoTransitionPlayer& player = m_canvas->stepPlayer();
        if (event->type() == QEvent::Paint && player.isRunning()) moments.insert(player.timeFraction());
        return false;
    }

private:
    PhotoCanvas* m_canvas;
};

// A step to the next photo outside a slideshow plays its short transition on
// the canvas at the display's rate, as the setting and Reduce Motion say; a
// quick step, or the setting None, changes at once.
TEST_F(ViewerLoadingTest, AStepPlaysItsTransitionFrameByFrame) {
    const QColor orange(230, 120, 30);
    const QColor blue(40, 110, 200);
    const QStringList files{"/p/orange.jpg", "/p/blue.jpg"};
    // The files stand for files on disk.
    services.fileAvailability = [](const QString&) { return FileAvailability::available; };
    model = makeModel();
    photos.add(files.at(0), {QSize(4000, 3000), orange});
    photos.add(files.at(1), {QSize(4000, 3000), blue});
    list(files, 0);
    makeView();
    ASSERT_TRUE(shows(files.at(0)));

    struct Case {
        const char* name;
        const char* setting;
        bool reduceMotion;
        // Seconds since the step before.
        double since;
        bool animates;
        bool slides;
    };
    const Case cases[] = {
        {"fadeSlide", "fadeSlide", false, 1.0, true, true},
        {"fade", "fade", false, 1.0, true, false},
        {"reduce-motion", "fadeSlide", true, 1.0, true, false},
        {"none", "none", false, 1.0, false, false},
        {"quick-step", "fadeSlide", false, 0.1, false, false},
    };
    int at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preferences.preferences().set(prefs::photoTransition, QString::fromLatin1(c.setting));
        appearance.setTraits(AppearanceTraits{.reduceMotion = c.reduceMotion});
        clock.advance(c.since);
        StepFrames frames(view->canvas());
        model->step(+1);
        at = 1 - at;
        ASSERT_TRUE(shows(files.at(at)));
        const PhotoTransitionPlayer& player = view->canvas()->stepPlayer();
        ASSERT_EQ(player.isRunning(), c.animates);
        if (!c.animates) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(frames.moments.empty());
            continue;
        }
        const double seconds = player.scene().transition.seconds;
        EXPECT_DOUBLE_EQ(seconds, ViewerView::kTravelSwapSeconds);
        const double frame = player.frameSeconds();
        bool sawMiddle = false;
        for (double t = 0; t < seconds + frame; t += frame) {
            QCoreApplication::processEvents();
            if (!sawMiddle && player.timeFraction() >= 0.5) {
                sawMiddle = true;
                // Halfway, the photo's middle is neither photo alone.
                const QImage middle = view->canvas()->grab().toImage();
                test::saveScreenshot(middle, QStringLiteral("step-%1-middle").arg(QLatin1String(c.name)));
                const QColor pixel = middle.pixelColor(middle.width() / 2, middle.height() / 2);
                EXPECT_GT(std::abs(pixel.red() - orange.red()), 15);
                EXPECT_GT(std::abs(pixel.red() - blue.red()), 15);
                // The new photo comes in from the side of the step only with the slide.
                EXPECT_EQ(player.poses().incoming.transform.dx() > 0, c.slides);
            }
            clock.advance(frame);
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(player.isRunning());
        // Every frame of the display's rate was painted, each a moment of its own.
        EXPECT_GE(int(frames.moments.size()), int(seconds / frame) - 1);
        EXPECT_TRUE(sawMiddle);
    }
}

// A step starts from what the canvas shows. A photo at rest and upright goes
// in as its own bitmap (or the halving the canvas draws it from) in its frame,
// so the step makes no window-sized picture; painted as a step paints it, it
// is the canvas's picture of it to the pixel. Over the transparency backdrop,
// or turned, it is that picture.
TEST_F(ViewerLoadingTest, AStepStartsFromThePhotoAsTheCanvasShowsIt) {
    services.fileAvailability = [](const QString&) { return FileAvailability::available; };
    model = makeModel();
    enum class Source { bitmap, halving, picture };
    struct Case {
        const char* name;
        test::FakePhotos::Photo photo;
        int rightTurns;
        Source source;
    };
    const QColor orange(230, 120, 30);
    const Case cases[] = {
        {"landscape", {QSize(4000, 3000), orange, false, true}, 0, Source::bitmap},
        // Shown at less than half its decode's size.
        {"portrait", {QSize(3000, 4000), orange, false, true}, 0, Source::halving},
        // Odd sizes centre on half pixels: the corner rounds to a whole one.
        {"small-odd", {QSize(301, 201), orange, false, true}, 0, Source::bitmap},
        // A pixel taller than the canvas: fitted within a pixel of its own
        // size, it is drawn at its own pixels.
        {"nearly-fitted", {QSize(1000, 717), orange, false, true}, 0, Source::bitmap},
        {"transparent", {QSize(401, 301), orange, true}, 0, Source::picture},
        // Last: the turn stays with the model.
        {"turned", {QSize(4000, 3000), orange}, 1, Source::picture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QStringLiteral("/p/%1.png").arg(QLatin1String(c.name));
        photos.add(file, c.photo);
        list({file}, 0);
        makeView();
        ASSERT_TRUE(shows(file));
        for (int i = 0; i < c.rightTurns; ++i) model->rotateRight();
        ASSERT_EQ(model->rotation(), c.rightTurns);
        PhotoCanvas* canvas = view->canvas();
        if (c.source == Source::halving) {
            ASSERT_TRUE(settle([&] { return canvas->rendition().levelCount() > 0; }));
        }
        QCoreApplication::processEvents();

        const TransitionLayer layer = canvas->stepLayer();
        const QImage& bitmap = view->image()->bitmap;
        switch (c.source) {
        case Source::bitmap: EXPECT_EQ(layer.image.cacheKey(), bitmap.cacheKey()); break;
        case Source::halving: EXPECT_EQ(layer.image.size(), QSize(bitmap.width() / 2, bitmap.height() / 2)); break;
        case Source::picture: EXPECT_EQ(layer.frame, QRectF(QPointF(), QSizeF(canvas->size()))); break;
        }
        const QImage picture = canvas->photoPicture();
        ASSERT_FALSE(picture.isNull());
        QImage painted(picture.size(), picture.format());
        painted.setDevicePixelRatio(picture.devicePixelRatio());
        painted.fill(Qt::transparent);
        {
            QPainter painter(&painted);
            paintLayer(painter, layer, LayerPose{});
        }
        EXPECT_EQ(painted, picture);
    }
}

}  // namespace
}  // namespace glimra
