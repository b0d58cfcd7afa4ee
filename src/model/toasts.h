#pragma once
// The window's toast: one short notice at a time at the top of the window, gone
// after 2 s (6 s when it offers an Undo button or actions). It owns the shown
// toast and its dismissal with the holds that keep it on screen while it is
// being read or used; which toasts may show at all (only errors during a
// slideshow or in full screen) is the model's rule. Times are the clock's
// monotonic uptime, so a change of the wall clock neither ends nor keeps a toast.
// Main thread only.

#include <QObject>

#include <optional>
#include <set>

#include "model/toast.h"
#include "platform/clock.h"

namespace glimra {

class Toasts : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<glimra::Toast> toast READ toast NOTIFY toastChanged)

public:
    static constexpr double kSeconds = 2.0;
    static constexpr double kWithActionsSeconds = 6.0;
    // The least time a toast stays after the last hold on it ends.
    static constexpr double kAfterHoldSeconds = 1.5;

    explicit Toasts(Clock& clock, QObject* parent = nullptr) : QObject(parent), m_clock(clock) {}

    const std::optional<Toast>& toast() const { return m_toast; }
    // When the pending dismissal runs (clock uptime); it keeps its value while
    // holds stop the timer.
    std::optional<double> deadline() const { return m_deadline; }
    // The time that was left when the first hold stopped the timer; set only
    // while holds keep the toast.
    std::optional<double> heldRemaining() const { return m_heldRemaining; }
    const std::set<ToastHold>& holds() const { return m_holds; }
    bool dismissalPending() const { return m_dismissal.isPending(); }

    // Replaces the shown toast with no holds; it goes after its time.
    void show(Toast toast);
    // The shown toast goes after this long from now; restarts a pending dismissal.
    void scheduleDismissal(double seconds);
    // Adds or removes a reason to keep the toast. The first hold stops the timer
    // and keeps the rest; when the last one ends the toast stays the larger of
    // that rest and 1.5 s.
    void setHold(ToastHold hold, bool on);
    // Removes the toast at once, with its holds.
    void dismiss();

signals:
    void toastChanged();

private:
    void setToast(std::optional<Toast> toast);

    Clock& m_clock;
    std::optional<Toast> m_toast;
    TimerHandle m_dismissal;
    std::optional<double> m_deadline;
    std::optional<double> m_heldRemaining;
    std::set<ToastHold> m_holds;
};

}  // namespace glimra
