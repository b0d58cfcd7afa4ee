#include "model/toasts.h"

namespace glimra {

void Toasts::show(Toast toast) {
    const double seconds = toast.undoTitle || !toast.actions.isEmpty() ? kWithActionsSeconds : kSeconds;
    setToast(std::move(toast));
    scheduleDismissal(seconds);
}

void Toasts::scheduleDismissal(double seconds) {
    m_dismissal = m_clock.schedule(seconds, this, [this] { setToast(std::nullopt); });
}

void Toasts::dismiss() {
    m_dismissal.cancel();
    setToast(std::nullopt);
}

void Toasts::setToast(std::optional<Toast> toast) {
    if (toast == m_toast) return;
    m_toast = std::move(toast);
    emit toastChanged();
}

}  // namespace glimra
