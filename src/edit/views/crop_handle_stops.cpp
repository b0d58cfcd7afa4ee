/*
 * Makes the crop handles reachable by keyboard and screen reader through one small focusable child
 * widget per handle, laid over the box. A key press goes from the focused stop to cropStopKey,
 * whose result tells the stop to announce, move the focus or let it leave; a change of the box
 * comes back through rectChanged, which moves the stops and tells assistive technology. Focus
 * events report to the view, which records the active handle and the ring's visibility in the
 * session. The flags m_quiet and m_movingWithin are raised just around setFocus, so that the focus
 * event it triggers can tell who caused it.
 */
#include "edit/views/crop_handle_stops.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>

#include "edit/crop_geometry.h"
#include "edit/crop_session.h"
#include "edit/crop_stop_keys.h"
#include "edit/views/edit_accessibility.h"
#include "edit/last_tab_press.h"
#include "platform/announcer.h"
#include "platform/key_code.h"

namespace glimra {

namespace {

// These are the keys a stop claims ahead of window shortcuts; other keys still reach the shortcuts
// first.
bool isStopKey(KeyCode key) {
    switch (key) {
    case KeyCode::left:
    case KeyCode::right:
    case KeyCode::up:
    case KeyCode::down:
    case KeyCode::tab:
        return true;
    default:
        return false;
    }
}

}  // namespace

CropHandleStop::CropHandleStop(CropHandle handle, int index, CropHandleStopsView* owner)
    : QWidget(owner), m_handle(handle), m_index(index), m_owner(owner) {
    setFocusPolicy(Qt::TabFocus);
    // Mouse events pass through the stop to whatever lies beneath, so stops do not get in the way
    // of drags.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(cropStopAccessibleName(handle));
}

bool CropHandleStop::event(QEvent* event) {
    // Before the widget's own Tab handling, and before window shortcuts take
    // the arrows.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_owner && !m_owner->isBlocked() && isStopKey(keyCodeOf(*key)) &&
            !hasCommandOptionControl(key->modifiers())) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// Returning false hands the key back to Qt's normal handling, which is also what happens without a
// view or a session.
bool CropHandleStop::handleKey(QKeyEvent* event) {
    CropHandleStopsView* owner = m_owner;
    if (!owner || !owner->session()) return false;
    const CropStopKeyResult result =
        cropStopKey(*owner->session(), m_index, keyCodeOf(*event), event->modifiers(), owner->isBlocked());
    switch (result.action) {
    case CropStopKeyResult::Action::passOn:
        return false;
    case CropStopKeyResult::Action::handled:
        owner->announce(result.announcement);
        return true;
    case CropStopKeyResult::Action::moveWithin:
        owner->moveFocus(result.index);
        return true;
    case CropStopKeyResult::Action::leaveForward:
        // Leaving follows Qt's tab chain from this stop, while moving within goes by index. The
        // key counts as used even if the chain offers nowhere to go.
        focusNextPrevChild(true);
        return true;
    case CropStopKeyResult::Action::leaveBackward:
        focusNextPrevChild(false);
        return true;
    }
    return false;
}

void CropHandleStop::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (m_owner) m_owner->stopFocused(this, event->reason());
}

void CropHandleStop::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (m_owner) m_owner->stopUnfocused();
}

CropHandleStopsView::CropHandleStopsView(CropSession* session, CropHandleStopsHooks hooks, QWidget* parent)
    : QWidget(parent), m_hooks(std::move(hooks)) {
    installEditAccessibility();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Later code uses the clock without a check, so a missing one is replaced here.
    if (!m_hooks.clock) m_hooks.clock = &systemClock();
    for (int i = 0; i < kCropStopCount; ++i) {
        m_stops[size_t(i)] = new CropHandleStop(kCropStopOrder[size_t(i)], i, this);
        // Linking each stop to the one before makes Qt's tab chain follow kCropStopOrder rather
        // than depend on later insertions.
        if (i > 0) setTabOrder(m_stops[size_t(i - 1)], m_stops[size_t(i)]);
    }
    // The stops must exist by now, because setting the session lays them out.
    setSession(session);
}

