// The slideshow in the window: the slide timer moves it on after each item's
// time and the progress line counts that time down while it runs.

#include "ui/viewer/viewer_test_support.h"

#include "ui/viewer/slide_timer.h"
#include "ui/viewer/slideshow_progress_line.h"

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
    QTRY_VERIFY_WITH_TIMEOUT(view->slideTimer()->isWaiting(), 5000);
    EXPECT_EQ(view->slideTimer()->tick().hold, 5.0);
    ASSERT_TRUE(view->progressLine()->isVisible());

    clock.advance(4.9);
    EXPECT_EQ(model->index(), 0);
    clock.advance(0.1);
    EXPECT_EQ(model->index(), 1);
    // The next item gets a whole wait of its own.
    QTRY_VERIFY_WITH_TIMEOUT(view->slideTimer()->tick().url == files.at(1) && view->slideTimer()->isWaiting(), 5000);
    clock.advance(4.9);
    EXPECT_EQ(model->index(), 1);

    // Paused, the time stops; resumed, the item gets its whole time again.
    model->toggleSlideshowPause();
    QTRY_VERIFY_WITH_TIMEOUT(!view->slideTimer()->isWaiting(), 5000);
    clock.advance(20.0);
    EXPECT_EQ(model->index(), 1);
    model->toggleSlideshowPause();
    QTRY_VERIFY_WITH_TIMEOUT(view->slideTimer()->isWaiting(), 5000);
    clock.advance(5.0);
    EXPECT_EQ(model->index(), 2);

    model->stopSlideshow();
    QTRY_VERIFY_WITH_TIMEOUT(!view->progressLine()->isVisible(), 5000);
    EXPECT_FALSE(view->slideTimer()->isWaiting());
}

}  // namespace
}  // namespace glimra
