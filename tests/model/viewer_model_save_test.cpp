// Saving edits through the model against real photos in a temporary folder: a
// copy beside the photo, the photo replaced with its old version in the Bin, the
// save panel of a read-only folder, what each failure shows and leaves on disk,
// and the unsaved-edits question's Save, answered exactly once.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>

#include <atomic>
#include <future>

#include "media/file_name_rules.h"
#include "model_test_support.h"
#include "platform/text_helpers.h"
#include "support/fake_trash.h"
#include "support/no_link_volume.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

// Crop rectangles are fractions of the photo, from 0 to 1 on each axis, not pixels. This one keeps
// the full picture, so a save with it changes only what the rotation and the flip change.
// QRectF(0, 0, 0.5, 1) on a 40 × 20 photo keeps the left 20 × 20.
const QRectF kWhole(0, 0, 1, 1);

// Runs a real model over real files while the Bin, the folder permissions, the file manager and
// the window are fakes that the tests steer and read. A test writes photos, lists them, sets an
// edit through Access, calls saveEdits and then finishSave, because the write ends later than the
// call. Only then are the disk, the list, the toast and the recorded answers compared.
class SaveEditsTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        folder = dir.mkdir(QStringLiteral("Holiday"));
        elsewhere = dir.mkdir(QStringLiteral("Elsewhere"));
        // The fake Bin keeps its files beside the open folder, not inside it, so what is moved
        // there does not show up in onDisk(folder).
        trash = std::make_unique<test::FakeTrash>(dir.file(QStringLiteral("bin")));
        services.trash = [this]() -> Trash& { return *trash; };
        // Read-only is only what this answer says: the paths must match exactly and the disk
        // permissions stay as they are. The list is read at each call, so a test can change it
        // after the model is made, and can still have a file written into a folder that is called
        // read-only.
        services.isWritableFolder = [this](const QString& path) { return !readOnlyFolders.contains(path); };
        services.revealInFileManager = [this](const QString& path, const std::function<void()>&) { revealed.append(path); };
        services.forgetImages = [this](const QString& path) { forgotten.append(path); };
        model = makeModel();
        model->setWindow(&window);
    }
    void TearDown() override {
        // The model goes before the rest of the fixture. Its destruction can still answer a
        // waiting save, and that answer is written to pendingAnswers, so the list and the fake
        // window must be alive at this point.
        model.reset();
        ModelTest::TearDown();
    }

    // A 40 × 20 JPEG photo in the open folder.
    QString photo(const QString& name) { return dir.writeImage(QStringLiteral("Holiday/") + name, 40, 20); }
    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }

    void list(const QStringList& names, int index) { Access::listFolder(*model, folder, names, index); }
    QStringList names() const { return Access::listedNames(*model); }
    // Everything in the folder, hidden entries included.
    QStringList onDisk(const QString& where) const {
        // Hidden entries are included so that a temporary file left by a save makes the comparison
        // fail. Sorting by name gives two snapshots of the same folder the same order; a space
        // sorts before a dot, so "beach edited.jpg" comes ahead of "beach.jpg".
        return QDir(where).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString currentName() const { return model->currentURL() ? fileNameOf(*model->currentURL()) : QString(); }
    // No toast reads as an empty text, which lets the case tables write "" where no toast may
    // appear.
    QString toastText() const { return model->toast() ? model->toast()->text : QString(); }
    // Takes the stored size from the file's header without decoding the picture. A file that
    // cannot be read gives an invalid size, which equals none of the expected ones.
    QSize sizeOf(const QString& file) const { return QImageReader(file).size(); }

    // Waits until the save that runs has been applied.
    void finishSave() {
        // Returns at once when no save runs. A failed ASSERT leaves only this helper, not the test
        // that called it, so the checks after the call still run and report too.
        ASSERT_TRUE(settle([&] { return !model->cropSaving(); }));
        drain();
    }
    // The unsaved-edits question's continuation, recording its answers.
    std::function<void(bool)> recorder() {
        // Each call adds one entry, so comparing the whole list shows how often a question was
        // answered as well as what the answer was.
        return [this](bool saved) { pendingAnswers.append(saved); };
    }

    test::TempDir dir;
    QString folder;
    QString elsewhere;
    std::unique_ptr<test::FakeTrash> trash;
    QStringList readOnlyFolders;
    QStringList revealed;
    QStringList forgotten;
    QList<bool> pendingAnswers;
    test::FakeModelWindow window;
    // Declared last and therefore destroyed first, ahead of the window, the Bin and the lists that
    // its callbacks reach.
    std::unique_ptr<ViewerModel> model;
};

