// What the view keeps in step with its window: the title, the content width and
// with it the top bar's layout, and the top bar's keyboard stops in the model.

#include "ui/viewer/viewer_view.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWindow>
#include <QEvent>

#include "model/viewer_model.h"
#include "platform/build_info.h"
#include "platform/file_paths.h"
#include "platform/text_helpers.h"
#include "ui/viewer/bar_auto_hide.h"
#include "ui/viewer/photo_canvas.h"
#include "ui/viewer/viewer_toolbar.h"

namespace glimra {

QString ViewerView::windowTitleFor(const std::optional<QString>& url) {
    if (!url) return QString::fromUtf8(buildinfo::kProductName);
    return truncatedFileName(fileNameOf(*url), kTitleNameLength);
}

ViewerToolbar* ViewerView::toolbar() const { return m_toolbar; }

void ViewerView::buildToolbar() {
    // A child of the view until the window takes it into its top bar.
    m_toolbar = new ViewerToolbar(this, m_services.focusCropStop, this);
    m_toolbar->hide();
    connect(m_model->rename(), &RenameState::draftChanged, this, [this] {
        reevaluateToolbarCollapse();
        scheduleRender();
    });
    // The window's title names a file being renamed by its new name.
    connect(m_model->rename(), &RenameState::movesChanged, this, &ViewerView::scheduleRender);
}

// The threshold depends on the layout now in use: an expanded bar collapses below
// kToolbarCollapseBelow, a collapsed one stays so until the width reaches kToolbarExpandAt.
// Comparing against a single width would let the bar flip back and forth while the window is
// dragged around it.
bool ViewerView::isToolbarCollapsed() const {
    return m_contentWidth < (m_collapsedToolbar ? kToolbarExpandAt : kToolbarCollapseBelow);
}

// The new state is stored before the refresh, so whatever the toolbar reads from the view is
// already the new layout. A width can be tracked before buildToolbar has run, hence the null
// check.
void ViewerView::reevaluateToolbarCollapse() {
    const bool collapsed = isToolbarCollapsed();
    if (collapsed == m_collapsedToolbar) return;
    m_collapsedToolbar = collapsed;
    if (m_toolbar) m_toolbar->refresh();
}

void ViewerView::trackContentWidth(double width) {
    m_contentWidth = width;
    reevaluateToolbarCollapse();
}

// In the collapsed layout copy, share, finder and trash do not count as focused here, even while
// the model still names one of them. The model's focus itself is left alone.
bool ViewerView::isToolFocused(HoverTool tool) const {
    if (m_model->focusedTool() != tool) return false;
    if (!m_collapsedToolbar) return true;
    return tool != HoverTool::tbCopy && tool != HoverTool::tbShare && tool != HoverTool::tbFinder &&
           tool != HoverTool::tbTrash;
}

// The order of the list is the order handed to the model by renderWindowFacts. A photo with
// transparency gives nine stops, one without gives eight, a video six and a file that failed to
// load five. An open crop gives none.
QList<HoverTool> ViewerView::toolbarFocusStops() const {
    if (!m_model->currentURL() || m_model->allFiles().isEmpty() || m_model->cropSession()) return {};
    using enum HoverTool;
    if (showsLoadFailure()) return {tbSlideshow, tbShare, tbInfo, tbFinder, tbTrash};
    QList<HoverTool> stops;
    if (!isVideo()) {
        stops += {tbZoomOut, tbZoomIn};
        // While transparency() holds no answer the background stop is left out, and it joins the
        // list at a later render.
        if (transparency() && transparency()->hasTransparency) stops.append(tbBackground);
    }
    stops += {tbSlideshow, tbCopy, tbShare, tbInfo, tbFinder, tbTrash};
    return stops;
}

// followPointerWindow comes before the early return because the native handle can appear or change
// while the widget window stays the same. A view without a parent is its own window and is not
// observed. The full-screen state is read here because a window already in that state sends no
// change event.
void ViewerView::adoptWindow() {
    followPointerWindow();
    QWidget* host = window();
    if (host == this || host == m_observedWindow) return;
    if (m_observedWindow) m_observedWindow->removeEventFilter(this);
    m_observedWindow = host;
    host->installEventFilter(this);
    m_fullScreen = host->isFullScreen();
    updatePanelWindowWidth();
}

// The filter sits on the native window because mouse moves arrive there first, including those
// over child widgets. The handle is null until the native window exists; then the old one is just
// let go.
void ViewerView::followPointerWindow() {
    QWindow* handle = window()->windowHandle();
    if (handle == m_pointerWindow) return;
    if (m_pointerWindow) m_pointerWindow->removeEventFilter(this);
    m_pointerWindow = handle;
    if (handle) handle->installEventFilter(this);
}

// The width is empty while the window is hidden or minimised or the view has no width. A render is
// scheduled on a change only.
void ViewerView::updatePanelWindowWidth() {
    std::optional<double> widthNow;
    QWidget* host = m_observedWindow;
    if (host && host->isVisible() && !host->isMinimized() && width() > 0) widthNow = width();
    if (widthNow == m_panelWindowWidth) return;
    m_panelWindowWidth = widthNow;
    scheduleRender();
}

// Only the view's own window is observed, so another window entering full
// screen or being minimised changes nothing here.
bool ViewerView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_canvas) {
        if (event->type() == QEvent::Enter) setPhotoHovered(true);
        // Onto a chevron or a bar over the photo is still over the photo.
        if (event->type() == QEvent::Leave) setPhotoHovered(m_canvas->rect().contains(m_canvas->mapFromGlobal(QCursor::pos())));
    }
    if (watched == m_pointerWindow && event->type() == QEvent::MouseMove) {
        const QPointF global = static_cast<QMouseEvent*>(event)->globalPosition();
        // The event's own coordinates belong to the whole window, so the global position is mapped
        // into the view; moves outside it do not wake the bars.
        if (rect().contains(mapFromGlobal(global).toPoint())) m_barAutoHide->pointerMoved();
    }
    if (watched == m_observedWindow) {
        switch (event->type()) {
            case QEvent::WindowStateChange: {
                const bool fullScreen = m_observedWindow->isFullScreen();
                // Minimising and maximising send this event too, so the full-screen work is done
                // on a real change, while the panel width is worked out again each time.
                if (fullScreen != m_fullScreen) {
                    m_fullScreen = fullScreen;
                    applyNavigationArrows();
                    update();
                    m_canvas->update();
                    // A full-screen window is drawn opaque.
                    scheduleRender();
                }
                updatePanelWindowWidth();
                break;
            }
            case QEvent::Show:
            case QEvent::Hide:
                updatePanelWindowWidth();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The stops are set before the toolbar refreshes, so it draws from the current list. The title
// goes through shownURL, and it is written only when it differs and the view sits inside another
// window.
void ViewerView::renderWindowFacts() {
    m_model->setToolbarStops(toolbarFocusStops());
    QWidget* host = window();
    const std::optional<QString> current = m_model->currentURL();
    const QString title = windowTitleFor(current ? std::optional(m_model->shownURL(*current)) : std::nullopt);
    if (host && host != this && host->windowTitle() != title) host->setWindowTitle(title);
    if (m_toolbar) m_toolbar->refresh();
}

}  // namespace glimra
