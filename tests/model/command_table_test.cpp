// The window's modes against its commands: which command each mode lets
// through before the model's facts have their say. The columns read browsing,
// question, renaming, cropping, marking up, slideshow.

#include "model/command_table.h"

#include <gtest/gtest.h>

#include <QSet>

#include "model/hover_tool.h"

namespace glimra {
namespace {

using enum Command;

struct Row {
    Command command;
    // One letter per mode that lets the command run, "-" for one that holds it:
    // B browsing, Q question, R renaming, C cropping, M marking up, S slideshow.
    const char* modes;
};

// A question holds the whole window. A crop holds its photo: nothing moves,
// turns, zooms or files it. A markup holds its photo too, but a move, the Bin
// and the file commands ask about its marks first, so they stay. A slideshow
// shows neither the name nor the search field, so nothing opens them.
constexpr Row kTable[] = {
    {open, "B-RCMS"},
    {saveCleanCopy, "B-R--S"},
    {rename, "B-R-M-"},
    {share, "B-RCMS"},
    {duplicate, "B-R-MS"},
    {showInFinder, "B-RCMS"},
    {moveToBin, "B-R-MS"},
    {closeWindow, "B-RCMS"},
    {undo, "B-R-MS"},
    {redo, "B-R-MS"},
    {copyPhoto, "B-RCMS"},
    {copyPath, "B-RCMS"},
    {find, "B-R---"},
    {acceptDefaultOffer, "B-RCMS"},
    {showInfo, "B-RCMS"},
    {zoomIn, "B-R-MS"},
    {zoomOut, "B-R-MS"},
    {fitToWindow, "B-R-MS"},
    {actualSize, "B-R-MS"},
    {sortBy, "B-R--S"},
    {transparentBackground, "B-RCMS"},
    {toggleFullScreen, "B-RCMS"},
    {nextPhoto, "B-R-MS"},
    {previousPhoto, "B-R-MS"},
    {toggleSlideshow, "B-R--S"},
    {rotateLeft, "B-R-MS"},
    {rotateRight, "B-R-MS"},
    {flip, "B-R-MS"},
    {crop, "B-R-M-"},
    {markup, "B-R---"},
    {keyboardShortcuts, "B-RCMS"},
    {firstPhoto, "B-R-MS"},
    {lastPhoto, "B-R-MS"},
    {selectPhoto, "B-R-MS"},
    {renameInPlace, "B-R---"},
    {playPause, "B-R--S"},
    {leaveSlideshow, "-----S"},
    {toggleMute, "B-R--S"},
    {undoMoveToBin, "B-R-MS"},
    {toastAction, "B-RCMS"},
    {declineDefaultOffer, "B-RCMS"},
    {saveEdits, "---CM-"},
    {cancelEdits, "---CM-"},
    {editTools, "---CM-"},
    {cancelOpen, "B-RCMS"},
    {videoControls, "B-R--S"},
    {infoPanel, "B-RCMS"},
    {drop, "B-RCMS"},
};

constexpr char kModeLetters[] = {'B', 'Q', 'R', 'C', 'M', 'S'};

TEST(CommandTableTest, EachModeLetsThroughTheCommandsItAllows) {
    ASSERT_EQ(std::size(kTable), size_t(kCommandCount));
    for (const Row& row : kTable) {
        SCOPED_TRACE(commandRow(row.command).name.toStdString());
        for (size_t m = 0; m < kAllWindowModes.size(); ++m) {
            SCOPED_TRACE(rawValue(kAllWindowModes[m]).toStdString());
            EXPECT_EQ(modeAllows(kAllWindowModes[m], row.command), row.modes[m] == kModeLetters[m]);
        }
    }
}

TEST(CommandTableTest, EveryCommandHasOneRowWithItsNameAndTheShortcutTablesKey) {
    QSet<QString> names;
    const QList<Command> commands = allCommands();
    ASSERT_EQ(commands.size(), kCommandCount);
    for (int i = 0; i < kCommandCount; ++i) {
        const CommandRow& row = commandRow(Command(i));
        EXPECT_EQ(row.command, Command(i));
        EXPECT_EQ(commands[i], Command(i));
        EXPECT_FALSE(row.title.isEmpty());
        EXPECT_FALSE(names.contains(row.name)) << row.name.toStdString();
        names.insert(row.name);
    }
    EXPECT_EQ(commandRow(moveToBin).shortcut, Shortcut::moveToBin);
    EXPECT_EQ(commandRow(renameInPlace).shortcut, Shortcut::renameInPlace);
    EXPECT_EQ(commandRow(rename).shortcut, Shortcut::rename);
    EXPECT_EQ(commandRow(nextPhoto).shortcut, std::nullopt) << "the arrows step through the key routing";
}

TEST(CommandTableTest, EachKeyboardStopOfTheWindowIsACommand) {
    for (HoverTool tool : kAllHoverTools) {
        EXPECT_EQ(commandOf(tool).has_value(), !isUpdateBarStop(tool)) << int(tool);
    }
    EXPECT_EQ(commandOf(HoverTool::tbTrash), moveToBin);
    EXPECT_EQ(commandOf(HoverTool::statusSort), sortBy);
    EXPECT_EQ(commandOf(HoverTool::next), nextPhoto);
}

}  // namespace
}  // namespace glimra
