// The slideshow in the window: the slide timer moves it on after each item's
// time, the progress line counts that time down while it runs, and each change
// of photo plays the slideshow's transition.

#include "ui/viewer/viewer_test_support.h"

#include "ui/shared/screenshot.h"
#include "ui/viewer/photo_canvas.h"
#include "ui/viewer/slide_timer.h"
#include "ui/viewer/slideshow_progress_line.h"
#include "ui/viewer/slideshow_transition_view.h"

namespace glimra {
namespace {

class ViewerSlideshowTest : public test::ViewerTest {
protected:
    void SetUp() override {
        test::ViewerTest::SetUp();
        // The files stand for files on disk.
        services.fileAvailability = [](const QString&) { return FileAvailability::available; };
        model = makeModel();
        for (const QString& file : files) photos.add(file, {});
        list(files, 0);
        makeView();
        ASSERT_TRUE(shows(files.at(0)));
    }

    const QStringList files{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
};

TEST_F(ViewerSlideshowTest, EachItemStaysItsTimeThenTheSlideshowMovesOnAndPausingHoldsIt) {
    preferences.preferences().set(prefs::slideshowInterval, qint64(5));
    model->startSlideshow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->slideTimer()->isWaiting(); }, 5000));
    EXPECT_EQ(view->slideTimer()->tick().hold, 5.0);
    ASSERT_TRUE(view->progressLine()->isVisible());

    clock.advance(4.9);
    EXPECT_EQ(model->index(), 0);
    clock.advance(0.1);
    EXPECT_EQ(model->index(), 1);
    // The next item gets a whole wait of its own.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->slideTimer()->tick().url == files.at(1) && view->slideTimer()->isWaiting(); }, 5000));
    clock.advance(4.9);
    EXPECT_EQ(model->index(), 1);

    // Paused, the time stops; resumed, the item gets its whole time again.
    model->toggleSlideshowPause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->slideTimer()->isWaiting(); }, 5000));
    clock.advance(20.0);
    EXPECT_EQ(model->index(), 1);
    model->toggleSlideshowPause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->slideTimer()->isWaiting(); }, 5000));
    clock.advance(5.0);
    EXPECT_EQ(model->index(), 2);

    model->stopSlideshow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->progressLine()->isVisible(); }, 5000));
    EXPECT_FALSE(view->slideTimer()->isWaiting());
}

// The Settings window and the slideshow menu store a new time; the running
// slideshow takes it up at once for the photo on screen.
TEST_F(ViewerSlideshowTest, ANewTimePerPhotoRestartsTheWaitWithIt) {
    preferences.preferences().set(prefs::slideshowInterval, qint64(5));
    model->startSlideshow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->slideTimer()->isWaiting(); }, 5000));
    clock.advance(3.0);
    preferences.preferences().set(prefs::slideshowInterval, qint64(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->slideTimer()->tick().hold == 2.0; }, 5000));
    clock.advance(1.9);
    EXPECT_EQ(model->index(), 0);
    clock.advance(0.1);
    EXPECT_EQ(model->index(), 1);
}

// A photo that takes a while to arrive gets its whole time on the line from
// the moment it shows, not from the moment its load began.
TEST_F(ViewerSlideshowTest, TheProgressLineStartsWhenTheNextPhotoAppears) {
    preferences.preferences().set(prefs::slideshowInterval, qint64(4));
    const QString slow = QStringLiteral("/p/slow.jpg");
    photos.add(slow, {});
    photos.hold(slow);
    list({files.at(0), slow, files.at(1)}, 0);
    model->startSlideshow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->slideTimer()->isWaiting(); }, 5000));
    clock.advance(4.0);
    ASSERT_EQ(model->currentURL(), slow);
    QCoreApplication::processEvents();
    // Still loading: the old photo is on screen for another 2 s.
    clock.advance(2.0);
    EXPECT_EQ(view->shownURL(), files.at(0));
    photos.release(slow);
    ASSERT_TRUE(shows(slow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view->progressLine()->progress().start) == (clock.uptime()); }, 5000));
    EXPECT_EQ(view->progressLine()->shownFraction(), 0.0);
}

class SlideshowChangeTest : public test::ViewerTest {
protected:
    void SetUp() override {
        test::ViewerTest::SetUp();
        services.fileAvailability = [](const QString&) { return FileAvailability::available; };
        model = makeModel();
        // Motion on: each kind moves as it does for most people.
        appearance.setTraits(AppearanceTraits{});
        photos.add(files.at(0), {QSize(4000, 3000), QColor(230, 120, 30)});
        photos.add(files.at(1), {QSize(4000, 3000), QColor(40, 110, 200)});
        list(files, 0);
        makeView();
        ASSERT_TRUE(shows(files.at(0)));
    }

    const QStringList files{"/p/orange.jpg", "/p/blue.jpg"};
};

// During the change the photos show as the kind moves them; at the end only the
// new one. The pictures are written for people to look at (GLIMRA_SCREENSHOT_DIR).
TEST_F(SlideshowChangeTest, TheNextPhotoComesInAsTheKindSays) {
    const QColor orange(230, 120, 30);
    const QColor blue(40, 110, 200);
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
    };
    // At 40 % of the change: what shows inside the photo's place.
    struct Case {
        const char* kind;
        bool orange;  // the outgoing photo as it was
        bool blue;    // the incoming photo as it is
        bool ground;  // the black ground (the flip turns the photo edge-on)
    };
    for (const Case c : {Case{"fade", false, false, false}, Case{"wipe", true, true, false},
                         Case{"push", true, true, false}, Case{"flip", true, false, true}}) {
        const QString kind = QString::fromLatin1(c.kind);
        SCOPED_TRACE(c.kind);
        preferences.preferences().set(prefs::slideshowTransition, kind);
        model->select(0);
        ASSERT_TRUE(shows(files.at(0)));
        model->startSlideshow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->slideTimer()->isWaiting(); }, 5000));
        clock.advance(view->slideTimer()->tick().hold);
        ASSERT_TRUE(shows(files.at(1)));
        SlideshowTransitionView* change = view->transitionView();
        ASSERT_TRUE(change->player().isRunning());
        EXPECT_TRUE(change->isVisible());

        clock.advance(change->player().scene().transition.seconds * 0.4);
        const QImage middle = view->grab().toImage();
        test::saveScreenshot(middle, QStringLiteral("slideshow-%1-middle").arg(kind));
        bool sawOrange = false;
        bool sawBlue = false;
        bool sawGround = false;
        const QRect picture = view->fittedImageRect(QSizeF(view->canvas()->size())).toRect();
        const double scale = double(middle.width()) / view->width();
        for (int x = picture.left() + 4; x < picture.right(); x += 16) {
            for (int y = picture.top() + 4; y < picture.bottom(); y += 16) {
                const QColor pixel = middle.pixelColor(int(x * scale), int(y * scale));
                sawOrange = sawOrange || near(pixel, orange);
                sawBlue = sawBlue || near(pixel, blue);
                sawGround = sawGround || near(pixel, Qt::black);
            }
        }
        EXPECT_EQ(sawOrange, c.orange);
        EXPECT_EQ(sawBlue, c.blue);
        EXPECT_EQ(sawGround, c.ground);

        clock.advance(change->player().scene().transition.seconds);
        EXPECT_FALSE(change->player().isRunning());
        EXPECT_FALSE(change->isVisible());
        model->stopSlideshow();
    }
}

}  // namespace
}  // namespace glimra
