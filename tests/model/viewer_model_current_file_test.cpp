// Every way the current file moves runs the current-file step exactly once (the
// media load, the prefetch around it), whichever operation moved it; and a
// result meant for another folder's list leaves the shown one alone.

#include <QDir>
#include <QSignalSpy>

#include <atomic>
#include <future>

#include "model_test_support.h"
#include "support/fake_trash.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

// The whole picture as the crop area, so the rotation is the only edit the "save of a copy" case
// writes.
const QRectF kWhole(0, 0, 1, 1);

// Fixture over real files in a temporary folder, with a fake trash in the same place. Each file
// counts as available and each folder as writable, so no operation is refused for those reasons.
class CurrentFileTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        trash = std::make_unique<test::FakeTrash>(dir.file(QStringLiteral("bin")));
        services.trash = [this]() -> Trash& { return *trash; };
        services.isWritableFolder = [](const QString&) { return true; };
        services.fileAvailability = [](const QString&) { return FileAvailability::available; };
    }
    void TearDown() override {
        // The model goes first, while the trash and the window it was given still exist.
        model.reset();
        ModelTest::TearDown();
    }

    // A fresh folder of small photos listed in this order, the one at index current.
    void listFresh(const QStringList& names, int index) {
        // A new model and a numbered folder ("case 1", "case 2") for each call, so a file renamed,
        // binned or added by one case cannot turn up in the next.
        model.reset();
        folder = dir.mkdir(QStringLiteral("case %1").arg(++cases));
        // writeImage takes a path inside the temporary folder, so the folder's own name is put in
        // front of the file's.
        for (const QString& name : names) dir.writeImage(fileNameOf(folder) + QLatin1Char('/') + name, 8, 6);
        model = makeModel();
        model->setWindow(&window);
        Access::listFolder(*model, folder, names, index);
    }
    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }
    QString currentName() const { return model->currentURL() ? fileNameOf(*model->currentURL()) : QString(); }
    void settleFiles() { ModelTest::settleFiles(*model); }
    void rename(const QString& text) { renameCurrent(*model, text); }
    void bin() { binCurrent(*model); }
    void undo() {
        model->undoLatest();
        settleFiles();
    }
    // Builds by hand what a folder rescan would deliver. The snapshot and shown file are taken
    // from the model at the time of the call, so the result fits the present list; the caller
    // fills in added or removed to match the names.
    FolderRescan rescanOf(const QStringList& names) const {
        FolderRescan r;
        r.snapshot = model->allFiles();
        r.shown = model->currentURL();
        for (const QString& name : names) r.files.append(path(name));
        return r;
    }

    test::TempDir dir;
    QString folder;
    int cases = 0;
    std::unique_ptr<test::FakeTrash> trash;
    test::FakeModelWindow window;
    std::unique_ptr<ViewerModel> model;
};

