#include "app/event_monitors.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "app/window_coordinator.h"
#include "model/viewer_model.h"

namespace glimra {

namespace {

bool isTextView(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

// Text views scroll through a viewport child; a line edit's buttons are its children.
bool isInsideTextField(const QWidget* widget) {
    if (isTextView(widget)) return true;
    const QWidget* parent = widget->parentWidget();
    if (!parent) return false;
    if (qobject_cast<const QLineEdit*>(parent)) return true;
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent); area && area->viewport() == widget) {
        return isTextView(parent);
    }
    return false;
}

// Where Ctrl+click already means something on this desktop: it selects in
// text and adds to a selection in lists and combo boxes.
bool ctrlClickIsSelection(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (isInsideTextField(w) || qobject_cast<const QAbstractItemView*>(w) ||
            qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)) {
            return true;
        }
        if (w->isWindow()) break;
    }
    return false;
}

}  // namespace

bool EventMonitors::openContextMenuOnCtrlClick(QWidget* hit, const QMouseEvent& press) {
    if (press.button() != Qt::LeftButton || !(press.modifiers() & Qt::ControlModifier)) return false;
    if (!hit || ctrlClickIsSelection(hit)) return false;
    // As a right click: the widget's menu, or its parents' when it has none
    // (Qt hands an ignored context-menu event up the parents).
    QContextMenuEvent menu(QContextMenuEvent::Mouse, press.position().toPoint(), press.globalPosition().toPoint(),
                           press.modifiers());
    QApplication::sendEvent(hit, &menu);
    return menu.isAccepted();
}

EventMonitors::EventMonitors(KeyRouter router, QObject* parent) : QObject(parent), m_router(std::move(router)) {}

void EventMonitors::endSearchOnOutsideClick(QWidget* hit) {
    ViewerModel* model = WindowCoordinator::shared().active();
    if (!model->searchFieldFocused()) return;
    if (!hit || isInsideTextField(hit)) return;
    model->leaveSearchField();
}

bool EventMonitors::seenBefore(QWidget* receiver, const QEvent* event) const {
    if (event != m_last.event || event->type() != m_last.type) return false;
    if (static_cast<const QInputEvent*>(event)->timestamp() != m_last.timestamp) return false;
    return m_last.receiver && receiver->isAncestorOf(m_last.receiver);
}

bool EventMonitors::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease &&
        type != QEvent::MouseButtonPress) {
        return false;
    }
    // Every input event reaches a widget after its window; the widget's
    // sighting is the one acted on.
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (!receiver) return false;
    if (seenBefore(receiver, event)) {
        m_last.receiver = receiver;
        return m_last.verdict;
    }

    bool verdict = false;
    if (type == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) endSearchOnOutsideClick(receiver);
        // The menu may close the window: the click is used up either way.
        verdict = openContextMenuOnCtrlClick(receiver, *press);
    } else if (type == QEvent::KeyRelease) {
        m_override.reset();
    } else {
        verdict = keyEvent(receiver, static_cast<QKeyEvent*>(event));
    }
    m_last = {event, type, static_cast<QInputEvent*>(event)->timestamp(), receiver, verdict};
    return verdict;
}

bool EventMonitors::keyEvent(QWidget* receiver, QKeyEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const bool consume = m_router.keyDown(*event, receiver);
        m_override = OverrideDecision{event->key(), event->modifiers(), event->nativeScanCode(), event->timestamp(),
                                      consume};
        // Accepting the override keeps the key from the shortcuts; the press
        // that follows is then stopped here.
        if (consume) event->accept();
        return consume;
    }
    const std::optional<OverrideDecision> earlier = std::exchange(m_override, std::nullopt);
    if (earlier && earlier->key == event->key() && earlier->modifiers == event->modifiers() &&
        earlier->scanCode == event->nativeScanCode() && earlier->timestamp == event->timestamp()) {
        return earlier->consume;
    }
    return m_router.keyDown(*event, receiver);
}

}  // namespace glimra
