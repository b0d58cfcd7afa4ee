#include "model/toasts.h"

#include <algorithm>

namespace glimra {

void Toasts::show(Toast toast) {
    const double seconds = toast.undoTitle || !toast.actions.isEmpty() ? kWithActionsSeconds : kSeconds;
    m_heldRemaining.reset();
    m_holds.clear();
    setToast(std::move(toast));
    scheduleDismissal(seconds);
}

void Toasts::scheduleDismissal(double seconds) {
    // The timer's context is this part: a dismissal whose model has gone never runs.
    m_dismissal = m_clock.schedule(seconds, this, [this] {
        setToast(std::nullopt);
        m_deadline.reset();
    });
    m_deadline = m_clock.uptime() + seconds;
}

void Toasts::setHold(ToastHold hold, bool on) {
    // A late report (the pointer leaving a toast that has gone) leaves nothing behind.
    if (!m_toast) {
        m_holds.clear();
        return;
    }
    if (on) {
        m_holds.insert(hold);
    } else {
        m_holds.erase(hold);
    }
    if (m_holds.empty()) {
        // The timer was never stopped when there is no rest: it keeps running.
        if (!m_heldRemaining) return;
        const double rest = *std::exchange(m_heldRemaining, std::nullopt);
        scheduleDismissal(std::max(kAfterHoldSeconds, rest));
        return;
    }
    if (m_heldRemaining) return;
    // The first hold: the timer stops and what was left of it is kept.
    m_dismissal.cancel();
    const double deadline = m_deadline.value_or(m_clock.uptime());
    m_heldRemaining = std::max(0.0, deadline - m_clock.uptime());
}

void Toasts::dismiss() {
    m_dismissal.cancel();
    m_heldRemaining.reset();
    m_holds.clear();
    m_deadline.reset();
    setToast(std::nullopt);
}

void Toasts::setToast(std::optional<Toast> toast) {
    if (toast == m_toast) return;
    m_toast = std::move(toast);
    emit toastChanged();
}

}  // namespace glimra