TEST_F(CurrentFileTest, EveryOperationThatMovesTheCurrentFileRunsTheStepOnce) {
    const QStringList abc{"a.jpg", "b.jpg", "c.jpg"};
    struct Case {
        const char* name;
        QStringList names;
        // The photo that is current before anything runs.
        int index;
        // Brings the window to where the operation starts (not counted).
        std::function<void()> before;
        std::function<void()> operation;
        // The file and index expected afterwards. Both are checked, since binning the first photo
        // changes the file while the index stays 0.
        const char* current;
        int position;
        // Steps the user sees: the strip is centred again around the new file.
        bool prefetches;
    };
    // The lambdas capture the fixture and not a model, because listFresh replaces the model for
    // each case after this table is built. Binning the last of three leaves two files, so index 2
    // falls back to 1. The filter "b" drops a.jpg and keeps b.jpg and cb.jpg, so b.jpg becomes
    // current at 0.
    const Case table[] = {
        {"step", abc, 0, {}, [this] { model->step(+1); }, "b.jpg", 1, true},
        {"select", abc, 0, {}, [this] { model->select(2); }, "c.jpg", 2, true},
        {"Bin of the first", abc, 0, {}, [this] { bin(); }, "b.jpg", 0, true},
        {"Bin of the middle", abc, 1, {}, [this] { bin(); }, "c.jpg", 1, true},
        {"Bin of the last", abc, 2, {}, [this] { bin(); }, "b.jpg", 1, true},
        {"undo of a Bin", abc, 0, [this] { bin(); },
         [this] { undo(); }, "a.jpg", 0, true},
        {"rename that re-sorts", abc, 0, {}, [this] { rename(QStringLiteral("zed.jpg")); }, "zed.jpg", 2, true},
        {"undo of a rename", abc, 0, [this] { rename(QStringLiteral("zed.jpg")); },
         [this] { undo(); }, "a.jpg", 0, true},
        {"rescan that inserts before it", {"a.jpg", "c.jpg"}, 1, [this] { dir.writeImage(fileNameOf(folder) + "/b.jpg", 8, 6); },
         [this] {
             // The same photo stays current but moves from index 1 to 2. That still counts as one
             // step, though without a prefetch.
             FolderRescan r = rescanOf({"a.jpg", "b.jpg", "c.jpg"});
             r.added = {path("b.jpg")};
             model->applyRescan(r);
         },
         "c.jpg", 2, false},
        {"rescan that removes it", abc, 1, {},
         [this] {
             // The shown photo itself is gone: c.jpg slides from index 2 into its place at 1.
             FolderRescan r = rescanOf({"a.jpg", "c.jpg"});
             r.removed = {path("b.jpg")};
             model->applyRescan(r);
         },
         "c.jpg", 1, false},
        {"save of a copy", abc, 1, [this] { Access::setRotation(*model, 1); },
         [this] {
             // The copy is written in the background. Waiting for the save to end and then
             // draining lets the step for the new file happen before the counts are compared.
             model->saveEdits(false, false, kWhole, {});
             ASSERT_TRUE(settle([this] { return !model->cropSaving(); }));
             drain();
         },
         "b edited.jpg", 1, true},
        {"filter", {"a.jpg", "b.jpg", "cb.jpg"}, 0, {}, [this] { model->setSearchText(QStringLiteral("b")); }, "b.jpg",
         0, true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        listFresh(c.names, c.index);
        if (c.before) c.before();
        // Created after the case's preparation, so steps made by listing the folder or by before()
        // are not counted.
        QSignalSpy steps(model->fileList(), &FileList::currentChanged);
        // The list of prefetches keeps growing over the cases, so only the difference is compared.
        const qsizetype prefetches = prefetched.size();
        c.operation();
        EXPECT_EQ(steps.size(), 1);
        EXPECT_EQ(currentName(), QString::fromUtf8(c.current));
        EXPECT_EQ(model->index(), c.position);
        // The step ran for the new file: its media is the one loaded.
        EXPECT_EQ(model->mediaURL(), model->currentURL());
        EXPECT_EQ(prefetched.size() - prefetches, c.prefetches ? 1 : 0);
    }
}

// An undo stays available after the window has moved to another folder. It must put the file back
// on disk without touching the list, the current photo or the step count of the folder now shown.
TEST_F(CurrentFileTest, UndoingARenameMadeInAFolderShownEarlierLeavesTheShownPhoto) {
    listFresh({"a.jpg", "b.jpg"}, 0);
    const QString first = folder;
    rename(QStringLiteral("zed.jpg"));
    ASSERT_TRUE(QFile::exists(first + "/zed.jpg"));

    // The window moves on to another folder, its second photo shown.
    const QString other = dir.mkdir(QStringLiteral("other"));
    for (const char* name : {"m.jpg", "n.jpg", "o.jpg"}) dir.writeImage(QStringLiteral("other/") + name, 8, 6);
    Access::listFolder(*model, other, {"m.jpg", "n.jpg", "o.jpg"}, 1);
    // Watching starts once the second folder is listed, so a step seen from here on could only
    // come from the undo.
    QSignalSpy steps(model->fileList(), &FileList::currentChanged);

    undo();
    EXPECT_TRUE(QFile::exists(first + "/a.jpg"));
    EXPECT_FALSE(QFile::exists(first + "/zed.jpg"));
    EXPECT_EQ(model->currentURL(), other + "/n.jpg");
    EXPECT_EQ(model->files().size(), 3);
    EXPECT_EQ(steps.size(), 0);
}

// The second listing has the same files and the same current photo as the first, so comparing the
// snapshot or the shown file could not tell that the rescan is stale.
TEST_F(CurrentFileTest, ARescanStartedForAnOlderListingIsDropped) {
    std::promise<void> release;
    // Shared, because the service runs twice: the first call waits here until released, and the
    // second passes straight through as the promise is already kept.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> started = false;
    // Set before listFresh makes the model. The c.jpg it reports exists only in this result, so a
    // third file in the list proves that the result was applied.
    services.rescanFolder = [&](const QString& folder, const QStringList& snapshot, const std::optional<QString>& shown,
                                const SortOrder&) {
        started = true;
        released.wait();
        FolderRescan r;
        r.snapshot = snapshot;
        r.shown = shown;
        r.files = snapshot + QStringList{folder + "/c.jpg"};
        r.added = {folder + "/c.jpg"};
        return r;
    };
    listFresh({"a.jpg", "b.jpg"}, 0);
    ASSERT_TRUE(model->rescanIfNeeded(clock.uptime()));
    // Waits until the rescan has really begun, so that the folder is listed again while it is
    // under way and not before.
    ASSERT_TRUE(settle([&] { return started.load(); }));
    // The folder is opened again meanwhile: the same files, the same current one.
    Access::listFolder(*model, folder, {"a.jpg", "b.jpg"}, 0);
    release.set_value();
    // The result has been dealt with once the rescan no longer runs, so a count of two means it
    // was dropped and not merely late.
    ASSERT_TRUE(settle([&] { return !model->rescanRunning(); }));
    EXPECT_EQ(model->files().size(), 2);

    // A rescan of the listing as it stands is applied.
    clock.advance(ViewerModel::kRescanGapSeconds);
    // The clock has moved on by the minimum gap between rescans, so this one is allowed to start.
    ASSERT_TRUE(model->rescanIfNeeded(clock.uptime()));
    ASSERT_TRUE(settle([&] { return !model->rescanRunning(); }));
    EXPECT_EQ(model->files().size(), 3);
}

}  // namespace
}  // namespace glimra
