/*
 * Checks what opening files and folders does to the model: a single file is shown at once and its
 * folder listed behind it, while a folder or several files arrive as one finished list. The tests
 * write files to a temporary folder, call open() and let settle() or drain() carry the background
 * work through; scans can be held back so that a test can act while they run. They follow the
 * listing state, the wait for the first image, the thumbnail strip and navigation, and how a newer
 * open, a cancel or a closing window ends what is under way.
 */
#include <QDir>
#include <QSignalSpy>

#include "media/folder_sort_memory.h"
#include "model_test_support.h"
#include "platform/file_paths.h"

namespace glimra {
namespace {

using ListState = ViewerModel::ListState;

class OpenTest : public test::ModelTest {
protected:
    // A file of the given size, so that orders by size are known.
    QString file(const QString& name, int size = 1) { return standardizedPath(dir.write(name, QByteArray(size, 'x'))); }

    // The list and current file as each stage left them.
    struct Stage {
        ListState state;
        QStringList files;
        std::optional<QString> current;
    };
    // Call it once the model is made and before open(). Signals that come while the state is
    // unchanged overwrite the last stage, so each entry holds the final picture of its state and a
    // new entry means that the state changed.
    void recordStages(ViewerModel& model) {
        auto note = [this, &model] {
            const Stage stage{model.listState(), model.files(), model.currentURL()};
            if (!stages.empty() && stages.back().state == stage.state) {
                stages.back() = stage;
            } else {
                stages.push_back(stage);
            }
        };
        // The model is the context object of the connections, so they end with it and the lambdas
        // cannot run on a model that has gone.
        FileList* list = model.fileList();
        QObject::connect(list, &FileList::listStateChanged, &model, note);
        QObject::connect(list, &FileList::filesChanged, &model, note);
        QObject::connect(list, &FileList::indexChanged, &model, note);
        // The lists are also kept one by one. A stale list that appeared for a moment could be
        // overwritten in the stages, but it stays on record here.
        QObject::connect(list, &FileList::filesChanged, &model,
                         [this, &model] { publishedLists.append(model.files()); });
    }

    test::TempDir dir;
    std::vector<Stage> stages;
    QList<QStringList> publishedLists;
};

// The sizes 3, 1 and 2 make the two orders differ: by name a, b, c, by size with the largest first
// a, c, b. The opened b.jpg thus moves from index 1 to index 2 while it stays the current file.
TEST_F(OpenTest, ASingleFileIsShownAtOnceThenListedByNameThenInTheRememberedOrder) {
    const QString a = file("a.jpg", 3), b = file("b.jpg", 1), c = file("c.jpg", 2);
    dir.write("notes.txt");
    // Stored before the open, because the model takes up the remembered order at once, even though
    // the first full list is still sorted by name.
    rememberSortOrder(dir.path(), {SortKey::size, false});
    auto model = makeModel();
    recordStages(*model);

    model->open({b});
    // These checks run before the event loop has had a turn, so they show what open() itself sets
    // up: the file on view, the scan started and navigation still closed.
    EXPECT_EQ(model->files(), QStringList{b});
    EXPECT_EQ(model->currentURL(), b);
    EXPECT_EQ(model->listState(), ListState::previewOnly);
    EXPECT_FALSE(model->navigationReady());
    EXPECT_TRUE(model->scanInFlight());
    EXPECT_FALSE(model->awaitingOpen());
    EXPECT_EQ(model->openingName(), "b.jpg");
    EXPECT_FALSE(model->openProgress()->isFolder());
    EXPECT_EQ(model->openProgress()->value(), (ScanProgress{ScanProgress::Stage::firstImage, 1, 1, 1}));
    EXPECT_EQ(model->sortOrder(), (SortOrder{SortKey::size, false}));
    EXPECT_EQ(swept, QStringList{standardizedPath(dir.path())});
    EXPECT_EQ(remembered, QStringList{b});

    ASSERT_TRUE(settle([&] { return model->listState() == ListState::complete; }));
    // One stage each for the preview, the list by name and the list in the remembered order.
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[1].state, ListState::nameOrdered);
    EXPECT_EQ(stages[1].files, (QStringList{a, b, c}));
    EXPECT_EQ(stages[1].current, b);
    EXPECT_EQ(stages[2].state, ListState::complete);
    EXPECT_EQ(stages[2].files, (QStringList{a, c, b}));
    EXPECT_EQ(model->currentURL(), b);
    EXPECT_EQ(model->index(), 2);
    EXPECT_EQ(model->allFiles(), (QStringList{a, c, b}));
    EXPECT_FALSE(model->scanInFlight());
    ASSERT_EQ(scans.calls().size(), 1u);
    // One scan serves both orders; the step from one to the other does not list the folder again.
    EXPECT_TRUE(scans.calls()[0].byName);

