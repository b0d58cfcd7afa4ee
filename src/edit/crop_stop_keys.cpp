/*
 * Turns keys pressed on the handle stops, and a screen reader's steps, into changes of the
 * CropSession, and tells the caller what to focus or announce. Both routes keep one order:
 * focusHandle, because nudgeCropEdge moves the active handle, then the nudge, then the
 * description, which has to read the new size.
 */
#include "edit/crop_stop_keys.h"

#include "edit/crop_session.h"

namespace glimra {

QString cropStopAccessibleName(CropHandle handle) {
    return kCropStopAccessibleName + QStringLiteral(", ") + spokenName(handle);
}

CropStopKeyResult cropStopKey(CropSession& session, int stopIndex, KeyCode key, Qt::KeyboardModifiers modifiers,
                              bool blocked) {
    using Action = CropStopKeyResult::Action;
    // The range check also keeps the kCropStopOrder lookup below within the array.
    if (blocked || hasCommandOptionControl(modifiers) || stopIndex < 0 || stopIndex >= kCropStopCount) return {};
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const double step = shift ? kCropShiftKeyStep : kCropKeyStep;
    std::optional<QPointF> delta;
    switch (key) {
        case KeyCode::left:
            delta = QPointF(-step, 0);
            break;
        case KeyCode::right:
            delta = QPointF(step, 0);
            break;
        case KeyCode::down:
            delta = QPointF(0, step);
            break;
        case KeyCode::up:
            delta = QPointF(0, -step);
            break;
        case KeyCode::tab: {
            // Tab leaves the session untouched. From stop 7 it gives 8, which leaves forward;
            // Shift+Tab from stop 0 gives -1, which leaves backward.
            const int next = shift ? stopIndex - 1 : stopIndex + 1;
            if (next < 0) return {Action::leaveBackward, stopIndex, {}};
            if (next >= kCropStopCount) return {Action::leaveForward, stopIndex, {}};
            return {Action::moveWithin, next, {}};
        }
        default:
            return {};
    }
    const CropHandle handle = kCropStopOrder[std::size_t(stopIndex)];
    session.focusHandle(handle, true);
    // delta is set by now, since only the arrow cases break out of the switch.
    session.nudgeCropEdge(delta->x(), delta->y());
    return {Action::handled, stopIndex, session.cropStopDescription(handle)};
}

QString stepCropStop(CropSession& session, CropHandle handle, bool outward) {
    session.focusHandle(handle, false);
    // On the left edge, outward is (-1, 0) and inward is (1, 0).
    const QPointF d = direction(handle) * (outward ? 1 : -1);
    session.nudgeCropEdge(d.x(), d.y());
    return session.cropStopDescription(handle);
}

// A handle at (100, 50) gets the frame (91, 41, 18, 18).
QRectF cropStopFrame(CropHandle handle, const QRectF& boxInView) {
    const QPointF centre = anchor(handle, boxInView);
    return {centre.x() - kCropStopSide / 2, centre.y() - kCropStopSide / 2, kCropStopSide, kCropStopSide};
}

bool takeShiftTabEntry(LastTabPress& press, double nowUptime, int stopIndex) {
    // A cleared record counts as no Shift+Tab.
    const bool recentShiftTab = press.shift.value_or(false) && nowUptime - press.time <= kCropShiftTabWindowSeconds;
    if (!recentShiftTab || stopIndex == kCropStopCount - 1) return false;
    // Cleared so that the same press cannot redirect the focus a second time within the time
    // window.
    press = LastTabPress{};
    return true;
}

}  // namespace glimra
