// The file commands against real files in a temporary folder: rename with its
// undo and redo, the Bin (a temporary freedesktop Bin) and its undo, duplicate,
// the clipboard, and what each reports when the folder or the disk says no.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QElapsedTimer>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <future>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "media/file_name_rules.h"
#include "model/photo_mime_data.h"
#include "model_test_support.h"
#include "platform/freedesktop_trash.h"
#include "platform/text_helpers.h"
#include "support/child_process.h"
#include "support/fake_trash.h"
#include "support/no_link_volume.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

// Every test gets its own temporary folder with a Bin inside it, and a model joined to a fake
// window. The model's file jobs run on worker threads, so the helpers below that start one also
// wait for it; without that the disk would be checked too early.
class FileCommandsTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The announcer is shared by the whole process and outlives this fixture. It gets the
        // test's clock here, and the sentences of earlier tests are cleared.
        sharedAnnouncer().setClock(clock);
        sharedAnnouncer().setSink(test::spokenSentences());
        test::spokenSentences().posted.clear();
        folder = dir.mkdir(QStringLiteral("Holiday"));
        // The Bin keeps its data under the temporary folder, so files binned by a test don't end
        // up in the user's own.
        trash = std::make_unique<FreedesktopTrash>(dir.file(QStringLiteral("data")));
        services.trash = [this]() -> Trash& { return *trash; };
        // Whether a folder is writable comes from this list, not from the disk. A test can thus
        // refuse a folder without changing its mode, but one that changes the mode has to add the
        // folder here too.
        services.isWritableFolder = [this](const QString& path) { return !readOnlyFolders.contains(path); };
        // Takes ownership of data and frees what was copied before.
        services.setClipboard = [this](QMimeData* data) { clipboard.reset(data); };
        services.revealInFileManager = [this](const QString& path, const std::function<void()>& failed) {
            revealed.append(path);
            if (noFileManager && failed) failed();
        };
        // Made last, once all the services above are in place.
        model = makeModel();
        model->setWindow(&window);
    }
    void TearDown() override {
        // The model goes first, while the announcer still has the test's clock. The system clock
        // is put back after that, so the announcer isn't left with a clock that ends with the
        // test.
        model.reset();
        sharedAnnouncer().setClock(systemClock());
        ModelTest::TearDown();
    }

    // Returns the full path. One byte is enough where a test looks at names alone.
    QString make(const QString& name, const QByteArray& bytes = "x") { return dir.write("Holiday/" + name, bytes); }
    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }

    // Doesn't create files: the names must match files made beforehand if a command is to touch
    // the disk.
    void list(const QStringList& names, int index) { Access::listFolder(*model, folder, names, index); }
    QStringList names() const { return Access::listedNames(*model); }
    // Sorted by character code: capitals come before small letters and a space before a dot, so "a
    // copy 2.jpg" precedes "a copy.jpg", which precedes "a.jpg". Hidden files are left out, so a
    // test that looks for leftovers lists the folder itself with QDir::Hidden.
    QStringList onDisk() const { return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name); }
    QString currentName() const { return model->currentURL() ? fileNameOf(*model->currentURL()) : QString(); }
    QString toastText() const { return model->toast() ? model->toast()->text : QString(); }

    // Duplicates the current file and waits for the copy to be applied.
    void duplicate() {
        model->duplicate();
        settleFiles();
    }
    void settleFiles() { ModelTest::settleFiles(*model); }
    void rename(const QString& text) { renameCurrent(*model, text); }
    // The Bin, its undo, and the window's Undo and Redo, each waited for.
    void bin() { binCurrent(*model); }
    // Undoes the newest move to the Bin, whereas undo() below takes back the newest step of any
    // kind.
    void undoBin() {
        model->undoMoveToBin();
        settleFiles();
    }
    void undo() {
        model->undoLatest();
        settleFiles();
    }
    void redo() {
        model->redoLatest();
        settleFiles();
    }

    // Declared first and so destroyed last: the folder is still there while the Bin, the window
    // and the model go.
    test::TempDir dir;
    QString folder;
    std::unique_ptr<FreedesktopTrash> trash;
    // Filled by tests; a path listed here counts as read-only even if the disk would allow a
    // change.
    QStringList readOnlyFolders;
    std::unique_ptr<QMimeData> clipboard;
    QStringList revealed;
    // When true, the reveal service reports failure through its callback.
    bool noFileManager = false;
    test::FakeModelWindow window;
    // Declared last, so it would be destroyed before the window and the Bin it uses, even without
    // the reset in TearDown.
    std::unique_ptr<ViewerModel> model;
};

// ---- Rename ----

