// Steps, jumps, the search filter and the walk past files and folders that have
// gone.

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "model_test_support.h"
#include "platform/announcer.h"
#include "platform/defaults_store.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

// Records what is spoken and runs the shared announcer on the test's manual clock. Paths under
// /photos/ count as available without a file; other paths go through the real check on disk, which
// VanishedFilesTest depends on.
class NavigationTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The announcer is shared by the whole process, so what is set here reaches beyond this
        // test. TearDown() puts it back on the system clock, so that it is not left with the clock
        // of a fixture that has ended.
        sharedAnnouncer().setClock(clock);
        sharedAnnouncer().setSink(test::spokenSentences());
        // The record of sentences is shared too and would still hold those of an earlier test.
        test::spokenSentences().posted.clear();
        // The named files below stand for files on disk.
        services.fileAvailability = [](const QString& url) {
            return url.startsWith(QStringLiteral("/photos/")) ? FileAvailability::available : fileAvailability(url);
        };
        model = makeModel();
    }
    void TearDown() override {
        // The model goes first, while the announcer and the base fixture it works with are still
        // set up.
        model.reset();
        sharedAnnouncer().setClock(systemClock());
        ModelTest::TearDown();
    }

    // Files named in a folder that need not exist.
    static QStringList named(const QStringList& names) {
        QStringList urls;
        for (const QString& name : names) urls.append("/photos/" + name);
        return urls;
    }
    // Everything spoken so far (the announcer speaks after a quiet moment).
    QStringList speech() {
        // One second is enough for a pending sentence to be spoken. The record is not cleared, so
        // a second call in the same test would return the earlier sentences again.
        clock.advance(1);
        return test::spokenSentences().posted;
    }

    std::unique_ptr<ViewerModel> model;
};

