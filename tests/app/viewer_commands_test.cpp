// The menu bar of a viewer window: the items each state of the model enables,
// the titles that follow the model, the keys (exact modifiers, live exactly
// when their items are), the zoom requests, the Help links, and Ctrl+/ with the
// shortcuts sheet.

#include "app/viewer_commands.h"
#include "app/viewer_window.h"
#include "app/window_coordinator.h"

#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/folder_model_test.h"
#include "edit/markup_session.h"
#include "info/metadata_fixtures.h"
#include "media/recent_folders.h"
#include "model/model_test_support.h"
#include "platform/text_helpers.h"
#include "ui/shared/shortcuts_sheet.h"
#include "ui/viewer/root_view.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

// Checks a viewer window's menu commands from the outside: a test puts the model into a state,
// then reads an item's title and enabled flag, or triggers it by call or key, and looks at what
// came of it. The first fixture puts the commands on a bare main window, and its service callbacks
// only append words to a shared log, so a test can compare calls and their order. Items are read
// either after an explicit refresh or without one, the latter where the test is about the items
// following the model by themselves. The second fixture opens a real viewer window, for what needs
// its layout, its shortcuts dialog or full screen.
class ViewerCommandsTest : public test::FolderModelTest {
protected:
    void SetUp() override {
        setUpFolder({"a.jpg", "b.png", "c.mp4"});

        ViewerCommandServices commandServices;
        commandServices.showOpenPanel = [this] { log.append(QStringLiteral("open")); };
        commandServices.showAbout = [this](QWidget*) { log.append(QStringLiteral("about")); };
        // Only the presence of a tab is recorded, not which one: a call with a tab logs "settings
        // general", a call without logs "settings".
        commandServices.showSettings = [this](std::optional<SettingsView::Tab> tab, QWidget*) {
            log.append(tab ? QStringLiteral("settings general") : QStringLiteral("settings"));
        };
        // Both update callbacks read the member when called, so a test can change the flag after
        // the commands exist.
        commandServices.updatesConfigured = [this] { return updatesConfigured; };
        commandServices.canCheckForUpdates = [this] { return updatesConfigured; };
        commandServices.checkForUpdates = [this] { log.append(QStringLiteral("updates")); };
        // The encoded form keeps a space as %20, which the tests of the mail subjects look for.
        commandServices.openUrl = [this](const QUrl& url) { log.append(url.toString(QUrl::FullyEncoded)); };
        RecentFolders::Services recentServices;
        recentServices.preferences = &preferences.preferences();
        recentServices.clock = &clock;
        recents = std::make_unique<RecentFolders>(recentServices);
        commandServices.recents = recents.get();
        // The menu bar is in place before the commands are built, and the host owns it from here
        // on.
        host.setMenuBar(new QMenuBar);
        commands = new ViewerCommands(&host, model.get(), commandServices);
    }
    void TearDown() override {
        // The commands hold plain pointers to the host, the model and the recent folders, so they
        // go first, while all three still exist.
        delete commands;
        FolderModelTest::TearDown();
    }

    // A fatal assertion cannot be used in a function that returns a value, so an unknown name is
    // reported by name and null is returned.
    QAction* item(const char* name) const {
        QAction* action = commands->action(QString::fromUtf8(name));
        EXPECT_TRUE(action) << name;
        return action;
    }
    // Refreshes before reading, so a state set quietly through the test access counts too. A test
    // that must show an item following the model by itself reads item() instead.
    bool enabled(const char* name) {
        commands->refresh();
        return item(name)->isEnabled();
    }

    std::unique_ptr<RecentFolders> recents;
    QMainWindow host;
    ViewerCommands* commands = nullptr;
    bool updatesConfigured = true;
    QStringList log;
};

