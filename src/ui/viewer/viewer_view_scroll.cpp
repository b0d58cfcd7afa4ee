// Scroll-wheel browsing: the catcher over the content area hands each scroll
// to handleScroll, which steps, zooms or pans by the setting, the modifier
// keys and the window's state (scroll_browsing.h).

#include "ui/viewer/viewer_view.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "model/viewer_model.h"
#include "ui/viewer/photo_canvas.h"
#include "ui/viewer/scroll_browsing.h"
#include "ui/viewer/scroll_catcher.h"

namespace glimra {

namespace {

const QString kZoomWheelMode = QStringLiteral("zoom");

bool editsText(const QWidget* widget) {
    if (!widget) return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

}  // namespace

void ViewerView::buildScrollCatcher() {
    m_scrollCatcher = new ScrollCatcher(m_canvas, [this](const ScrollEvent& event) { return handleScroll(event); });
}

bool ViewerView::handleScroll(const ScrollEvent& event) {
    ScrollContext context;
    context.hasCurrentFile = m_model->currentURL().has_value();
    context.cropping = m_model->cropSession() != nullptr;
    context.modalWindow = QApplication::activeModalWidget() != nullptr;
    context.editingText = editsText(QApplication::focusWidget());
    context.zoomMode = m_mouseWheelMode == kZoomWheelMode;
    context.zoom = m_model->zoom();
    context.slideshow = m_model->slideshow();
    switch (scrollUse(context, event.modifiers)) {
    case ScrollUse::passOn: return false;
    case ScrollUse::zoom: wheelZoom(event); return true;
    case ScrollUse::pan: wheelPan(event); return true;
    case ScrollUse::browse: break;
    }
    // A scroll of a gesture that already stepped, or has not reached its
    // threshold yet, is still taken: the photo area scrolls nothing else.
    if (event.step && *event.step > 0) m_model->run(Command::nextPhoto);
    if (event.step && *event.step < 0) m_model->run(Command::previousPhoto);
    return true;
}

}  // namespace glimra
