#include "model/viewer_close_guard.h"

#include <QCloseEvent>
#include <QWindowStateChangeEvent>

#include "model/viewer_model.h"

namespace glimra {

ViewerCloseGuard::ViewerCloseGuard(ViewerModel* model) : QObject(model), m_model(model) {}

void ViewerCloseGuard::guard(QWidget* window) {
    if (window == m_window) return;
    if (m_window) m_window->removeEventFilter(this);
    m_window = window;
    if (window) window->installEventFilter(this);
}

bool ViewerCloseGuard::eventFilter(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || window != m_window) return false;
    if (event->type() == QEvent::Close) return filterClose(window, event);
    // Everything else passes on untouched; the model only listens, and only to
    // its own window.
    if (!m_model || m_model->window() != window) return false;
    switch (event->type()) {
        case QEvent::WindowActivate:
            m_model->windowBecameActive();
            break;
        case QEvent::WindowStateChange: {
            const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
            const Qt::WindowStates now = window->windowState();
            if (before.testFlag(Qt::WindowMinimized) != now.testFlag(Qt::WindowMinimized)) {
                m_model->windowMinimizedChanged(now.testFlag(Qt::WindowMinimized));
            }
            if (before.testFlag(Qt::WindowFullScreen) && !now.testFlag(Qt::WindowFullScreen)) {
                m_model->windowLeftFullScreen();
            }
            break;
        }
        default:
            break;
    }
    return false;
}

bool ViewerCloseGuard::filterClose(QWidget* window, QEvent* event) {
    if (m_model && m_model->hasUnsavedEdits()) {
        // The window stays open for now; the question closes it again when the
        // user lets it go.
        event->ignore();
        m_model->confirmUnsavedEditsBeforeClose(window);
        return true;
    }
    // Let the window's own handling answer, bypassing the other filters, and
    // follow a close that goes ahead before the window is hidden.
    QPointer<ViewerModel> model = m_model;
    static_cast<QObject*>(window)->event(event);
    if (event->isAccepted() && model && model->window() == window) model->windowWillClose();
    return true;
}

}  // namespace glimra
