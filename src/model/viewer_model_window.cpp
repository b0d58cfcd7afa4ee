// The model and its window: the events of the window and of the application
// that the model follows, and its steps when the window closes.

#include <QGuiApplication>

#include "model/viewer_model.h"
#include "platform/preferences.h"

namespace glimra {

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
    // Coming back, the folder may have changed meanwhile.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) rescanIfNeeded(m_clock.uptime());
    });
}

void ViewerModel::applicationActivityChanged(bool active) {
    m_media->setInactive(!active);
    // The shown file may have been rewritten by another program meanwhile.
    if (active) m_photo->refresh();
}

void ViewerModel::windowMinimizedChanged(bool minimized) {
    m_media->setInactive(minimized);
}

void ViewerModel::windowLeftFullScreen() {
    if (!slideshow()) return;
    // The window already left full screen; ending the slideshow must not toggle it.
    m_slides->setEnteredFullScreen(false);
    stopSlideshow();
}

void ViewerModel::windowFullScreenChanged() { emit fullScreenChanged(); }

void ViewerModel::syncBackdropFromStore() {
    assign(m_transparentBackdrop, storedTransparentBackdropMode(*m_services.preferences),
           &ViewerModel::transparentBackdropChanged);
}

void ViewerModel::windowWillClose() {
    // The slideshow ends with its window, so the display may sleep again; the
    // window is going, so its full screen is left alone.
    m_slides->setEnteredFullScreen(false);
    stopSlideshow();
    // A start still waiting would make a player for a window that is gone.
    m_media->windowWillClose();
}

}  // namespace glimra
