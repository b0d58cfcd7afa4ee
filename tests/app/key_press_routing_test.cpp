// The app-wide key decision as a table: routing over keys, focus owners and
// dialog states, then the viewer's own rows.

#include "app/key_press_routing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glimra {
namespace {

constexpr KeyCode kEveryKey[] = {KeyCode::other, KeyCode::b,     KeyCode::q,      KeyCode::m,    KeyCode::returnKey,
                                 KeyCode::enter, KeyCode::tab,   KeyCode::space,  KeyCode::escape, KeyCode::home,
                                 KeyCode::end,   KeyCode::left,  KeyCode::right,  KeyCode::down, KeyCode::up,
                                 KeyCode::deleteKey};

bool isOneOf(KeyCode key, std::initializer_list<KeyCode> keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

TEST(KeyPressRouting, EveryKeyUnderEveryState) {
    struct Case {
        std::string name;
        RoutingFlags flags;
        // The outcome for a key.
        std::function<KeyRouting(KeyCode)> expected;
    };
    const auto always = [](KeyRouting routing) { return [routing](KeyCode) { return routing; }; };
    const auto dialogKeys = [](KeyCode key) {
        // Delete stands for the question's destructive answer.
        return isOneOf(key, {KeyCode::returnKey, KeyCode::enter, KeyCode::escape, KeyCode::tab, KeyCode::deleteKey})
                   ? KeyRouting::pass
                   : KeyRouting::consume;
    };
    const auto markupKeys = [](KeyCode key) {
        return isOneOf(key, {KeyCode::returnKey, KeyCode::enter, KeyCode::escape}) ? KeyRouting::pass
                                                                                    : KeyRouting::consume;
    };
    const std::vector<Case> cases = {
        {"nothing special: the viewer's", {}, always(KeyRouting::viewer)},
        {"modal window", {.modal = true}, always(KeyRouting::pass)},
        {"modal window over a dialog", {.modal = true, .dialog = true}, always(KeyRouting::pass)},
        {"dialog", {.dialog = true}, dialogKeys},
        {"dialog, typing in its field", {.dialog = true, .textEditing = true}, always(KeyRouting::pass)},
        {"dialog, Ctrl held", {.dialog = true, .commandOptionControl = true}, always(KeyRouting::pass)},
        {"dialog over a crop", {.dialog = true, .crop = true}, dialogKeys},
        {"crop", {.crop = true}, always(KeyRouting::pass)},
        {"crop over markup", {.crop = true, .markup = true}, always(KeyRouting::pass)},
        {"markup", {.markup = true}, markupKeys},
        {"markup, typing a text mark", {.markup = true, .textEditing = true}, always(KeyRouting::pass)},
        {"markup, Ctrl held", {.markup = true, .commandOptionControl = true}, always(KeyRouting::pass)},
        {"markup while renaming", {.markup = true, .renaming = true}, markupKeys},
        {"renaming", {.renaming = true}, always(KeyRouting::pass)},
        {"text field focused", {.textEditing = true}, always(KeyRouting::pass)},
        {"Ctrl, Alt or Meta held", {.commandOptionControl = true}, always(KeyRouting::pass)},
    };
    for (const Case& c : cases) {
        for (KeyCode key : kEveryKey) {
            SCOPED_TRACE(c.name + ", key " + std::to_string(int(key)));
            EXPECT_EQ(keyPressRouting(key, c.flags), c.expected(key));
        }
    }
}

KeyDecision viewer(KeyAction action, int row, int argument = 0, bool consume = true) {
    KeyDecision decision;
    decision.action = action;
    decision.argument = argument;
    decision.consume = consume;
    decision.row = row;
    if (action == KeyAction::moveToolbarFocus || action == KeyAction::togglePlayPause) decision.otherwiseFromRow = row + 1;
    return decision;
}

KeyDecision passedAt(int row) { return viewer(KeyAction::none, row, 0, false); }

TEST(KeyPressRouting, WholeDecisionFromEscapeToTheViewerTable) {
    KeyPressFacts idle;
    idle.hasWindow = true;
    idle.hasCurrentURL = true;
    idle.fileCount = 5;
    idle.focus = FocusOwner::other;

    struct Case {
        std::string name;
        KeyPressFacts facts;
        KeyDecision expected;
    };
    const auto with = [&](auto change) {
        KeyPressFacts facts = idle;
        change(facts);
        return facts;
    };
    const std::vector<Case> cases = {
        // Before the table.
        {"Escape closes a dialog", with([](auto& f) { f.key = KeyCode::escape; f.dialog = true; }),
         viewer(KeyAction::postDialogEscape, 0)},
        {"Escape with a dialog under an alert goes to the alert",
         with([](auto& f) { f.key = KeyCode::escape; f.dialog = true; f.modal = true; }), passedAt(0)},
        {"a letter in a dialog is kept from the window",
         with([](auto& f) { f.key = KeyCode::b; f.dialog = true; }), viewer(KeyAction::none, 0)},
        {"Return in a dialog reaches it", with([](auto& f) { f.key = KeyCode::returnKey; f.dialog = true; }),
         passedAt(0)},
        {"an arrow in a markup session is kept from the viewer",
         with([](auto& f) { f.key = KeyCode::right; f.markup = true; }), viewer(KeyAction::none, 0)},
        {"an arrow in a crop goes to the crop views", with([](auto& f) { f.key = KeyCode::right; f.crop = true; }),
         passedAt(0)},
        {"an arrow while typing in the search field",
         with([](auto& f) { f.key = KeyCode::left; f.focus = FocusOwner::textEditing; }), passedAt(0)},
        {"Ctrl+Right reaches the menus", with([](auto& f) { f.key = KeyCode::right; f.commandOptionControl = true; }),
         passedAt(0)},
        // The viewer table, row by row.
        {"1 Tab moves the toolbar focus", with([](auto& f) { f.key = KeyCode::tab; }),
         viewer(KeyAction::moveToolbarFocus, 1)},
        {"1 Shift+Tab moves it backwards", with([](auto& f) { f.key = KeyCode::tab; f.shift = true; }),
         viewer(KeyAction::moveToolbarFocus, 1, 1)},
        {"1 Tab in a slideshow is not a toolbar move", with([](auto& f) { f.key = KeyCode::tab; f.slideshow = true; }),
         passedAt(18)},
        {"2 Return activates the focused control", with([](auto& f) { f.key = KeyCode::returnKey; f.focusedTool = true; }),
         viewer(KeyAction::performFocusedTool, 2)},
        {"2 keypad Enter activates it", with([](auto& f) { f.key = KeyCode::enter; f.focusedTool = true; }),
         viewer(KeyAction::performFocusedTool, 2)},
        {"2 Space activates it", with([](auto& f) { f.key = KeyCode::space; f.focusedTool = true; }),
         viewer(KeyAction::performFocusedTool, 2)},
        {"3 Escape only clears the focused control, also in a slideshow",
         with([](auto& f) { f.key = KeyCode::escape; f.focusedTool = true; f.slideshow = true; }),
         viewer(KeyAction::clearFocusedTool, 3)},
        {"4 Space on a focused button is the button's",
         with([](auto& f) { f.key = KeyCode::space; f.focus = FocusOwner::button; }), passedAt(4)},
        {"5 arrows do nothing while the listing has not begun",
         with([](auto& f) { f.key = KeyCode::right; f.openBeforeListing = true; }), viewer(KeyAction::none, 5)},
        {"5 Escape cancels an open", with([](auto& f) { f.key = KeyCode::escape; f.loadingShowing = true; }),
         viewer(KeyAction::cancelOpen, 5)},
        {"6 Space toggles playback", with([](auto& f) { f.key = KeyCode::space; }),
         viewer(KeyAction::togglePlayPause, 6)},
        {"7 Q stops a slideshow", with([](auto& f) { f.key = KeyCode::q; f.slideshow = true; }),
         viewer(KeyAction::stopSlideshow, 7)},
        {"7 Escape stops a slideshow", with([](auto& f) { f.key = KeyCode::escape; f.slideshow = true; }),
         viewer(KeyAction::stopSlideshow, 7)},
        {"7 Q outside a slideshow is nothing", with([](auto& f) { f.key = KeyCode::q; }), passedAt(18)},
        {"9 B switches the backdrop", with([](auto& f) { f.key = KeyCode::b; }),
         viewer(KeyAction::toggleTransparentBackdrop, 9)},
        {"10 Return renames", with([](auto& f) { f.key = KeyCode::returnKey; }), viewer(KeyAction::beginRename, 10)},
        {"11 Return without a file passes", with([](auto& f) { f.key = KeyCode::returnKey; f.hasCurrentURL = false; }),
         passedAt(11)},
        {"11 keypad Enter never renames", with([](auto& f) { f.key = KeyCode::enter; }), passedAt(18)},
        {"12 M mutes the shown video", with([](auto& f) { f.key = KeyCode::m; f.videoWithSession = true; }),
         viewer(KeyAction::toggleMute, 12)},
        {"13 M without a video passes", with([](auto& f) { f.key = KeyCode::m; }), passedAt(13)},
        {"14 Home selects the first", with([](auto& f) { f.key = KeyCode::home; }), viewer(KeyAction::select, 14, 0)},
        {"15 End selects the last", with([](auto& f) { f.key = KeyCode::end; }), viewer(KeyAction::select, 15, 4)},
        {"15 End with an empty list selects -1",
         with([](auto& f) { f.key = KeyCode::end; f.fileCount = 0; f.hasCurrentURL = false; }),
         viewer(KeyAction::select, 15, -1)},
        {"16 Left steps back", with([](auto& f) { f.key = KeyCode::left; }), viewer(KeyAction::step, 16, -1)},
        {"16 Up steps back", with([](auto& f) { f.key = KeyCode::up; }), viewer(KeyAction::step, 16, -1)},
        {"17 Right steps on", with([](auto& f) { f.key = KeyCode::right; }), viewer(KeyAction::step, 17, 1)},
        {"17 Down steps on", with([](auto& f) { f.key = KeyCode::down; }), viewer(KeyAction::step, 17, 1)},
        {"18 any other key passes", with([](auto& f) { f.key = KeyCode::other; }), passedAt(18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decideKeyPress(c.facts), c.expected);
    }
}

TEST(KeyPressRouting, ActionsThatDidNothingGoOnDownTheTable) {
    KeyPressFacts facts;
    facts.hasWindow = true;
    facts.key = KeyCode::space;
    facts.slideshow = true;
    // Space in a slideshow: play/pause reports it did nothing there, and the
    // slideshow pauses instead.
    const KeyDecision first = decideKeyPress(facts);
    EXPECT_EQ(first.action, KeyAction::togglePlayPause);
    ASSERT_TRUE(first.otherwiseFromRow);
    EXPECT_EQ(viewerKeyDecision(facts, *first.otherwiseFromRow), viewer(KeyAction::toggleSlideshowPause, 8));

    // Tab with no toolbar control to move to, and a control keeping the stop:
    // Tab is not an activation key, so it ends in row 18.
    facts.key = KeyCode::tab;
    facts.slideshow = false;
    facts.focusedTool = true;
    const KeyDecision tab = decideKeyPress(facts);
    EXPECT_EQ(tab.action, KeyAction::moveToolbarFocus);
    EXPECT_EQ(viewerKeyDecision(facts, *tab.otherwiseFromRow), passedAt(18));
}

TEST(KeyPressRouting, TabIsNotedOnlyDuringACrop) {
    KeyPressFacts facts;
    facts.key = KeyCode::tab;
    EXPECT_FALSE(recordsTabPress(facts));
    facts.crop = true;
    EXPECT_TRUE(recordsTabPress(facts));
    // The crop then gets the key itself.
    EXPECT_EQ(decideKeyPress(facts), passedAt(0));
    facts.key = KeyCode::escape;
    EXPECT_FALSE(recordsTabPress(facts));
}

}  // namespace
}  // namespace glimra
