#pragma once
// What the crop's keyboard handle stops do, apart from the focus itself: eight
// invisible stops, one per handle in reading order, that take Tab, Shift+Tab and
// the arrow keys (1 pixel a press, 10 with Shift) and act as sliders for screen
// readers. The view that holds the stops forwards its keys here and carries out
// the focus move it is told.

#include <QRectF>
#include <QString>
#include <Qt>

#include <optional>

#include "edit/crop_handle.h"
#include "edit/last_tab_press.h"
#include "platform/key_code.h"

namespace glimra {

class CropSession;

inline constexpr double kCropKeyStep = 1;        // pixels per arrow press
inline constexpr double kCropShiftKeyStep = 10;  // with Shift
inline constexpr double kCropStopSide = 18;      // points, the square of a stop
// A Shift+Tab this recent moved the focus onto a stop from outside the box.
inline constexpr double kCropShiftTabWindowSeconds = 0.5;
// What every stop's accessible name begins with.
inline const QString kCropStopAccessibleName = QStringLiteral("Crop box");

// A stop's accessible name: the box and the handle ("Crop box, top-left
// corner"), so that eight stops in a list can be told apart; the crop's size
// and the handle's number are its description and value.
QString cropStopAccessibleName(CropHandle handle);

struct CropStopKeyResult {
    enum class Action {
        passOn,         // not ours: the key goes on to the window
        handled,        // an arrow moved an edge; announce the text
        moveWithin,     // Tab to another stop: focus the stop at `index`
        leaveForward,   // Tab past the last stop: the window's next key view
        leaveBackward,  // Shift+Tab before the first: the previous key view
    };
    Action action = Action::passOn;
    int index = 0;
    // What to announce (not at once, so quick presses coalesce).
    QString announcement;
};

// A key pressed on the stop at stopIndex. blocked: the window shows an in-window
// dialog. Keys with Ctrl, Alt or Meta, and keys other than the arrows and Tab,
// are passed on. An arrow makes the stop's handle active, shows the focus ring
// and moves the handle's own edges (so left and right do nothing on the top
// and bottom stops).
CropStopKeyResult cropStopKey(CropSession& session, int stopIndex, KeyCode key, Qt::KeyboardModifiers modifiers,
                              bool blocked);

// A screen reader's increment (outward: the box grows one pixel at the handle)
// or decrement (inward). Returns what to announce.
QString stepCropStop(CropSession& session, CropHandle handle, bool outward);

// The frame of a stop: an 18-point square centred on its handle of the box as
// drawn in the view.
QRectF cropStopFrame(CropHandle handle, const QRectF& boxInView);

// A stop at stopIndex took the focus from outside the box: when that came from a
// Shift+Tab at most 0.5 s ago and the stop is not the last one, the focus moves
// on to the last stop (so Shift+Tab into the box lands on the bottom-right
// handle), and the recorded press is cleared.
bool takeShiftTabEntry(LastTabPress& press, double nowUptime, int stopIndex);

}  // namespace glimra
