// The running slideshow's context menu: its items in order, their states read
// from the stored settings, and what each one does.

#include <QMenu>

#include "ui/viewer/viewer_test_support.h"

#include "support/menu_items.h"

#include "ui/viewer/photo_menu.h"
#include "ui/viewer/slideshow_menu.h"

namespace glimra {
namespace {

// Builds a slideshow's context menu from a model over three photos and triggers its items directly
// instead of opening it. The fixture only lists the files, with index 0 current, so each test
// starts the slideshow itself. Settings are checked in both directions: values stored before the
// menu is built have to show as check marks, and triggered items have to write back to the same
// store.
const auto titles = test::menuTitles;
const auto item = test::menuItem;

class SlideshowMenuTest : public test::ViewerTest {
protected:
    void SetUp() override {
        test::ViewerTest::SetUp();
        services.fileAvailability = [](const QString&) { return FileAvailability::available; };
        model = makeModel();
        list(files, 0);
    }

    // Every call builds a new menu, so its labels and check marks reflect the model at that
    // moment. It has no parent, so the returned pointer owns it; without a running slideshow it is
    // null.
    std::unique_ptr<QMenu> menu() { return std::unique_ptr<QMenu>(makeSlideshowMenu(*model, nullptr)); }
    Preferences& stored() { return preferences.preferences(); }

    const QStringList files{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
};

TEST_F(SlideshowMenuTest, OnlyARunningSlideshowHasItAndThenThePhotoAndThumbnailsOfferIt) {
    EXPECT_EQ(menu(), nullptr);
    model->startSlideshow();
    const auto shown = menu();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(titles(*shown), (QStringList{"Pause", "-", "Previous Photo", "Next Photo", "-", "Time per photo",
                                           "Transition", "-", "Loop", "Shuffle", "-", "Exit Slideshow"}));
    EXPECT_EQ(item(*shown, "Pause")->shortcut(), QKeySequence(Qt::Key_Space));
    EXPECT_EQ(item(*shown, "Exit Slideshow")->shortcut(), QKeySequence(Qt::Key_Escape));
    // An empty index asks for the photo's own menu, 2 for that of the third thumbnail. While the
    // slideshow runs, both have to list the same items as its own menu.
    for (const std::optional<int> index : {std::optional<int>(), std::optional<int>(2)}) {
        std::unique_ptr<QMenu> offered(makePhotoMenu(*model, index, nullptr));
        ASSERT_NE(offered, nullptr);
        EXPECT_EQ(titles(*offered), titles(*shown));
    }
}

TEST_F(SlideshowMenuTest, ItsChoicesShowTheStoredSettingsAndStoreTheNewOnes) {
    stored().set(prefs::slideshowInterval, qint64(10));
    stored().set(prefs::slideshowTransition, QStringLiteral("wipe"));
    stored().set(prefs::slideshowShuffle, true);
    model->startSlideshow();
    auto shown = menu();
    const auto checkedIn = test::checkedTitles;
    // Both references point into menus reached through shown, so shown has to stay alive as long
    // as they are used.
    const QMenu& intervals = *item(*shown, "Time per photo")->menu();
    const QMenu& transitions = *item(*shown, "Transition")->menu();
    EXPECT_EQ(titles(intervals), (QStringList{"2 seconds", "3 seconds", "4 seconds", "5 seconds", "10 seconds",
                                              "15 seconds"}));
    EXPECT_EQ(checkedIn(intervals), QStringList{"10 seconds"});
    EXPECT_EQ(titles(transitions),
              (QStringList{"Fade", "Slide", "Push", "Zoom", "Wipe", "Flip", "Random", "None"}));
    EXPECT_EQ(checkedIn(transitions), QStringList{"Wipe"});
    // Nothing above sets Loop, so this relies on it being on from the start, unlike Shuffle, which
    // was stored as true.
    EXPECT_TRUE(item(*shown, "Loop")->isChecked());
    EXPECT_TRUE(item(*shown, "Shuffle")->isChecked());

    // A new interval has to raise the tick count as well as be stored, because a changed tick is
    // what makes the slide timer start a whole new wait.
    const int ticks = model->slideshowTicks();
    item(intervals, "3 seconds")->trigger();
    EXPECT_EQ(stored().value(prefs::slideshowInterval), 3);
    EXPECT_GT(model->slideshowTicks(), ticks);
    item(transitions, "None")->trigger();
    EXPECT_EQ(stored().value(prefs::slideshowTransition), "none");
    item(*shown, "Loop")->trigger();
    EXPECT_FALSE(stored().value(prefs::slideshowLoop));
    item(*shown, "Shuffle")->trigger();
    EXPECT_FALSE(stored().value(prefs::slideshowShuffle));
}

TEST_F(SlideshowMenuTest, ItsCommandsMovePauseAndEndTheSlideshow) {
    model->startSlideshow();
    // The temporary menu lives until the end of the statement, long enough for its item to be
    // triggered.
    item(*menu(), "Next Photo")->trigger();
    EXPECT_EQ(model->index(), 1);
    item(*menu(), "Previous Photo")->trigger();
    EXPECT_EQ(model->index(), 0);
    item(*menu(), "Pause")->trigger();
    EXPECT_TRUE(model->slideshowPaused());
    // Paused, the first item resumes.
    auto paused = menu();
    EXPECT_EQ(paused->actions().first()->text(), "Resume");
    paused->actions().first()->trigger();
    EXPECT_FALSE(model->slideshowPaused());
    item(*menu(), "Exit Slideshow")->trigger();
    EXPECT_FALSE(model->slideshow());
}

}  // namespace
}  // namespace glimra
