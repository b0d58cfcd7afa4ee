// The one step by which commands show a toast, the holds the toast view reports
// (the toasts part, model/toasts.h, holds the toast and takes it away), and the
// window's one in-window question.

#include "model/viewer_model.h"

namespace glimra {

bool ViewerModel::windowIsFullScreen() const { return m_window && m_window->windowFullScreen(); }

void ViewerModel::showToast(const QString& text, const QString& symbol, bool isError,
                            std::optional<QString> undoTitle, QList<ToastAction> actions,
                            std::function<void()> undo) {
    // A slideshow or full screen shows only errors; other toasts are dropped.
    if (!isError && (slideshow() || windowIsFullScreen())) return;
    Toast toast;
    toast.text = text;
    toast.symbol = symbol;
    toast.isError = isError;
    toast.undoTitle = std::move(undoTitle);
    toast.actions = std::move(actions);
    toast.undo = std::move(undo);
    m_toasts->show(std::move(toast));
}

void ViewerModel::scheduleToastDismissal(double seconds) { m_toasts->scheduleDismissal(seconds); }

void ViewerModel::setToastHold(ToastHold hold, bool on) { m_toasts->setHold(hold, on); }

void ViewerModel::dismissToast() { m_toasts->dismiss(); }

void ViewerModel::present(DialogSpec spec) {
    if (m_dialog) return;
    setDialog(std::move(spec));
}

// The dialog change step. The keyboard's place is taken before the card shows
// (the card takes the keyboard as it appears) and given back once it is gone.
// A question replaced by another keeps the first one's memory.
void ViewerModel::setDialog(std::optional<DialogSpec> dialog) {
    const bool opens = dialog && !m_dialog;
    const bool closes = !dialog && m_dialog;
    if (opens && m_window) m_window->captureKeyboardFocus();
    if (!assign(m_dialog, std::move(dialog), &ViewerModel::dialogChanged)) return;
    if (!closes) return;
    if (m_window && m_window->returnKeyboardFocus()) return;
    // The control it came from has gone, or its window is no longer active.
    leaveSearchField();
    if (m_window) m_window->focusViewer();
}

}  // namespace glimra
