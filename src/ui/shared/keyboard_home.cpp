#include "ui/shared/keyboard_home.h"

#include <QApplication>
#include <QEvent>

namespace glimra {

KeyboardHome::KeyboardHome(QWidget* window, std::function<QWidget*()> home)
    : QObject(window), m_window(window), m_home(std::move(home)) {
    // Activation hands the keyboard to the first control that takes Tab when
    // the window's own is gone; this sees the activation first.
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now) focusCleared();
    });
}

bool KeyboardHome::lost() const {
    if (!m_window) return false;
    const QWidget* focus = m_window->focusWidget();
    return !focus || !focus->isVisible() || !focus->isEnabled();
}

bool KeyboardHome::keepFromDrifting() {
    if (!m_window) return false;
    // Nothing held it: a Tab pressed into an empty window, Qt's to walk.
    if (!m_window->focusWidget() || !lost()) return false;
    goHome();
    return !lost();
}

void KeyboardHome::goHome() {
    QWidget* home = m_home ? m_home() : nullptr;
    if (!home || home->window() != m_window || !home->isVisible() || !home->isEnabled()) return;
    home->setFocus(Qt::OtherFocusReason);
}

// A control holding the keyboard was deleted or let it go: the window's
// keyboard is on nothing until the next activation would pick the first
// control. The control may still be on its way out; home on the next turn.
void KeyboardHome::focusCleared() {
    if (!m_window || !m_window->isActiveWindow()) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_window && m_window->isVisible() && m_window->isActiveWindow() && !QApplication::focusWidget() &&
                lost()) {
                goHome();
            }
        },
        Qt::QueuedConnection);
}

bool KeyboardHome::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::ActivationChange && m_window->isVisible() &&
        m_window->isActiveWindow() && lost()) {
        goHome();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace glimra
