// The app-wide key decision as tables: where each key goes under each focus
// owner and dialog or session state, then what the viewer's own keys do.

#include "app/key_press_routing.h"

#include <gtest/gtest.h>

#include <ostream>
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
        // Delete reaches Move to Bin, which asks about the marks first.
        return isOneOf(key, {KeyCode::returnKey, KeyCode::enter, KeyCode::escape, KeyCode::deleteKey})
                   ? KeyRouting::pass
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

// What a key does, as the user sees it: the action it sets off (with its
// argument), and whether the views and menus still get the key afterwards.
struct Outcome {
    KeyAction action = KeyAction::none;
    int argument = 0;
    bool reachesViews = false;

    friend bool operator==(const Outcome&, const Outcome&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Outcome& o) {
        return out << "action " << int(o.action) << " (" << o.argument << ")"
                   << (o.reachesViews ? ", reaches the views" : ", kept");
    }
};

Outcome outcomeOf(const KeyDecision& decision) { return {decision.action, decision.argument, !decision.consume}; }

Outcome does(KeyAction action, int argument = 0) { return {action, argument, false}; }
// Kept from the window and its views, with nothing done.
const Outcome kKept{KeyAction::none, 0, false};
// Left to the focused control, the views and the menus.
const Outcome kPassedOn{KeyAction::none, 0, true};

