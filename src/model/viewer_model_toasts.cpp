// Toasts: one short notice at a time at the top of the window, gone after 2 s
// (6 s when it offers an Undo button or actions).

#include "model/viewer_model.h"

namespace glimra {

bool ViewerModel::windowIsFullScreen() const { return m_window && m_window->windowFullScreen(); }

void ViewerModel::showToast(const QString& text, const QString& symbol, bool isError,
                            std::optional<QString> undoTitle, QList<ToastAction> actions) {
    // A slideshow or full screen shows only errors; other toasts are dropped.
    if (!isError && (m_slideshow || windowIsFullScreen())) return;
    Toast toast;
    toast.text = text;
    toast.symbol = symbol;
    toast.isError = isError;
    toast.undoTitle = std::move(undoTitle);
    toast.actions = std::move(actions);
    const double seconds = toast.undoTitle || !toast.actions.isEmpty() ? kToastWithActionsSeconds : kToastSeconds;
    setToast(std::move(toast));
    scheduleToastDismissal(seconds);
}

void ViewerModel::scheduleToastDismissal(double seconds) {
    m_toastDismissal = m_clock.schedule(seconds, this, [this] { setToast(std::nullopt); });
}

void ViewerModel::dismissToast() {
    m_toastDismissal.cancel();
    setToast(std::nullopt);
}

}  // namespace glimra
