/*
 * Decides what a key press does purely from the facts passed in, without touching a window or
 * model. An open dialog gets Escape first; then the routing passes the key on, swallows it or
 * sends it to the viewer's table. The table is walked row by row and the first row that matches
 * decides, so the order of rows is part of the behaviour. A decision also records its row, and
 * some name a row from which the walk can be taken up again.
 */
#include "app/key_press_routing.h"

namespace glimra {

namespace {

// Other keys, Space and the arrows included, are swallowed under a dialog unless text is being
// edited or a command modifier is held.
bool isDialogKey(KeyCode key) {
    return key == KeyCode::returnKey || key == KeyCode::enter || key == KeyCode::escape || key == KeyCode::tab ||
           key == KeyCode::deleteKey;
}

// Delete stands for the Command-Delete of Move to Bin, which a markup lets
// through to the menu (it asks about the marks first).
bool isMarkupKey(KeyCode key) {
    // Tab is left out, unlike in the dialog's set, so a plain Tab is swallowed during a markup.
    return key == KeyCode::returnKey || key == KeyCode::enter || key == KeyCode::escape || key == KeyCode::deleteKey;
}

bool isActivationKey(KeyCode key) {
    return key == KeyCode::returnKey || key == KeyCode::space || key == KeyCode::enter;
}

// Row 0 marks a decision taken before the viewer's table, whose rows start at 1.
KeyDecision consumed(KeyAction action, int row, int argument = 0) {
    KeyDecision decision;
    decision.action = action;
    decision.argument = argument;
    decision.consume = true;
    decision.row = row;
    return decision;
}

KeyDecision passed(int row) {
    KeyDecision decision;
    decision.row = row;
    return decision;
}

// The arrows, Home and End are the viewer's keys even when their move cannot run.
KeyDecision moveIfAllowed(const KeyPressFacts& facts, Command command, KeyAction action, int row, int argument) {
    if (!facts.allows(command)) return consumed(KeyAction::none, row);
    return consumed(action, row, argument);
}

}  // namespace

// The order of the checks is the order of precedence. Space during a crop is passed on, but with a
// dialog open as well the dialog's rule comes first and swallows it.
KeyRouting keyPressRouting(KeyCode key, const RoutingFlags& flags) {
    const bool editingOrCommand = flags.textEditing || flags.commandOptionControl;
    if (flags.modal) return KeyRouting::pass;
    if (flags.dialog) {
        if (editingOrCommand || isDialogKey(key)) return KeyRouting::pass;
        return KeyRouting::consume;
    }
    if (flags.crop) return KeyRouting::pass;
    if (flags.markup) {
        if (editingOrCommand || isMarkupKey(key)) return KeyRouting::pass;
        return KeyRouting::consume;
    }
    if (flags.renaming) return KeyRouting::pass;
    if (editingOrCommand) return KeyRouting::pass;
    return KeyRouting::viewer;
}

RoutingFlags routingFlagsOf(const KeyPressFacts& facts) {
    RoutingFlags flags;
    flags.modal = facts.modal;
    flags.dialog = facts.dialog;
    flags.crop = facts.crop;
    flags.markup = facts.markup;
    flags.renaming = facts.renaming;
    // Only text editing matters to the routing; a focused button is looked at later, in row 4 of
    // the table.
    flags.textEditing = facts.focus == FocusOwner::textEditing;
    flags.commandOptionControl = facts.commandOptionControl;
    return flags;
}

// Reports the press without deciding it: the routing passes Tab on during a crop, even under a
// dialog or modal.
bool recordsTabPress(const KeyPressFacts& facts) { return facts.key == KeyCode::tab && facts.crop; }

KeyDecision decideKeyPress(const KeyPressFacts& facts) {
    // Must come before the routing, which would pass Escape on as a dialog key. It applies during
    // text editing too.
    if (facts.key == KeyCode::escape && !facts.modal && facts.dialog) {
        return consumed(KeyAction::postDialogEscape, 0);
    }
    switch (keyPressRouting(facts.key, routingFlagsOf(facts))) {
        case KeyRouting::pass:
            return passed(0);
        case KeyRouting::consume:
            return consumed(KeyAction::none, 0);
        case KeyRouting::viewer:
            break;
    }
    return viewerKeyDecision(facts, 1);
}

// Does not look at the modal, dialog, crop, markup or renaming facts, so a caller must have
// settled those through the routing first.
KeyDecision viewerKeyDecision(const KeyPressFacts& facts, int fromRow) {
    const KeyCode key = facts.key;
    // Each row in the table's order; a row below fromRow is not looked at.
    for (int row = fromRow; row <= kViewerKeyRows; ++row) {
        // Escape shows why the order counts: row 3 clears a focused tool, else row 5 cancels a
        // pending open, else row 7 handles a slideshow, and only then can row 18 leave full
        // screen.
        switch (row) {
            case 1:
                if (key == KeyCode::tab && !facts.slideshow && facts.hasWindow) {
                    KeyDecision decision = consumed(KeyAction::moveToolbarFocus, row, facts.shift ? 1 : 0);
                    // Taken up again at row 2, a Tab can only be swallowed by row 5 during an
                    // open; otherwise it ends up passed on.
                    decision.otherwiseFromRow = row + 1;
                    return decision;
                }
                break;
            case 2:
                if (facts.focusedTool && isActivationKey(key)) return consumed(KeyAction::performFocusedTool, row);
                break;
            case 3:
                if (facts.focusedTool && key == KeyCode::escape) return consumed(KeyAction::clearFocusedTool, row);
                break;
            case 4:
                // Leaves the press to the focused button; further down, Space could toggle
                // playback and Return could start a rename.
                if (isActivationKey(key) && facts.focus == FocusOwner::button) return passed(row);
                break;
            case 5:
                // Takes every key that gets this far, so the rows below are closed while a file
                // opens and only Escape has an effect.
                if (facts.openBeforeListing || facts.loadingShowing) {
                    return consumed(key == KeyCode::escape ? KeyAction::cancelOpen : KeyAction::none, row);
                }
                break;
            case 6:
                if (key == KeyCode::space && facts.allows(Command::playPause)) {
                    KeyDecision decision = consumed(KeyAction::togglePlayPause, row);
                    // Resuming at row 7 lets Space still reach the slideshow's pause in row 8.
                    decision.otherwiseFromRow = row + 1;
                    return decision;
                }
                break;
            case 7:
                if (facts.slideshow && (key == KeyCode::q || key == KeyCode::escape)) {
                    // Consumed even when leaving is not allowed, or Escape would run on to row 18
                    // and could leave full screen.
                    return consumed(facts.allows(Command::leaveSlideshow) ? KeyAction::stopSlideshow : KeyAction::none,
                                    row);
                }
                break;
            case 8:
                if (facts.slideshow && key == KeyCode::space) return consumed(KeyAction::toggleSlideshowPause, row);
                break;
            case 9:
                if (key == KeyCode::b) {
                    return consumed(facts.allows(Command::transparentBackground) ? KeyAction::toggleTransparentBackdrop
                                                                                 : KeyAction::none,
                                    row);
                }
                break;
            case 10:
                // The name of the current file, wherever it shows; the rename
                // itself starts only where the name can be edited (never in a
                // slideshow or a session), and the key stops here either way.
                if (key == KeyCode::returnKey && facts.focus != FocusOwner::textEditing && facts.hasCurrentFile) {
                    return consumed(facts.allows(Command::renameInPlace) ? KeyAction::beginRename : KeyAction::none,
                                    row);
                }
                break;
            case 11:
                // Catches Return when row 10 had no current file to rename.
                if (key == KeyCode::returnKey) return passed(row);
                break;
            case 12:
                if (key == KeyCode::m && facts.videoWithSession && facts.allows(Command::toggleMute)) {
                    return consumed(KeyAction::toggleMute, row);
                }
                break;
            case 13:
                // An M that cannot mute is passed on, unlike B, which row 9 keeps either way.
                if (key == KeyCode::m) return passed(row);
                break;
            case 14:
                if (key == KeyCode::home) return moveIfAllowed(facts, Command::firstPhoto, KeyAction::select, row, 0);
                break;
            case 15:
                // An empty list selects -1, which the model ignores.
                if (key == KeyCode::end) {
                    // Indexes start at 0, so with 12 files End selects 11.
                    return moveIfAllowed(facts, Command::lastPhoto, KeyAction::select, row, facts.fileCount - 1);
                }
                break;
            case 16:
                if (key == KeyCode::left || key == KeyCode::up) {
                    return moveIfAllowed(facts, Command::previousPhoto, KeyAction::step, row, -1);
                }
                break;
            case 17:
                if (key == KeyCode::right || key == KeyCode::down) {
                    return moveIfAllowed(facts, Command::nextPhoto, KeyAction::step, row, +1);
                }
                break;
            case 18:
                // When full screen cannot be left, Escape is passed on rather than swallowed.
                if (key == KeyCode::escape && facts.fullScreen && facts.allows(Command::toggleFullScreen)) {
                    return consumed(KeyAction::leaveFullScreen, row);
                }
                break;
            default:
                // A number without a row ends the walk: starting at 0 would pass the key on at
                // once.
                return passed(row);
        }
    }
    // Also reached straight away when fromRow lies beyond the last row.
    return passed(kViewerKeyRows);
}

bool defaultButtonTakes(KeyCode key, FocusOwner focus, WindowMode mode) {
    // A focused button or text field keeps Return and Enter for itself, and outside browsing the
    // default button does not get them.
    return (key == KeyCode::returnKey || key == KeyCode::enter) && focus != FocusOwner::button &&
           focus != FocusOwner::textEditing && mode == WindowMode::browsing;
}

}  // namespace glimra
