#pragma once
// The keys that the app-wide key routing tells apart. Letters are matched by
// their place on the keyboard, not by the character they type, so the key in
// the Q place stops a slideshow on any layout.

#include <Qt>

class QKeyEvent;

namespace glimra {

enum class KeyCode {
    other, b, q, m, returnKey, enter, tab, space, escape, home, end, left, right, down, up,
    // Forward delete: the Linux key of the Move to Bin command and of a question's
    // destructive answer.
    deleteKey
};

// Which of the keys above the event is. Shift+Tab counts as Tab.
KeyCode keyCodeOf(const QKeyEvent& event);

// The letter keys by hardware key code (xkb numbering, as X11 and Wayland
// report it); other when the code is none of them.
KeyCode keyCodeOfHardwareCode(quint32 code);

// Command, Option or Control held: Ctrl, Alt or Meta here. Shift, Caps Lock,
// the keypad flag and AltGr do not count.
bool hasCommandOptionControl(Qt::KeyboardModifiers modifiers);

}  // namespace glimra
