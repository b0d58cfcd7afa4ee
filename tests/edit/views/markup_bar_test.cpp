// The markup bar: the save button and menu for each save preference and
// folder, Save resting until the first mark, the actions resting during a save
// while the tools stay usable, the chosen tool, colour and width, Undo and Redo
// on the window's stack, and the stacked arrangement of a narrow window.

#include "edit/views/markup_bar.h"

#include <QAccessible>
#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

#include "edit/views/edit_bar_button.h"
#include "support/test_preferences.h"
#include "ui/shared/dialog_button.h"
#include "ui/shared/glass_surface.h"

namespace glimra {
namespace {

// A markup bar in a window with its own preferences, session and undo stack, so no test sees
// another's marks or choices. The window is declared last of the objects and so is destroyed
// first, taking the bar with it while the session and stack it uses still exist.
struct BarHost {
    test::TestPreferences preferences;
    QUndoStack undo;
    MarkupSession session;
    QWidget window;
    MarkupBar* bar;

    BarHost() {
        // Must come before any mark is added, so that each mark is recorded on this stack and Undo
        // and Redo have something to act on.
        session.setUndoStack(&undo);
        window.resize(1100, 200);
        bar = new MarkupBar(&session, preferences, &window);
        bar->setGeometry(0, 100, 1100, 80);
    }

    // Gives the session something to save, which the bar requires before Save works. Each call
    // adds another mark, even though they are identical, so two calls make two undo steps.
    void addMark() {
        session.add(Mark::make(Mark::Arrow{QPointF(0.1, 0.1), QPointF(0.5, 0.5)}, MarkColour::red, MarkWidth::medium));
    }
};

// Builds the idle state: a file is open, and the saving and dialog flags keep their defaults.
// Tests that need those flags set them on the returned copy.
EditSaveState state(bool canReplace, bool readOnly) {
    EditSaveState s;
    s.canReplaceOriginal = canReplace;
    s.folderReadOnly = readOnly;
    s.hasCurrentFile = true;
    return s;
}

TEST(MarkupBar, TheSaveButtonAndMenuFollowThePreferenceAndTheFolder) {
    // The title and help belong to the main button, the item fields to the single entry in its
    // menu. An empty itemHelp means the tooltip is not checked, and itemReplaces is the flag that
    // the entry's save request must carry.
    struct Case {
        const char* name;
        const char* mode;
        EditSaveState state;
        QString title;
        QString help;
        QString item;
        bool itemEnabled;
        QString itemHelp;
        bool itemReplaces;
    };
    const QString replaceHelp = QStringLiteral("Replace Original");
    // The main button does what the preference asks when the folder and format allow it, and falls
    // back to a copy otherwise; the menu holds the other kind. With "replace" preferred but
    // canReplaceOriginal false, the button reads Save a Copy and the replace entry is shown
    // disabled, with the reason spelt out only for a read-only folder.
    const Case cases[] = {
        {"copy", "copy", state(true, false), QStringLiteral("Save a Copy"),
         QStringLiteral("Save a Copy (\u21A9\u00A0Return)"), QStringLiteral("Replace Original…"), true, replaceHelp,
         true},
        {"replace", "replace", state(true, false), QStringLiteral("Replace Original…"),
         QStringLiteral("Replace Original (\u21A9\u00A0Return)"), QStringLiteral("Save a Copy"), true, QString(),
         false},
        {"replace in a read-only folder", "replace", state(false, true), QStringLiteral("Save a Copy"),
         QStringLiteral("Save a Copy (\u21A9\u00A0Return)"), QStringLiteral("Replace Original… (folder is read-only)"),
         false, QStringLiteral("Replace Original isn’t available: this folder is read-only."), true},
        {"replace for a format written back as another (GIF)", "replace", state(false, false),
         QStringLiteral("Save a Copy"), QStringLiteral("Save a Copy (\u21A9\u00A0Return)"),
         QStringLiteral("Replace Original…"), false, replaceHelp, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarHost host;
        host.preferences->set(prefs::cropSaveMode, QString::fromUtf8(c.mode));
        host.bar->setSaveState(c.state);
        // Without a mark every save rests, and the entry's enabled state would say nothing about
        // the folder.
        host.addMark();
        EXPECT_EQ(host.bar->saveButton()->text(), c.title);
        EXPECT_EQ(host.bar->saveButton()->toolTip(), c.help);

        // The menu made here is the test's to delete, which happens at the end of each round.
        QMenu* menu = host.bar->makeSaveMenu();
        ASSERT_EQ(menu->actions().size(), 1);
        QAction* item = menu->actions().front();
        EXPECT_EQ(item->text(), c.item);
        EXPECT_EQ(item->isEnabled(), c.itemEnabled);
        if (!c.itemHelp.isEmpty()) {
            EXPECT_EQ(item->toolTip(), c.itemHelp);
        }
        QSignalSpy saves(host.bar, &MarkupBar::saveRequested);
        // QAction::trigger() does nothing on a disabled action. Enabling it by force lets the last
        // two rows also check which kind of save the entry asks for.
        item->setEnabled(true);
        item->trigger();
        ASSERT_EQ(saves.size(), 1);
        EXPECT_EQ(saves.front().front().toBool(), c.itemReplaces);
        delete menu;
    }
}

TEST(MarkupBar, SaveWaitsForTheFirstMark) {
    BarHost host;
    host.bar->setSaveState(state(true, false));
    EXPECT_FALSE(host.bar->saveButton()->isEnabled());
    EXPECT_TRUE(host.bar->cancelButton()->isEnabled());
    QSignalSpy saves(host.bar, &MarkupBar::saveRequested);
    // Calling the method directly goes past the disabled button, so this shows that the bar itself
    // refuses to save without a mark.
    host.bar->primarySave();
    EXPECT_TRUE(saves.isEmpty());

    // The menu's save waits too, whichever kind it offers.
    host.window.show();
    // Opens the menu with a real click, as makeSaveMenu() alone would not show what a person gets.
    // The preference is set first because it decides which kind of save the entry offers.
    const auto menuItemEnabled = [&](const char* mode) {
        host.preferences->set(prefs::cropSaveMode, QString::fromUtf8(mode));
        QTest::mouseClick(host.bar->menuButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return host.bar->shownSaveMenu() && host.bar->shownSaveMenu()->isVisible(); }));
        QMenu* menu = host.bar->shownSaveMenu();
        // Returning true makes the checks below that expect a disabled entry fail when no menu
        // appears, instead of passing by accident.
        if (!menu) return true;
        // Read before close(), so the menu is not touched once it has been dismissed.
        const bool enabled = menu->actions().front()->isEnabled();
        menu->close();
        return enabled;
    };
    for (const char* mode : {"copy", "replace"}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(menuItemEnabled(mode));
    }
    host.preferences->set(prefs::cropSaveMode, QStringLiteral("copy"));