TEST_F(SaveEditsTest, ACopyGoesBesideThePhotoUnderTheNextFreeEditedNameAndBecomesCurrent) {
    photo(QStringLiteral("beach.jpg"));
    photo(QStringLiteral("zebra.jpg"));
    list({"beach.jpg", "zebra.jpg"}, 0);
    const QByteArray original = test::readFile(path("beach.jpg"));

    // Both rounds start from the same photo. The first finds "beach edited.jpg" free; the second
    // finds it taken by the first copy and moves on to "beach edited 2.jpg".
    for (const QString expected : {QStringLiteral("beach edited.jpg"), QStringLiteral("beach edited 2.jpg")}) {
        SCOPED_TRACE(expected.toStdString());
        // The index is looked up again in each round, because the copy saved in the round before
        // became current and also shifted the photo's place in the list.
        model->select(int(model->files().indexOf(path("beach.jpg"))));
        Access::setRotation(*model, 1);
        Access::setFlipped(*model, true);
        // Counted after the selection, so that only a zoom request made by the save itself can
        // raise the number by one.
        const int zoomRequests = model->zoomRequestCount();
        model->pendingEditSave = recorder();
        model->saveEdits(false, false, kWhole, {});
        EXPECT_TRUE(model->cropSaving());
        finishSave();
        EXPECT_EQ(currentName(), expected);
        // A quarter turn: the copy stands upright.
        EXPECT_EQ(sizeOf(path(expected)), QSize(20, 40));
        EXPECT_EQ(model->rotation(), 0);
        EXPECT_FALSE(model->flipped());
        EXPECT_EQ(model->zoomRequestCount(), zoomRequests + 1);
        EXPECT_EQ(toastText(), QStringLiteral("Copy saved"));
        EXPECT_EQ(pendingAnswers.takeLast(), true);
        // A copy leaves the photo's own pixels alone, so the version stays at 0. Replacing the
        // original is what raises it.
        EXPECT_EQ(model->contentVersion(), 0);
    }
    EXPECT_EQ(names(), (QStringList{"beach edited 2.jpg", "beach edited.jpg", "beach.jpg", "zebra.jpg"}));
    EXPECT_EQ(test::readFile(path("beach.jpg")), original);
    EXPECT_EQ(onDisk(folder), (QStringList{"beach edited 2.jpg", "beach edited.jpg", "beach.jpg", "zebra.jpg"}));
    EXPECT_TRUE(trash->items().isEmpty());
}

// A save is file work: it runs on the file pool and never waits behind the
// decodes that fill the shared pool.
TEST_F(SaveEditsTest, ASaveNeverWaitsBehindDecodes) {
    photo(QStringLiteral("beach.jpg"));
    list({"beach.jpg"}, 0);
    QThreadPool& decodes = *QThreadPool::globalInstance();
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> held = 0;
    for (int i = 0; i < decodes.maxThreadCount(); ++i) {
        // Each task blocks one thread of the shared pool until the promise is kept. The future is
        // captured by value, so every task waits on its own handle to the same result.
        decodes.start([released, &held] {
            held += 1;
            released.wait();
        });
    }
    // The save may start only when every thread is held. With one still free, a save wrongly sent
    // to the shared pool could run there and the test would pass all the same.
    ASSERT_TRUE(settle([&] { return held.load() == decodes.maxThreadCount(); }));
    Access::setRotation(*model, 1);
    model->saveEdits(false, false, kWhole, {});
    const bool saved = settle([&] { return !model->cropSaving(); });
    // The threads are let go before the result is asserted, so whatever follows, whether a pass or
    // a failure, finds the pool free again.
    release.set_value();
    ASSERT_TRUE(saved);
    drain();
    EXPECT_EQ(currentName(), QStringLiteral("beach edited.jpg"));
    EXPECT_EQ(toastText(), QStringLiteral("Copy saved"));
}