// The table test checks only the names in this list; a name that stands in a row's disabled set
// but not here would go unchecked.
const char* const kEveryItem[] = {
    "open", "rename", "share", "duplicate", "showInFinder", "moveToBin", "close", "undo", "redo", "copy", "copyPath",
    "find", "settings", "makeDefaultApp", "zoomIn", "zoomOut", "fitToWindow", "actualSize", "transparentBackground",
    "toggleFullScreen",
    "nextPhoto", "previousPhoto", "toggleSlideshow", "keyboardShortcuts", "support", "reportBug", "requestFeature",
    "privacyPolicy", "termsOfUse", "checkForUpdates", "about", "rotateLeft", "rotateRight", "flip", "crop", "markup",
};

// Undo and Redo are off in every row: nothing has been done yet that could be
// taken back.
TEST_F(ViewerCommandsTest, EachStateOfTheWindowEnablesItsItems) {
    // The disabled set of a row is exact: an item in it must be off and each other item of
    // kEveryItem must be on, so an item wrongly left on fails as surely as one wrongly turned off.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        QSet<QString> disabled;
    };
    const QSet<QString> history{"undo", "redo"};
    // These five go off together with no file, during a crop, on a video and under a question.
    // Markup turns off only its own item, and a slideshow only crop and markup.
    const QSet<QString> tools{"rotateLeft", "rotateRight", "flip", "crop", "markup"};
    // The first row stands on the first file and disables only Undo and Redo, so previousPhoto is
    // expected to be on even at the start of the list.
    const Case cases[] = {
        {"a photo with its listing", [] {}, history},
        {"no file", [&] { Access::setListQuietly(*model, {}, 0); },
         history + tools +
             QSet<QString>{"rename", "share", "duplicate", "showInFinder", "moveToBin", "copy", "copyPath", "find",
                           "zoomIn", "zoomOut", "fitToWindow", "actualSize", "nextPhoto", "previousPhoto",
                           "toggleSlideshow"}},
        {"the listing still arriving",
         [&] { Access::setListState(*model, ViewerModel::ListState::nameOrdered); },
         history + QSet<QString>{"rename", "copyPath", "moveToBin", "find"}},
        {"a crop", [&] { Access::setCropSession(*model, new CropSession(QSizeF(10, 10))); },
         history + tools +
             QSet<QString>{"rename", "duplicate", "moveToBin", "zoomIn", "zoomOut", "fitToWindow", "actualSize",
                           "nextPhoto", "previousPhoto", "toggleSlideshow", "find"}},
        // Markup keeps the file commands (they ask about the marks first) but
        // not what would carry the marks away: a search, a slideshow.
        {"a markup", [&] { Access::setMarkupSession(*model, new MarkupSession); },
         history + QSet<QString>{"markup", "find", "toggleSlideshow"}},
        // The name and the search field are not on screen.
        {"a slideshow", [&] { Access::setSlideshow(*model, true); },
         history + QSet<QString>{"rename", "find", "crop", "markup"}},
        {"a read-only folder", [&] { readOnly = folder; }, history + QSet<QString>{"moveToBin"}},
        {"a video", [&] { Access::setCurrentMedia(*model, MediaKind::video); },
         history + tools + QSet<QString>{"zoomIn", "zoomOut", "fitToWindow", "actualSize"}},
        // A question holds the whole window: only the application's own items stay.
        {"a question card", [&] {
             // Left out of this row's set, and so expected to stay on, are settings,
             // makeDefaultApp, checkForUpdates, about and the five items for support, bug reports,
             // feature requests, privacy and terms.
             DialogSpec question;
             question.title = QStringLiteral("Question");
             question.primaryTitle = QStringLiteral("OK");
             model->setDialog(question);
         },
         history + tools +
             QSet<QString>{"open", "rename", "share", "duplicate", "showInFinder", "moveToBin", "close", "copy",
                           "copyPath", "find", "zoomIn", "zoomOut", "fitToWindow", "actualSize",
                           "transparentBackground", "nextPhoto", "previousPhoto", "toggleSlideshow",
                           "keyboardShortcuts", "toggleFullScreen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one model, so each starts by undoing whatever an earlier row may have
        // set. A row that touches a further piece of state needs its reset added here, or it would
        // colour the rows after it.
        Access::setListQuietly(*model, files, 0);
        Access::setListState(*model, ViewerModel::ListState::complete);
        Access::setCropSession(*model, nullptr);
        Access::setMarkupSession(*model, nullptr);
        Access::setSlideshow(*model, false);
        Access::setCurrentMedia(*model, MediaKind::photo);
        model->setDialog(std::nullopt);
        readOnly.clear();
        c.setUp();
        for (const char* name : kEveryItem) {
            SCOPED_TRACE(name);
            EXPECT_EQ(enabled(name), !c.disabled.contains(QString::fromUtf8(name)));
        }
        // These files are no photos, and the info panel is not hosted by this
        // bare window: disabled.
        for (const char* name : {"saveCleanCopy", "showInfo"}) EXPECT_FALSE(enabled(name)) << name;
        // Compared with the model's own answer instead of a fixed value: the submenu has to agree
        // with canRun in each state.
        EXPECT_EQ(commands->menu(QStringLiteral("Sort By"))->menuAction()->isEnabled(), model->canRun(Command::sortBy));
    }
}

// The item follows the photo's facts as they are read, without the menu
// being opened again: a photo with location data enables it, and choosing it
// writes the copy without any EXIF.
TEST_F(ViewerCommandsTest, SaveCopyWithoutExifFollowsThePhotosFactsAsTheyArrive) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const QString photo = test::cameraJpeg(dir, QStringLiteral("photos/beach.jpg"));
    const QString bare = dir.write(QStringLiteral("photos/bare.jpg"), test::plainJpeg());
    // An item that is off proves nothing while the facts are still being read, so the test waits
    // for the reading to end before it expects "off".
    const auto factsRead = [&] { return settle([&] { return !model->cleanCopyCheck()->reading(); }); };
    // The bare photo comes first, so the item starts off and the step to the second photo has to
    // turn it on.
    Access::setListQuietly(*model, {bare, photo}, 0);
    // The same action is watched to the end with no call to refresh(), so each change seen here
    // comes from the commands following the model.
    QAction* clean = item("saveCleanCopy");
    ASSERT_TRUE(factsRead());
    drain();
    EXPECT_FALSE(clean->isEnabled()) << "nothing to remove from a bare photo";
    model->step(+1);
    ASSERT_TRUE(settle([&] { return clean->isEnabled(); }));
    clean->trigger();
    // The copy lands beside its source with a suffix before the extension: beach.jpg gives "beach
    // - no EXIF.jpg".
    const QString copy = folder + QStringLiteral("/beach - no EXIF.jpg");
    // The window moves on to the copy by itself, so the current file changing to it is the sign
    // that it has been written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->currentURL() == copy; }, 20000));
    EXPECT_EQ(model->toast()->text, QStringLiteral("Saved beach - no EXIF.jpg"));
    ASSERT_TRUE(factsRead());
    drain();
    EXPECT_FALSE(clean->isEnabled()) << "the copy shown now holds no EXIF";
}