TEST(KeyPressRouting, WhatEachKeyDoesInEachState) {
    // A window showing the second of five photos, the keyboard on the viewer.
    KeyPressFacts idle;
    idle.hasWindow = true;
    idle.fileCount = 5;
    idle.hasCurrentFile = true;
    idle.focus = FocusOwner::other;

    struct Case {
        std::string name;
        KeyPressFacts facts;
        Outcome expected;
    };
    const auto with = [&](auto change) {
        KeyPressFacts facts = idle;
        change(facts);
        return facts;
    };
    const std::vector<Case> cases = {
        // Questions, sessions and text fields first.
        {"Escape closes a dialog", with([](auto& f) { f.key = KeyCode::escape; f.dialog = true; }),
         does(KeyAction::postDialogEscape)},
        {"Escape with a dialog under an alert goes to the alert",
         with([](auto& f) { f.key = KeyCode::escape; f.dialog = true; f.modal = true; }), kPassedOn},
        {"a letter in a dialog is kept from the window",
         with([](auto& f) { f.key = KeyCode::b; f.dialog = true; }), kKept},
        {"Return in a dialog reaches it", with([](auto& f) { f.key = KeyCode::returnKey; f.dialog = true; }),
         kPassedOn},
        {"an arrow in a markup session is kept from the viewer",
         with([](auto& f) { f.key = KeyCode::right; f.markup = true; }), kKept},
        {"an arrow in a crop goes to the crop views", with([](auto& f) { f.key = KeyCode::right; f.crop = true; }),
         kPassedOn},
        {"an arrow while typing in the search field",
         with([](auto& f) { f.key = KeyCode::left; f.focus = FocusOwner::textEditing; }), kPassedOn},
        {"Ctrl+Right reaches the menus", with([](auto& f) { f.key = KeyCode::right; f.commandOptionControl = true; }),
         kPassedOn},
        // The toolbar's keyboard stop.
        {"Tab moves the toolbar focus", with([](auto& f) { f.key = KeyCode::tab; }),
         does(KeyAction::moveToolbarFocus)},
        {"Shift+Tab moves it backwards", with([](auto& f) { f.key = KeyCode::tab; f.shift = true; }),
         does(KeyAction::moveToolbarFocus, 1)},
        {"Tab in a slideshow is left to the views", with([](auto& f) { f.key = KeyCode::tab; f.slideshow = true; }),
         kPassedOn},
        {"Return activates the focused control", with([](auto& f) { f.key = KeyCode::returnKey; f.focusedTool = true; }),
         does(KeyAction::performFocusedTool)},
        {"keypad Enter activates it", with([](auto& f) { f.key = KeyCode::enter; f.focusedTool = true; }),
         does(KeyAction::performFocusedTool)},
        {"Space activates it, not playback", with([](auto& f) { f.key = KeyCode::space; f.focusedTool = true; }),
         does(KeyAction::performFocusedTool)},
        {"Escape only clears the focused control, also in a slideshow",
         with([](auto& f) { f.key = KeyCode::escape; f.focusedTool = true; f.slideshow = true; }),
         does(KeyAction::clearFocusedTool)},
        {"Space on a focused button is the button's",
         with([](auto& f) { f.key = KeyCode::space; f.focus = FocusOwner::button; }), kPassedOn},
        // Opening a folder.
        {"arrows do nothing while the listing has not begun",
         with([](auto& f) { f.key = KeyCode::right; f.openBeforeListing = true; }), kKept},
        {"Escape cancels an open", with([](auto& f) { f.key = KeyCode::escape; f.loadingShowing = true; }),
         does(KeyAction::cancelOpen)},
        // Playback and the slideshow.
        {"Space toggles playback", with([](auto& f) { f.key = KeyCode::space; }), does(KeyAction::togglePlayPause)},
        {"Q stops a slideshow", with([](auto& f) { f.key = KeyCode::q; f.slideshow = true; }),
         does(KeyAction::stopSlideshow)},
        {"Escape stops a slideshow", with([](auto& f) { f.key = KeyCode::escape; f.slideshow = true; }),
         does(KeyAction::stopSlideshow)},
        {"Q outside a slideshow is left to the views", with([](auto& f) { f.key = KeyCode::q; }), kPassedOn},
        // Full screen: Escape leaves it, unless a slideshow (which leaves it too) takes the key first.
        {"Escape leaves full screen", with([](auto& f) { f.key = KeyCode::escape; f.fullScreen = true; }),
         does(KeyAction::leaveFullScreen)},
        {"Escape in a full-screen slideshow stops the slideshow",
         with([](auto& f) { f.key = KeyCode::escape; f.fullScreen = true; f.slideshow = true; }),
         does(KeyAction::stopSlideshow)},
        {"Escape in a window is left to the views", with([](auto& f) { f.key = KeyCode::escape; }), kPassedOn},
        // The viewer's letters and Return.
        {"B switches the backdrop", with([](auto& f) { f.key = KeyCode::b; }),
         does(KeyAction::toggleTransparentBackdrop)},
        {"Return renames", with([](auto& f) { f.key = KeyCode::returnKey; }), does(KeyAction::beginRename)},
        // In a slideshow or before the listing the name is not there to edit;
        // Return is still the rename's key and goes nowhere else.
        {"Return where no rename can start does nothing",
         with([](auto& f) { f.key = KeyCode::returnKey; f.available.reset(size_t(Command::renameInPlace)); }),
         kKept},
        {"Return without a file is left to the views",
         with([](auto& f) { f.key = KeyCode::returnKey; f.hasCurrentFile = false; f.fileCount = 0; }), kPassedOn},
        {"Return on a focused button is the button's",
         with([](auto& f) { f.key = KeyCode::returnKey; f.focus = FocusOwner::button; }), kPassedOn},
        {"keypad Enter never renames", with([](auto& f) { f.key = KeyCode::enter; }), kPassedOn},
        {"M mutes the shown video", with([](auto& f) { f.key = KeyCode::m; f.videoWithSession = true; }),
         does(KeyAction::toggleMute)},
        {"M without a video is left to the views", with([](auto& f) { f.key = KeyCode::m; }), kPassedOn},
        // Moving through the folder.
        {"Home selects the first", with([](auto& f) { f.key = KeyCode::home; }), does(KeyAction::select, 0)},
        {"End selects the last", with([](auto& f) { f.key = KeyCode::end; }), does(KeyAction::select, 4)},
        {"End with an empty list selects nothing",
         with([](auto& f) { f.key = KeyCode::end; f.fileCount = 0; }),
         does(KeyAction::select, -1)},
        {"Left steps back", with([](auto& f) { f.key = KeyCode::left; }), does(KeyAction::step, -1)},
        {"Up steps back", with([](auto& f) { f.key = KeyCode::up; }), does(KeyAction::step, -1)},
        {"Right steps on", with([](auto& f) { f.key = KeyCode::right; }), does(KeyAction::step, 1)},
        {"an arrow whose move cannot run is still the viewer's",
         with([](auto& f) { f.key = KeyCode::right; f.available.reset(size_t(Command::nextPhoto)); }),
         kKept},
        {"B while the backdrop cannot change does nothing",
         with([](auto& f) { f.key = KeyCode::b; f.available.reset(size_t(Command::transparentBackground)); }),
         kKept},
        {"Down steps on", with([](auto& f) { f.key = KeyCode::down; }), does(KeyAction::step, 1)},
        {"any other key is left to the views", with([](auto& f) { f.key = KeyCode::other; }), kPassedOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomeOf(decideKeyPress(c.facts)), c.expected);
    }
}

