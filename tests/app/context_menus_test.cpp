// The photo's context menu: what it offers for each kind of file clicked, its
// keys, and that an item runs on the clicked file only once that file is
// current (never on another one when the selection waits or is refused).

#include "app/context_menus.h"

#include <QAction>
#include <QMenu>

#include "app/folder_model_test.h"
#include "model/model_test_support.h"
#include "platform/text_helpers.h"
#include "model/shortcut.h"
#include "ui/viewer/photo_menu.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

// Builds the menu over a model of five files on disk, finds items by their visible title and
// triggers them, then reads the result from the model, the clipboard or the folder itself. An
// index names the clicked file, and no index means the current one. The tests share the fixture's
// model, file list, read-only setting and pending answer. Where a command raises the unsaved edits
// question, the test takes the stored callback, answers it, and waits for the file jobs to end
// before it looks at the disk.
class ContextMenusTest : public test::FolderModelTest {
protected:
    // The order here gives the indexes the tests pass to menu(): 0 is a.jpg, which starts as the
    // current file, 1 the PNG, 2 the GIF, 3 the WebP and 4 the video.
    void SetUp() override { setUpFolder({"a.jpg", "b.png", "c.GIF", "d.webp", "e.mp4"}); }

    // The menu has no parent, so the returned pointer owns it. In item(menu(1).get(),
    // ...)->trigger() the temporary lives until the end of the statement; an action kept longer
    // than that would dangle.
    std::unique_ptr<QMenu> menu(std::optional<int> index) {
        return std::unique_ptr<QMenu>(makeContextPhotoMenu(*model, index, nullptr));
    }
    static QAction* item(QMenu* menu, const QString& title) {
        for (QAction* action : menu->actions())
            if (action->text() == title) return action;
        // ASSERT macros cannot be used in a function that returns a value, so a missing title is
        // recorded as a non-fatal failure and null goes back to the caller.
        ADD_FAILURE() << "no item " << title.toStdString();
        return nullptr;
    }
    // Reads the directory anew on each call, so the checks see the real files and not the model's
    // list.
    QStringList onDisk() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
};

TEST_F(ContextMenusTest, TheItemsStandInOrderWithTheTablesKeys) {
    auto photo = menu(std::nullopt);
    ASSERT_TRUE(photo);
    QStringList titles;
    // Separators become "-", so a single comparison covers both the order of the items and their
    // grouping.
    for (QAction* action : photo->actions()) titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, QStringList({"Copy", "Copy Path", "-", "Rotate Left", "Rotate Right", "Flip", "Crop\u2026", "-",
                                   "Rename", "Duplicate", "-", "Share", "Show in Folder", "-", "Start Slideshow",
                                   "View EXIF", "-", "Move to Bin"}));
    const struct {
        const char* title;
        Shortcut key;
    } keys[] = {{"Copy", Shortcut::copyPhoto},       {"Copy Path", Shortcut::copyPath},
                {"Rotate Left", Shortcut::rotateLeft}, {"Crop\u2026", Shortcut::crop},
                {"Rename", Shortcut::rename},          {"Show in Folder", Shortcut::showInFinder},
                {"Start Slideshow", Shortcut::toggleSlideshow}, {"Move to Bin", Shortcut::moveToBin}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.title);
        EXPECT_EQ(item(photo.get(), QString::fromUtf8(k.title))->shortcut(), keySequence(k.key));
    }
}