    host.addMark();
    EXPECT_TRUE(menuItemEnabled("replace"));
    EXPECT_TRUE(menuItemEnabled("copy"));
    // The kind of save that the button asks for follows this preference, so the request caught
    // below must carry false, meaning a copy.
    host.preferences->set(prefs::cropSaveMode, QStringLiteral("copy"));
    EXPECT_TRUE(host.bar->saveButton()->isEnabled());
    host.bar->saveButton()->click();
    // The spy has been listening since before the first mark, so a count of one also shows that
    // opening and closing the menus sent no save request.
    ASSERT_EQ(saves.size(), 1);
    EXPECT_FALSE(saves.front().front().toBool());

    QSignalSpy cancels(host.bar, &MarkupBar::cancelRequested);
    host.bar->cancelButton()->click();
    EXPECT_EQ(cancels.size(), 1);
    EXPECT_EQ(host.bar->cancelButton()->toolTip(), QStringLiteral("Cancel (\u238B\u00A0Esc)"));
}

TEST(MarkupBar, ReturnSavesUnlessADialogIsShown) {
    BarHost host;
    host.addMark();
    host.window.show();
    QApplication::setActiveWindow(&host.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    QSignalSpy saves(host.bar, &MarkupBar::saveRequested);
    QSignalSpy cancels(host.bar, &MarkupBar::cancelRequested);
    // Sent to the window and not to the bar, since Return has to work wherever the focus is. No
    // save state has been set yet, so the mark alone is enough to allow this save.
    QTest::keyClick(&host.window, Qt::Key_Return);
    EXPECT_EQ(saves.size(), 1);
    EditSaveState withDialog = state(true, false);
    withDialog.dialogShown = true;
    host.bar->setSaveState(withDialog);
    // While a dialog is shown Return adds no save, so the count stays at one from the first press.
    // Escape is not held back in the same way and still asks to cancel.
    QTest::keyClick(&host.window, Qt::Key_Return);
    QTest::keyClick(&host.window, Qt::Key_Escape);
    EXPECT_EQ(cancels.size(), 1);
    EXPECT_EQ(saves.size(), 1);
}

TEST(MarkupBar, WhileASaveRunsOnlyTheActionsRest) {
    BarHost host;
    // With a mark present, the resting buttons can only be due to the running save and not to an
    // empty session.
    host.addMark();
    EditSaveState saving = state(true, false);
    saving.saving = true;
    host.bar->setSaveState(saving);
    EXPECT_FALSE(host.bar->actionsGroup()->isEnabled());
    EXPECT_FALSE(host.bar->cancelButton()->isEnabled());
    EXPECT_FALSE(host.bar->menuButton()->isEnabled());
    // The casts give the list a single element type, as the buttons and the picker are of
    // different classes.
    for (QWidget* usable : {static_cast<QWidget*>(host.bar->toolButton(MarkTool::arrow)),
                            static_cast<QWidget*>(host.bar->colourButton(MarkColour::blue)),
                            host.bar->widthPicker(), static_cast<QWidget*>(host.bar->undoButton())}) {
        EXPECT_TRUE(usable->isEnabled());
    }
    QSignalSpy cancels(host.bar, &MarkupBar::cancelRequested);
    // Goes past the disabled button to show that cancel() itself does nothing while a save runs.
    host.bar->cancel();
    EXPECT_TRUE(cancels.isEmpty());
}

TEST(MarkupBar, OnlyTheChosenToolColourAndWidthAreMarked) {
    BarHost host;
    host.bar->toolButton(MarkTool::ellipse)->click();
    host.bar->colourButton(MarkColour::yellow)->click();
    host.bar->widthButton(MarkWidth::bold)->click();
    EXPECT_EQ(host.session.tool(), MarkTool::ellipse);
    EXPECT_EQ(host.session.colour(), MarkColour::yellow);
    EXPECT_EQ(host.session.width(), MarkWidth::bold);
    for (MarkTool tool : kAllMarkTools) {
        EditBarButton* button = host.bar->toolButton(tool);
        EXPECT_EQ(button->isChecked(), tool == MarkTool::ellipse) << title(tool).toStdString();
        EXPECT_EQ(button->accessibleName(), title(tool));
        // The fill marks the choice as well as the checked state: the chosen tool's background is
        // fully opaque, and that of every other tool is not.
        EXPECT_EQ(button->backgroundColour().alpha() == 255, tool == MarkTool::ellipse);
    }
    for (MarkColour colour : kAllMarkColours) {
        EXPECT_EQ(host.bar->colourButton(colour)->isChecked(), colour == MarkColour::yellow);
        EXPECT_EQ(host.bar->colourButton(colour)->accessibleName(), title(colour));
    }
    for (MarkWidth width : kAllMarkWidths) {
        EXPECT_EQ(host.bar->widthButton(width)->isChecked(), width == MarkWidth::bold);
        EXPECT_EQ(host.bar->widthButton(width)->text(), title(width));
    }
    EXPECT_EQ(host.bar->widthPicker()->accessibleName(), QStringLiteral("Line width"));
    // A change made elsewhere (the menu, a shortcut) shows too.
    host.session.setTool(MarkTool::pen);
    EXPECT_TRUE(host.bar->toolButton(MarkTool::pen)->isChecked());
    EXPECT_FALSE(host.bar->toolButton(MarkTool::ellipse)->isChecked());
}

// A screen reader checks a choice with the toggle action, which checks the
// button without a click; keys press it; each must choose as a click does.
TEST(MarkupBar, ToolColourAndWidthAreChosenByScreenReaderKeyAndClick) {
    // The assertions need a function that returns nothing, and a failing one leaves only this
    // lambda. The test then goes on to the checks on the session, which report the choice that was
    // not made.
    const auto accessibly = [](EditBarButton* button) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(iface, nullptr);
        ASSERT_NE(iface->actionInterface(), nullptr);
        const QStringList names = iface->actionInterface()->actionNames();
        ASSERT_FALSE(names.isEmpty());
        // Qt offers toggle first for a checkable button, so this also fails if a choice button
        // stops being checkable.
        EXPECT_EQ(names.front(), QAccessibleActionInterface::toggleAction());
        iface->actionInterface()->doAction(names.front());
    };
    const auto byKey = [](EditBarButton* button) {
        // The button can hold keyboard focus only in an active window, so activation is asked for
        // before the focus and the key.
        button->window()->activateWindow();
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    };
    const auto byClick = [](EditBarButton* button) { QTest::mouseClick(button, Qt::LeftButton); };
    struct Case {
        const char* name;
        std::function<void(EditBarButton*)> choose;
    };
    const Case cases[] = {{"accessible action", accessibly}, {"Space key", byKey}, {"mouse click", byClick}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host for each way of choosing, so a choice left by the previous round cannot
        // make this one pass.
        BarHost host;
        host.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
        c.choose(host.bar->toolButton(MarkTool::rectangle));
        c.choose(host.bar->colourButton(MarkColour::blue));
        c.choose(host.bar->widthButton(MarkWidth::bold));
        EXPECT_EQ(host.session.tool(), MarkTool::rectangle);
        EXPECT_EQ(host.session.colour(), MarkColour::blue);
        EXPECT_EQ(host.session.width(), MarkWidth::bold);
        EXPECT_TRUE(host.bar->toolButton(MarkTool::rectangle)->isChecked());
        EXPECT_FALSE(host.bar->toolButton(MarkTool::pen)->isChecked());
    }
    // The undo button is a plain button: its press action undoes.
    BarHost host;
    host.addMark();
    QAccessibleInterface* undo = QAccessible::queryAccessibleInterface(host.bar->undoButton());
    ASSERT_NE(undo->actionInterface(), nullptr);
    undo->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Qt carries out the press action as an animated click, which takes effect after doAction()
    // has returned, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.session.marks().isEmpty(); }, 2000));
}

TEST(MarkupBar, UndoAndRedoActOnTheWindowsStack) {
    BarHost host;
    EXPECT_EQ(host.bar->undoButton()->accessibleName(), QStringLiteral("Undo"));
    EXPECT_EQ(host.bar->redoButton()->accessibleName(), QStringLiteral("Redo"));
    // Undo stays enabled even with an empty stack, so the click below really reaches the bar and
    // has to be harmless there.
    EXPECT_TRUE(host.bar->undoButton()->isEnabled());
    host.bar->undoButton()->click();  // nothing to undo: nothing happens
    // Two marks make the steps visible: undo goes from two to one, and redo back to two. With a
    // single mark, undoing one step and clearing everything would look the same.
    host.addMark();
    host.addMark();
    host.bar->undoButton()->click();
    EXPECT_EQ(host.session.marks().size(), 1);
    host.bar->redoButton()->click();
    EXPECT_EQ(host.session.marks().size(), 2);
    EXPECT_EQ(host.undo.undoText(), QStringLiteral("Markup"));
}

TEST(MarkupBar, ANarrowWindowStacksThePanelAboveTheActions) {
    BarHost host;
    host.window.show();
    // An unlimited width gives the size the row would take by itself, which makes its width the
    // exact limit: at that width the bar is still a row, and one pixel less turns it into a
    // column.
    const QSize row = host.bar->sizeForWidth(QWIDGETSIZE_MAX);
    EXPECT_EQ(host.bar->arrangementFor(row.width()), MarkupBar::Arrangement::row);
    const int narrow = row.width() - 1;
    host.bar->setGeometry(0, 0, narrow, host.bar->heightForWidth(narrow));
    EXPECT_EQ(host.bar->arrangement(), MarkupBar::Arrangement::column);
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, so the extra 1 is
    // taken off to get the gap. A panel at top 0 with height 40 has bottom 39; actions at top 50
    // would then be 50 - 39 - 1 = 10 apart.
    EXPECT_EQ(host.bar->actionsGroup()->geometry().top() - host.bar->controlsPanel()->geometry().bottom() - 1,
              MarkupBar::kColumnSpacing);
}

}  // namespace
}  // namespace glimra