void CropHandleStopsView::setSession(CropSession* session) {
    if (m_session == session) return;
    for (const auto& c : m_connections) disconnect(c);
    m_connections.clear();
    m_session = session;
    // No request count matches -1, so a new session's current count, even 0, is seen as unanswered
    // and the focus is asked for once.
    m_answeredRequests = -1;
    m_pendingQuietFocus = false;
    if (session) {
        m_connections << connect(session, &CropSession::rectChanged, this, [this] {
            layoutStops();
            reportValueChange();
        }) << connect(session, &CropSession::focusRequestsChanged, this, [this] { answerFocusRequests(); });
    }
    layoutStops();
    answerFocusRequests();
}

void CropHandleStopsView::setImageRect(const QRectF& imageRect) {
    if (m_imageRect == imageRect) return;
    m_imageRect = imageRect;
    layoutStops();
}

void CropHandleStopsView::layoutStops() {
    if (!m_session) return;
    const QRectF box = cropRectInView(m_session->rect(), m_session->shownSize(), m_imageRect);
    for (CropHandleStop* stop : m_stops) {
        const QRectF frame = cropStopFrame(stop->handle(), box);
        // The position is rounded but the size is fixed, so stops keep the same size while the box
        // moves by fractions: x = 94.6 gives 95.
        stop->setGeometry(QRect(qRound(frame.x()), qRound(frame.y()), int(kCropStopSide), int(kCropStopSide)));
    }
}

CropHandleStop* CropHandleStopsView::focusedStop() const {
    for (CropHandleStop* stop : m_stops) {
        if (stop->hasFocus()) return stop;
    }
    return nullptr;
}

// Without a hook the stops count as not blocked.
bool CropHandleStopsView::isBlocked() const { return m_hooks.isBlocked && m_hooks.isBlocked(); }

void CropHandleStopsView::announce(const QString& text) const {
    if (m_hooks.announce) {
        m_hooks.announce(text);
    } else {
        glimra::announce(text, false);
    }
}

// The session counts its requests, and a count that differs from the last answered one asks for
// the focus. The move is queued to run after the current call has finished. Two requests in a row
// queue two calls, but the first to succeed lowers the flag and the second does nothing.
void CropHandleStopsView::answerFocusRequests() {
    if (!m_session || m_session->focusRequests() == m_answeredRequests) return;
    m_answeredRequests = m_session->focusRequests();
    m_pendingQuietFocus = true;
    QMetaObject::invokeMethod(this, [this] { takeQuietFocus(); }, Qt::QueuedConnection);
}

