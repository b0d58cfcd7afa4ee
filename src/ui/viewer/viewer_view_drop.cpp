// The window as a drop target: a drag that carries a local file or folder
// over the photo's side of the window (not the info panel beside it) marks the
// window targeted (the drop overlay, or the empty window's own hover state),
// and its drop opens the first such item in this window.

#include "ui/viewer/viewer_view.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include "model/viewer_model.h"
#include "ui/shared/empty_state_view.h"
#include "ui/viewer/drop_overlay.h"
#include "ui/viewer/dropped_file.h"

namespace glimra {

void ViewerView::buildDropTarget() {
    setAcceptDrops(true);
    m_dropOverlay = new DropOverlay(m_appearance.appearance(), this);
    m_dropOverlay->setGeometry(compositionRect());
}

void ViewerView::setDropTargeted(bool targeted) {
    if (targeted == m_dropTargeted) return;
    m_dropTargeted = targeted;
    applyDropOverlay();
    // The empty window's screen shows its own hover state.
    if (m_emptyScreen) m_emptyScreen->setTargeted(targeted);
    emit dropTargetedChanged(targeted);
}

// A window with nothing in it shows the empty window's hover state instead.
void ViewerView::applyDropOverlay() {
    const bool showsSomething = m_model->currentURL().has_value() || !m_model->allFiles().isEmpty();
    m_dropOverlay->setTargeted(m_dropTargeted && showsSomething);
}

void ViewerView::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFile(event->mimeData()) || !m_model->canRun(Command::drop)) {
        event->ignore();
        return;
    }
    // Taken wherever it enters, so that its moves keep coming: they say
    // whether it is over the photo's side.
    event->acceptProposedAction();
    setDropTargeted(compositionRect().contains(event->position().toPoint()));
}

void ViewerView::dragMoveEvent(QDragMoveEvent* event) {
    const bool over = compositionRect().contains(event->position().toPoint());
    setDropTargeted(over && droppedFile(event->mimeData()));
    if (!m_dropTargeted) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void ViewerView::dragLeaveEvent(QDragLeaveEvent* event) {
    QWidget::dragLeaveEvent(event);
    setDropTargeted(false);
}

void ViewerView::dropEvent(QDropEvent* event) {
    setDropTargeted(false);
    const std::optional<QString> path = droppedFile(event->mimeData());
    if (!path || !m_model->canRun(Command::drop) || !compositionRect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Opened once the drag has finished: a drag started in this program is
    // still running its own loop here.
    QMetaObject::invokeMethod(
        this,
        [this, path = *path] {
            m_model->setNextShowIsFromOutside(true);
            m_model->openChosen(path);
        },
        Qt::QueuedConnection);
}

}  // namespace glimra
