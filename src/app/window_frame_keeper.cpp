/*
 * Watches one widget through an event filter, hands its outer frame to a callback and places it
 * once at a restored frame. attach and setRestoreFrame may come in either order; applyPending acts
 * as soon as both the window and the frame are there. Each frame that goes out passes the
 * conditions in report.
 */
#include "app/window_frame_keeper.h"

#include <QApplication>
#include <QEvent>

#include "ui/shared/window_placement.h"

namespace glimra {

WindowFrameKeeper::WindowFrameKeeper(QString label, QObject* parent) : QObject(parent), m_label(std::move(label)) {
    otherWindowFrames = [this] {
        QList<QRectF> frames;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget != m_window && widget->isVisible()) frames.append(QRectF(widget->frameGeometry()));
        }
        return frames;
    };
    screenFrames = [] { return ScreenLayout::current().availableFrames(); };
}

void WindowFrameKeeper::attach(QWidget* window) {
    if (!window || window == m_window) return;
    if (m_window) m_window->removeEventFilter(this);
    m_window = window;
    window->installEventFilter(this);
    applyPending();
    report();
}

void WindowFrameKeeper::setRestoreFrame(const std::optional<QRectF>& frame) {
    if (!frame || m_applied) return;
    m_pending = frame;
    applyPending();
}

void WindowFrameKeeper::setReportsFrames(bool reports) {
    // Only the change from off to on sends a frame at once; repeating true does not report again.
    if (!reports || m_reporting) {
        m_reporting = reports;
        return;
    }
    m_reporting = true;
    report();
}

bool WindowFrameKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) report();
    return false;
}

void WindowFrameKeeper::applyPending() {
    if (!m_pending || !m_window) return;
    // m_pending is emptied before the window moves, because report stays silent while it is set
    // and would swallow the move events of the placement. m_applied is set even when no placement
    // is found, so a later restore frame is ignored.
    const QRectF frame = *std::exchange(m_pending, std::nullopt);
    m_applied = true;
    if (const std::optional<QRectF> placed = placeRestoredFrame(screenFrames(), otherWindowFrames(), frame)) {
        setWindowFrame(m_window, *placed);
    }
}

void WindowFrameKeeper::report() {
    if (!m_reporting || m_pending || !m_window || !m_onFrame) return;
    m_onFrame(QRectF(m_window->frameGeometry()));
}

}  // namespace glimra