TEST_F(ViewerCommandsTest, TitlesFollowTheModel) {
    commands->refresh();
    EXPECT_EQ(item("moveToBin")->text(), QStringLiteral("Move to ") + binDisplayName());
    EXPECT_EQ(item("undo")->text(), QStringLiteral("Undo"));
    EXPECT_EQ(item("toggleSlideshow")->text(), QStringLiteral("Start Slideshow"));
    // With no offer standing the title names no format and the item is off; once an offer for PNG
    // is set below, the title names PNG.
    EXPECT_EQ(item("acceptDefaultOffer")->text(), QStringLiteral("Make Glimra Default for This Format"));
    EXPECT_FALSE(item("acceptDefaultOffer")->isEnabled());
    EXPECT_TRUE(item("transparentBackground")->isChecked());

    // Setting this test variable announces nothing to the items; the toggle on the next line is
    // the model change that makes them read the folder's state again.
    readOnly = folder;
    model->toggleTransparentBackdrop();  // a change the items follow at once
    EXPECT_EQ(item("moveToBin")->text(), QStringLiteral("Move to Bin (folder is read-only)"));
    EXPECT_FALSE(item("transparentBackground")->isChecked());
    // Cleared before the move below, because Move to Bin is disabled in a read-only folder.
    readOnly.clear();

    model->moveCurrentToBin();
    // The move runs as a file job, and Undo takes its name from the finished move.
    ASSERT_TRUE(settle([&] { return !model->fileJobsRunning(); }));
    EXPECT_EQ(item("undo")->text(), QStringLiteral("Undo Move to Bin"));
    model->setDefaultOffer(DefaultOfferFormat::png);
    EXPECT_EQ(item("acceptDefaultOffer")->text(), QStringLiteral("Make Glimra Default for PNG"));
    Access::setSlideshow(*model, true);
    EXPECT_EQ(item("toggleSlideshow")->text(), QStringLiteral("Stop Slideshow"));
}