TEST_F(ContextMenusTest, WhatEachKindOfClickedFileAllows) {
    const QStringList tools{"Rotate Left", "Rotate Right", "Flip", "Crop\u2026"};
    // The disabled list is complete for its case: a title left out of it must be enabled.
    struct Case {
        const char* name;
        std::optional<int> index;
        std::function<void()> setUp;
        QStringList disabled;
    };
    // The current media kind counts only when no index is given. With the current file set to
    // video, index 1 still allows the tools because the clicked file is a PNG, while no index
    // disables all four.
    const Case cases[] = {
        {"the current photo", std::nullopt, [] {}, {}},
        {"a PNG beside a current video", 1, [&] { Access::setCurrentMedia(*model, MediaKind::video); }, {}},
        {"the current video", std::nullopt, [&] { Access::setCurrentMedia(*model, MediaKind::video); },
         tools},
        {"a GIF (any case)", 2, [] {}, tools},
        {"a WebP", 3, [] {}, tools},
        {"a video", 4, [] {}, tools},
        {"the listing still arriving", 1, [&] { Access::setListState(*model, ViewerModel::ListState::nameOrdered); },
         {"Copy Path", "Rename", "Move to Bin"}},
        {"a read-only folder", std::nullopt, [&] { readOnly = folder; }, {"Move to Bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one model, so each starts from a photo, a complete list and a writable
        // folder. Without this the read-only case would still carry the unfinished listing of the
        // case before it.
        Access::setCurrentMedia(*model, MediaKind::photo);
        Access::setListState(*model, ViewerModel::ListState::complete);
        readOnly.clear();
        c.setUp();
        auto photo = menu(c.index);
        ASSERT_TRUE(photo);
        for (QAction* action : photo->actions()) {
            // Separators and entries that open a submenu are left out of the enabled check.
            if (action->isSeparator() || action->menu()) continue;
            SCOPED_TRACE(action->text().toStdString());
            EXPECT_EQ(action->isEnabled(), !c.disabled.contains(action->text()));
        }
    }
    readOnly = folder;
    EXPECT_EQ(item(menu(std::nullopt).get(), QStringLiteral("Move to Bin"))->toolTip(), moveToBinUnavailableMessage());
}

TEST_F(ContextMenusTest, NoMenuInACropOrWithoutAFileAndTheSlideshowsOwnDuringOne) {
    Access::setCropSession(*model, new CropSession(QSizeF(10, 10)));
    EXPECT_EQ(makeContextPhotoMenu(*model, 1, nullptr), nullptr);
    // The crop ends before the list is emptied, so the second null can only come from having no
    // file.
    Access::setCropSession(*model, nullptr);
    Access::setListQuietly(*model, {}, 0);
    EXPECT_EQ(makeContextPhotoMenu(*model, std::nullopt, nullptr), nullptr);

    // The views ask one place; during a slideshow the slideshow's own menu answers.
    Access::setListQuietly(*model, files, 0);
    // The maker is registered through a free function and not on the model, so it has to be
    // cleared again at the end of the test.
    setPhotoMenuMaker(makeContextPhotoMenu);
    std::unique_ptr<QMenu> photo(makePhotoMenu(*model, 1, nullptr));
    ASSERT_TRUE(photo);
    EXPECT_TRUE(item(photo.get(), QStringLiteral("Duplicate")));
    Access::setSlideshow(*model, true);
    std::unique_ptr<QMenu> slideshow(makePhotoMenu(*model, 1, nullptr));
    ASSERT_TRUE(slideshow);
    // Walks the actions directly because item() would record a failure for the very absence
    // expected here.
    for (QAction* action : slideshow->actions()) EXPECT_NE(action->text(), QStringLiteral("Duplicate"));
    Access::setSlideshow(*model, false);
    setPhotoMenuMaker(nullptr);
}

TEST_F(ContextMenusTest, AnItemOnAnotherFileRunsOnceThatFileIsCurrent) {
    item(menu(1).get(), QStringLiteral("Duplicate"))->trigger();
    EXPECT_EQ(model->currentURL(), files[1]);
    // The copy appears on disk some time after the trigger returns, so the folder is polled for up
    // to ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return onDisk().contains(QStringLiteral("b copy.png")); }, 10000));
    // Share offers the clicked file without selecting it; Copy on the current one.
    item(menu(std::nullopt).get(), QStringLiteral("Copy"))->trigger();
    ASSERT_TRUE(clipboard);
    // Duplicate moved the selection to b.png, so the current file is now files[1]. value(0) gives
    // an empty URL when the list is empty, which fails the comparison without an out-of-range
    // access.
    EXPECT_EQ(clipboard->urls().value(0).toLocalFile(), files[1]);
}

// Unsaved edits put a question before the selection: the command waits for it,
// runs on the clicked file after "Don't Save" and is dropped on Cancel.
TEST_F(ContextMenusTest, ACommandWaitsForTheUnsavedEditsQuestionAndIsDroppedWhenRefused) {
    // Cancel has to come first: it leaves b.png in place for the second round, whereas "Don't
    // Save" ends with the file gone.
    for (const UnsavedEditsAnswer answer : {UnsavedEditsAnswer::cancel, UnsavedEditsAnswer::dontSave}) {
        SCOPED_TRACE(answer == UnsavedEditsAnswer::cancel ? "cancel" : "don't save");
        Access::setListQuietly(*model, files, 0);
        // A turn that is not saved is enough to raise the question when another file is to be
        // selected.
        Access::setRotation(*model, 1);
        pendingAnswer = nullptr;
        item(menu(1).get(), QStringLiteral("Move to Bin"))->trigger();
        ASSERT_TRUE(pendingAnswer) << "the question is up";
        // Meanwhile nothing ran on the file that is still current.
        EXPECT_TRUE(onDisk().contains(QStringLiteral("a.jpg")));
        EXPECT_TRUE(onDisk().contains(QStringLiteral("b.png")));
        // The exchange empties the slot before the callback runs, so a question raised during the
        // answer would not be wiped afterwards.
        std::exchange(pendingAnswer, nullptr)(answer);
        ASSERT_TRUE(settle([&] { return !model->fileJobsRunning(); }));
        EXPECT_TRUE(onDisk().contains(QStringLiteral("a.jpg")));
        EXPECT_EQ(onDisk().contains(QStringLiteral("b.png")), answer == UnsavedEditsAnswer::cancel);
    }
}

TEST_F(ContextMenusTest, ARenameThatCannotBeSettledDropsTheCommand) {
    // The slash makes this an impossible file name, so the rename cannot finish and the selection
    // stays on a.jpg.
    Access::startRename(*model, files[0], QStringLiteral("bad/name.jpg"));
    item(menu(1).get(), QStringLiteral("Move to Bin"))->trigger();
    EXPECT_EQ(model->currentURL(), files[0]);
    EXPECT_TRUE(onDisk().contains(QStringLiteral("a.jpg")));
    EXPECT_TRUE(onDisk().contains(QStringLiteral("b.png")));
}

TEST_F(ContextMenusTest, TheClickedFileIsLookedUpAgainWhenTheQuestionIsAnswered) {
    Access::setRotation(*model, 1);
    item(menu(1).get(), QStringLiteral("Move to Bin"))->trigger();
    ASSERT_TRUE(pendingAnswer);
    // The list changed under the question: b.png is elsewhere now.
    Access::setListQuietly(*model, {files[0], files[2], files[1]}, 0);
    std::exchange(pendingAnswer, nullptr)(UnsavedEditsAnswer::dontSave);
    ASSERT_TRUE(settle([&] { return !model->fileJobsRunning(); }));
    EXPECT_FALSE(onDisk().contains(QStringLiteral("b.png")));
    EXPECT_TRUE(onDisk().contains(QStringLiteral("c.GIF")));
}

TEST_F(ContextMenusTest, TheInfoItemTogglesThePanelAndSaysWhichWay) {
    item(menu(std::nullopt).get(), QStringLiteral("View EXIF"))->trigger();
    EXPECT_TRUE(model->infoShown());
    // The title is chosen when a menu is built, so a second menu is needed to find the item under
    // its new name.
    item(menu(std::nullopt).get(), QStringLiteral("Hide EXIF"))->trigger();
    EXPECT_FALSE(model->infoShown());
}

TEST_F(ContextMenusTest, ToolsRunOnTheClickedFile) {
    item(menu(1).get(), QStringLiteral("Rotate Left"))->trigger();
    EXPECT_EQ(model->currentURL(), files[1]);
    EXPECT_NE(model->rotation(), 0);
}

}  // namespace
}  // namespace glimra
