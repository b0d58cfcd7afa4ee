// The model and its window: adopting the window the viewer hands it, the events
// of that window and of the application that the model follows, and the steps
// when the window closes.

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include "model/viewer_close_guard.h"
#include "model/viewer_model.h"
#include "platform/preferences.h"

namespace glimra {

void ViewerModel::setWindow(QWidget* window) {
    QWidget* previous = m_window;
    m_window = window;
    attachWindow(previous);
}

void ViewerModel::attachWindow(QWidget* previous) {
    QWidget* window = m_window;
    if (!window || window == previous) return;
    // A window that already has the guard keeps it; the guard never guards itself.
    if (m_closeGuard->window() != window) m_closeGuard->guard(window);
    if (m_centersWindow) {
        m_centersWindow = false;
        if (m_services.fitAndCenterWindow) m_services.fitAndCenterWindow(window, ViewerModel::active()->window());
    }
    if (window->isActiveWindow()) windowBecameActive();
}

SystemTitleGuard& ViewerModel::titleGuard() {
    if (!m_titleGuard) {
        QPointer<ViewerModel> self(this);
        m_titleGuard = std::make_unique<SystemTitleGuard>([self] { return self && self->currentURL().has_value(); });
    }
    return *m_titleGuard;
}

void ViewerModel::installAppObservers() {
    // The application going to the background (or hidden) pauses every window's
    // video; coming back plays on those that were playing.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { applicationActivityChanged(state == Qt::ApplicationActive); });
}

void ViewerModel::applicationActivityChanged(bool active) {
    if (m_videoSession) m_videoSession->setHold(VideoSession::Hold::inactive, !active);
}

void ViewerModel::windowMinimizedChanged(bool minimized) {
    if (m_videoSession) m_videoSession->setHold(VideoSession::Hold::inactive, minimized);
}

void ViewerModel::windowBecameActive() { lastActiveSlot() = this; }

void ViewerModel::windowLeftFullScreen() {
    if (!m_slideshow) return;
    // The window already left full screen; ending the slideshow must not toggle it.
    m_slideshowEnteredFullScreen = false;
    stopSlideshow();
}

void ViewerModel::syncBackdropFromStore() {
    assign(m_transparentBackdrop, storedTransparentBackdropMode(*m_services.preferences),
           &ViewerModel::transparentBackdropChanged);
}

void ViewerModel::windowWillClose() {
    // A start still waiting would make a player for a window that is gone.
    m_videoScheduler.cancel();
    if (m_videoSession) m_videoSession->teardown();
    registryList().removeAll(this);
    if (lastActiveSlot() == this) lastActiveSlot().clear();
    if (m_windowID) {
        if (m_services.finishRestoring) m_services.finishRestoring(*m_windowID);
        if (m_services.removeWindowEntry) m_services.removeWindowEntry(*m_windowID);
    }
}

}  // namespace glimra
