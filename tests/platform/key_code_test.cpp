/*
 * Checks how key presses are turned into KeyCode values and which modifiers mark a key as part of
 * a command. Whole events go through keyCodeOf, while places on the keyboard are tested on
 * keyCodeOfHardwareCode directly, because the events built here carry no hardware code. The tests
 * share no state.
 */
#include "platform/key_code.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace glimra {
namespace {

TEST(KeyCode, KeysOfTheRoutingTable) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        KeyCode expected;
    };
    // Return and the keypad's Enter stay apart, but Backtab, which Qt reports for Shift+Tab,
    // becomes plain tab, so the direction can only be told from the modifiers. Keys without a code
    // of their own give other.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, KeyCode::returnKey},
        {Qt::Key_Enter, Qt::KeypadModifier, KeyCode::enter},
        {Qt::Key_Tab, Qt::NoModifier, KeyCode::tab},
        {Qt::Key_Backtab, Qt::ShiftModifier, KeyCode::tab},
        {Qt::Key_Space, Qt::NoModifier, KeyCode::space},
        {Qt::Key_Delete, Qt::NoModifier, KeyCode::deleteKey},
        {Qt::Key_Escape, Qt::NoModifier, KeyCode::escape},
        {Qt::Key_Home, Qt::NoModifier, KeyCode::home},
        {Qt::Key_End, Qt::NoModifier, KeyCode::end},
        {Qt::Key_Left, Qt::NoModifier, KeyCode::left},
        {Qt::Key_Right, Qt::NoModifier, KeyCode::right},
        {Qt::Key_Up, Qt::NoModifier, KeyCode::up},
        {Qt::Key_Down, Qt::KeypadModifier, KeyCode::down},
        // Without a hardware code (this platform, synthetic events) letters go by character.
        {Qt::Key_B, Qt::NoModifier, KeyCode::b},
        {Qt::Key_Q, Qt::ShiftModifier, KeyCode::q},
        {Qt::Key_M, Qt::NoModifier, KeyCode::m},
        {Qt::Key_A, Qt::NoModifier, KeyCode::other},
        {Qt::Key_PageDown, Qt::NoModifier, KeyCode::other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(keyCodeOf(QKeyEvent(QEvent::KeyPress, c.key, c.modifiers)), c.expected);
    }
}

TEST(KeyCode, LettersByTheirPlaceOnTheKeyboard) {
    // xkb codes: the Q, B and M places, then the A place (where AZERTY types Q).
    EXPECT_EQ(keyCodeOfHardwareCode(24), KeyCode::q);
    EXPECT_EQ(keyCodeOfHardwareCode(56), KeyCode::b);
    EXPECT_EQ(keyCodeOfHardwareCode(58), KeyCode::m);
    EXPECT_EQ(keyCodeOfHardwareCode(38), KeyCode::other);
    // Qt reports a scan code of 0 for events that have none, so 0 must not match a letter.
    EXPECT_EQ(keyCodeOfHardwareCode(0), KeyCode::other);
}

TEST(KeyCode, OnlyCtrlAltAndMetaCount) {
    EXPECT_FALSE(hasCommandOptionControl(Qt::NoModifier));
    EXPECT_FALSE(hasCommandOptionControl(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier));
    EXPECT_TRUE(hasCommandOptionControl(Qt::ControlModifier));
    // One counting modifier is enough whatever is held with it, so comparing the whole set with a
    // single modifier would fail here.
    EXPECT_TRUE(hasCommandOptionControl(Qt::AltModifier | Qt::ShiftModifier));
    EXPECT_TRUE(hasCommandOptionControl(Qt::MetaModifier));
}

}  // namespace
}  // namespace glimra
