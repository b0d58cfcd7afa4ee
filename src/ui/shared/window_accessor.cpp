/*
 * Reports a host's window through a callback, at construction and after each change of the host's
 * parent. Both go through a queued call, so the window is looked up when the call runs, not when
 * it was scheduled.
 */
#include "ui/shared/window_accessor.h"

#include <QEvent>

namespace glimra {

WindowAccessor::WindowAccessor(QWidget* host, std::function<void(QWidget*)> onWindow)
    : QObject(host), m_host(host), m_onWindow(std::move(onWindow)) {
    host->installEventFilter(this);
    update();
}

void WindowAccessor::update() { QMetaObject::invokeMethod(this, &WindowAccessor::report, Qt::QueuedConnection); }

void WindowAccessor::report() {
    if (!m_onWindow) return;
    QWidget* window = m_host ? m_host->window() : nullptr;
    m_onWindow(window == m_host ? nullptr : window);
}

bool WindowAccessor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && event->type() == QEvent::ParentChange) update();
    return QObject::eventFilter(watched, event);
}

}  // namespace glimra