// During markup Undo and Redo take back and put again the marks, through the window's stack.
TEST_F(ViewerCommandsTest, UndoAndRedoActOnTheMarksDuringMarkup) {
    auto* session = new MarkupSession();
    // The session gets the window's stack before the first mark is added, so that adding the mark
    // is a step the Undo item can take back.
    session->setUndoStack(model->undoStack());
    Access::setMarkupSession(*model, session);
    session->add(Mark::make(Mark::Rectangle{QRectF(10, 10, 20, 20)}, MarkColour::red, MarkWidth::medium));
    ASSERT_TRUE(enabled("undo"));
    EXPECT_EQ(item("undo")->text(), QStringLiteral("Undo ") + kMarkupUndoName);
    // The rectangle is the only mark, so one undo leaves the session with none and one redo brings
    // it back.
    item("undo")->trigger();
    EXPECT_FALSE(session->hasMarks());
    ASSERT_TRUE(enabled("redo"));
    item("redo")->trigger();
    EXPECT_TRUE(session->hasMarks());

    // A question card over the markup keeps its keys.
    DialogSpec question;
    question.title = QStringLiteral("Discard the markup?");
    question.primaryTitle = QStringLiteral("Discard");
    model->setDialog(question);
    // The redone mark could still be undone at this point; it is the question alone that turns the
    // item off.
    EXPECT_FALSE(enabled("undo"));
    model->setDialog(std::nullopt);
    Access::setMarkupSession(*model, nullptr);
}

