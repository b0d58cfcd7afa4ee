/*
 * Gives a window a title bar without a maximise button and two ways to close from the keyboard.
 * Ctrl+W is an action on the window, while Escape is handled as a key press, so that it can depend
 * on what has the focus.
 */
#include "ui/shared/utility_window.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace glimra {

namespace {

// A read-only field has no edit for Escape to cancel, so it does not hold the window open. A spin
// box takes the focus itself on behalf of its inner line edit, hence its own check.
bool isEditingText(const QWidget* focus) {
    if (!focus) return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(focus)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(focus)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focus)) return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(focus) != nullptr;
}

}  // namespace

UtilityWindow::UtilityWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    // A window shortcut, so Ctrl+W closes it whichever control has the focus.
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    configureUtilityWindowButtons(this);
}

void UtilityWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        !isEditingText(QApplication::focusWidget())) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void configureUtilityWindowButtons(QWidget* window) {
    const Qt::WindowFlags wanted = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
    // Returning early spares an already configured window from being hidden and shown again.
    if (window->windowFlags() == wanted) return;
    const bool shown = window->isVisible();
    window->setWindowFlags(wanted);
    // Changing the flags hides a window.
    if (shown) window->show();
}

}  // namespace glimra