void CropHandleStopsView::takeQuietFocus() {
    if (!m_pendingQuietFocus || !m_session) return;
    // Not in a shown window yet: the request waits until the view appears.
    if (!isVisible() || !window()->isVisible()) return;
    // The flag is lowered before the blocked check, so a request that meets a block is dropped,
    // not kept for later.
    m_pendingQuietFocus = false;
    if (isBlocked()) return;
    CropHandleStop* target = m_stops[size_t(m_session->activeStopIndex())];
    if (window()->focusWidget() == target && target->hasFocus()) return;
    // The focus event arrives inside setFocus when the window is active, so the flag has to be up
    // around the call; it keeps the ring hidden for a focus the user did not ask for by key.
    m_quiet = true;
    target->setFocus(Qt::OtherFocusReason);
    m_quiet = false;
    QPointer<CropHandleStop> stop = target;
    // The announcement is delayed, so the stop may be gone or have lost the focus by then. The
    // guarded pointer and the focus test drop it in both cases.
    m_focusAnnouncement = m_hooks.clock->schedule(kFocusAnnouncementDelaySeconds, this, [this, stop] {
        if (!stop || !stop->hasFocus()) return;
        if (m_hooks.announceFocus) {
            m_hooks.announceFocus(stop);
        } else {
            QAccessibleEvent event(stop.data(), QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    });
}

// The flag marks the move as internal. Without it, stopFocused could take a step between stops for
// an entry from outside and jump to the last stop.
void CropHandleStopsView::moveFocus(int index) {
    if (index < 0 || index >= kCropStopCount || !window()->isVisible()) return;
    m_movingWithin = true;
    m_stops[size_t(index)]->setFocus(Qt::TabFocusReason);
    m_movingWithin = false;
}

void CropHandleStopsView::stopFocused(CropHandleStop* stop, Qt::FocusReason reason) {
    if (!m_session) return;
    // The window coming back to the front returns the focus where it was; the
    // ring stays as it was (the window going away hid it).
    if (reason == Qt::ActiveWindowFocusReason) {
        m_session->focusHandle(stop->handle(), false);
        return;
    }
    // Focus from a key or another widget shows the ring; quiet focus only makes the handle active.
    m_session->focusHandle(stop->handle(), !m_quiet);
    if (m_quiet || m_movingWithin) return;
    // A Shift-Tab that enters from outside should land on the last stop, whichever stop Qt chose.
    // The jump is queued because the focus change is still under way here, and it is skipped if
    // the focus has moved on in the meantime.
    if (!takeShiftTabEntry(lastTabPress(), m_hooks.clock->uptime(), stop->index())) return;
    QPointer<CropHandleStop> entered = stop;
    QMetaObject::invokeMethod(
        this,
        [this, entered] {
            if (entered && entered->hasFocus()) moveFocus(kCropStopCount - 1);
        },
        Qt::QueuedConnection);
}

// On a step between stops, Qt sends the focus-out first, so the ring is hidden and then shown
// again at the new stop.
void CropHandleStopsView::stopUnfocused() {
    if (m_session) m_session->setKeyboardFocusVisible(false);
}

// Returns at once when no assistive technology is active, since this runs on each change of the
// box during a drag. The value change is sent only for the focused stop, with its description as
// the new value.
void CropHandleStopsView::reportValueChange() {
    if (!QAccessible::isActive() || !m_session) return;
    // Every stop describes the box, so a reader that moves to another stop
    // reads the new size without waiting for a key.
    for (CropHandleStop* each : m_stops) {
        QAccessibleEvent described(each, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
    }
    CropHandleStop* stop = focusedStop();
    if (!stop) return;
    QAccessibleValueChangeEvent event(stop, m_session->cropStopDescription(stop->handle()));
    QAccessible::updateAccessibility(&event);
}

void CropHandleStopsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Retries a request that came before the view was shown; with none pending, the call returns
    // at once.
    QMetaObject::invokeMethod(this, [this] { takeQuietFocus(); }, Qt::QueuedConnection);
}

void CropHandleStopsView::hideEvent(QHideEvent* event) {
    // The ring's visibility lives in the session, so it is cleared here or the canvas would go on
    // drawing it.
    if (focusedStop() && m_session) m_session->setKeyboardFocusVisible(false);
    QWidget::hideEvent(event);
}

namespace {

// Searches depth first, starting with the widget itself, and returns the first view found.
CropHandleStopsView* findStopsView(QWidget* widget) {
    if (auto* view = qobject_cast<CropHandleStopsView*>(widget)) return view;
    for (QObject* child : widget->children()) {
        auto* childWidget = qobject_cast<QWidget*>(child);
        if (!childWidget) continue;
        if (CropHandleStopsView* found = findStopsView(childWidget)) return found;
    }
    return nullptr;
}

}  // namespace

// The answer comes from the window's focus widget after the move, not from the attempt, because
// moveFocus does nothing in a hidden window. The focus widget is known even while the window is
// inactive, so that case can still succeed.
bool focusCropStop(int index, QWidget* window) {
    if (!window || index < 0 || index >= kCropStopCount) return false;
    CropHandleStopsView* view = findStopsView(window);
    if (!view) return false;
    view->moveFocus(index);
    return window->window()->focusWidget() == view->stops()[size_t(index)];
}

}  // namespace glimra
