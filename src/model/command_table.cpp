/*
 * Holds one fixed table that pairs each command's row with the set of window modes it may run in,
 * and answers lookups from it. commandRow() and modeAllows() use the command's enum number as the
 * index, so the entries must stand in exactly the order of the Command enum. A keyboard stop is
 * first turned into a command by commandOf() and is then subject to the same row and modes.
 */
#include "model/command_table.h"

#include <array>

namespace glimra {

namespace {

using enum WindowMode;

// Packs modes into one number, a bit for each, so that a membership test is a single AND. Modes
// numbered 0 and 2, for example, give 1 | 4 = 5. Each mode's number must stay below the bit width
// of unsigned.
constexpr unsigned in(std::initializer_list<WindowMode> modes) {
    unsigned set = 0;
    for (WindowMode mode : modes) set |= 1u << unsigned(mode);
    return set;
}

// A question holds the whole window: no command of the window runs behind it.
// A crop or a markup holds its photo: what would leave it is refused there or
// asks about the unsaved edits first (the model's own guards). A slideshow
// shows no bars, so nothing that needs a field on them (rename, search) runs.
constexpr unsigned kAnyButQuestion = in({browsing, renaming, cropping, markingUp, slideshow});
// A crop holds its photo as it is: no move, turn, zoom or file action on it.
constexpr unsigned kOutsideCrop = in({browsing, renaming, markingUp, slideshow});
// For commands that must not start from an edit session or a slideshow: Find, Markup and rename in
// place. An open rename field does not block them here.
constexpr unsigned kBrowsingOnly = in({browsing, renaming});
// Save, Cancel and the tools act on a session under way, so every mode without one refuses them.
constexpr unsigned kEditSession = in({cropping, markingUp});

// The mode set stands beside the row, not in it: commandRow() hands out the row alone, and callers
// learn about modes through modeAllows().
struct Entry {
    CommandRow row;
    unsigned modes;
};

// The array's size comes from the enum. Too many entries do not compile, but too few do: the
// missing ones at the end are filled with zeros, and their empty mode set makes modeAllows()
// refuse them. A new command needs its entry at the same place here as in the enum, or every later
// command gets its neighbour's row.
const std::array<Entry, kCommandCount>& table() {
    // Built on the first call, which C++ makes safe across threads, so code that runs during
    // static initialisation elsewhere can use it too. It is not changed afterwards.
    static const std::array<Entry, kCommandCount> entries{{
        {{Command::open, QStringLiteral("open"), QStringLiteral("Open\u2026"), Shortcut::open}, kAnyButQuestion},
        {{Command::saveCleanCopy, QStringLiteral("saveCleanCopy"), QStringLiteral("Save Copy Without EXIF"),
          std::nullopt},
         in({browsing, renaming, slideshow})},
        {{Command::rename, QStringLiteral("rename"), QStringLiteral("Rename"), Shortcut::rename},
         in({browsing, renaming, markingUp})},
        {{Command::share, QStringLiteral("share"), QStringLiteral("Share\u2026"), Shortcut::share}, kAnyButQuestion},
        {{Command::duplicate, QStringLiteral("duplicate"), QStringLiteral("Duplicate"), Shortcut::duplicate},
         in({browsing, renaming, markingUp, slideshow})},
        {{Command::showInFinder, QStringLiteral("showInFinder"), QStringLiteral("Show in Folder"),
          Shortcut::showInFinder},
         kAnyButQuestion},
        {{Command::moveToBin, QStringLiteral("moveToBin"), QStringLiteral("Move to Bin"), Shortcut::moveToBin},
         kOutsideCrop},
        {{Command::closeWindow, QStringLiteral("close"), QStringLiteral("Close Window"), std::nullopt},
         kAnyButQuestion},
        // A file action taken back may list or show another file.
        {{Command::undo, QStringLiteral("undo"), QStringLiteral("Undo"), Shortcut::undo}, kOutsideCrop},
        {{Command::redo, QStringLiteral("redo"), QStringLiteral("Redo"), Shortcut::redo}, kOutsideCrop},
        {{Command::copyPhoto, QStringLiteral("copy"), QStringLiteral("Copy"), Shortcut::copyPhoto}, kAnyButQuestion},
        {{Command::copyPath, QStringLiteral("copyPath"), QStringLiteral("Copy Path"), Shortcut::copyPath},
         kAnyButQuestion},
        {{Command::find, QStringLiteral("find"), QStringLiteral("Find\u2026"), Shortcut::find}, kBrowsingOnly},
        {{Command::acceptDefaultOffer, QStringLiteral("acceptDefaultOffer"),
          QStringLiteral("Make Glimra Default for This Format"), std::nullopt},
         kAnyButQuestion},
        {{Command::showInfo, QStringLiteral("showInfo"), QStringLiteral("Show EXIF"), Shortcut::showInfo},
         kAnyButQuestion},
        {{Command::zoomIn, QStringLiteral("zoomIn"), QStringLiteral("Zoom In"), Shortcut::zoomIn}, kOutsideCrop},
        {{Command::zoomOut, QStringLiteral("zoomOut"), QStringLiteral("Zoom Out"), Shortcut::zoomOut},
         kOutsideCrop},
        {{Command::fitToWindow, QStringLiteral("fitToWindow"), QStringLiteral("Fit to Window"),
          Shortcut::fitToWindow},
         kOutsideCrop},
        {{Command::actualSize, QStringLiteral("actualSize"), QStringLiteral("Actual Size"), Shortcut::actualSize},
         kOutsideCrop},
        // A re-sort under a session would move the photo in the list it holds.
        {{Command::sortBy, QStringLiteral("sortBy"), QStringLiteral("Sort By"), std::nullopt},
         in({browsing, renaming, slideshow})},
        // B reaches it through the key routing, as the arrows reach the moves.
        {{Command::transparentBackground, QStringLiteral("transparentBackground"),
          QStringLiteral("Transparent background: Checkerboard"), std::nullopt},
         kAnyButQuestion},
        // The window's own state: a slideshow that entered it leaves it again.
        {{Command::toggleFullScreen, QStringLiteral("toggleFullScreen"), QStringLiteral("Enter Full Screen"),
          Shortcut::toggleFullScreen},
         kAnyButQuestion},
        {{Command::nextPhoto, QStringLiteral("nextPhoto"), QStringLiteral("Next Photo"), std::nullopt},
         kOutsideCrop},
        {{Command::previousPhoto, QStringLiteral("previousPhoto"), QStringLiteral("Previous Photo"), std::nullopt},
         kOutsideCrop},
        // A slideshow moves from photo to photo, which a markup's marks cannot follow.
        {{Command::toggleSlideshow, QStringLiteral("toggleSlideshow"), QStringLiteral("Start Slideshow"),
          Shortcut::toggleSlideshow},
         in({browsing, renaming, slideshow})},
        {{Command::rotateLeft, QStringLiteral("rotateLeft"), QStringLiteral("Rotate Left"), Shortcut::rotateLeft},
         kOutsideCrop},
        {{Command::rotateRight, QStringLiteral("rotateRight"), QStringLiteral("Rotate Right"),
          Shortcut::rotateRight},
         kOutsideCrop},
        {{Command::flip, QStringLiteral("flip"), QStringLiteral("Flip"), Shortcut::flip}, kOutsideCrop},
        // A crop begun in markup carries the marks under it.
        {{Command::crop, QStringLiteral("crop"), QStringLiteral("Crop\u2026"), Shortcut::crop},
         in({browsing, renaming, markingUp})},
        {{Command::markup, QStringLiteral("markup"), QStringLiteral("Markup\u2026"), Shortcut::markup},
         kBrowsingOnly},
        {{Command::keyboardShortcuts, QStringLiteral("keyboardShortcuts"), QStringLiteral("Keyboard Shortcuts"),
          Shortcut::keyboardShortcuts},
         kAnyButQuestion},
        {{Command::firstPhoto, QStringLiteral("firstPhoto"), QStringLiteral("First Photo"), Shortcut::firstPhoto},
         kOutsideCrop},
        {{Command::lastPhoto, QStringLiteral("lastPhoto"), QStringLiteral("Last Photo"), Shortcut::lastPhoto},
         kOutsideCrop},
        {{Command::selectPhoto, QStringLiteral("selectPhoto"), QStringLiteral("Show Photo"), std::nullopt},
         kOutsideCrop},
        // Return opens the name where it shows; in markup it is the bar's Save.
        {{Command::renameInPlace, QStringLiteral("renameInPlace"), QStringLiteral("Rename"),
          Shortcut::renameInPlace},
         kBrowsingOnly},
        {{Command::playPause, QStringLiteral("playPause"), QStringLiteral("Pause"), Shortcut::playPause},
         in({browsing, renaming, slideshow})},
        {{Command::leaveSlideshow, QStringLiteral("leaveSlideshow"), QStringLiteral("Exit Slideshow"),
          Shortcut::leaveSlideshow},
         in({slideshow})},
        {{Command::toggleMute, QStringLiteral("toggleMute"), QStringLiteral("Mute"), Shortcut::toggleMute},
         in({browsing, renaming, slideshow})},
        {{Command::undoMoveToBin, QStringLiteral("undoMoveToBin"), QStringLiteral("Undo"), std::nullopt},
         kOutsideCrop},
        {{Command::toastAction, QStringLiteral("toastAction"), QStringLiteral("Toast Link"), std::nullopt},
         kAnyButQuestion},
        {{Command::declineDefaultOffer, QStringLiteral("declineDefaultOffer"), QStringLiteral("Not Now"),
          std::nullopt},
         kAnyButQuestion},
        {{Command::saveEdits, QStringLiteral("saveEdits"), QStringLiteral("Save a Copy"), std::nullopt}, kEditSession},
        {{Command::cancelEdits, QStringLiteral("cancelEdits"), QStringLiteral("Cancel"), std::nullopt},
         kEditSession},
        {{Command::editTools, QStringLiteral("editTools"), QStringLiteral("Edit Tools"), std::nullopt},
         kEditSession},
        {{Command::cancelOpen, QStringLiteral("cancelOpen"), QStringLiteral("Cancel Opening"), std::nullopt},
         kAnyButQuestion},
        // Videos are never cropped or marked up.
        {{Command::videoControls, QStringLiteral("videoControls"), QStringLiteral("Video Controls"), std::nullopt},
         in({browsing, renaming, slideshow})},
        {{Command::infoPanel, QStringLiteral("infoPanel"), QStringLiteral("Info"), std::nullopt}, kAnyButQuestion},
        // An open asks about unsaved edits first, and ends a crop.
        {{Command::drop, QStringLiteral("drop"), QStringLiteral("Open"), std::nullopt}, kAnyButQuestion},
    }};
    return entries;
}

}  // namespace

// The reference points into the static table and stays valid after the call. The index is not
// checked, so the command must be a real enumerator.
const CommandRow& commandRow(Command command) { return table()[size_t(command)].row; }

QList<Command> allCommands() {
    QList<Command> commands;
    // Taken from the rows, so the list comes out in table order, which is the enum's order.
    for (const Entry& entry : table()) commands.append(entry.row.command);
    return commands;
}

bool modeAllows(WindowMode mode, Command command) {
    // For leaveSlideshow the set holds just the slideshow bit, so browsing gives 0 and is refused.
    // No entry holds the question bit, which is how a question stops every command.
    return (table()[size_t(command)].modes & (1u << unsigned(mode))) != 0;
}

// Several stops carry another name than their command, and this is where the two are tied
// together. A result says nothing about whether the command may run now; modeAllows() still has to
// be asked.
std::optional<Command> commandOf(HoverTool tool) {
    // There is no default case, so a compiler that checks switches over enums can point out a new
    // stop that has no command yet.
    switch (tool) {
        case HoverTool::tbZoomOut:
            return Command::zoomOut;
        case HoverTool::tbZoomIn:
            return Command::zoomIn;
        // This row's title is fixed to the checkerboard wording, so it cannot tell the current
        // choice by itself.
        case HoverTool::tbBackground:
            return Command::transparentBackground;
        // The toggle, not leaveSlideshow: its modes include browsing as well as slideshow, while
        // leaveSlideshow would be refused outside a running one.
        case HoverTool::tbSlideshow:
            return Command::toggleSlideshow;
        // The photo itself; copyPath is a separate command that no stop reaches.
        case HoverTool::tbCopy:
            return Command::copyPhoto;
        case HoverTool::tbShare:
            return Command::share;
        // Not infoPanel, which stands for the controls inside the panel.
        case HoverTool::tbInfo:
            return Command::showInfo;
        case HoverTool::tbFinder:
            return Command::showInFinder;
        // Sharing the menu's command gives this stop the same mode rule: refused during a crop,
        // allowed in markup.
        case HoverTool::tbTrash:
            return Command::moveToBin;
        // The rows of this move and the next one carry no shortcut, so their keys cannot be looked
        // up through commandRow().
        case HoverTool::previous:
            return Command::previousPhoto;
        case HoverTool::next:
            return Command::nextPhoto;
        case HoverTool::rotateLeft:
            return Command::rotateLeft;
        case HoverTool::rotateRight:
            return Command::rotateRight;
        case HoverTool::flip:
            return Command::flip;
        // Its modes include markup but not cropping, so the stop cannot begin a second crop inside
        // the first.
        case HoverTool::crop:
            return Command::crop;
        // Stricter than crop: refused in both edit sessions.
        case HoverTool::markup:
            return Command::markup;
        // Refused in both edit sessions, as the menu's sorting is.
        case HoverTool::statusSort:
            return Command::sortBy;
        // Named one by one to keep the switch complete. Callers must handle the empty result
        // before they look up a row or a mode.
        case HoverTool::updateBarNotesLink:
        case HoverTool::updateBarSkip:
        case HoverTool::updateBarUpdate:
            return std::nullopt;
    }
    // Reached only with a value outside the enum, which a cast can produce; without it the
    // function would end without a result.
    return std::nullopt;
}

// Gives each mode's text in the spelling of its enumerator. The text is written out by hand, so
// renaming an enumerator leaves it as it was.
QString rawValue(WindowMode mode) {
    switch (mode) {
        case WindowMode::browsing:
            return QStringLiteral("browsing");
        case WindowMode::question:
            return QStringLiteral("question");
        case WindowMode::renaming:
            return QStringLiteral("renaming");
        case WindowMode::cropping:
            return QStringLiteral("cropping");
        case WindowMode::markingUp:
            return QStringLiteral("markingUp");
        case WindowMode::slideshow:
            return QStringLiteral("slideshow");
    }
    // A null string for a value that is no enumerator.
    return {};
}

}  // namespace glimra
