// What the view keeps in step with its window: the title, the content width and
// with it the top bar's layout, and the top bar's keyboard stops in the model.

#include "ui/viewer/viewer_view.h"

#include "model/viewer_model.h"
#include "platform/build_info.h"
#include "platform/file_paths.h"
#include "platform/text_helpers.h"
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
}

bool ViewerView::isToolbarCollapsed() const {
    return m_contentWidth < (m_collapsedToolbar ? kToolbarExpandAt : kToolbarCollapseBelow);
}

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

bool ViewerView::isToolFocused(HoverTool tool) const {
    if (m_model->focusedTool() != tool) return false;
    if (!m_collapsedToolbar) return true;
    return tool != HoverTool::tbCopy && tool != HoverTool::tbShare && tool != HoverTool::tbFinder &&
           tool != HoverTool::tbTrash;
}

QList<HoverTool> ViewerView::toolbarFocusStops() const {
    if (!m_model->currentURL() || m_model->allFiles().isEmpty() || m_model->cropSession()) return {};
    using enum HoverTool;
    if (showsLoadFailure()) return {tbSlideshow, tbShare, tbInfo, tbFinder, tbTrash};
    QList<HoverTool> stops;
    if (!isVideo()) {
        stops += {tbZoomOut, tbZoomIn};
        if (m_transparency && m_transparency->hasTransparency) stops.append(tbBackground);
    }
    stops += {tbSlideshow, tbCopy, tbShare, tbInfo, tbFinder, tbTrash};
    return stops;
}

void ViewerView::renderWindowFacts() {
    m_model->setToolbarStops(toolbarFocusStops());
    QWidget* host = window();
    const QString title = windowTitleFor(m_model->currentURL());
    if (host && host != this && host->windowTitle() != title) host->setWindowTitle(title);
    if (m_toolbar) m_toolbar->refresh();
}

}  // namespace glimra
