// Every control of a real viewer window against the one command table, in each
// mode of the window: the menu bar, the photo's context menu, the toolbar, the
// keyboard stops and the keys enable exactly what the model says may run. Then
// what the modes hold: nothing moves, bins or renames behind a question, in a
// crop or in a slideshow.

#include "app/context_menus.h"
#include "app/key_router.h"
#include "app/viewer_commands.h"
#include "app/viewer_window.h"
#include "app/window_coordinator.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

#include "app/open_window_test.h"
#include "ui/viewer/filmstrip.h"
#include "ui/viewer/folder_search_field.h"
#include "ui/viewer/root_view.h"
#include "ui/viewer/toolbar_button.h"
#include "ui/viewer/viewer_toolbar.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

class WindowModesTest : public test::OpenWindowTest {
protected:
    void SetUp() override {
        OpenWindowTest::SetUp();
        ASSERT_TRUE(settle([&] { return model().currentMedia().kind == MediaKind::photo; }));
    }
    void TearDown() override {
        model().setDialog(std::nullopt);
        OpenWindowTest::TearDown();
    }

    ViewerToolbar* toolbar() { return window->rootView()->viewer()->toolbar(); }

    // Puts the window in the mode; browsing leaves it as it is.
    void enter(WindowMode mode) {
        switch (mode) {
            case WindowMode::browsing:
                break;
            case WindowMode::question: {
                DialogSpec question;
                question.title = QStringLiteral("Discard the markup?");
                question.primaryTitle = QStringLiteral("Discard");
                question.cancelTitle = QStringLiteral("Keep Marking");
                model().setDialog(question);
                break;
            }
            case WindowMode::renaming:
                model().beginRename();
                break;
            case WindowMode::cropping:
                // This window decodes no photo: the crop reads the size itself.
                model().beginCrop();
                ASSERT_TRUE(settle([&] { return model().cropSession() != nullptr; }));
                break;
            case WindowMode::markingUp:
                model().beginMarkup();
                break;
            case WindowMode::slideshow:
                Access::setSlideshow(model(), true);
                break;
        }
        ASSERT_EQ(model().mode(), mode);
    }
    void leave() {
        model().setDialog(std::nullopt);
        model().endRename();
        Access::setCropSession(model(), nullptr);
        Access::setMarkupSession(model(), nullptr);
        Access::setSlideshow(model(), false);
        ASSERT_EQ(model().mode(), WindowMode::browsing);
    }

};

TEST_F(WindowModesTest, EveryControlEnablesExactlyWhatTheCommandTableLetsRun) {
    // The application adds to these whether its own part is there (the open
    // panel, the info panel's host, the default-app switch).
    const QSet<Command> appAdds{Command::open, Command::showInfo, Command::acceptDefaultOffer};
    // In the menu's order, separators and the Share submenu left out.
    const Command contextCommands[] = {Command::copyPhoto,    Command::copyPath,        Command::rotateLeft,
                                       Command::rotateRight,  Command::flip,            Command::crop,
                                       Command::rename,       Command::duplicate,       Command::showInFinder,
                                       Command::toggleSlideshow, Command::showInfo,     Command::moveToBin};
    for (WindowMode mode : kAllWindowModes) {
        SCOPED_TRACE(rawValue(mode).toStdString());
        enter(mode);
        const ViewerModel& m = model();

        // The menu bar.
        window->commands()->refresh();
        for (Command command : allCommands()) {
            QAction* item = window->commands()->action(commandRow(command).name);
            if (!item) continue;
            SCOPED_TRACE(commandRow(command).name.toStdString());
            if (appAdds.contains(command)) EXPECT_LE(item->isEnabled(), m.canRun(command));
            else EXPECT_EQ(item->isEnabled(), m.canRun(command));
            EXPECT_EQ(item->text(), m.commandTitle(command));
        }

        // The photo's context menu: none in a crop; the slideshow has its own.
        if (mode != WindowMode::slideshow) {
            std::unique_ptr<QMenu> menu(makeContextPhotoMenu(model(), std::nullopt, window.get()));
            EXPECT_EQ(menu == nullptr, mode == WindowMode::cropping);
            QList<QAction*> items;
            for (QAction* action : menu ? menu->actions() : QList<QAction*>{}) {
                if (!action->isSeparator() && !action->menu()) items.append(action);
            }
            ASSERT_EQ(items.size(), menu ? qsizetype(std::size(contextCommands)) : 0);
            for (qsizetype i = 0; i < items.size(); ++i) {
                SCOPED_TRACE(commandRow(contextCommands[i]).name.toStdString());
                EXPECT_EQ(items[i]->isEnabled(), m.canRun(contextCommands[i]));
            }
        }

        // The toolbar.
        toolbar()->refresh();
        for (HoverTool tool : {HoverTool::tbZoomOut, HoverTool::tbZoomIn, HoverTool::tbSlideshow, HoverTool::tbCopy,
                               HoverTool::tbShare, HoverTool::tbFinder, HoverTool::tbTrash}) {
            SCOPED_TRACE(int(tool));
            EXPECT_EQ(toolbar()->button(tool)->isEnabled(), m.hasToolCommand(tool) && m.canRun(*commandOf(tool)));
        }
        EXPECT_EQ(toolbar()->searchField()->isEnabled(), m.canRun(Command::find));

        // The keyboard stops.
        for (HoverTool stop : m.focusStops()) {
            if (const std::optional<Command> command = commandOf(stop); command && !m.toolbarStops().contains(stop)) {
                EXPECT_TRUE(m.canRun(*command)) << int(stop);
            }
        }

        // The keys.
        const QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        const KeyPressFacts facts = KeyRouter::factsFor(key, window.get(), m);
        for (Command command : allCommands()) EXPECT_EQ(facts.allows(command), m.canRun(command));

        leave();
    }
}

TEST_F(WindowModesTest, NothingBinsMovesOrRenamesBehindAQuestionOrInASlideshow) {
    const QString shown = *model().currentURL();
    KeyRouter router;
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        if (!router.keyDown(event, window.get())) QApplication::sendEvent(window.get(), &event);
    };
    Filmstrip* strip = window->findChild<Filmstrip*>();

    enter(WindowMode::question);
    for (int key : {int(Qt::Key_Right), int(Qt::Key_End), int(Qt::Key_Delete), int(Qt::Key_Home)}) press(key);
    window->commands()->action(QStringLiteral("moveToBin"))->trigger();
    toolbar()->button(HoverTool::tbTrash)->click();
    model().perform(HoverTool::next);
    if (strip) strip->clickTile(2);
    EXPECT_EQ(model().currentURL(), shown);
    EXPECT_EQ(model().allFiles().size(), 3);
    EXPECT_FALSE(toolbar()->searchField()->isEnabled());
    leave();

    // Return in a slideshow builds no rename field: the name does not show.
    enter(WindowMode::slideshow);
    press(Qt::Key_Return);
    EXPECT_FALSE(model().renameDraft().has_value());
    window->commands()->action(QStringLiteral("rename"))->trigger();
    EXPECT_FALSE(model().renameDraft().has_value());
    press(Qt::Key_Right);
    EXPECT_NE(model().currentURL(), shown) << "a slideshow still steps";
    leave();
}

}  // namespace
}  // namespace glimra