TEST_F(NavigationTest, StepsWrapAroundAndSelectJumps) {
    Access::setList(*model, named({"a.jpg", "b.jpg", "c.jpg"}), 2);
    const struct Case {
        const char* name;
        int from;
        int delta;
        int to;
    } cases[] = {
        {"forward", 0, +1, 1},
        {"backward", 1, -1, 0},
        {"past the last", 2, +1, 0},
        {"before the first", 0, -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets its own starting point, so the rows do not depend on one another.
        model->select(c.from);
        ASSERT_EQ(model->index(), c.from);
        model->step(c.delta);
        EXPECT_EQ(model->index(), c.to);
    }

    // Out of range: nothing.
    model->select(3);
    model->select(-1);
    // The last row ended on index 2, and the two refused jumps leave it there.
    EXPECT_EQ(model->index(), 2);

    // A single file: select works, step does nothing.
    Access::setList(*model, named({"only.jpg"}), 0);
    // With one file the index cannot show whether a move took place. The number of zoom requests
    // can: a select that is carried out asks for a new fit and adds one, a step that does nothing
    // adds none.
    const int fits = model->zoomRequestCount();
    model->step(+1);
    EXPECT_EQ(model->zoomRequestCount(), fits);
    model->select(0);
    EXPECT_EQ(model->index(), 0);
    EXPECT_EQ(model->zoomRequestCount(), fits + 1);
}

// travel() gives the direction of the last move, +1 or -1, or 0 for a change without travel. A
// step 0.1 s after another counts as rapid, one 0.3 s later does not. The later cases first let a
// full second pass, so that only the condition under test can hold the travel back.
TEST_F(NavigationTest, StepsTravelOnlyWhenSlowFittedAndAllowed) {
    Access::setList(*model, named({"a.jpg", "b.jpg", "c.jpg"}), 0);
    // The first step of a window may travel.
    model->step(+1);
    EXPECT_EQ(model->travel(), +1);
    clock.advance(0.1);
    model->step(+1);
    EXPECT_EQ(model->travel(), 0);  // rapid
    clock.advance(0.3);
    model->step(-1);
    EXPECT_EQ(model->travel(), -1);

    // Zoomed in: no travel, and the next photo is fitted.
    clock.advance(1);
    model->setZoom(2.0);
    const int before = model->zoomRequestCount();
    model->step(+1);
    EXPECT_EQ(model->travel(), 0);
    ASSERT_TRUE(model->zoomRequest().has_value());
    // The ids run on with the count of requests, so this one came from the step and is not left
    // over from before.
    EXPECT_EQ(model->zoomRequest()->id, before + 1);
    EXPECT_EQ(model->zoomRequest()->target, 1.0);
    EXPECT_EQ(model->zoomRequest()->anchor, ZoomAnchor::centre);
    EXPECT_FALSE(model->zoomRequest()->animated);
    // Back to the fitted size, so that the cases below cannot lose their travel to the zoom.
    model->setZoom(1.0);

    // Transitions switched off.
    preferences->set(prefs::photoTransition, QStringLiteral("none"));
    clock.advance(1);
    model->step(+1);
    EXPECT_EQ(model->travel(), 0);
    preferences->set(prefs::photoTransition, QStringLiteral("fade"));
    clock.advance(1);
    // The same model travels again once the preference is changed back, so the value is not fixed
    // when the model is made.
    model->step(+1);
    EXPECT_EQ(model->travel(), +1);

    // In a slideshow.
    Access::setSlideshow(*model, true);
    clock.advance(1);
    model->step(+1);
    EXPECT_EQ(model->travel(), 0);
    Access::setSlideshow(*model, false);

    // A jump never travels.
    clock.advance(1);
    // A second has passed, the zoom is fitted, the transition is on and the slideshow is over, so
    // the 0 comes from the move being a jump.
    model->select(1);
    EXPECT_EQ(model->travel(), 0);
}

// step() and select() are both tried at each of the two gates, since either could miss the check.
TEST_F(NavigationTest, MovesAreRefusedWhileNotReadyOrCropping) {
    Access::setList(*model, named({"a.jpg", "b.jpg"}), 0);
    Access::setNavigationReady(*model, false);
    model->step(+1);
    model->select(1);
    EXPECT_EQ(model->index(), 0);
    Access::setNavigationReady(*model, true);

    Access::setCropSession(*model, new CropSession(QSizeF(100, 80)));
    model->step(+1);
    model->select(1);
    EXPECT_EQ(model->index(), 0);
    Access::setCropSession(*model, nullptr);
    // With both gates open the same step goes through, so it was the gates that refused it before.
    model->step(+1);
    EXPECT_EQ(model->index(), 1);
}

// The question is answered later: step() returns with the position unchanged, and pendingAnswer()
// then either carries the move out or drops it. Cancel keeps the position and the edit, while
// going on without saving gives up both.
TEST_F(NavigationTest, AMoveWithUnsavedEditsAsksFirstAndResetsTheEdits) {
    Access::setList(*model, named({"a.jpg", "b.jpg", "c.jpg"}), 0);
    Access::setRotation(*model, 1);
    model->step(+1);
    EXPECT_EQ(model->index(), 0);
    ASSERT_EQ(askedAbout, QStringList{"a.jpg"});
    pendingAnswer(UnsavedEditsAnswer::cancel);
    EXPECT_EQ(model->index(), 0);
    EXPECT_EQ(model->rotation(), 1);

    model->step(+1);
    pendingAnswer(UnsavedEditsAnswer::dontSave);
    EXPECT_EQ(model->index(), 1);
    EXPECT_EQ(model->rotation(), 0);

    // Selecting the same position again still fits and resets.
    Access::setFlipped(*model, true);
    const int fits = model->zoomRequestCount();
    // Position 1 is already the current one, yet with an edit pending the select asks as any other
    // move would.
    model->select(1);
    pendingAnswer(UnsavedEditsAnswer::dontSave);
    EXPECT_EQ(model->index(), 1);
    EXPECT_GT(model->zoomRequestCount(), fits);
    EXPECT_FALSE(model->flipped());
}

TEST_F(NavigationTest, TheNewPositionIsSpokenOnceAfterABurst) {
    QStringList names;
    // The names run from p1.jpg to p12.jpg, except that the fifth is beach.jpg. Four steps from
    // index 0 end on index 4, spoken as 5 because the spoken position counts from one.
    for (int i = 1; i <= 12; ++i) names.append(i == 5 ? QStringLiteral("beach.jpg") : QStringLiteral("p%1.jpg").arg(i));
    Access::setListQuietly(*model, named(names), 0);
    EXPECT_TRUE(speech().isEmpty());
    // The clock does not move between the steps, so each new position replaces the one before it
    // while that is still waiting to be spoken.
    for (int i = 0; i < 4; ++i) model->step(+1);
    EXPECT_EQ(speech(), QStringList{"beach.jpg, 5 of 12"});
}

TEST_F(NavigationTest, MovesPrefetchTheNeighboursNearestFirst) {
    Access::setListQuietly(*model, named({"0.jpg", "1.jpg", "2.jpg", "3.jpg", "4.jpg"}), 1);
    EXPECT_TRUE(prefetched.isEmpty());
    model->select(2);
    ASSERT_EQ(prefetched.size(), 1);
    // From index 2 the order is +1, -1, +2, -2: at equal distance the file ahead comes before the
    // one behind.
    EXPECT_EQ(prefetched.last(), named({"3.jpg", "1.jpg", "4.jpg", "0.jpg"}));
    model->step(+1);
    // From index 3 the neighbour two ahead would be index 5, past the end. It is left out and not
    // wrapped to the start, so the order is 4, 2, 1, 0.
    EXPECT_EQ(prefetched.last(), named({"4.jpg", "2.jpg", "1.jpg", "0.jpg"}));

    // Not while navigation waits for the first strip.
    Access::setNavigationReady(*model, false);
    Access::setList(*model, named({"0.jpg", "1.jpg", "2.jpg"}), 1);
    // Still the two requests from the select and the step above; the new list added none.
    EXPECT_EQ(prefetched.size(), 2);
}

// The rows run in order on one model, each starting from the file the row before left current.
// "sea" drops Holiday_img.png and takes the first match. "xyz" leaves no current file, so clearing
// the text afterwards falls back to the first of all files.
TEST_F(NavigationTest, SearchFiltersByNameAndKeepsTheCurrentFile) {
    const QStringList all = named({"img_0001.JPG", "IMAGE.png", "Holiday_img.png", "sea.jpg"});
    Access::setListQuietly(*model, all, 2);

    // The text is trimmed and compared without regard to case, anywhere in the name: "  IMG \n"
    // finds img_0001.JPG and Holiday_img.png, but not IMAGE.png, where an A follows the IM.
    const struct Case {
        const char* name;
        QString text;
        QStringList files;
        std::optional<QString> current;
    } cases[] = {
        {"blanks around, current matches", "  IMG \n", named({"img_0001.JPG", "Holiday_img.png"}), "/photos/Holiday_img.png"},
        {"current no longer matches", "sea", named({"sea.jpg"}), "/photos/sea.jpg"},
        {"nothing matches", "xyz", {}, std::nullopt},
        {"cleared", "", all, "/photos/img_0001.JPG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model->setSearchText(c.text);
        EXPECT_EQ(model->files(), c.files);
        EXPECT_EQ(model->currentURL(), c.current);
        // The filter narrows files() alone; the full list has to survive it, or clearing the text
        // could not bring the other files back.
        EXPECT_EQ(model->allFiles(), all);
    }

    // Clearing keeps the current file; typing the same text again does nothing.
    model->select(3);
    // The letter a is in IMAGE.png, Holiday_img.png and sea.jpg but not in img_0001.JPG. The
    // current file therefore stays the same while its index moves from 3 to 2.
    model->setSearchText("a");
    EXPECT_EQ(model->currentURL(), "/photos/sea.jpg");
    // Set up after the first "a", so that it counts only what the repeated text causes.
    QSignalSpy lists(model->fileList(), &FileList::filesChanged);
    model->setSearchText("a");
    EXPECT_EQ(lists.size(), 0);
    model->setSearchText("");
    EXPECT_EQ(model->files(), all);
    EXPECT_EQ(model->currentURL(), "/photos/sea.jpg");
}

TEST_F(NavigationTest, MovesLeaveTheSearchField) {
    test::FakeModelWindow window;
    model->setWindow(&window);
    Access::setList(*model, named({"a.jpg", "b.jpg"}), 0);
    model->setSearchFieldFocused(true);
    const int returns = model->searchFocusReturns();
    model->step(+1);
    EXPECT_FALSE(model->searchFieldFocused());
    EXPECT_EQ(model->searchFocusReturns(), returns + 1);
    EXPECT_EQ(window.textEditingEnded, 1);
    // The window is a local that is gone when the test returns, while the model lives until
    // TearDown(), so the two are parted here.
    model->setWindow(nullptr);
}

// A draft belongs to one file. The step gives up the typed a-new.jpg and starts again from the
// name of the new current file, and the count of reseeds rises by one to show it.
TEST_F(NavigationTest, ARenameFollowsTheCurrentFileAndEndsWithTheList) {
    Access::setList(*model, named({"a.jpg", "b.jpg"}), 0);
    Access::setRenameDraft(*model, "a-new.jpg");
    const int reseeds = model->renameReseeds();
    model->step(+1);
    EXPECT_EQ(model->renameDraft(), "b.jpg");
    EXPECT_EQ(model->renameTarget(), "/photos/b.jpg");
    EXPECT_EQ(model->renameReseeds(), reseeds + 1);
    // No name matches, so there is no current file left to rename, and the draft and its target go
    // together.
    model->setSearchText("nothing like it");
    EXPECT_EQ(model->renameDraft(), std::nullopt);
    EXPECT_EQ(model->renameTarget(), std::nullopt);
}

// Vanished files on a real disk.
class VanishedFilesTest : public NavigationTest {
protected:
    void SetUp() override {
        NavigationTest::SetUp();
        // The photos lie one level down, so that a test can delete their whole folder while the
        // temporary folder around it remains.
        folder = dir.mkdir("shown");
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
            files.append(dir.writeImage(QStringLiteral("shown/") + name, 4, 4));
        // The model is told the folder as well as the files, because a folder that has gone has a
        // message of its own, different from that for a single file.
        Access::setFolder(*model, folder);
        Access::setListQuietly(*model, files, 0);
    }

    test::TempDir dir;
    QString folder;
    QStringList files;
};

TEST_F(VanishedFilesTest, SteppingOntoADeletedFileSkipsItAndSaysSo) {
    ASSERT_TRUE(QFile::remove(files[1]));
    model->step(+1);
    EXPECT_EQ(model->currentURL(), files[2]);
    EXPECT_EQ(model->files(), (QStringList{files[0], files[2], files[3], files[4]}));
    EXPECT_FALSE(model->allFiles().contains(files[1]));
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_EQ(model->toast()->text, "This photo is no longer available");
    EXPECT_EQ(model->toast()->symbol, "exclamationmark.triangle");
    EXPECT_TRUE(model->toast()->isError);
    EXPECT_TRUE(test::spokenSentences().posted.contains("This photo is no longer available"));  // at once

    // Backwards from the first, over the wrap, past a deleted last file.
    model->select(0);
    ASSERT_TRUE(QFile::remove(files[4]));
    // From index 0 the step wraps to e.jpg, finds it gone and goes on in the same direction to
    // d.jpg. It does not turn back to a.jpg.
    model->step(-1);
    EXPECT_EQ(model->currentURL(), files[3]);
    EXPECT_EQ(model->files(), (QStringList{files[0], files[2], files[3]}));

    // The toast goes after 2 s.
    clock.advance(1.9);
    // The clock has stood still since the step backwards, so the 2 seconds count from the toast of
    // that step and end exactly with the next 0.1.
    EXPECT_TRUE(model->toast().has_value());
    clock.advance(0.1);
    EXPECT_FALSE(model->toast().has_value());
}

// Both rows walk over b.jpg, c.jpg and d.jpg and land on e.jpg. They differ in why d.jpg fails,
// and as the last file passed over it settles the wording.
TEST_F(VanishedFilesTest, FilesInARowAreDroppedInOneMoveAndTheLastOneDecidesTheMessage) {
    const struct Case {
        const char* name;
        bool lastGone;
        QString message;
    } cases[] = {
        {"three unreadable", false, "This photo can't be read"},
        {"two unreadable, then one deleted", true, "This photo is no longer available"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lastGone) {
            ASSERT_TRUE(QFile::remove(files[3]));
        }
        const QSet<QString> unreadable{files[1], files[2], c.lastGone ? QString() : files[3]};
        // The old model is let go before the service it was made with is replaced, and a new one
        // is then built with the new check.
        model = nullptr;
        // The set is captured by value because it lives for one pass of the loop, while the
        // service keeps the function for longer.
        services.fileAvailability = [unreadable](const QString& url) {
            return unreadable.contains(url) ? FileAvailability::unreadable : fileAvailability(url);
        };
        model = makeModel();
        Access::setFolder(*model, folder);
        Access::setListQuietly(*model, files, 0);

        model->step(+1);
        EXPECT_EQ(model->currentURL(), files[4]);
        EXPECT_EQ(model->files(), (QStringList{files[0], files[4]}));
        ASSERT_TRUE(model->toast().has_value());
        EXPECT_EQ(model->toast()->text, c.message);
    }
}

// A jump has no direction to go on in, so from an unreadable file it moves forward, here from
// index 2 to the file after it.
TEST_F(VanishedFilesTest, SelectingAnUnreadableFileMovesOnAndSaysItCannotBeRead) {
    model = nullptr;
    services.fileAvailability = [this](const QString& url) {
        return url == files[2] ? FileAvailability::unreadable : fileAvailability(url);
    };
    model = makeModel();
    Access::setFolder(*model, folder);
    Access::setListQuietly(*model, files, 0);
    model->select(2);
    EXPECT_EQ(model->currentURL(), files[3]);
    EXPECT_EQ(model->toast()->text, "This photo can't be read");
}

// The walk has to come to an end when no file can be shown. The missing files leave the list, so a
// single step takes it from five to none and does not circle. The index then rests at 0 with no
// current file behind it.
TEST_F(VanishedFilesTest, WhenEveryFileHasGoneTheListEndsEmpty) {
    for (const QString& file : files) ASSERT_TRUE(QFile::remove(file));
    model->step(+1);
    EXPECT_TRUE(model->files().isEmpty());
    EXPECT_TRUE(model->allFiles().isEmpty());
    EXPECT_EQ(model->index(), 0);
    EXPECT_EQ(model->currentURL(), std::nullopt);
    EXPECT_EQ(model->toast()->text, "This photo is no longer available");
}

// The files are gone along with their folder, but the message names the folder and not a photo.
TEST_F(VanishedFilesTest, ADeletedFolderEmptiesTheList) {
    ASSERT_TRUE(QDir(folder).removeRecursively());
    model->step(+1);
    EXPECT_TRUE(model->files().isEmpty());
    EXPECT_TRUE(model->allFiles().isEmpty());
    EXPECT_EQ(model->currentURL(), std::nullopt);
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_EQ(model->toast()->text, "This folder is no longer available");
    EXPECT_TRUE(model->toast()->isError);
    EXPECT_TRUE(test::spokenSentences().posted.contains("This folder is no longer available"));
}

TEST_F(VanishedFilesTest, AnErrorToastShowsEvenInASlideshow) {
    Access::setSlideshow(*model, true);
    ASSERT_TRUE(QFile::remove(files[1]));
    model->step(+1);
    // The clock does not move after this, so the toast is still up when the ordinary one is tried.
    // Finding its text unchanged below shows that the second toast did not replace it.
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_TRUE(model->toast()->isError);
    // Other toasts are dropped there.
    model->showToast("Copied", "checkmark.circle.fill");
    EXPECT_EQ(model->toast()->text, "This photo is no longer available");
}

}  // namespace
}  // namespace glimra
