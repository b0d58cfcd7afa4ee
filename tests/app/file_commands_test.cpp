// The file commands as a user reaches them: the window's keys act on its own
// model (and leave Delete to a question card) and Return's command opens the
// rename field.

#include "app/file_commands.h"
#include "app/key_router.h"
#include "app/viewer_window.h"
#include "app/window_coordinator.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include "model/model_test_support.h"
#include "platform/text_helpers.h"
#include "support/fake_trash.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

// Drives a real ViewerWindow over a folder holding a.jpg and b.jpg, with a.jpg current and a fake
// Bin in place of the desktop's. A test sends keys to the window or calls its model, waits in
// settleFiles until the queued file work is done, then compares the folder's names through onDisk,
// so the checks look at the disk and not only at the model.
class FileCommandsWindowTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        useProgramPhotos();
        trash = std::make_unique<test::FakeTrash>(dir.file(QStringLiteral("bin")));
        // The window is built without being handed any services, so the fakes go into the shared
        // defaults, and they do so before the window exists.
        ModelServices::defaults().trash = [this]() -> Trash& { return *trash; };
        ModelServices::defaults().isWritableFolder = [this](const QString& path) { return path != readOnly; };
        folder = dir.mkdir(QStringLiteral("photos"));
        for (const char* name : {"a.jpg", "b.jpg"}) files.append(dir.write(QStringLiteral("photos/") + name, "x"));
        window = std::make_unique<ViewerWindow>([] {});
        model = window->model();
        Access::setFolder(*model, folder);
        // The list is put in place directly, with index 0 making a.jpg current, and then marked
        // complete, so no test depends on a folder scan.
        Access::setListQuietly(*model, files, 0);
        Access::setListState(*model, ViewerModel::ListState::complete);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        // The window goes first, while the fake Bin its model may call is still there. The model
        // pointer came from the window and is not to be used after this.
        window.reset();
        WindowCoordinator::shared().takePendingURLs();
        ModelTest::TearDown();
    }
    // Sorted by name, so expected lists must be in that order: "a copy.jpg" comes before "a.jpg"
    // because a space sorts before a dot.
    QStringList onDisk() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    // Waits until the file commands given so far have been applied.
    void settleFiles() { ASSERT_TRUE(settle([this] { return !model->fileJobsRunning(); })); }
    QAction* item(QMenu* menu, const QString& title) const {
        for (QAction* action : menu->actions())
            if (action->text() == title) return action;
        return nullptr;
    }

    test::TempDir dir;
    std::unique_ptr<test::FakeTrash> trash;
    QString folder;
    QString readOnly;
    QStringList files;
    std::unique_ptr<ViewerWindow> window;
    ViewerModel* model = nullptr;
};

TEST_F(FileCommandsWindowTest, TheWindowsKeysActOnItsModel) {
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
    // The copy is made off the window's thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->fileJobsRunning(); }, 10000));
    EXPECT_EQ(onDisk(), QStringList({"a copy.jpg", "a.jpg", "b.jpg"}));

    // Duplicating left a.jpg current, so Delete takes the original and the copy stays.
    QTest::keyClick(window.get(), Qt::Key_Delete);
    settleFiles();
    EXPECT_EQ(onDisk(), QStringList({"a copy.jpg", "b.jpg"}));
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_EQ(model->toast()->text, QStringLiteral("Moved to Bin"));

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    settleFiles();
    EXPECT_EQ(onDisk(), QStringList({"a copy.jpg", "a.jpg", "b.jpg"}));
    // The one move to the Bin has been taken back, so nothing is left to undo.
    EXPECT_FALSE(model->canUndoBin());
}

TEST_F(FileCommandsWindowTest, UndoTakesBackARenameBeforeAMoveToTheBinAndRedoRepeatsIt) {
    QTest::keyClick(window.get(), Qt::Key_Delete);  // a.jpg to the Bin; b.jpg current
    // There is no wait after Delete: the model has already moved on to b.jpg, so the rename
    // applies to that file while the move may still be running.
    model->beginRename();
    model->updateRenameDraft(QStringLiteral("c.jpg"));
    model->submitRename();
    settleFiles();
    ASSERT_EQ(onDisk(), QStringList({"c.jpg"}));

    // Undo takes the newest change first: c.jpg becomes b.jpg again, while a.jpg stays in the Bin.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    settleFiles();
    EXPECT_EQ(onDisk(), QStringList({"b.jpg"}));
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    settleFiles();
    EXPECT_EQ(onDisk(), QStringList({"c.jpg"}));
    // Two at once: the second waits for the first.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    settleFiles();
    // The first undo turned c.jpg into b.jpg and the second brought a.jpg back from the Bin.
    EXPECT_EQ(onDisk(), QStringList({"a.jpg", "b.jpg"}));
}

TEST_F(FileCommandsWindowTest, DeleteIsLeftToAQuestionCard) {
    DialogSpec question;
    question.title = QStringLiteral("Question");
    question.primaryTitle = QStringLiteral("OK");
    question.onPrimary = [](const QString&) {};
    model->setDialog(question);
    QTest::keyClick(window.get(), Qt::Key_Delete);
    EXPECT_EQ(onDisk(), QStringList({"a.jpg", "b.jpg"}));
    // With the card gone the same key deletes a.jpg, which shows that it was the card that held it
    // back.
    model->setDialog(std::nullopt);
    QTest::keyClick(window.get(), Qt::Key_Delete);
    settleFiles();
    EXPECT_EQ(onDisk(), QStringList({"b.jpg"}));
}

TEST_F(FileCommandsWindowTest, ReturnsCommandOpensTheRenameField) {
    ASSERT_TRUE(KeyCommands::standard().beginRename);
    KeyCommands::standard().beginRename(*model);
    EXPECT_EQ(model->renameDraft(), QStringLiteral("a.jpg"));
    // The top bar shows the name: the field opens in its place.
    EXPECT_EQ(model->renameSurface(), RenameSurface::titleBar);
}

}  // namespace
}  // namespace glimra