TEST_F(FileCommandsTest, RenameMovesTheFileKeepsItCurrentAtItsSortedPlaceAndUndoesAndRedoes) {
    make("a.jpg"), make("b.jpg"), make("c.jpg");
    list({"a.jpg", "b.jpg", "c.jpg"}, 0);

    model->beginRename();
    ASSERT_EQ(model->renameDraft(), QStringLiteral("a.jpg"));
    // The space in front and the line break at the end are dropped before the name is used, so the
    // file becomes "z.jpg".
    model->updateRenameDraft(QStringLiteral(" z.jpg\n"));
    model->submitRename();
    settleFiles();

    EXPECT_FALSE(model->renameDraft().has_value());
    EXPECT_EQ(onDisk(), QStringList({"b.jpg", "c.jpg", "z.jpg"}));
    EXPECT_EQ(names(), QStringList({"b.jpg", "c.jpg", "z.jpg"}));
    // The file went from first to last place in the list. The current index must follow the file,
    // or the window would suddenly show b.jpg.
    EXPECT_EQ(currentName(), "z.jpg");
    EXPECT_EQ(toastText(), "Renamed");
    EXPECT_EQ(model->renameUndoTitle(), QStringLiteral("Undo Rename"));

    undo();
    EXPECT_EQ(onDisk(), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(names(), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(currentName(), "a.jpg");
    EXPECT_EQ(toastText(), "Rename undone");

    // Redo moves the file again and must leave a working undo behind, which the next step uses.
    redo();
    EXPECT_EQ(onDisk(), QStringList({"b.jpg", "c.jpg", "z.jpg"}));
    EXPECT_EQ(toastText(), "Renamed");
    undo();
    EXPECT_EQ(onDisk(), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
}

TEST_F(FileCommandsTest, RefusedNamesKeepTheFieldOpenAndStopNavigation) {
    make("photo.jpg"), make("other.jpg");
    list({"other.jpg", "photo.jpg"}, 1);
    struct Case {
        const char* label;
        QString text;
        const char* message;
    };
    // The names are tried on photo.jpg while other.jpg exists. The long one is 252 letters plus 4
    // for ".jpg", 256 bytes and so one too many. The NUL is put in as a QChar because a plain C
    // string would end there.
    const Case cases[] = {
        {"slash", QStringLiteral("a/b.jpg"), "Name can't contain / or :"},
        {"colon", QStringLiteral("a:b.jpg"), "Name can't contain / or :"},
        {"one dot", QStringLiteral("."), "Name can't contain / or :"},
        {"two dots", QStringLiteral(".."), "Name can't contain / or :"},
        {"NUL", QStringLiteral("a") + QChar(u'\0') + QStringLiteral(".jpg"), "Name can't contain / or :"},
        {"256 bytes", QString(252, QLatin1Char('n')) + QStringLiteral(".jpg"),
         "The name is too long: 255 bytes at most, including the extension."},
        {"taken", QStringLiteral("other.jpg"), "A file with that name already exists."},
    };
    // Opened once for all the rows: a refusal has to leave the field open, so the next row can go
    // on typing in it.
    model->beginRename();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The counter has to grow with each refusal, also when the same message comes again, as it
        // does for the first five rows.
        const int refusals = model->renameRefusals();
        model->updateRenameDraft(c.text);
        EXPECT_FALSE(model->commitRename());
        EXPECT_EQ(model->renameMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(model->renameRefusals(), refusals + 1);
        EXPECT_TRUE(model->renameDraft().has_value());
    }
    EXPECT_EQ(onDisk(), QStringList({"other.jpg", "photo.jpg"}));
    // Typing again clears the refusal.
    model->updateRenameDraft(QStringLiteral("photo 2.jpg"));
    EXPECT_FALSE(model->renameMessage().has_value());
    // 255 bytes are allowed.
    const QString longest = QString(251, QLatin1Char('n')) + QStringLiteral(".jpg");
    model->updateRenameDraft(longest);
    EXPECT_TRUE(model->commitRename());
    settleFiles();
    // The allowed name is 251 letters plus 4, exactly 255 bytes. It sorts before "other.jpg"
    // because it begins with an n.
    EXPECT_EQ(onDisk(), QStringList({longest, "other.jpg"}));
}

TEST_F(FileCommandsTest, AnUnchangedOrBlankNameClosesTheFieldWithoutAChange) {
    make("photo.jpg");
    list({"photo.jpg"}, 0);
    // After trimming, the first two are the old name and the last is blank. Neither is a refusal:
    // the field closes as if the rename had been given up.
    for (const QString& text : {QStringLiteral("photo.jpg"), QStringLiteral("  photo.jpg \n"), QStringLiteral("  ")}) {
        SCOPED_TRACE(text.toStdString());
        model->beginRename();
        model->updateRenameDraft(text);
        // True means that the field is done with, not that a file was renamed. The checks below
        // show that no toast and no undo step came of it.
        EXPECT_TRUE(model->commitRename());
        EXPECT_FALSE(model->renameDraft().has_value());
    }
    EXPECT_EQ(onDisk(), QStringList({"photo.jpg"}));
    EXPECT_FALSE(model->toast().has_value());
    EXPECT_FALSE(model->undoStack()->canUndo());
}

TEST_F(FileCommandsTest, AChangedExtensionIsAskedOnceAndTheAnswerDecidesTheName) {
    // In asked, the old extension comes first and the typed one second, without their dots; an
    // empty second one means that the new name has none.
    struct Case {
        const char* label;
        QString typed;
        bool useNew;
        QPair<QString, QString> asked;
        const char* result;
    };
    // Keeping the old extension works in two ways. A known one is replaced, so "holiday.png"
    // becomes "holiday.jpg". An unknown one counts as part of the name, so "trip.2024" gets ".jpg"
    // added and loses nothing.
    const Case cases[] = {
        {"keep", QStringLiteral("holiday.png"), false, {"jpg", "png"}, "holiday.jpg"},
        {"use", QStringLiteral("holiday.png"), true, {"jpg", "png"}, "holiday.png"},
        {"use no extension", QStringLiteral("holiday"), true, {"jpg", ""}, "holiday"},
        {"keep an unknown one", QStringLiteral("trip.2024"), false, {"jpg", "2024"}, "trip.2024.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The folder is made anew for each row, since the file renamed by the row before would
        // show up in the exact listing below.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        make("photo.jpg");
        list({"photo.jpg"}, 0);
        window.extensionQuestions.clear();
        window.useNewExtension = c.useNew;
        rename(c.typed);
        // Exactly one question. ASSERT is needed here because first() on an empty list is not
        // allowed.
        ASSERT_EQ(window.extensionQuestions.size(), 1);
        EXPECT_EQ(window.extensionQuestions.first(), c.asked);
        EXPECT_EQ(onDisk(), QStringList({QString::fromUtf8(c.result)}));
    }
    // Letter case of the extension alone asks nothing.
    window.extensionQuestions.clear();
    // The file is now "trip.2024.jpg" from the last row, so jpg to JPG is a change of letter case
    // only.
    rename(QStringLiteral("Beach.JPG"));
    EXPECT_TRUE(window.extensionQuestions.isEmpty());
    EXPECT_EQ(onDisk(), QStringList({"Beach.JPG"}));
}

TEST_F(FileCommandsTest, TheNameAfterTheExtensionAnswerIsCheckedAgainstExistingFiles) {
    make("photo.jpg"), make("holiday.jpg");
    list({"holiday.jpg", "photo.jpg"}, 1);
    // The typed "holiday.png" is free, but keeping the extension turns it into "holiday.jpg",
    // which exists. The check for a taken name must therefore run on the final name, after the
    // answer.
    window.useNewExtension = false;
    rename(QStringLiteral("holiday.png"));
    EXPECT_EQ(model->renameMessage(), QStringLiteral("A file with that name already exists."));
    EXPECT_EQ(onDisk(), QStringList({"holiday.jpg", "photo.jpg"}));
}

TEST_F(FileCommandsTest, ANameIsTheSameFileOnlyInAnotherLetterCase) {
    struct Case {
        const char* label;
        const char* typed;
        const char* link;   // a hard link of a.jpg under this name
        const char* other;  // another file under this name
        bool renamed;
        QStringList listed;
    };
    // A hard link has the same inode as a.jpg, so comparing inodes alone would take it for the
    // file itself and let the rename through. Only the last row, where no other entry has the
    // typed name, is a true change of letter case.
    const Case cases[] = {
        {"a hard link of the file", "b.jpg", "b.jpg", nullptr, false, {"a.jpg", "b.jpg"}},
        {"a hard link in another letter case", "A.jpg", "A.jpg", nullptr, false, {"A.jpg", "a.jpg"}},
        {"a real other file", "b.jpg", nullptr, "b.jpg", false, {"a.jpg", "b.jpg"}},
        {"a change of letter case", "A.jpg", nullptr, nullptr, true, {"A.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // The model lives through all rows, so steps left by an earlier one would spoil the
        // canUndo check.
        model->undoStack()->clear();
        const QString a = make("a.jpg", "a");
        if (c.link) ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(path(c.link)).constData()), 0);
        if (c.other) make(c.other, "other");
        // The index is looked up because a name like "A.jpg" sorts before "a.jpg" and pushes it to
        // second place.
        list(onDisk(), onDisk().indexOf("a.jpg"));
        rename(QString::fromUtf8(c.typed));
        EXPECT_EQ(onDisk(), c.listed);
        // The model's list may order letter case differently from the folder listing. Sorting a
        // copy compares which names are there, not their order.
        QStringList sortedNames = names();
        sortedNames.sort();
        EXPECT_EQ(sortedNames, c.listed);
        if (!c.renamed) {
            EXPECT_EQ(model->renameMessage(), QStringLiteral("A file with that name already exists."));
            EXPECT_EQ(currentName(), "a.jpg");
            EXPECT_FALSE(model->undoStack()->canUndo());
            // A refused rename leaves the field open; it is closed here so that the next row
            // starts afresh.
            model->endRename();
            continue;
        }
        EXPECT_EQ(toastText(), "Renamed");
        EXPECT_EQ(currentName(), QString::fromUtf8(c.typed));
        undo();
        EXPECT_EQ(toastText(), "Rename undone");
        EXPECT_EQ(onDisk(), QStringList({"a.jpg"}));
        EXPECT_EQ(names(), QStringList({"a.jpg"}));
    }
}

TEST_F(FileCommandsTest, ARenameOntoAnotherLinkIsReportedAndListsEachNameOnce) {
    // Past the field's checks, the move of a name onto another link of its file
    // would change nothing on disk.
    const QString a = make("a.jpg", "a");
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(path("b.jpg")).constData()), 0);
    list({"a.jpg", "b.jpg"}, 0);
    // Goes straight to the move, since the field would refuse the name first. A POSIX rename
    // between two links of one file reports success and does nothing, so the model can't take that
    // success as proof of a move.
    model->performRename(a, QStringLiteral("b.jpg"));
    settleFiles();
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_TRUE(model->toast()->isError);
    EXPECT_EQ(onDisk(), QStringList({"a.jpg", "b.jpg"}));
    // Had the model believed the move, a.jpg would be gone from the list and b.jpg could stand
    // there twice.
    EXPECT_EQ(names(), QStringList({"a.jpg", "b.jpg"}));
    EXPECT_FALSE(model->undoStack()->canUndo());
}

TEST_F(FileCommandsTest, ANameThatAppearsBeforeTheMoveIsReportedNotOverwritten) {
    make("photo.jpg", "mine");
    list({"photo.jpg"}, 0);
    // Another program takes the name after the check.
    model->beginRename();
    model->updateRenameDraft(QStringLiteral("taken.jpg"));
    make("taken.jpg", "theirs");
    // Called directly because submitting would check the name again and find it taken. Here the
    // move itself must refuse to replace a file, which closes the gap between check and move.
    model->performRename(path("photo.jpg"), QStringLiteral("taken.jpg"));
    settleFiles();
    EXPECT_EQ(test::readFile(path("taken.jpg")), QByteArray("theirs"));
    EXPECT_EQ(test::readFile(path("photo.jpg")), QByteArray("mine"));
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_TRUE(model->toast()->isError);
    EXPECT_FALSE(model->undoStack()->canUndo());
}

TEST_F(FileCommandsTest, AFileRemovedWhileTheFieldIsOpenIsReportedAndNothingIsMade) {
    make("photo.jpg");
    list({"photo.jpg"}, 0);
    model->beginRename();
    model->updateRenameDraft(QStringLiteral("new.jpg"));
    // Gone from the disk but still in the list: the new name passes the checks, and the move is
    // what fails.
    QFile::remove(path("photo.jpg"));
    model->submitRename();
    settleFiles();
    EXPECT_FALSE(model->renameDraft().has_value());
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_TRUE(model->toast()->isError);
    EXPECT_TRUE(onDisk().isEmpty());
}

TEST_F(FileCommandsTest, ARenameTheFolderRefusesGivesTheReadOnlySentence) {
    make("photo.jpg");
    list({"photo.jpg"}, 0);
    model->beginRename();
    model->updateRenameDraft(QStringLiteral("new.jpg"));
    // Root ignores the folder's mode: the rename runs without root's rights (in
    // this process, since the move runs on a worker thread).
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // Readable and searchable but not writable, which forbids renaming an entry in it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // As the program's own test of the folder finds it for this user (access()
    // asks for the real user, which the scope below leaves root).
    readOnlyFolders.append(folder);
    {
        // Submitting and waiting both lie inside the scope, because the worker thread must still
        // be without root's rights when it does the move. The scope ends before the mode of the
        // folder is put back.
        const test::UnprivilegedScope nobody;
        ASSERT_TRUE(nobody.active());
        model->submitRename();
        settleFiles();
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(toastText(), readOnlyFolderMessage(FileAction::rename, path("photo.jpg")));
    EXPECT_TRUE(QFile::exists(path("photo.jpg")));
    EXPECT_FALSE(model->renameDraft().has_value());
}

TEST_F(FileCommandsTest, UndoAfterTheFileChangedIsRefusedAndLeavesBothFilesAlone) {
    make("a.jpg", "a");
    list({"a.jpg"}, 0);
    rename(QStringLiteral("b.jpg"));
    // Another file takes the old name.
    make("a.jpg", "other");
    // The undo would have to put b.jpg back onto a name that now belongs to another file. It
    // refuses, and the contents below show that neither file was replaced.
    undo();
    EXPECT_EQ(toastText(), "Can't undo the rename: the file was changed or moved.");
    EXPECT_EQ(test::readFile(path("a.jpg")), QByteArray("other"));
    EXPECT_EQ(test::readFile(path("b.jpg")), QByteArray("a"));
    // The step is used up: no redo brings it back.
    EXPECT_FALSE(model->undoStack()->canRedo());
    EXPECT_FALSE(model->renameUndoTitle().has_value());

    // The second way to fail: here the renamed file itself is missing, while above the old name
    // was taken. Both give the same sentence.
    rename(QStringLiteral("c.jpg"));
    QFile::remove(path("c.jpg"));
    undo();
    EXPECT_EQ(toastText(), "Can't undo the rename: the file was changed or moved.");
}

TEST_F(FileCommandsTest, BeginRenameWaitsForTheListingAndPicksItsSurface) {
    make("photo.jpg");
    list({"photo.jpg"}, 0);
    // The list is not complete yet, and in this state beginRename does nothing at all.
    Access::setListState(*model, ViewerModel::ListState::nameOrdered);
    model->beginRename();
    EXPECT_FALSE(model->renameDraft().has_value());
    Access::setListState(*model, ViewerModel::ListState::complete);

    model->beginRename();
    EXPECT_EQ(model->renameSurface(), RenameSurface::titleBar);
    model->endRename();
    window.fullScreen = true;
    // With no surface given, the title bar is used if it shows the name, and the info bar in full
    // screen or when the title bar has no name.
    model->beginRename();
    EXPECT_EQ(model->renameSurface(), RenameSurface::infoBar);
    model->endRename();
    window.fullScreen = false;
    window.titleBarName = false;
    model->beginRename();
    EXPECT_EQ(model->renameSurface(), RenameSurface::infoBar);
    model->endRename();
    // A surface asked for by the caller wins, even though titleBarName is still false here.
    model->beginRename(RenameSurface::titleBar);
    EXPECT_EQ(model->renameSurface(), RenameSurface::titleBar);
}

TEST_F(FileCommandsTest, WithoutAWindowTheRenameHappensButCannotBeUndone) {
    make("a.jpg");
    list({"a.jpg"}, 0);
    model->setWindow(nullptr);
    rename(QStringLiteral("b.jpg"));
    EXPECT_EQ(onDisk(), QStringList({"b.jpg"}));
    // The stack exists without a window but gets no step, so the rename is carried out for good.
    EXPECT_FALSE(model->undoStack()->canUndo());
    EXPECT_FALSE(model->renameUndoTitle().has_value());
}

// ---- The Bin ----

TEST_F(FileCommandsTest, MoveToBinRemovesTheFileAndUndoPutsItBackInReverseOrder) {
    make("a.jpg", "a"), make("b.jpg", "b"), make("c.jpg", "c");
    list({"a.jpg", "b.jpg", "c.jpg"}, 0);

    // The file after the binned one takes its place as current, so b.jpg is shown next.
    bin();
    EXPECT_EQ(onDisk(), QStringList({"b.jpg", "c.jpg"}));
    EXPECT_EQ(names(), QStringList({"b.jpg", "c.jpg"}));
    EXPECT_EQ(currentName(), "b.jpg");
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_EQ(model->toast()->text, QStringLiteral("Moved to Bin"));
    EXPECT_EQ(model->toast()->undoTitle, QStringLiteral("Undo"));
    EXPECT_TRUE(model->canUndoBin());
    // The freedesktop layout keeps the file under files and a record of where it came from under
    // info. Both must be there for a restore.
    const QString homeBin = trash->homeTrashPath();
    EXPECT_TRUE(QFile::exists(homeBin + "/files/a.jpg"));
    EXPECT_TRUE(QFile::exists(homeBin + "/info/a.jpg.trashinfo"));

    model->select(1);
    bin();  // the last of several: the new last one is current
    EXPECT_EQ(currentName(), "b.jpg");

    // The newest move comes back first: c.jpg here, a.jpg with the next undo. Each restored file
    // becomes current, and its info record goes away with it.
    undoBin();
    EXPECT_EQ(onDisk(), QStringList({"b.jpg", "c.jpg"}));
    EXPECT_EQ(currentName(), "c.jpg");
    EXPECT_EQ(toastText(), "Restored");
    EXPECT_FALSE(QFile::exists(homeBin + "/info/c.jpg.trashinfo"));
    undoBin();
    EXPECT_EQ(onDisk(), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(names(), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(currentName(), "a.jpg");
    EXPECT_FALSE(model->canUndoBin());
    EXPECT_EQ(test::readFile(path("a.jpg")), QByteArray("a"));
}

TEST_F(FileCommandsTest, MovingTheOnlyFileLeavesAnEmptyList) {
    make("a.jpg");
    list({"a.jpg"}, 0);
    bin();
    EXPECT_TRUE(model->files().isEmpty());
    // The index is 0 for an empty list too, so it can't tell whether there is a current file;
    // currentURL can.
    EXPECT_EQ(model->index(), 0);
    EXPECT_FALSE(model->currentURL().has_value());
}

TEST_F(FileCommandsTest, RestoreTakesAFreeRestoredNameWhenTheOldOneIsTaken) {
    struct Case {
        const char* name;
        QStringList takers;
        const char* restoredAs;
    };
    // The word goes before the extension, or at the end if there is none. Numbers start at 2 once
    // the plain form is taken: with "a restored.jpg" and "a restored 2.jpg" in the way, the file
    // returns as "a restored 3.jpg".
    const Case cases[] = {
        {"a.jpg", {"a.jpg"}, "a restored.jpg"},
        {"a.jpg", {"a.jpg", "a restored.jpg", "a restored 2.jpg"}, "a restored 3.jpg"},
        {"notes", {"notes"}, "notes restored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restoredAs);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        make(QString::fromUtf8(c.name), "mine");
        list({QString::fromUtf8(c.name)}, 0);
        bin();
        // The names are taken after the move to the Bin, so the clash first exists when the undo
        // runs.
        for (const QString& taker : c.takers) make(taker, "theirs");
        undoBin();
        EXPECT_EQ(test::readFile(path(QString::fromUtf8(c.restoredAs))), QByteArray("mine"));
        // The file that took the name keeps its contents; a restore that replaced it would read
        // "mine" here.
        EXPECT_EQ(test::readFile(path(QString::fromUtf8(c.name))), QByteArray("theirs"));
        EXPECT_EQ(currentName(), QString::fromUtf8(c.restoredAs));
    }
}

TEST_F(FileCommandsTest, UndoAfterOpeningAnotherFolderRestoresOnDiskOnly) {
    make("a.jpg");
    list({"a.jpg"}, 0);
    bin();
    const QString elsewhere = dir.mkdir(QStringLiteral("Elsewhere"));
    const QString other = dir.write(QStringLiteral("Elsewhere/x.jpg"));
    // The window now shows another folder while the Bin entry still belongs to Holiday.
    Access::setFolder(*model, elsewhere);
    Access::setListQuietly(*model, {other}, 0);
    undoBin();
    EXPECT_EQ(onDisk(), QStringList({"a.jpg"}));
    EXPECT_EQ(toastText(), "Restored");
    // The restored file must not slip into a list of another folder, so the disk changes and the
    // list doesn't.
    EXPECT_EQ(model->files(), QStringList({other}));
}

// Renames and moves to the Bin share the window's one history: Undo takes back
// the newest first, whichever it is, and names it; with nothing left it is off.
TEST_F(FileCommandsTest, OneHistoryTakesBackTheNewestFileActionFirst) {
    struct Case {
        const char* name;
        // Which file is binned after a.jpg became x.jpg.
        const char* binned;
    };
    for (const Case& c : {Case{"another file binned", "b.jpg"}, Case{"the renamed file binned", "x.jpg"}}) {
        SCOPED_TRACE(c.name);
        for (const QString& name : onDisk()) QFile::remove(path(name));
        make("a.jpg", "a"), make("b.jpg", "b");
        list({"a.jpg", "b.jpg"}, 0);
        // Cleared after the new listing, so that the row starts with Undo switched off.
        model->undoStack()->clear();
        EXPECT_FALSE(model->canRun(Command::undo));
        EXPECT_EQ(model->commandTitle(Command::undo), QStringLiteral("Undo"));

        rename(QStringLiteral("x.jpg"));
        // The index is looked up after the rename, which has moved the entries: the list is now
        // b.jpg, x.jpg.
        model->select(int(model->files().indexOf(path(QString::fromLatin1(c.binned)))));
        model->run(Command::moveToBin);
        settleFiles();
        ASSERT_FALSE(onDisk().contains(QString::fromLatin1(c.binned)));
        EXPECT_EQ(model->commandTitle(Command::undo), QStringLiteral("Undo Move to ") + binDisplayName());

        model->run(Command::undo);
        settleFiles();
        // One undo takes back the move alone; the file is still called x.jpg. In the second row
        // this order is vital, as x.jpg must be out of the Bin before it can become a.jpg again.
        EXPECT_EQ(onDisk(), QStringList({"b.jpg", "x.jpg"}));
        EXPECT_EQ(model->commandTitle(Command::undo), QStringLiteral("Undo Rename"));
        model->run(Command::undo);
        settleFiles();
        EXPECT_EQ(onDisk(), QStringList({"a.jpg", "b.jpg"}));
        EXPECT_FALSE(model->canRun(Command::undo));
    }
}

// Marks on the photo never stay behind on the next one: the Bin asks about them first.
TEST_F(FileCommandsTest, TheBinDuringMarkupAsksAboutTheMarksFirst) {
    make("a.png"), make("b.png");
    list({"a.png", "b.png"}, 0);
    Access::setCurrentMedia(*model, MediaKind::photo);
    model->beginMarkup();
    model->markupSession()->add(Mark::make(Mark::Pen{{QPointF(0.1, 0.1), QPointF(0.2, 0.2)}}, MarkColour::red,
                                           MarkWidth::medium));
    ASSERT_EQ(model->mode(), WindowMode::markingUp);
    ASSERT_TRUE(model->canRun(Command::moveToBin));
    model->run(Command::moveToBin);
    EXPECT_EQ(window.askedAbout, QStringList{"a.png"});
    EXPECT_EQ(onDisk(), QStringList({"a.png", "b.png"})) << "nothing moves before the answer";
    // The test answers in place of the user. After cancel both the file and the marks must be as
    // they were.
    window.pendingAnswer(UnsavedEditsAnswer::cancel);
    EXPECT_EQ(onDisk(), QStringList({"a.png", "b.png"}));
    EXPECT_TRUE(model->markupSession()->hasMarks());

    // Asked anew, since the first question ended with its answer. This time the marks are dropped
    // first and the move follows, so it has to be waited for.
    model->run(Command::moveToBin);
    window.pendingAnswer(UnsavedEditsAnswer::dontSave);
    settleFiles();
    EXPECT_EQ(onDisk(), QStringList({"b.png"}));
    EXPECT_EQ(model->markupSession(), nullptr);
}

TEST_F(FileCommandsTest, AFailedRestoreKeepsTheEntryForTheNextUndo) {
    make("a.jpg");
    list({"a.jpg"}, 0);
    bin();
    // Copied before the undo, because the path inside the Bin is needed later to put the file back
    // there.
    const QString trashed = model->binHistory().last().trashed;
    const QString aside = dir.file(QStringLiteral("aside"));
    ASSERT_TRUE(QFile::rename(trashed, aside));  // emptied from the Bin meanwhile
    undoBin();
    ASSERT_TRUE(model->dialog().has_value());
    EXPECT_EQ(model->dialog()->primaryTitle, QStringLiteral("OK"));
    // The entry has to survive the failure. If the undo used it up, the file could no longer be
    // brought back after the cause was gone.
    EXPECT_TRUE(model->canUndoBin());
    model->setDialog(std::nullopt);
    ASSERT_TRUE(QFile::rename(aside, trashed));
    undoBin();
    EXPECT_EQ(onDisk(), QStringList({"a.jpg"}));
    EXPECT_FALSE(model->canUndoBin());
}

TEST_F(FileCommandsTest, AReadOnlyFolderRefusesTheBinDuplicateAndSaysSo) {
    make("a.jpg");
    list({"a.jpg"}, 0);
    readOnlyFolders.append(folder);
    EXPECT_TRUE(model->currentFolderIsReadOnly());

    bin();
    EXPECT_EQ(toastText(), QString::fromUtf8("Couldn’t move “a.jpg” to the Bin: the folder “Holiday” is read-only."));
    EXPECT_TRUE(model->toast()->isError);
    // Not waited for: the refusal comes before any job starts, so the toast is there when the call
    // returns.
    model->duplicate();
    EXPECT_EQ(toastText(), QString::fromUtf8("Couldn’t duplicate “a.jpg”: the folder “Holiday” is read-only."));
    EXPECT_EQ(onDisk(), QStringList({"a.jpg"}));
    EXPECT_FALSE(model->canUndoBin());
    // The clock wasn't advanced, so an error is spoken without the delay that a success has.
    EXPECT_EQ(test::spokenSentences().posted.last(), toastText());  // spoken at once
}

TEST_F(FileCommandsTest, ABinThatFailsLeavesTheListAndShowsTheReason) {
    make("a.jpg");
    list({"a.jpg"}, 0);
    test::FakeTrash fake(dir.file(QStringLiteral("fake")));
    services.trash = [&fake]() -> Trash& { return fake; };
    // The model is made anew so that it works with the fake Bin; it needs the window and the list
    // again.
    model = makeModel();
    model->setWindow(&window);
    list({"a.jpg"}, 0);

    // An error number of 0 means that there is no system error to interpret, so the given title
    // and reason go to the dialog as they are.
    fake.failMoves(FileError{0, QStringLiteral("“a.jpg” couldn’t be moved to the Bin."),
                             QStringLiteral("Its volume has no Bin you can use, so nothing was moved.")});
    bin();
    ASSERT_TRUE(model->dialog().has_value());
    EXPECT_EQ(model->dialog()->message, QStringLiteral("Its volume has no Bin you can use, so nothing was moved."));
    EXPECT_EQ(names(), QStringList({"a.jpg"}));

    // A read-only volume reads as a read-only folder; no permission in a folder
    // the user can write to (a sticky folder, a Bin elsewhere) keeps its reason.
    model->setDialog(std::nullopt);
    // The folder counts as writable here, so the model learns of the read-only volume from the
    // failed move itself, and still gives the usual toast instead of a dialog.
    fake.failMoves(FileError::fromErrno(EROFS, QStringLiteral("x")));
    bin();
    EXPECT_EQ(toastText(), readOnlyFolderMessage(FileAction::moveToBin, path("a.jpg")));
    EXPECT_FALSE(model->dialog().has_value());
    // Cleared so that the empty toast text below proves that the next failure came as a dialog
    // alone.
    model->dismissToast();
    fake.failMoves(FileError::fromErrno(EACCES, QStringLiteral("“a.jpg” couldn’t be moved to the Bin.")));
    bin();
    ASSERT_TRUE(model->dialog().has_value());
    EXPECT_EQ(model->dialog()->title, QStringLiteral("“a.jpg” couldn’t be moved to the Bin."));
    EXPECT_EQ(model->dialog()->message, QStringLiteral("You don’t have permission to change it."));
    EXPECT_EQ(toastText(), QString());
    EXPECT_EQ(onDisk(), QStringList({"a.jpg"}));
    EXPECT_FALSE(model->canUndoBin());
}

// An exFAT stick through FUSE refuses hard links and both rename flags: every
// command that places a file still works there, and none says "read-only".
TEST_F(FileCommandsTest, RenameDuplicateAndTheBinWithTheirUndoWorkOnANoLinkVolume) {
    test::expectNoLinkVolumeWhereAsked(folder);
    make("a.jpg", "a"), make("b.jpg", "b");
    list({"a.jpg", "b.jpg"}, 0);

    rename(QStringLiteral("sunset.jpg"));
    EXPECT_EQ(toastText(), "Renamed");
    EXPECT_EQ(onDisk(), QStringList({"b.jpg", "sunset.jpg"}));
    undo();
    EXPECT_EQ(toastText(), "Rename undone");
    EXPECT_EQ(onDisk(), QStringList({"a.jpg", "b.jpg"}));
    EXPECT_EQ(currentName(), "a.jpg");

    // The second copy finds "a copy.jpg" taken and becomes "a copy 2.jpg". Both are made from
    // a.jpg, which stays current.
    duplicate();
    duplicate();
    EXPECT_EQ(toastText(), "Duplicated");
    EXPECT_EQ(onDisk(), QStringList({"a copy 2.jpg", "a copy.jpg", "a.jpg", "b.jpg"}));
    EXPECT_EQ(test::readFile(path("a copy 2.jpg")), QByteArray("a"));

    bin();
    EXPECT_EQ(toastText(), "Moved to Bin");
    EXPECT_EQ(onDisk(), QStringList({"a copy 2.jpg", "a copy.jpg", "b.jpg"}));
    EXPECT_EQ(test::readFile(trash->homeTrashPath() + "/files/a.jpg"), QByteArray("a"));
    // The old name taken meanwhile: the file comes back beside it, nothing replaced.
    make("a.jpg", "newcomer");
    undoBin();
    EXPECT_EQ(toastText(), "Restored");
    EXPECT_EQ(test::readFile(path("a.jpg")), QByteArray("newcomer"));
    EXPECT_EQ(test::readFile(path("a restored.jpg")), QByteArray("a"));
    EXPECT_FALSE(model->canUndoBin());
    // Hidden names are included, so a working file left behind by one of these commands would be
    // found.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).filter(".glimra").isEmpty());
}

TEST_F(FileCommandsTest, UndoInCropModeDoesNothing) {
    make("a.jpg");
    list({"a.jpg"}, 0);
    bin();
    Access::setCropSession(*model, new CropSession(QSizeF(100, 100)));
    // The undo is refused in crop mode, yet its entry stays on the history and can be used after
    // the crop.
    undoBin();
    EXPECT_TRUE(onDisk().isEmpty());
    EXPECT_TRUE(model->canUndoBin());
}

// A move to the Bin runs on the file pool: a slow one (another device, a busy
// disk) never holds the window, and commands given meanwhile wait their turn.
TEST_F(FileCommandsTest, ASlowBinKeepsTheWindowAnsweringAndLaterCommandsWaitTheirTurn) {
    make("a.jpg"), make("b.jpg"), make("c.jpg");
    test::FakeTrash fake(dir.file(QStringLiteral("fake")));
    // Holds the fake Bin in the middle of a move for as long as the test needs, without relying on
    // sleeps.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    // Atomic because the worker thread writes it while the test's thread reads it.
    std::atomic<int> moving = 0;
    fake.beforeMove = [&] {
        moving += 1;
        released.wait();
    };
    services.trash = [&fake]() -> Trash& { return fake; };
    model = makeModel();
    model->setWindow(&window);
    list({"a.jpg", "b.jpg", "c.jpg"}, 0);

    QElapsedTimer call;
    call.start();
    model->moveCurrentToBin();
    model->moveCurrentToBin();  // a second Delete at once
    // The first move is held until further down, so a call that waited for it would hang here; the
    // bound catches lesser delays.
    EXPECT_LT(call.elapsed(), 100);
    // It stays at 1 with two Deletes given, which shows that the moves don't run side by side.
    ASSERT_TRUE(settle([&] { return moving.load() == 1; }));
    // The window answers: timers fire and the list has moved on at once; the
    // second Delete waits for the first, and nothing is on the history yet.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticks += 1; });
    ticker.start(5);
    EXPECT_TRUE(settle([&] { return ticks >= 3; }));
    // The list is changed before the move has ended, which is why a failure later has to put the
    // entry back.
    EXPECT_EQ(names(), QStringList({"b.jpg", "c.jpg"}));
    EXPECT_EQ(currentName(), "b.jpg");
    // The history is written once a move has succeeded, so an Undo can't reach for a file that
    // isn't in the Bin yet.
    EXPECT_FALSE(model->canUndoBin());
    EXPECT_TRUE(model->fileJobsRunning());

    // A shared future stays ready once it is set, so this frees the waiting move and lets the
    // second one pass without a stop.
    release.set_value();
    settleFiles();
    // Each Delete took the file current when it ran: a.jpg, then b.jpg.
    EXPECT_EQ(onDisk(), QStringList({"c.jpg"}));
    EXPECT_EQ(names(), QStringList({"c.jpg"}));
    ASSERT_EQ(fake.items().size(), 2);
    EXPECT_EQ(fileNameOf(fake.items().at(0).original), "a.jpg");
    EXPECT_EQ(fileNameOf(fake.items().at(1).original), "b.jpg");
    EXPECT_EQ(toastText(), "Moved to Bin");
    // Undo then Undo again at once: both come back, the newest first.
    model->undoLatest();
    model->undoLatest();
    settleFiles();
    EXPECT_EQ(onDisk(), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(names(), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(currentName(), "a.jpg");
    EXPECT_FALSE(model->canUndoBin());
}

// A move that fails after the window moved on puts the file back by name in
// the list it left, never into the shown one by position; one that succeeds
// still goes on the history.
TEST_F(FileCommandsTest, ABinFinishedAfterTheWindowMovedOnLeavesTheShownListAlone) {
    test::FakeTrash fake(dir.file(QStringLiteral("fake")));
    services.trash = [&fake]() -> Trash& { return fake; };
    model = makeModel();
    model->setWindow(&window);
    const QString other = dir.mkdir(QStringLiteral("Elsewhere"));
    for (const char* name : {"m.jpg", "n.jpg", "o.jpg"}) dir.write(QStringLiteral("Elsewhere/") + name);

    struct Case {
        const char* name;
        bool opensAnotherFolder;
        bool fails;
        QStringList listed;
        const char* current;
    };
    // The step makes c.jpg current while a.jpg is under way. A failure brings a.jpg back and shows
    // it again, but not if another folder is open: put back by position, it would stand in front
    // of m.jpg.
    const Case cases[] = {
        {"moved, same folder", false, false, {"b.jpg", "c.jpg"}, "c.jpg"},
        {"failed, same folder", false, true, {"a.jpg", "b.jpg", "c.jpg"}, "a.jpg"},
        {"moved, another folder shown", true, false, {"m.jpg", "n.jpg", "o.jpg"}, "n.jpg"},
        {"failed, another folder shown", true, true, {"m.jpg", "n.jpg", "o.jpg"}, "n.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->setDialog(std::nullopt);
        fake.failMoves(std::nullopt);
        // Made again for each row, since a successful move in an earlier one has taken a.jpg away.
        make("a.jpg"), make("b.jpg"), make("c.jpg");
        list({"a.jpg", "b.jpg", "c.jpg"}, 0);
        std::atomic<bool> moving = false;
        std::promise<void> release;
        const std::shared_future<void> held = release.get_future().share();
        // Replaced for each row, because it refers to this row's flag and future.
        fake.beforeMove = [&moving, held] {
            moving = true;
            held.wait();
        };
        // Earlier rows have left entries on the history, so the growth is compared and not the
        // size.
        const qsizetype history = model->binHistory().size();
        model->moveCurrentToBin();
        ASSERT_TRUE(settle([&] { return moving.load(); }));
        if (c.opensAnotherFolder) {
            Access::listFolder(*model, other, {"m.jpg", "n.jpg", "o.jpg"}, 1);
        } else {
            model->step(+1);
        }
        // Set while the move is held, so the failure comes after the window has already moved on.
        if (c.fails) fake.failMoves(FileError{0, QStringLiteral("No Bin."), QStringLiteral("No Bin here.")});
        release.set_value();
        settleFiles();
        EXPECT_EQ(QFile::exists(path("a.jpg")), c.fails);
        EXPECT_EQ(names(), c.listed);
        EXPECT_EQ(currentName(), QString::fromUtf8(c.current));
        EXPECT_EQ(model->binHistory().size(), history + (c.fails ? 0 : 1));
        EXPECT_EQ(model->dialog().has_value(), c.fails);
    }
}

// The window closed while its file is on the way to the Bin: the move ends
// whole (the file in the Bin, nothing half-moved) and nothing is applied.
TEST_F(FileCommandsTest, AWindowClosedMidBinLeavesTheFileWholeInTheBin) {
    make("a.jpg", "a"), make("b.jpg", "b");
    test::FakeTrash fake(dir.file(QStringLiteral("fake")));
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> moving = false;
    fake.beforeMove = [&] {
        moving = true;
        released.wait();
    };
    services.trash = [&fake]() -> Trash& { return fake; };
    model = makeModel();
    model->setWindow(&window);
    list({"a.jpg", "b.jpg"}, 0);

    model->moveCurrentToBin();
    // Never gets to run: at the end the Bin holds a single item, and b.jpg is still in the folder.
    model->moveCurrentToBin();  // waits its turn, and goes with the window
    ASSERT_TRUE(settle([&] { return moving.load(); }));
    // The model goes while its move is still held. The order matters: a destructor that waited for
    // the move would hang here, since the release comes after it.
    model.reset();
    release.set_value();
    // With no model left to ask about its jobs, the test waits for the background work of the
    // process as a whole.
    EXPECT_TRUE(test::waitForBackgroundWork());
    EXPECT_EQ(onDisk(), QStringList({"b.jpg"}));
    ASSERT_EQ(fake.items().size(), 1);
    EXPECT_EQ(test::readFile(fake.items().first().trashed), QByteArray("a"));
}

// ---- Duplicate ----

TEST_F(FileCommandsTest, DuplicateNamesCopiesInTurnAndKeepsTheOriginalCurrent) {
    make("photo.jpg", "pixels"), make("zzz.jpg");
    list({"photo.jpg", "zzz.jpg"}, 0);
    duplicate();
    duplicate();
    duplicate();
    // The original stays current, so every copy is made from photo.jpg and none is called "photo
    // copy copy.jpg". The listing puts the plain copy after the numbered ones because a space
    // sorts before a dot.
    EXPECT_EQ(onDisk(), QStringList({"photo copy 2.jpg", "photo copy 3.jpg", "photo copy.jpg", "photo.jpg", "zzz.jpg"}));
    EXPECT_EQ(names(), onDisk());
    EXPECT_EQ(currentName(), "photo.jpg");
    EXPECT_EQ(toastText(), "Duplicated");
    EXPECT_EQ(test::readFile(path("photo copy 3.jpg")), QByteArray("pixels"));

    make("notes");
    list({"notes"}, 0);
    duplicate();
    // With no extension the word goes at the end of the name.
    EXPECT_TRUE(QFile::exists(path("notes copy")));
}

TEST_F(FileCommandsTest, ADuplicateSortsByDateBesideItsOriginal) {
    const QDateTime base(QDate(2021, 6, 1), QTime(12, 0), QTimeZone::utc());
    int day = 0;
    for (const char* name : {"a.jpg", "photo.jpg", "z.jpg"}) {
        QFile file(make(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Set while the file is open, as setFileTime needs. The files are one day apart: a.jpg on
        // day 0, photo.jpg on day 1, z.jpg on day 2.
        ASSERT_TRUE(file.setFileTime(base.addDays(day++), QFileDevice::FileModificationTime));
    }
    list({"a.jpg", "photo.jpg", "z.jpg"}, 1);
    // Oldest first, which here gives the same order as the names, so the duplicate alone can
    // change the list.
    model->setSortOrder(SortOrder{SortKey::dateModified, true});
    ASSERT_EQ(names(), QStringList({"a.jpg", "photo.jpg", "z.jpg"}));
    duplicate();
    EXPECT_EQ(toastText(), "Duplicated");
    const QStringList listed = names();
    ASSERT_EQ(listed.size(), 4);
    // The copy keeps the date of its original, day 1, and so lands between the outer two. With the
    // time of copying it would come last, after z.jpg. The order of the two equal dates is left
    // open.
    EXPECT_EQ(listed.first(), "a.jpg");
    EXPECT_EQ(listed.last(), "z.jpg");
    EXPECT_TRUE(listed.contains("photo copy.jpg"));
    EXPECT_EQ(QFileInfo(path("photo copy.jpg")).lastModified(), base.addDays(1));
    EXPECT_EQ(currentName(), "photo.jpg");
}

TEST_F(FileCommandsTest, DuplicateInCropModeDoesNothing) {
    make("photo.jpg");
    list({"photo.jpg"}, 0);
    Access::setCropSession(*model, new CropSession(QSizeF(100, 100)));
    model->duplicate();
    EXPECT_EQ(onDisk(), QStringList({"photo.jpg"}));
}

TEST_F(FileCommandsTest, ADuplicateThatRunsOutOfRoomLeavesNoPartialCopy) {
    // 64 KiB, four times the limit set below, so the copy starts well and then breaks off.
    make("photo.jpg", QByteArray(64 * 1024, 'p'));
    list({"photo.jpg"}, 0);
    // The copy may write only part of the file, as on a full disk.
    // The copy runs on a worker thread, so the limit is the whole process's
    // while it runs (its soft part only, given back after).
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // the write fails with an error instead, and the copy can report it.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Taken from the saved limits so that the hard part stays the same; a process without root's
    // rights couldn't raise that again afterwards.
    rlimit limit = saved;
    limit.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // Waits for the copy to end, so the limit holds during the whole of the worker's writing and
    // is lifted only after it.
    duplicate();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(model->dialog().has_value());
    EXPECT_FALSE(model->dialog()->title.isEmpty());
    // The bytes written before the failure must be removed, and the list must not gain an entry
    // for them.
    EXPECT_EQ(onDisk(), QStringList({"photo.jpg"}));
    EXPECT_EQ(names(), QStringList({"photo.jpg"}));
}

// A large file is copied on the file pool: the window's event loop keeps
// answering while it runs, and a long copy says it is under way.
TEST_F(FileCommandsTest, ALargeDuplicateNeverHoldsTheWindow) {
    const QString large = make("large.jpg");
    constexpr qint64 kLargeBytes = qint64(600) * 1024 * 1024;
    ASSERT_TRUE(QFile::resize(large, kLargeBytes));  // sparse: no time spent making it
    list({"large.jpg"}, 0);

    QElapsedTimer call;
    call.start();
    model->duplicate();
    // Measures the call alone, which has to hand the copy over and return.
    EXPECT_LT(call.elapsed(), 100);
    EXPECT_TRUE(model->fileJobsRunning());

    // The event loop's gaps between timer ticks while the copy runs.
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longestGap = 0;
    int ticks = 0;
    QString shownWhileCopying;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // restart gives the milliseconds since the last tick and begins the next span, so the
        // largest value is the longest time the event loop was held up.
        longestGap = std::max(longestGap, sinceTick.restart());
        ticks += 1;
        if (ticks == 3) {
            // The notice depends on the test's clock, so moving it on by the delay brings the
            // toast without waiting for real. The text is kept only if the copy is still running,
            // since a quick disk may have ended it.
            clock.advance(ViewerModel::kSlowCopySeconds);
            if (model->fileJobsRunning()) shownWhileCopying = toastText();
        }
    });
    ticker.start(10);
    // Two minutes are a limit for slow disks, not an expected time; the wait ends as soon as the
    // job does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->fileJobsRunning(); }, 120000));
    ticker.stop();
    // A copy on the window's thread would give no tick before it ended and one
    // gap as long as the copy. The gap itself is a scheduling figure (about
    // 10-20 ms on a quiet machine): a busy machine can delay one tick, so the
    // bound here only tells a held window from a late tick.
    EXPECT_GE(ticks, 3);
    EXPECT_LT(longestGap, 1000);
    // Goes into the test report, so the real figure can be followed even though the bound above is
    // wide.
    RecordProperty("longestGapMs", int(longestGap));
    // A copy that outlasts the delay says it is under way (unless it ended first).
    if (!shownWhileCopying.isEmpty()) EXPECT_EQ(shownWhileCopying, QString::fromUtf8("Duplicating…"));
    EXPECT_EQ(QFileInfo(path("large copy.jpg")).size(), kLargeBytes);
    EXPECT_EQ(names(), QStringList({"large copy.jpg", "large.jpg"}));
    EXPECT_EQ(toastText(), "Duplicated");
}

TEST_F(FileCommandsTest, ACopyUnderWayWhenTheWindowGoesIsGivenUpWithNothingLeft) {
    const QString large = make("large.jpg");
    ASSERT_TRUE(QFile::resize(large, qint64(600) * 1024 * 1024));
    list({"large.jpg"}, 0);
    model->duplicate();
    // Follows at once, so the copy is queued or just begun. The model's end has to call it off; it
    // can't remove the remains itself if the worker is still writing.
    model.reset();
    EXPECT_TRUE(test::waitForBackgroundWork());
    // The copy is given up on its worker thread, so the folder is watched until just the original
    // is left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return onDisk() == QStringList({"large.jpg"}); }, 120000));
    // Counted with hidden files, because a half-written copy under a hidden name wouldn't show in
    // onDisk.
    EXPECT_EQ(QDir(folder).entryList(QDir::Hidden | QDir::Files).size(), 1);
}

// ---- Clipboard, share, reveal ----

TEST_F(FileCommandsTest, CopyPutsTheAddressAtOnceAndAPngOnRequest) {
    const QString photo = dir.writeImage(QStringLiteral("Holiday/red.png"), 6, 4, Qt::red);
    list({"red.png"}, 0);
    model->copyPhoto();
    ASSERT_TRUE(clipboard);
    EXPECT_EQ(clipboard->urls(), QList<QUrl>({QUrl::fromLocalFile(photo)}));
    EXPECT_TRUE(clipboard->formats().contains(QStringLiteral("image/png")));
    // Asking for the data is what makes the PNG; until then the format is just offered. Size and
    // colour show that the real picture was encoded.
    const QImage pasted = QImage::fromData(clipboard->data(QStringLiteral("image/png")), "PNG");
    EXPECT_EQ(pasted.size(), QSize(6, 4));
    EXPECT_EQ(pasted.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(toastText(), "Copied");
}

TEST_F(FileCommandsTest, CopyOfAnUnreadableOrAnimatedFileGivesTheAddressOnly) {
    const QString broken = make("broken.jpg", "not a photo");
    list({"broken.jpg"}, 0);
    model->copyPhoto();
    ASSERT_TRUE(clipboard);
    EXPECT_EQ(clipboard->urls(), QList<QUrl>({QUrl::fromLocalFile(broken)}));
    // A format offered without data behind it would let other programs paste nothing, so it is
    // left out, while the file's address can still be pasted.
    EXPECT_FALSE(clipboard->formats().contains(QStringLiteral("image/png")));
    EXPECT_EQ(toastText(),
              "This photo is too large to edit or copy here (more than 100 megapixels). The original is unchanged.");
    // The request itself fails quietly.
    EXPECT_TRUE(PhotoMimeData::pngData(broken).isEmpty());
}

TEST_F(FileCommandsTest, CopyPathWaitsForTheListingAndGivesThePlainPath) {
    make("a b.jpg");
    list({"a b.jpg"}, 0);
    Access::setListState(*model, ViewerModel::ListState::nameOrdered);
    model->copyPath();
    // Refused while the list is incomplete, and silently: the clipboard hasn't been touched.
    EXPECT_FALSE(clipboard);
    Access::setListState(*model, ViewerModel::ListState::complete);
    model->copyPath();
    ASSERT_TRUE(clipboard);
    // The space in the name stays a space: the text is a plain path, neither quoted nor encoded
    // like a URL.
    EXPECT_EQ(clipboard->text(), path("a b.jpg"));
    EXPECT_EQ(toastText(), "Path copied");
}

TEST_F(FileCommandsTest, ToastsOfSuccessStayHiddenInFullScreenButAreSpoken) {
    make("a.jpg");
    list({"a.jpg"}, 0);
    window.fullScreen = true;
    model->copyPath();
    EXPECT_FALSE(model->toast().has_value());
    // A success is spoken after a short delay on the test's clock, so the time has to pass before
    // the sentence is posted.
    clock.advance(1);
    EXPECT_TRUE(test::spokenSentences().posted.contains(QStringLiteral("Path copied")));
}

TEST_F(FileCommandsTest, ShareAndRevealHandTheCurrentFileOn) {
    make("a.jpg");
    list({"a.jpg"}, 0);
    model->share();
    model->showInFinder();
    EXPECT_EQ(window.sharedPaths, QStringList({path("a.jpg")}));
    EXPECT_EQ(revealed, QStringList({path("a.jpg")}));
    // Success says nothing: handing the file on is enough of an answer, and a toast is kept for
    // failure.
    EXPECT_FALSE(model->toast().has_value());

    // Where nothing can show a folder, Show in Folder says so.
    noFileManager = true;
    // The service runs its failure callback within the call, so the toast can be checked at once.
    model->showInFinder();
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_TRUE(model->toast()->isError);
    EXPECT_EQ(toastText(), QStringLiteral("No file manager is set up to show \u201Ca.jpg\u201D"));
}

}  // namespace
}  // namespace glimra
