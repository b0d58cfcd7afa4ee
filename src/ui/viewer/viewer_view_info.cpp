// The info panel beside the photo: its place at the trailing edge, when it
// shows, its divider, and the window's width while it shows.

#include "ui/viewer/viewer_view.h"

#include <QScreen>
#include <QTimer>

#include "model/viewer_model.h"
#include "ui/shared/window_placement.h"

namespace glimra {

void ViewerView::setInfoPanel(QWidget* panel) {
    if (m_infoPanel == panel) return;
    if (m_infoPanel) m_infoPanel->deleteLater();
    m_infoPanel = panel;
    if (panel) {
        panel->setParent(this);
        panel->hide();
    }
    scheduleRender();
}

int ViewerView::compositionWidth() const {
    const int panel = infoPanelVisible() ? kInfoPanelWidth + kInfoDividerWidth : 0;
    return std::max(0, width() - panel);
}

QRect ViewerView::compositionRect() const { return {0, 0, compositionWidth(), height()}; }

void ViewerView::closeInfoPanel() {
    if (m_model->infoShown()) m_model->toggleInfoPanel(false);
}

// The panel follows the model's flag, the slideshow, the loading screen and
// whether the window is on screen; a change fits the window a turn later.
void ViewerView::applyInfoPanel() {
    const bool visible = infoPanelVisible();
    // The wider minimum is set by the fitting step, so that the window grows
    // there, kept on the screen, and not by the layout first.
    if (!visible) setMinimumWidth(kMinimumWindowWidth);
    if (m_infoPanel && m_infoPanel->isVisible() != visible) m_infoPanel->setVisible(visible);
    if (visible == m_seenInfoPanelVisible) return;
    m_seenInfoPanelVisible = visible;
    scheduleWindowFit(visible);
}

// The panel and its divider start below the banner hung across the top, so
// that neither covers the other's buttons.
void ViewerView::layoutInfoPanel() {
    if (!m_infoPanel || !infoPanelVisible()) return;
    const int top = int(m_bannerHeight);
    const QRect place(width() - kInfoPanelWidth, top, kInfoPanelWidth, std::max(0, height() - top));
    if (m_infoPanel->geometry() != place) m_infoPanel->setGeometry(place);
    m_infoPanel->raise();
}

QRect ViewerView::infoDividerRect() const {
    if (!infoPanelVisible()) return {};
    const int top = int(m_bannerHeight);
    return {compositionWidth(), top, kInfoDividerWidth, std::max(0, height() - top)};
}

void ViewerView::scheduleWindowFit(bool open) {
    QTimer::singleShot(0, this, [this, open] { fitWindowToPanel(open); });
}

QRect ViewerView::fittedWindowFrame(QRect frame, int contentWidth, QRect visibleArea) {
    const int missing = kMinimumWidthWithPanel - contentWidth;
    if (missing <= 0) return frame;
    QRect fitted = frame;
    fitted.setWidth(frame.width() + missing);
    const int right = visibleArea.x() + visibleArea.width();
    if (fitted.x() + fitted.width() > right) {
        fitted.moveLeft(std::max(visibleArea.x(), right - fitted.width()));
    }
    return fitted;
}

void ViewerView::fitWindowToPanel(bool open) {
    QWidget* host = m_observedWindow;
    if (!host) return;
    // The layout carries the view's minimum up to the window; the window's own
    // minimum height (500 or more) is the root view's and stays as it is.
    const int minimum = open ? kMinimumWidthWithPanel : kMinimumWindowWidth;
    // The layout would widen the window itself before the frame is fitted:
    // the frame goes first, then the minimum.
    if (!open || host->isFullScreen()) {
        if (minimumWidth() != minimum) setMinimumWidth(minimum);
        return;
    }
    const QScreen* screen = host->screen();
    const QRect frame = host->frameGeometry();
    const QRect visibleArea = screen ? screen->availableGeometry() : frame;
    const QRect fitted = fittedWindowFrame(frame, width(), visibleArea);
    if (fitted != frame) {
        // Under Wayland a window cannot move itself: only its size applies.
        if (fitted.topLeft() != frame.topLeft() && windowsCanPlaceThemselves()) host->move(fitted.topLeft());
        host->resize(host->width() + fitted.width() - frame.width(), host->height());
    }
    if (minimumWidth() != minimum) setMinimumWidth(minimum);
}

}  // namespace glimra