TEST_F(ViewerCommandsTest, ZoomItemsAskTheCanvasForSteps) {
    // Zooming in from 1.0 asks for 1.25, and zooming out from 2.5 asks for 2.0 and from 1.2 for
    // 1.0. At 8.0 zooming in goes no further, yet it still makes a request, with 8.0 as its
    // target. Fit and actual size both carry the target 1.0, so only the actualSize flag tells
    // them apart.
    const struct {
        const char* item;
        double zoom;
        double target;
        ZoomAnchor anchor;
        bool actualSize;
    } cases[] = {
        {"zoomIn", 1.0, 1.25, ZoomAnchor::pointerOverPhoto, false},
        {"zoomIn", 8.0, 8.0, ZoomAnchor::pointerOverPhoto, false},
        {"zoomOut", 1.2, 1.0, ZoomAnchor::pointerOverPhoto, false},
        {"zoomOut", 2.5, 2.0, ZoomAnchor::pointerOverPhoto, false},
        {"fitToWindow", 3.0, 1.0, ZoomAnchor::centre, false},
        {"actualSize", 3.0, 1.0, ZoomAnchor::centre, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        model->setZoom(c.zoom);
        // The id must be one above the earlier count, which proves that this trigger made a new
        // request and that the one from the row before is not being read again.
        const int before = model->zoomRequestCount();
        commands->refresh();
        item(c.item)->trigger();
        ASSERT_TRUE(model->zoomRequest());
        EXPECT_EQ(model->zoomRequest()->id, before + 1);
        EXPECT_DOUBLE_EQ(model->zoomRequest()->target, c.target);
        EXPECT_EQ(model->zoomRequest()->anchor, c.anchor);
        EXPECT_TRUE(model->zoomRequest()->animated);
        EXPECT_EQ(model->zoomRequest()->actualSize, c.actualSize);
    }
}

TEST_F(ViewerCommandsTest, KeysMatchTheirModifiersExactly) {
    host.show();
    host.activateWindow();
    // Window shortcuts in Qt fire only in the active window, so no key is sent before this holds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    QTest::keyClick(&host, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(clipboard);
    EXPECT_EQ(clipboard->text(), files[0]);
    EXPECT_FALSE(clipboard->hasUrls());
    // Emptied between the keys, so what an earlier copy left behind cannot pass for the result of
    // the next one.
    clipboard.reset();
    QTest::keyClick(&host, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(clipboard);
    // File URLs tell the two copies apart: Ctrl+C puts the file on the clipboard, Ctrl+Alt+C only
    // its path as text.
    EXPECT_TRUE(clipboard->hasUrls());

    // A disabled item's key does nothing: no copy path while the list arrives.
    clipboard.reset();
    Access::setListState(*model, ViewerModel::ListState::nameOrdered);
    QTest::keyClick(&host, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(clipboard);

    QTest::keyClick(&host, Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_TRUE(model->showShortcuts());
    // The shortcuts flag is still set from the key before, and these two keys have to work all the
    // same.
    QTest::keyClick(&host, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&host, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(log, QStringList({"open", "settings"}));
}

TEST_F(ViewerCommandsTest, AppLevelItemsCallTheirRoutines) {
    commands->refresh();
    // The order matters: the checks below find each item's entry by its place here, from log[3]
    // for support to log[7] for the terms.
    for (const char* name : {"about", "makeDefaultApp", "checkForUpdates", "support", "reportBug", "requestFeature",
                             "privacyPolicy", "termsOfUse"}) {
        item(name)->trigger();
    }
    // Fatal, because the lines below index the log up to its eighth entry.
    ASSERT_EQ(log.size(), 8);
    EXPECT_EQ(log.mid(0, 3), QStringList({"about", "settings general", "updates"}));
    EXPECT_TRUE(log[3].startsWith(QStringLiteral("mailto:"))) << log[3].toStdString();
    EXPECT_TRUE(log[3].contains(QStringLiteral("Glimra%20support")));
    EXPECT_TRUE(log[4].contains(QStringLiteral("Glimra%20bug%20report")));
    EXPECT_TRUE(log[5].contains(QStringLiteral("Glimra%20feature%20request")));
    EXPECT_TRUE(log[6].endsWith(QStringLiteral("/privacy")));
    EXPECT_TRUE(log[7].endsWith(QStringLiteral("/terms")));
}

// A build without its update address and key never checks: the item says so
// instead of sitting there greyed out without a reason.
TEST_F(ViewerCommandsTest, CheckForUpdatesSaysWhenTheBuildCannotUpdate) {
    commands->refresh();
    EXPECT_EQ(item("checkForUpdates")->text(), QStringLiteral("Check for Updates\u2026"));
    EXPECT_TRUE(item("checkForUpdates")->isEnabled());
    // A plain variable announces nothing, so the items learn of the change only through the
    // refresh that follows.
    updatesConfigured = false;
    commands->refresh();
    EXPECT_EQ(item("checkForUpdates")->text(), QStringLiteral("Check for Updates\u2026 (Off in This Build)"));
    EXPECT_FALSE(item("checkForUpdates")->isEnabled());
}

TEST_F(ViewerCommandsTest, TheMenusStandInTheirOrder) {
    QStringList titles;
    // Qt marks a menu's access key with an ampersand in its title; it is taken out of the copied
    // text before comparing.
    for (QAction* menu : host.menuBar()->actions()) titles.append(menu->text().remove(QLatin1Char('&')));
    EXPECT_EQ(titles, QStringList({"File", "Edit", "View", "Photo", "Help"}));
    QStringList file;
    // Open Recent is a submenu, and its own action stands in this list like any other item. Only
    // the first three titles are checked, so later items may change freely.
    for (QAction* action : commands->menu(QStringLiteral("File"))->actions()) {
        if (!action->isSeparator()) file.append(action->text());
    }
    EXPECT_EQ(file.mid(0, 3), QStringList({"Open\u2026", "Open Recent", "Save Copy Without EXIF"}));
}

// In a real window: Ctrl+/ puts the sheet up, sized to the window, and Escape
// takes it down; full screen hides the menu bar but keeps its keys.
class ViewerWindowMenusTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        useProgramPhotos();
        window = std::make_unique<ViewerWindow>([] {});
        window->resize(900, 700);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        // The window closes before the shared coordinator is emptied. The coordinator outlives the
        // test, and URLs left waiting there would be opened by the next window shown.
        window.reset();
        WindowCoordinator::shared().takePendingURLs();
        ModelTest::TearDown();
    }
    std::unique_ptr<ViewerWindow> window;
};

TEST_F(ViewerWindowMenusTest, CtrlSlashShowsTheSheetAndEscapeClosesIt) {
    ViewerView* view = window->rootView()->viewer();
    // The room is the content's, below the menu bar and the top bar.
    const int content = window->centralWidget()->height();
    // Makes sure the height measured is really smaller than the window less its menu bar, so that
    // the top bar is taken off as well.
    ASSERT_LT(content, window->height() - window->menuBar()->height());
    // The sheet may be as high as the content less 40: content 640 high would allow 600.
    EXPECT_DOUBLE_EQ(view->shortcutsSheetMaxHeight(), content - 40);
    QTest::keyClick(window.get(), Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_TRUE(window->model()->showShortcuts());
    // The model's flag changes with the key press, but the dialog may come up later, so the flag
    // is checked at once and the dialog is waited for.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->shortcutsSheetDialog() && view->shortcutsSheetDialog()->isVisible(); }, 5000));
    auto* sheet = view->shortcutsSheetDialog()->findChild<ShortcutsSheet*>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->heightCap(), content - 40);

    // Sent to the dialog, which is a window of its own. Closing it has to clear the model's flag
    // too, or the two would disagree.
    QTest::keyClick(view->shortcutsSheetDialog(), Qt::Key_Escape);
    EXPECT_FALSE(window->model()->showShortcuts());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->shortcutsSheetDialog(); }, 5000));

    // The Help item turns it over too, and turning the flag off takes it down.
    window->commands()->action(QStringLiteral("keyboardShortcuts"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->shortcutsSheetDialog(); }, 5000));
    // The other direction: here the model's flag closes the dialog, where Escape on the dialog
    // cleared the flag.
    window->model()->setShowShortcuts(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->shortcutsSheetDialog(); }, 5000));
}

TEST_F(ViewerWindowMenusTest, FullScreenHidesTheMenuBarButKeepsItsKeys) {
    ASSERT_TRUE(window->menuBar()->isVisible());
    window->showFullScreen();
    // The window system may carry out the change to full screen later, so the test waits for the
    // bar to go.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->menuBar()->isVisible(); }, 5000));
    // A shortcut in Qt works through the widgets its action belongs to, and the bar holding the
    // menus is hidden now, so the key has to reach its action another way.
    QTest::keyClick(window.get(), Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_TRUE(window->model()->showShortcuts());
    window->model()->setShowShortcuts(false);
    window->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->menuBar()->isVisible(); }, 5000));
}

}  // namespace
}  // namespace glimra
