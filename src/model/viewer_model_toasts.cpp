// The one step by which commands show a toast; the toasts part (model/toasts.h)
// holds it and takes it away.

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
    m_toasts->show(std::move(toast));
}

void ViewerModel::scheduleToastDismissal(double seconds) { m_toasts->scheduleDismissal(seconds); }

void ViewerModel::dismissToast() { m_toasts->dismiss(); }

}  // namespace glimra
