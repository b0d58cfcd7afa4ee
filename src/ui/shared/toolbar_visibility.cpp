/*
 * Finds a window's toolbar and holds it to the state last asked for. That state is stored apart
 * from the toolbar, and construction, setHidden, a new parent and a show all run the same apply,
 * so a request made before there is a window or toolbar takes effect at a later trigger.
 */
#include "ui/shared/toolbar_visibility.h"

#include <QEvent>
#include <QMainWindow>
#include <QToolBar>

namespace glimra {

QToolBar* windowToolbar(QWidget* window) {
    if (!window) return nullptr;
    const QList<QToolBar*> toolbars = window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
    if (auto* main = qobject_cast<QMainWindow*>(window))
        for (QToolBar* t : toolbars)
            if (main->toolBarArea(t) == Qt::TopToolBarArea) return t;
    return toolbars.isEmpty() ? nullptr : toolbars.first();
}

ToolbarVisibility::ToolbarVisibility(QWidget* host, bool hidden) : QObject(host), m_host(host), m_hidden(hidden) {
    host->installEventFilter(this);
    apply();
}

void ToolbarVisibility::setHidden(bool hidden) {
    m_hidden = hidden;
    apply();
    QMetaObject::invokeMethod(this, &ToolbarVisibility::apply, Qt::QueuedConnection);
}

void ToolbarVisibility::apply() {
    if (!m_host) return;
    QWidget* window = m_host->window();
    if (window == m_host) return;
    QToolBar* toolbar = windowToolbar(window);
    if (!toolbar) return;
    const bool visible = !m_hidden;
    // isHidden is the toolbar's own state; isVisible would also be false just because the window
    // is not shown yet.
    if (toolbar->isHidden() == visible) toolbar->setVisible(visible);
}

bool ToolbarVisibility::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) apply();
    return QObject::eventFilter(watched, event);
}

}  // namespace glimra