TEST_F(SaveEditsTest, ASearchThatWouldHideTheNewCopyIsCleared) {
    // "h.jpg" matches "beach.jpg" but not "beach edited.jpg", so it has to go for the copy to be
    // shown. "beach" matches both and stays. Two spaces occur in neither name, yet they stay as
    // typed, because a blank search hides nothing.
    const struct Case {
        QString search;
        QString searchAfter;
    } cases[] = {{"h.jpg", ""}, {"beach", "beach"}, {"  ", "  "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        // Without this the copy of the case before would still hold "beach edited.jpg", and the
        // next save would take a numbered name.
        for (const QString& name : onDisk(folder)) QFile::remove(path(name));
        photo(QStringLiteral("beach.jpg"));
        photo(QStringLiteral("sunset.jpg"));
        list({"beach.jpg", "sunset.jpg"}, 0);
        model->setSearchText(c.search);
        model->select(int(model->files().indexOf(path("beach.jpg"))));
        Access::setRotation(*model, 2);
        model->saveEdits(false, false, kWhole, {});
        finishSave();
        EXPECT_EQ(model->searchText(), c.searchAfter);
        EXPECT_EQ(currentName(), QStringLiteral("beach edited.jpg"));
        // A search left over from this case would filter the list that the next one sets up.
        model->setSearchText(QString());
    }
}

TEST_F(SaveEditsTest, ReplaceAsksFirstThenPutsTheEditInPlaceWithTheOriginalInTheBin) {
    photo(QStringLiteral("beach.jpg"));
    photo(QStringLiteral("zebra.jpg"));
    list({"beach.jpg", "zebra.jpg"}, 0);
    const QByteArray original = test::readFile(path("beach.jpg"));
    // Owner-only access differs from what new files usually get, so the later check can tell
    // permissions carried over from the original from those of a freshly written file.
    QFile::setPermissions(path("beach.jpg"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto* crop = new CropSession(QSizeF(40, 20));
    Access::setCropSession(*model, crop);

    // Unconfirmed, the replace is a question; nothing is written yet.
    model->saveEdits(true, false, QRectF(0, 0, 0.5, 1), {});
    ASSERT_TRUE(model->dialog());
    EXPECT_EQ(model->dialog()->title, QStringLiteral("Replace the original?"));
    EXPECT_EQ(model->dialog()->message,
              QStringLiteral("“beach.jpg” goes to the Bin and the cropped photo takes its place. You can restore the "
                             "original from the Bin."));
    EXPECT_EQ(model->dialog()->primaryTitle, QStringLiteral("Replace"));
    EXPECT_EQ(model->dialog()->cancelTitle, QStringLiteral("Cancel"));
    EXPECT_TRUE(model->dialog()->destructive);
    EXPECT_FALSE(model->cropSaving());
    EXPECT_EQ(test::readFile(path("beach.jpg")), original);

    // The action is copied out first, because clearing the dialog destroys the one stored in it.
    // It then runs with no dialog open, which is how the checks below find the model.
    const auto primary = model->dialog()->onPrimary;
    model->setDialog(std::nullopt);
    primary(QString());
    finishSave();

    // Half of the 40 pixel width and all of the height remain: 20 × 20.
    EXPECT_EQ(sizeOf(path("beach.jpg")), QSize(20, 20));
    ASSERT_EQ(trash->items().size(), 1);
    EXPECT_EQ(trash->items()[0].original, path("beach.jpg"));
    EXPECT_EQ(test::readFile(trash->items()[0].trashed), original);
    // Qt reports the owner's rights a second time as those of the current user, hence four flags
    // for two rights. Group or other flags would show that the original's permissions were lost.
    EXPECT_EQ(QFile::permissions(path("beach.jpg")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(onDisk(folder), (QStringList{"beach.jpg", "zebra.jpg"}));
    // The path is the same but the pixels are new, so anything kept under the path is out of date.
    // The version goes up by one and the images held for this path are dropped, exactly once.
    EXPECT_EQ(model->contentVersion(), 1);
    EXPECT_EQ(forgotten, QStringList{path("beach.jpg")});
    EXPECT_EQ(currentName(), QStringLiteral("beach.jpg"));
    EXPECT_EQ(names(), (QStringList{"beach.jpg", "zebra.jpg"}));
    EXPECT_EQ(model->cropSession(), nullptr);
    EXPECT_EQ(toastText(), QStringLiteral("Original replaced"));
}

// On an exFAT stick through FUSE (no hard links, no rename flags) Replace
// Original says it replaced the photo only with the original in the Bin.
TEST_F(SaveEditsTest, ReplaceOnANoLinkVolumePutsTheOriginalInTheBin) {
    test::expectNoLinkVolumeWhereAsked(folder);
    photo(QStringLiteral("beach.jpg"));
    list({"beach.jpg"}, 0);
    const QByteArray original = test::readFile(path("beach.jpg"));
    Access::setCropSession(*model, new CropSession(QSizeF(40, 20)));
    // With the second argument true the user's consent is taken as given, so the save starts
    // without a dialog.
    model->saveEdits(true, true, QRectF(0, 0, 0.5, 1), {});
    finishSave();
    EXPECT_EQ(toastText(), QStringLiteral("Original replaced"));
    EXPECT_EQ(sizeOf(path("beach.jpg")), QSize(20, 20));
    ASSERT_EQ(trash->items().size(), 1);
    EXPECT_EQ(test::readFile(trash->items()[0].trashed), original);
    EXPECT_EQ(onDisk(folder), QStringList{"beach.jpg"});
}

TEST_F(SaveEditsTest, TheReplaceQuestionAskedWithoutACropSavesNothing) {
    photo(QStringLiteral("beach.jpg"));
    list({"beach.jpg"}, 0);
    Access::setRotation(*model, 1);
    // The only edit here is a rotation and no crop is passed along. Agreeing to the question then
    // starts no save, and the rotation stays for the user to keep working on.
    model->confirmReplaceOriginal(std::nullopt, {});
    ASSERT_TRUE(model->dialog());
    model->dialog()->onPrimary(QString());
    drain();
    EXPECT_FALSE(model->cropSaving());
    EXPECT_EQ(onDisk(folder), QStringList{"beach.jpg"});
    EXPECT_EQ(model->rotation(), 1);
}

TEST_F(SaveEditsTest, OnlyAPhotoThatKeepsItsFormatInAWritableFolderCanBeReplaced) {
    photo(QStringLiteral("beach.jpg"));
    dir.writeImage(QStringLiteral("Holiday/anim.gif"), 10, 10);
    dir.writeImage(QStringLiteral("Holiday/shot.png"), 10, 10);
    // The same JPEG is tried in a writable and in a read-only folder, so the folder alone makes
    // the difference between those two cases.
    const struct Case {
        QString name;
        bool readOnly;
        bool expected;
    } cases[] = {
        {"beach.jpg", false, true},
        {"shot.png", false, true},
        {"beach.jpg", true, false},
        {"anim.gif", false, false},  // written as PNG
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        readOnlyFolders = c.readOnly ? QStringList{folder} : QStringList{};
        list({c.name}, 0);
        EXPECT_EQ(model->canReplaceOriginal(), c.expected);
    }
    // With nothing listed there is no current photo, and so nothing to replace.
    list({}, 0);
    EXPECT_FALSE(model->canReplaceOriginal());
}

// Each failure leaves the photo byte for byte as it was, nothing hidden beside
// it, the edit in place, and the waiting question answered "not saved".
TEST_F(SaveEditsTest, AFailedSaveKeepsThePhotoAndTheEditAndSaysWhy) {
    struct Case {
        QString name;
        // Called inside the loop, once the folder has been emptied, so each case builds its own
        // files and none is left from the one before.
        std::function<QString()> make;  // gives the photo's name
        bool replace;
        bool readOnly;
        QString toast;
        QString dialog;
        // How the Bin answers; the replace must never report success without the original in it.
        void (*bin)(test::FakeTrash&) = nullptr;
    };
    const QString unreadable = QStringLiteral("The photo could not be read.");
    const Case cases[] = {
        {"not a photo", [&] { return QFileInfo(dir.write("Holiday/bad.jpg", "not a jpeg")).fileName(); }, false,
         false, "", unreadable},
        // Bytes of no known format cannot be written back under their name.
        {"not a photo, replaced", [&] { return QFileInfo(dir.write("Holiday/bad.jpg", "no")).fileName(); }, true,
         false, "", "“bad.jpg” couldn’t be replaced."},
        {"every edited name taken",
         [&] {
             photo(QStringLiteral("beach.jpg"));
             dir.write("Holiday/beach edited.jpg", "taken");
             // The unnumbered name counts as the first, so the numbers start at 2. The limit
             // itself is included: one name left free would let the save succeed.
             for (int n = 2; n <= kMaxCopyNumber; ++n)
                 dir.write(QStringLiteral("Holiday/beach edited %1.jpg").arg(n), "taken");
             return QStringLiteral("beach.jpg");
         },
         false, false, "", "The edited photo could not be saved."},
        {"a format that cannot be written back, replaced",
         [&] { return QFileInfo(dir.writeImage("Holiday/anim.gif", 10, 10)).fileName(); }, true, false, "",
         "“anim.gif” couldn’t be replaced."},
        {"read-only folder, replaced", [&] { return QFileInfo(photo("beach.jpg")).fileName(); }, true, true,
         "Couldn’t replace “beach.jpg”: the folder “Holiday” is read-only. Use Save a Copy and choose another place.",
         ""},
        {"no Bin on the photo's volume, replaced", [&] { return QFileInfo(photo("beach.jpg")).fileName(); }, true,
         false, "", "“beach.jpg” couldn’t be replaced.",
         [](test::FakeTrash& bin) {
             bin.makeUnavailable(FileError{0, QStringLiteral("“beach.jpg” couldn’t be moved to the Bin."),
                                           QStringLiteral("Its volume has no Bin you can use, so nothing was moved.")});
         }},
        {"the Bin refuses the original, replaced", [&] { return QFileInfo(photo("beach.jpg")).fileName(); }, true,
         false, "", "“beach.jpg” couldn’t be replaced.",
         [](test::FakeTrash& bin) { bin.failMoves(FileError::fromErrno(ENOSPC, QStringLiteral("x"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        for (const QString& name : onDisk(folder)) QFile::remove(path(name));
        // All cases share one model and one Bin, so an earlier toast, dialog or Bin failure is
        // cleared before the next case sets its own.
        model->dismissToast();
        model->setDialog(std::nullopt);
        trash->makeUnavailable(std::nullopt);
        trash->failMoves(std::nullopt);
        if (c.bin) c.bin(*trash);
        const QString name = c.make();
        readOnlyFolders = c.readOnly ? QStringList{folder} : QStringList{};
        list({name}, 0);
        // Taken after the case has made its files, so the blocking copies are part of it and any
        // extra entry afterwards comes from the save.
        const QStringList before = onDisk(folder);
        const QByteArray bytes = test::readFile(path(name));
        Access::setRotation(*model, 1);
        model->pendingEditSave = recorder();
        // Consent is passed as true, so a dialog found afterwards reports the failure and is not
        // the replace question.
        model->saveEdits(c.replace, true, kWhole, {});
        finishSave();
        EXPECT_EQ(pendingAnswers.takeLast(), false);
        EXPECT_EQ(test::readFile(path(name)), bytes);
        EXPECT_EQ(onDisk(folder), before);
        EXPECT_EQ(model->rotation(), 1);
        // Each case fills either the toast or the dialog column and leaves the other empty, so a
        // failure reported in both places fails here.
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(model->dialog() ? model->dialog()->title : QString(), c.dialog);
        if (c.bin) EXPECT_TRUE(model->dialog() && model->dialog()->message.contains(QStringLiteral("Bin")));
        EXPECT_TRUE(trash->items().isEmpty());
    }
}

TEST_F(SaveEditsTest, NothingToSaveARunningSaveOrNoFileAnswerNotSavedAtOnce) {
    photo(QStringLiteral("beach.jpg"));
    list({"beach.jpg"}, 0);

    model->pendingEditSave = recorder();
    // The answer is checked with no waiting in between: a refused save has to answer inside the
    // call.
    model->saveEdits(false, true, kWhole, {});  // no rotation, flip, marks or mode
    EXPECT_EQ(pendingAnswers, QList<bool>{false});

    Access::setRotation(*model, 1);
    model->saveEdits(false, true, kWhole, {});
    ASSERT_TRUE(model->cropSaving());
    model->pendingEditSave = recorder();
    // The second call is refused while the first save runs, and its question gets its answer now.
    // The first save had no question attached, so its later success must add nothing; the count of
    // three at the end shows that it does not.
    model->saveEdits(false, true, kWhole, {});
    EXPECT_EQ(pendingAnswers, (QList<bool>{false, false}));
    finishSave();

    list({}, 0);
    model->pendingEditSave = recorder();
    model->saveEdits(false, true, kWhole, {});
    EXPECT_EQ(pendingAnswers, (QList<bool>{false, false, false}));
}

TEST_F(SaveEditsTest, ACopyFromAReadOnlyFolderGoesWhereThePanelSays) {
    photo(QStringLiteral("beach.jpg"));
    photo(QStringLiteral("zebra.jpg"));
    list({"beach.jpg", "zebra.jpg"}, 0);
    // Set after listing, because the folder is asked about when the save starts.
    readOnlyFolders = {folder};
    Access::setRotation(*model, 1);

    // Cancelled: nothing saved, the edit stays.
    model->pendingEditSave = recorder();
    model->saveEdits(false, false, kWhole, {});
    ASSERT_EQ(window.saveLocationRequests.size(), 1);
    const SaveLocationRequest request = window.saveLocationRequests[0];
    EXPECT_EQ(request.message, QStringLiteral("“Holiday” is read-only. Choose where to save the copy."));
    EXPECT_EQ(request.proposedName, QStringLiteral("beach edited.jpg"));
    EXPECT_EQ(request.extension, QStringLiteral("jpg"));
    // While the panel is open no save counts as running, so the model is not busy if the user
    // leaves it there.
    EXPECT_FALSE(model->cropSaving());
    // No path means that the panel was cancelled.
    window.pendingSaveLocation(std::nullopt);
    EXPECT_EQ(pendingAnswers, QList<bool>{false});
    EXPECT_EQ(model->rotation(), 1);

    // Elsewhere: saved there, not listed, with a link to show it.
    model->pendingEditSave = recorder();
    model->saveEdits(false, false, kWhole, {});
    const QString destination = elsewhere + QStringLiteral("/beach edited.jpg");
    window.pendingSaveLocation(destination);
    finishSave();
    EXPECT_EQ(pendingAnswers, (QList<bool>{false, true}));
    // The rotation survived the cancelled attempt, so this second save still turns the 40 × 20
    // photo upright.
    EXPECT_EQ(sizeOf(destination), QSize(20, 40));
    EXPECT_EQ(names(), (QStringList{"beach.jpg", "zebra.jpg"}));
    EXPECT_EQ(model->rotation(), 0);
    ASSERT_TRUE(model->toast());
    EXPECT_EQ(model->toast()->text, QStringLiteral("Saved beach edited.jpg"));
    ASSERT_EQ(model->toast()->actions.size(), 1);
    EXPECT_EQ(model->toast()->actions[0].title, QStringLiteral("Show in Folder"));
    model->toast()->actions[0].run();
    EXPECT_EQ(revealed, QStringList{destination});

    // Into the open folder (the test lets it be written): listed right behind
    // its photo, whatever the sort says, and the photo stays current.
    Access::setFlipped(*model, true);
    model->saveEdits(false, false, kWhole, {});
    // By name "zz copy.jpg" would come after "zebra.jpg". Finding it between the two photos shows
    // that it is pinned to its original and not sorted.
    window.pendingSaveLocation(path("zz copy.jpg"));
    finishSave();
    EXPECT_EQ(names(), (QStringList{"beach.jpg", "zz copy.jpg", "zebra.jpg"}));
    EXPECT_EQ(currentName(), QStringLiteral("beach.jpg"));
    ASSERT_EQ(model->pinnedCopies().size(), 1u);
    EXPECT_EQ(model->pinnedCopies()[0].original, path("beach.jpg"));
}

TEST_F(SaveEditsTest, AFailedSaveToAChosenPlaceSaysWhyAndKeepsTheEdit) {
    photo(QStringLiteral("beach.jpg"));
    list({"beach.jpg"}, 0);
    const QString locked = dir.mkdir(QStringLiteral("Locked"));
    // The two cases fail for different reasons: a folder reported as read-only, and a folder that
    // was never created. Each has its own wording, and both keep the rotation.
    const struct Case {
        QString destination;
        bool readOnly;
        QString toast;
    } cases[] = {
        {locked + "/x.jpg", true,
         "Couldn’t save the copy: the folder “Locked” is read-only. Choose another place with Save As…."},
        {dir.file("gone/x.jpg"), false, "Couldn’t save the copy. The edited photo could not be saved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination.toStdString());
        readOnlyFolders = {folder};
        if (c.readOnly) {
            readOnlyFolders.append(locked);
            // As root the folder takes files anyway; a file system object in the
            // way stands in for the refusal.
            QDir().mkpath(c.destination);
        }
        Access::setRotation(*model, 3);
        model->pendingEditSave = recorder();
        model->saveEdits(false, true, kWhole, {});
        window.pendingSaveLocation(c.destination);
        finishSave();
        EXPECT_EQ(pendingAnswers.takeLast(), false);
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(model->rotation(), 3);
        // Looks for leftovers of the write in the chosen folder, not in the photo's. A folder that
        // does not exist lists as empty.
        EXPECT_TRUE(onDisk(parentPath(c.destination)).filter(QStringLiteral(".glimra")).isEmpty());
    }
}

// The copy is listed and made current by the save; the move asked for then
// starts from the photo it was asked on, so it lands where the user meant.
TEST_F(SaveEditsTest, TheQuestionsSaveWritesACopyOfTheWholePhotoThenTheMoveGoesOn) {
    const struct Case {
        QString name;
        std::function<void(ViewerModel&)> move;
    } cases[] = {
        {"step", [](ViewerModel& m) { m.step(+1); }},
        {"select", [](ViewerModel& m) { m.select(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        for (const QString& name : onDisk(folder)) QFile::remove(path(name));
        // The list of questions is compared as a whole, so the one from the case before must not
        // remain in it.
        window.askedAbout.clear();
        photo(QStringLiteral("a.jpg"));
        photo(QStringLiteral("b.jpg"));
        list({"a.jpg", "b.jpg"}, 0);
        Access::setRotation(*model, 1);

        c.move(*model);
        ASSERT_EQ(window.askedAbout, QStringList{"a.jpg"});
        window.pendingAnswer(UnsavedEditsAnswer::save);
        finishSave();
        EXPECT_EQ(sizeOf(path("a edited.jpg")), QSize(20, 40));
        EXPECT_EQ(names(), (QStringList{"a edited.jpg", "a.jpg", "b.jpg"}));
        // After the save the list is "a edited.jpg", "a.jpg", "b.jpg" with the copy current. One
        // step on from the copy, or plain index 1, would now land on "a.jpg". Reaching "b.jpg"
        // shows that the target was settled against the list as it stood when the user asked.
        EXPECT_EQ(currentName(), QStringLiteral("b.jpg"));
        EXPECT_EQ(model->rotation(), 0);
    }
}

TEST_F(SaveEditsTest, TheQuestionsSaveThatFailsStopsTheMove) {
    photo(QStringLiteral("a.jpg"));
    photo(QStringLiteral("b.jpg"));
    list({"a.jpg", "b.jpg"}, 0);
    readOnlyFolders = {folder};
    Access::setRotation(*model, 1);

    model->step(+1);
    window.pendingAnswer(UnsavedEditsAnswer::save);
    ASSERT_EQ(window.saveLocationRequests.size(), 1);
    window.pendingSaveLocation(std::nullopt);
    // Gives a move that was wrongly queued the chance to run before the current photo is checked.
    drain();
    EXPECT_EQ(currentName(), QStringLiteral("a.jpg"));
    EXPECT_EQ(model->rotation(), 1);
}

// A save that never ends (its window or panel went, or another save took its
// place) answers "not saved", so a close or quit waiting on it goes on.
TEST_F(SaveEditsTest, AWaitingSaveIsAnsweredWhenItsModelGoesOrAnotherSaveReplacesIt) {
    photo(QStringLiteral("a.jpg"));
    list({"a.jpg"}, 0);
    readOnlyFolders = {folder};
    Access::setRotation(*model, 1);

    model->askAboutUnsavedEdits(recorder());
    window.pendingAnswer(UnsavedEditsAnswer::save);
    ASSERT_EQ(window.saveLocationRequests.size(), 1);
    // The first save still waits on its panel. Saving from this second question takes its place,
    // and the first recorder is answered false at that moment, not when the panel closes.
    model->askAboutUnsavedEdits(recorder());
    window.pendingAnswer(UnsavedEditsAnswer::save);
    EXPECT_EQ(pendingAnswers, QList<bool>{false});

    // Keeps the panel's answer callable after the model is gone, as a panel still open on screen
    // would.
    const SaveLocationAnswer panel = window.pendingSaveLocation;
    // Destroying the model answers the second question, which brings the list to two entries, one
    // for each question.
    model.reset();
    EXPECT_EQ(pendingAnswers, (QList<bool>{false, false}));
    panel(elsewhere + QStringLiteral("/late.jpg"));  // the panel answering late does nothing
    drain();
    EXPECT_TRUE(onDisk(elsewhere).isEmpty());
}

}  // namespace
}  // namespace glimra