    // The sorted list opens navigation while the first strip's thumbnails are
    // still on their way; the strip goes on until the loader has answered.
    EXPECT_TRUE(model->navigationReady());
    EXPECT_EQ(thumbnails.waitingURLs(), (QStringList{a, b, c}));
    EXPECT_TRUE(model->stripRunning());
    thumbnails.answerAll();
    EXPECT_TRUE(model->navigationReady());
    EXPECT_FALSE(model->stripRunning());
}

TEST_F(OpenTest, AFolderArrivesWholeWithItsFirstItemCurrent) {
    const QString a = file("a.jpg"), b = file("b.png"), c = file("c.mov");
    // A hidden file, which must be missing from the list although its extension is that of a
    // photo.
    file(".hidden.jpg");
    auto model = makeModel();
    recordStages(*model);
    // Set by hand to see when it is cleared: it is still set after open() returns and goes once
    // the folder has been listed.
    model->setAwaitingOpen(true);

    model->open({dir.path()});
    EXPECT_EQ(model->listState(), ListState::complete);
    EXPECT_TRUE(model->navigationReady());
    EXPECT_TRUE(model->scanInFlight());
    EXPECT_TRUE(model->awaitingOpen());
    EXPECT_TRUE(model->files().isEmpty());
    EXPECT_EQ(model->openingName(), QDir(dir.path()).dirName());
    EXPECT_TRUE(model->openProgress()->isFolder());
    EXPECT_EQ(model->loading().phase, LoadingState::Phase::waiting);

    ASSERT_TRUE(settle([&] { return !model->scanInFlight(); }));
    EXPECT_EQ(model->files(), (QStringList{a, b, c}));
    EXPECT_EQ(model->currentURL(), a);
    EXPECT_EQ(model->folder(), standardizedPath(dir.path()));
    // The state stayed complete throughout: one stage.
    EXPECT_EQ(stages.size(), 1u);
    EXPECT_FALSE(model->awaitingOpen());
    EXPECT_EQ(model->emptyFolderName(), std::nullopt);
    EXPECT_TRUE(model->awaitingFirstImage());
    EXPECT_EQ(model->openProgress()->value(), (ScanProgress{ScanProgress::Stage::firstImage, 3, 3, 3}));
    EXPECT_EQ(model->zoomRequest(), ZoomRequest::fit(1));
    ASSERT_EQ(scans.calls().size(), 1u);
    EXPECT_FALSE(scans.calls()[0].byName);
    // No first strip is asked for here, unlike in the single-file test above.
    EXPECT_TRUE(thumbnails.waitingURLs().isEmpty());
}

// While a window waits for the first image of an open, the thumbnail loader
// starts no decode: the image's decode has the machine to itself. The hold
// goes when the image shows, when a newer open or a cancel ends the open, or
// after the grace time, so a slow photo never keeps the strip empty for long.
TEST_F(OpenTest, TheFirstImageIsDecodedWithTheThumbnailDecodesHeld) {
    const QString a = file("a.jpg"), b = file("b.jpg");
    // Counts the holds alive at the moment. It is shared because the release function of a hold
    // has to reach it whenever the hold ends.
    auto holds = std::make_shared<int>(0);
    services.holdThumbnailDecodes = [holds] {
        ++*holds;
        // A shared pointer made with a deleter runs it when the last copy goes, even though the
        // pointer is null. That makes it a plain token whose end lowers the count.
        return std::shared_ptr<void>(nullptr, [holds](void*) { --*holds; });
    };
    const struct Case {
        const char* name;
        bool folder;
        std::function<void(ViewerModel&, test::ManualClock&)> end;
        int holdsAfter;
    } cases[] = {
        {"a folder, its image shown", true, [](ViewerModel& m, test::ManualClock&) { m.firstImageDidAppear(); }, 0},
        {"a file, its image shown", false, [](ViewerModel& m, test::ManualClock&) { m.firstImageDidAppear(); }, 0},
        {"the grace time passed", true,
         [](ViewerModel&, test::ManualClock& c) { c.advance(OpenSession::kFirstImageGraceSeconds); }, 0},
        // A newer open holds again for its own image.
        {"a newer open", true, [b](ViewerModel& m, test::ManualClock&) { m.open({b}); }, 1},
        {"cancelled", true, [](ViewerModel& m, test::ManualClock&) { m.cancelOpen(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = std::make_unique<ViewerModel>(services);
        test::FakeModelWindow window;
        model->setWindow(&window);
        model->open({c.folder ? dir.path() : a});
        ASSERT_TRUE(settle([&] { return model->awaitingFirstImage(); }));
        EXPECT_EQ(*holds, 1);
        c.end(*model, clock);
        // Checked without settling first: the hold has to be gone, or handed over to the newer
        // open, when the call that ends it returns.
        EXPECT_EQ(*holds, c.holdsAfter);
        // For the newer open this ends its own hold. In the other rows the hold has already ended,
        // and the count must stay at 0 and not drop below it by a second release.
        model->firstImageDidAppear();
        EXPECT_EQ(*holds, 0);
        // The window ends with this pass of the loop, so the model is parted from it first. The
        // drain() below lets leftover scans finish before the next row counts its holds.
        model->setWindow(nullptr);
        model.reset();
        drain();
    }

    // Without a window to draw it nothing is held.
    auto model = makeModel();
    model->open({dir.path()});
    ASSERT_TRUE(settle([&] { return model->awaitingFirstImage(); }));
    EXPECT_EQ(*holds, 0);
}

// The two files given do not limit the list: the whole folder is listed, b.jpg included. The first
// file named is the current one even though it is the last in the list.
TEST_F(OpenTest, SeveralFilesTakeTheFolderRoadWithTheFirstCurrent) {
    const QString a = file("a.jpg"), b = file("b.jpg"), c = file("c.jpg");
    auto model = makeModel();
    model->open({c, a});
    EXPECT_EQ(model->listState(), ListState::complete);
    ASSERT_TRUE(settle([&] { return !model->scanInFlight(); }));
    EXPECT_EQ(model->files(), (QStringList{a, b, c}));
    EXPECT_EQ(model->currentURL(), c);
}

// No image will ever come from such a folder, so the wait for the first one must not begin, or the
// loading state would have nothing to end it.
TEST_F(OpenTest, AFolderWithoutMediaIsNamedAndEndsTheLoadingAtOnce) {
    dir.write("readme.txt");
    auto model = makeModel();
    model->open({dir.path()});
    ASSERT_TRUE(settle([&] { return !model->scanInFlight(); }));
    EXPECT_TRUE(model->files().isEmpty());
    EXPECT_EQ(model->currentURL(), std::nullopt);
    EXPECT_EQ(model->emptyFolderName(), QDir(dir.path()).dirName());
    EXPECT_FALSE(model->awaitingFirstImage());
    EXPECT_EQ(model->loading().phase, LoadingState::Phase::done);
}

TEST_F(OpenTest, AMissingPathOrNoPathLeavesEverythingAlone) {
    const QString a = file("a.jpg");
    auto model = makeModel();
    model->open({});
    EXPECT_EQ(model->openGeneration(), 0);

    // Keeps the first scan under way, so that the failed open meets one that is still running.
    scans.hold();
    model->open({dir.path()});
    model->setAwaitingOpen(true);
    model->open({dir.file("gone.jpg")});
    EXPECT_FALSE(model->awaitingOpen());
    EXPECT_EQ(model->openSession()->failure(), OpenSession::Failure::missing);
    // The count rises only for an open that goes ahead. The missing path leaves it at 1, and the
    // running scan keeps its right to deliver its list.
    EXPECT_EQ(model->openGeneration(), 1);
    EXPECT_TRUE(model->scanInFlight());
    scans.releaseAll();
    ASSERT_TRUE(settle([&] { return !model->scanInFlight(); }));
    EXPECT_EQ(model->files(), QStringList{a});
}

TEST_F(OpenTest, ASecondFolderOpenSupersedesTheFirst) {
    test::TempDir other;
    const QString a = file("a.jpg");
    const QString x = standardizedPath(other.write("x.jpg"));
    auto model = makeModel();
    recordStages(*model);

    scans.hold();
    model->open({dir.path()});
    model->open({other.path()});
    EXPECT_EQ(model->openGeneration(), 2);
    // The first scan is told to stop; the second runs on.
    ASSERT_TRUE(settle([&] { return scans.calls().size() == 2; }));
    const auto calls = scans.calls();
    // The two scans may be recorded in either order, so the test finds out by the path which is
    // which before it looks at their cancel flags.
    const bool firstIsA = calls[0].request.first == standardizedPath(dir.path());
    EXPECT_TRUE(calls[firstIsA ? 0 : 1].request.cancel.isCancelled());
    EXPECT_FALSE(calls[firstIsA ? 1 : 0].request.cancel.isCancelled());
    scans.releaseAll();
    drain();
    // Both scans have run to their end, so the cancelled one had its chance to deliver late. The
    // lists published on the way show that nothing from it reached the model.
    EXPECT_EQ(scans.finished(), 2);
    EXPECT_EQ(model->files(), QStringList{x});
    for (const QStringList& list : publishedLists) EXPECT_FALSE(list.contains(a));
}

TEST_F(OpenTest, ANewOpenDropsTheStagesOfASingleFileStillBeingListed) {
    test::TempDir other;
    const QString a = file("a.jpg"), b = file("b.jpg");
    const QString x = standardizedPath(other.write("x.jpg")), y = standardizedPath(other.write("y.jpg"));
    auto model = makeModel();
    recordStages(*model);

    scans.hold();
    model->open({a});
    ASSERT_TRUE(settle([&] { return scans.calls().size() == 1; }));
    model->open({y});
    // Both opens are still unlisted here, yet the newer file is already on view.
    EXPECT_EQ(model->files(), QStringList{y});
    scans.releaseAll();
    ASSERT_TRUE(settle([&] { return model->listState() == ListState::complete; }));
    drain();
    EXPECT_EQ(model->files(), (QStringList{x, y}));
    EXPECT_EQ(model->currentURL(), y);
    // The test looks for b.jpg because a.jpg was rightly published as the preview of the first
    // open, while b.jpg could come only from the listing that was dropped.
    for (const QStringList& list : publishedLists) EXPECT_FALSE(list.contains(b));
}

TEST_F(OpenTest, AFileTheListingMissedStaysBehindTheListedFiles) {
    const QString a = file("a.jpg"), b = file("b.jpg"), c = file("c.jpg");
    // The listing does not return the opened file, as if it arrived while the
    // folder was being listed.
    scans.adjust = [b](FolderScan& scan, ProgressSink&) { scan.files.removeAll(b); };
    auto model = makeModel();
    model->open({b});
    ASSERT_TRUE(settle([&] { return model->listState() == ListState::complete; }));
    // The opened file goes to the end and is not sorted in; by name it would stand between a.jpg
    // and c.jpg.
    EXPECT_EQ(model->files(), (QStringList{a, c, b}));
    EXPECT_EQ(model->currentURL(), b);
}

TEST_F(OpenTest, OpeningTheCurrentFileAgainWaitsForNoImage) {
    const QString b = file("b.jpg");
    file("a.jpg");
    auto model = makeModel();
    model->open({b});
    ASSERT_TRUE(settle([&] { return model->listState() == ListState::complete; }));
    model->firstImageDidAppear();
    ASSERT_EQ(model->loading().phase, LoadingState::Phase::done);

    // The file is current and its image has already appeared, so the loading stays done without a
    // second call to firstImageDidAppear().
    model->open({b});
    EXPECT_FALSE(model->awaitingFirstImage());
    EXPECT_EQ(model->loading().phase, LoadingState::Phase::done);
}

// The strip takes 12 files on each side of the current one: for index 50 that is 50 - 12 = 38 to
// 50 + 12 = 62. Near an end it shifts and keeps its length, so index 99 of 100 gives 75 to 99.
// With 10 files it is simply all of them.
TEST_F(OpenTest, TheFirstStripCoversUpTo25FilesAroundTheCurrentOne) {
    const struct Case {
        int count;
        int opened;
        int first;
        int last;
    } cases[] = {{100, 0, 0, 24}, {100, 50, 38, 62}, {100, 99, 75, 99}, {10, 4, 0, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 files, opened %2").arg(c.count).arg(c.opened).toStdString());
        test::TempDir folder;
        QStringList names;
        for (int i = 0; i < c.count; ++i) {
            // The numbers are padded to three digits so that the order by name is also the order
            // by number; otherwise f10 would come before f2.
            names.append(standardizedPath(folder.write(QStringLiteral("f%1.jpg").arg(i, 3, 10, QLatin1Char('0')))));
        }
        thumbnails.clear();
        auto model = makeModel();
        model->open({names.at(c.opened)});
        ASSERT_TRUE(settle([&] { return model->listState() == ListState::complete; }));
        EXPECT_EQ(thumbnails.waitingURLs(), names.mid(c.first, c.last - c.first + 1));
        EXPECT_TRUE(model->navigationReady());
    }
}

TEST_F(OpenTest, ANewOpenGivesUpTheRunningStrip) {
    const QString a = file("a.jpg"), b = file("b.jpg");
    auto model = makeModel();
    model->open({a});
    ASSERT_TRUE(settle([&] { return model->listState() == ListState::complete; }));
    ASSERT_EQ(thumbnails.waitingURLs(), (QStringList{a, b}));
    // The checks follow without settling, so the strip has to be given up by open() itself and not
    // when the new listing arrives. Navigation, once ready, stays so.
    model->open({dir.path()});
    EXPECT_TRUE(thumbnails.waitingURLs().isEmpty());
    EXPECT_FALSE(model->stripRunning());
    EXPECT_TRUE(model->navigationReady());
}

// Navigation is ready before the strip's thumbnails come, so a window can close
// while they are still asked for: closing gives them up, and nothing of the
// strip outlives the window.
TEST_F(OpenTest, AWindowClosedWhileItsStripWaitsGivesTheStripUp) {
    const QString a = file("a.jpg"), b = file("b.jpg"), c = file("c.jpg");
    auto model = makeModel();
    model->open({b});
    ASSERT_TRUE(settle([&] { return model->listState() == ListState::complete && model->navigationReady(); }));
    // Makes sure that requests really are outstanding, since the check after the close would
    // otherwise prove nothing.
    ASSERT_EQ(thumbnails.waitingURLs(), (QStringList{a, b, c}));
    model.reset();
    EXPECT_TRUE(thumbnails.waitingURLs().isEmpty());
    thumbnails.answerAll();  // late answers find no window
}

TEST_F(OpenTest, TheSharedThumbnailLoaderOpensNavigation) {
    const QString a = standardizedPath(dir.writeImage("a.png", 40, 30));
    const QString b = standardizedPath(dir.writeImage("b.png", 30, 40));
    const QString c = standardizedPath(dir.write("c.jpg", "not a photo"));  // answered too, without a picture
    ModelServices program = ModelServices::standard();
    program.clock = &clock;
    ViewerModel model(program);
    model.open({b});
    ASSERT_TRUE(settle([&] { return model.listState() == ListState::complete && model.navigationReady(); }));
    EXPECT_EQ(model.files(), (QStringList{a, b, c}));
    EXPECT_EQ(model.currentURL(), b);
}

// A lone file has no neighbours to fetch for a strip, so navigation must not wait for thumbnails
// that are not asked for.
TEST_F(OpenTest, WithOneFileNavigationIsReadyWithoutAStrip) {
    const QString a = file("a.jpg");
    auto model = makeModel();
    model->open({a});
    ASSERT_TRUE(settle([&] { return model->listState() == ListState::complete; }));
    EXPECT_TRUE(model->navigationReady());
    EXPECT_TRUE(thumbnails.waitingURLs().isEmpty());
}

TEST_F(OpenTest, WithAWindowTheFolderIsListedOnlyAfterTheFirstImageOrTheGrace) {
    const QString a = file("a.jpg"), b = file("b.jpg");
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "first image drawn" : "grace ran out");
        test::ScanControl localScans;
        // A copy of the services with a scan control of its own for each pass, so that the record
        // of calls starts empty both times.
        ModelServices local = services;
        local.scanFolder = localScans.scanner();
        auto model = std::make_unique<ViewerModel>(local);
        test::FakeModelWindow window;
        model->setWindow(&window);
        model->open({b});
        drain();
        EXPECT_TRUE(localScans.calls().empty());
        // Stops 0.01 s short of the grace time. The listing must still be waiting here, and the
        // pass without a drawn image then adds the missing 0.01 s.
        clock.advance(ViewerModel::kFirstImageGraceSeconds - 0.01);
        drain();
        EXPECT_TRUE(localScans.calls().empty());
        if (drawn) {
            model->firstImageDidAppear();
        } else {
            clock.advance(0.01);
        }
        ASSERT_TRUE(settle([&] { return model->listState() == ListState::complete; }));
        EXPECT_EQ(model->files(), (QStringList{a, b}));
        if (drawn) {
            // With the image already drawn, the strip is asked for as soon as the folder is
            // listed.
            EXPECT_EQ(thumbnails.waitingURLs(), (QStringList{a, b}));
        } else {
            // The strip waits for the first image.
            EXPECT_TRUE(model->stripPending());
            EXPECT_TRUE(thumbnails.waitingURLs().isEmpty());
            model->firstImageDidAppear();
            EXPECT_EQ(thumbnails.waitingURLs(), (QStringList{a, b}));
        }
        // The requests are still unanswered and would otherwise be counted in the next pass.
        thumbnails.clear();
    }
}

// With edits pending, openChosen() does nothing but ask. The generation still at 0 shows that no
// open has begun, and cancelling leaves the rotation as it was. The answer not to save lets the
// open go ahead, and the new file starts without the rotation of the old one.
TEST_F(OpenTest, OpenChosenAsksAboutUnsavedEditsFirst) {
    const QString a = file("a.jpg"), b = file("b.jpg");
    auto model = makeModel();
    ViewerModelTestAccess::setList(*model, {a}, 0);
    ViewerModelTestAccess::setRotation(*model, 2);

    model->openChosen(b);
    EXPECT_EQ(askedAbout, QStringList{"a.jpg"});
    EXPECT_EQ(model->openGeneration(), 0);
    pendingAnswer(UnsavedEditsAnswer::cancel);
    EXPECT_EQ(model->openGeneration(), 0);
    EXPECT_EQ(model->rotation(), 2);

    model->openChosen(b);
    pendingAnswer(UnsavedEditsAnswer::dontSave);
    EXPECT_EQ(model->openGeneration(), 1);
    EXPECT_EQ(model->currentURL(), b);
    EXPECT_EQ(model->rotation(), 0);
}

}  // namespace
}  // namespace glimra
