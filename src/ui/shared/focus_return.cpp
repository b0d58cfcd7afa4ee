#include "ui/shared/focus_return.h"

#include <QApplication>

namespace glimra {

void FocusReturn::capture() {
    m_openerWindow = QApplication::activeWindow();
    m_opener = m_openerWindow ? m_openerWindow->focusWidget() : nullptr;
}

bool FocusReturn::restore(const std::function<void()>& fallback) {
    QPointer<QWidget> opener = m_opener;
    QPointer<QWidget> window = m_openerWindow;
    m_opener.clear();
    m_openerWindow.clear();
    // A control no longer on show or turned off takes no keys: they would
    // reach something the user cannot see.
    const bool openerCounts = opener && opener->window() == window && opener->isVisible() && opener->isEnabled();
    if (window && openerCounts && QApplication::activeWindow() == window) {
        opener->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (fallback) fallback();
    return false;
}

}  // namespace glimra
