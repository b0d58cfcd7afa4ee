#pragma once
// What the program does with a key before any view sees it: the decision as
// pure functions over the facts of the moment, so the whole table can be
// tested without windows. KeyRouter gathers the facts and carries out the
// decision.

#include <bitset>
#include <optional>

#include "model/command_table.h"
#include "platform/key_code.h"

namespace glimra {

// Where a key goes after the modal, dialog and editing checks.
enum class KeyRouting { pass, consume, viewer };

struct RoutingFlags {
    bool modal = false;                 // a modal window or popup menu is up
    bool dialog = false;                // the model shows an in-window dialog
    bool crop = false;                  // the model has a crop session
    bool markup = false;                // the model has a markup session
    bool renaming = false;              // the model has a rename draft
    bool textEditing = false;           // the focus is in a text field or text view
    bool commandOptionControl = false;  // Ctrl, Alt or Meta held
};

// First match wins: a modal window gets every key; a dialog keeps every plain
// key but Return, Enter, Escape, Tab and Delete from the window behind it; a markup
// session every plain key but Return, Enter, Escape and Delete; a crop, a rename, text
// editing and keys with Ctrl, Alt or Meta pass; the rest are the viewer's.
KeyRouting keyPressRouting(KeyCode key, const RoutingFlags& flags);

// Who has the keyboard focus in the key window.
enum class FocusOwner { none, textEditing, button, other };

// Everything the key handling reads at the moment of the key.
struct KeyPressFacts {
    KeyCode key = KeyCode::other;
    bool shift = false;
    bool commandOptionControl = false;
    FocusOwner focus = FocusOwner::none;
    bool modal = false;
    // The active viewer model.
    bool dialog = false;
    bool crop = false;
    bool markup = false;
    bool renaming = false;
    bool hasWindow = false;          // the event's window, else the key window
    bool slideshow = false;
    bool focusedTool = false;        // a toolbar or bar control has the keyboard stop
    bool openBeforeListing = false;  // a scan runs and no stage of its list has arrived
    bool loadingShowing = false;     // the loading screen is up
    bool videoWithSession = false;   // the current item is a video with its session
    bool hasCurrentFile = false;     // the model has a current file
    bool fullScreen = false;         // the model's window is in full screen
    int fileCount = 0;
    // The commands that can run now (ViewerModel::canRun); a viewer key whose
    // command cannot run does nothing.
    std::bitset<kCommandCount> available = std::bitset<kCommandCount>().set();

    bool allows(Command command) const { return available.test(size_t(command)); }
};

RoutingFlags routingFlagsOf(const KeyPressFacts& facts);

enum class KeyAction {
    none,
    postDialogEscape,
    moveToolbarFocus,  // argument 1: backwards
    performFocusedTool,
    clearFocusedTool,
    cancelOpen,
    togglePlayPause,
    stopSlideshow,
    toggleSlideshowPause,
    toggleTransparentBackdrop,
    beginRename,
    toggleMute,
    select,  // argument: the index
    step,    // argument: the delta
    leaveFullScreen,
};

struct KeyDecision {
    KeyAction action = KeyAction::none;
    int argument = 0;
    // Whether the key stops here (true) or goes on to the views (false).
    bool consume = false;
    // The viewer table's row that decided; 0 when decided before the table.
    int row = 0;
    // For actions that report whether they did anything (moving the toolbar
    // focus, play/pause): the row to go on from when they did not.
    std::optional<int> otherwiseFromRow;

    friend bool operator==(const KeyDecision&, const KeyDecision&) = default;
};

// Number of rows of the viewer table.
inline constexpr int kViewerKeyRows = 19;

// Tab during a crop is noted (Shift and time) before routing.
bool recordsTabPress(const KeyPressFacts& facts);

// The whole decision: Escape closes a dialog, then routing, then the viewer table.
KeyDecision decideKeyPress(const KeyPressFacts& facts);

// The viewer's own keys, from the given row on; first match wins.
KeyDecision viewerKeyDecision(const KeyPressFacts& facts, int fromRow = 1);

// Return or keypad Enter that the routing passed on and no view took reaches
// the window's default button (the offer bar's Make Default) only while the
// window is browsing and no button has the keyboard: in a session, a question
// or a rename the key was meant for them, and a focused button is pressed by
// its own key.
bool defaultButtonTakes(KeyCode key, FocusOwner focus, WindowMode mode);

}  // namespace glimra