// Moving the toolbar focus and play/pause say whether they did anything; when
// they did not, the key goes on to what the viewer would do otherwise.
TEST(KeyPressRouting, AKeyWhoseActionDidNothingGoesOn) {
    KeyPressFacts facts;
    facts.hasWindow = true;
    facts.key = KeyCode::space;
    facts.slideshow = true;
    // Space in a slideshow without a video to play: the slideshow pauses.
    const KeyDecision space = decideKeyPress(facts);
    EXPECT_EQ(outcomeOf(space), does(KeyAction::togglePlayPause));
    ASSERT_TRUE(space.otherwiseFromRow);
    EXPECT_EQ(outcomeOf(viewerKeyDecision(facts, *space.otherwiseFromRow)), does(KeyAction::toggleSlideshowPause));

    // Tab with no toolbar control to move to, while a control keeps the stop:
    // Tab does not activate the control, it is left to the views.
    facts.key = KeyCode::tab;
    facts.slideshow = false;
    facts.focusedTool = true;
    const KeyDecision tab = decideKeyPress(facts);
    EXPECT_EQ(outcomeOf(tab), does(KeyAction::moveToolbarFocus));
    ASSERT_TRUE(tab.otherwiseFromRow);
    EXPECT_EQ(outcomeOf(viewerKeyDecision(facts, *tab.otherwiseFromRow)), kPassedOn);

    // An action that cannot fail stops the key there.
    facts.key = KeyCode::right;
    facts.focusedTool = false;
    EXPECT_FALSE(decideKeyPress(facts).otherwiseFromRow);
}

// A Return or Enter that no view took reaches the window's default button only
// while the window is browsing and no button or text field has the keyboard.
TEST(KeyPressRouting, OnlyABrowsingWindowsUnclaimedReturnReachesItsDefaultButton) {
    for (KeyCode key : kEveryKey) {
        for (FocusOwner focus : {FocusOwner::none, FocusOwner::other, FocusOwner::button, FocusOwner::textEditing}) {
            for (WindowMode mode : kAllWindowModes) {
                SCOPED_TRACE(std::to_string(int(key)) + " focus " + std::to_string(int(focus)) + " " +
                             rawValue(mode).toStdString());
                const bool expected = (key == KeyCode::returnKey || key == KeyCode::enter) &&
                                      (focus == FocusOwner::none || focus == FocusOwner::other) &&
                                      mode == WindowMode::browsing;
                EXPECT_EQ(defaultButtonTakes(key, focus, mode), expected);
            }
        }
    }
}

TEST(KeyPressRouting, TabIsNotedOnlyDuringACrop) {
    KeyPressFacts facts;
    facts.key = KeyCode::tab;
    EXPECT_FALSE(recordsTabPress(facts));
    facts.crop = true;
    EXPECT_TRUE(recordsTabPress(facts));
    // The crop then gets the key itself.
    EXPECT_EQ(outcomeOf(decideKeyPress(facts)), kPassedOn);
    facts.key = KeyCode::escape;
    EXPECT_FALSE(recordsTabPress(facts));
}

}  // namespace
}  // namespace glimra
