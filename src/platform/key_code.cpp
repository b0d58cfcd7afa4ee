/*
 * Sorts a Qt key event into one of the few keys that the routing tells apart. Keys with a fixed
 * meaning are recognised by their Qt key first; whatever is left is treated as a possible letter,
 * by hardware code where the platform reports one and by the typed key otherwise. No state is kept
 * between calls.
 */
#include "platform/key_code.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace glimra {

namespace {

// Linux input codes of the Q, B and M places plus the xkb offset of 8.
constexpr quint32 kXkbOffset = 8;
// With the offset added, the three codes are 24, 56 and 58, ready to compare with an event's
// native scan code.
constexpr quint32 kHardwareQ = 16 + kXkbOffset;
constexpr quint32 kHardwareB = 48 + kXkbOffset;
constexpr quint32 kHardwareM = 50 + kXkbOffset;

// Only the X11 and Wayland platforms report hardware key codes; elsewhere (and
// for synthetic events without a code) the typed key is all there is.
bool reportsHardwareCodes() {
    const QString platform = QGuiApplication::platformName();
    // Wayland is matched by its beginning because Qt has several plugins for it, such as
    // wayland-egl.
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

KeyCode letterByCharacter(int key) {
    switch (key) {
        case Qt::Key_B:
            return KeyCode::b;
        case Qt::Key_Q:
            return KeyCode::q;
        case Qt::Key_M:
            return KeyCode::m;
        default:
            return KeyCode::other;
    }
}

}  // namespace

KeyCode keyCodeOfHardwareCode(quint32 code) {
    switch (code) {
        case kHardwareB:
            return KeyCode::b;
        case kHardwareQ:
            return KeyCode::q;
        case kHardwareM:
            return KeyCode::m;
        default:
            return KeyCode::other;
    }
}

KeyCode keyCodeOf(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
            return KeyCode::returnKey;
        case Qt::Key_Enter:
            return KeyCode::enter;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return KeyCode::tab;
        case Qt::Key_Space:
            return KeyCode::space;
        case Qt::Key_Escape:
            return KeyCode::escape;
        case Qt::Key_Home:
            return KeyCode::home;
        case Qt::Key_End:
            return KeyCode::end;
        case Qt::Key_Left:
            return KeyCode::left;
        case Qt::Key_Right:
            return KeyCode::right;
        case Qt::Key_Down:
            return KeyCode::down;
        case Qt::Key_Up:
            return KeyCode::up;
        case Qt::Key_Delete:
            return KeyCode::deleteKey;
        default:
            break;
    }
    // A reported code settles the answer, with no second try by character. On a French layout the
    // key in the Q place types A and still gives q, while the key that types Q has code 38 and
    // gives other.
    if (event.nativeScanCode() != 0 && reportsHardwareCodes()) return keyCodeOfHardwareCode(event.nativeScanCode());
    return letterByCharacter(event.key());
}

bool hasCommandOptionControl(Qt::KeyboardModifiers modifiers) {
    return (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

}  // namespace glimra
