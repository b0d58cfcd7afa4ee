// The floating overlays over the content area, in the order they are attached
// (each later one above the earlier ones): the edit capsule, the video's control bar, the slideshow controls, the
// slideshow badge, the toast, the crop and markup bars, and the bottom bar with
// the filmstrip and status row. Each exists only while its condition holds and
// sits in a fixed place; the views that fill the places come from their own
// features.

#include "ui/viewer/viewer_view.h"

#include "media/thumbnail_loader.h"
#include "model/viewer_model.h"
#include <QGraphicsOpacityEffect>

#include "ui/viewer/bar_auto_hide.h"
#include "ui/viewer/bottom_bar.h"
#include "ui/viewer/edit_tool_group.h"
#include "ui/viewer/navigation_arrows.h"
#include "ui/viewer/photo_canvas.h"
#include "ui/viewer/toast_overlay.h"
#include "ui/viewer/video_area.h"

namespace glimra {

namespace {

QRect bottomCentred(QSize size, QSize area, int bottom) {
    return {(area.width() - size.width()) / 2, area.height() - bottom - size.height(), size.width(), size.height()};
}

}  // namespace

void ViewerView::buildOverlays() {
    ThumbnailLoader& loader = m_services.thumbnails ? *m_services.thumbnails : ThumbnailLoader::shared();
    const QPointer<ViewerModel> model(m_model);
    // Below every other overlay: a toast or a bar over the photo's edge covers them.
    m_arrows = new NavigationArrows(
        [model](int delta) {
            // A pending rename is settled first; a refused one keeps the photo.
            if (model) model->run(delta > 0 ? Command::nextPhoto : Command::previousPhoto);
        },
        m_appearance.appearance(), this);
    m_canvas->installEventFilter(this);
    m_editTools = new EditToolGroup(m_model, m_appearance.appearance(), this);
    m_editTools->setGraphicsEffect(new QGraphicsOpacityEffect(m_editTools));
    m_editTools->hide();
    setOverlay(Overlay::editTools, m_editTools);
    connect(m_editTools, &EditToolGroup::hoveredChanged, this, [this](bool inside) {
        m_barAutoHide->setBarHovered(inside);
    });
    buildSlideshowOverlays();
    m_bottomBar = new BottomBar(m_model, loader, m_appearance.appearance(), this);
    m_bottomBar->hide();
    setOverlay(Overlay::bottomBar, m_bottomBar);

    // The toast acts on this window's own model, never on whichever window is
    // active: a link in a background window's toast answers for that window.
    ToastViewActions toastActions;
    toastActions.setToastHold = [model](ToastHold hold, bool on) {
        if (model) model->setToastHold(hold, on);
    };
    toastActions.canRun = [model](Command command) { return model && model->commandState(command).enabled; };
    toastActions.dismissToast = [model] {
        if (model) model->dismissToast();
    };
    m_toastOverlay = new ToastOverlay(std::move(toastActions), m_appearance.appearance(), this);
    setOverlay(Overlay::toast, m_toastOverlay);
    const auto showToast = [this] { m_toastOverlay->showToast(m_model->toast(), m_model->slideshow()); };
    connect(m_model->toasts(), &Toasts::toastChanged, m_toastOverlay, showToast);
    connect(m_model, &ViewerModel::commandStatesChanged, m_toastOverlay, &ToastOverlay::refreshCommands);
    connect(m_model, &ViewerModel::slideshowChanged, m_toastOverlay, showToast);
    showToast();
}

void ViewerView::applyNavigationArrows() {
    if (!m_arrows) return;
    const ViewerModel& model = *m_model;
    // Over the photo only: not over the loading or empty screens.
    const bool present = model.files().size() > 1 && !model.cropSession() && !model.slideshow() &&
                         contentState() == ContentState::canvas;
    m_arrows->place(m_canvas->geometry());
    // They step as the Photo menu's Next and Previous do, when those may.
    const bool ready = model.navigationReady() && model.canRun(Command::nextPhoto);
    m_arrows->update(present, ready,
                     {model.focusedTool(), m_photoHovered, m_barVisible, m_fullScreen}, traits().reduceMotion);
}

void ViewerView::setPhotoHovered(bool hovered) {
    if (hovered == m_photoHovered) return;
    m_photoHovered = hovered;
    applyNavigationArrows();
}

void ViewerView::setOverlay(Overlay which, QWidget* widget) {
    QPointer<QWidget>& slot = m_overlays[size_t(which)];
    if (slot == widget) return;
    if (slot) slot->hide();
    slot = widget;
    if (widget && widget->parentWidget() != this) widget->setParent(this);
    // Stacked in attachment order, above the content.
    for (const QPointer<QWidget>& overlay : m_overlays) {
        if (overlay) overlay->raise();
    }
    layoutOverlays();
}

bool ViewerView::overlayExists(Overlay which) const {
    const ViewerModel& model = *m_model;
    switch (which) {
        case Overlay::editTools:
            return model.currentURL() && !model.cropSession() && !model.markupSession() && !model.slideshow() &&
                   !showsLoadFailure();
        case Overlay::videoBar: return m_videoBar != nullptr;
        case Overlay::slideshowControls: return model.slideshow();
        case Overlay::slideshowIndicator: return true;
        case Overlay::toast: return true;
        case Overlay::cropBar: return model.cropSession() != nullptr;
        // One bar at a time: a crop begun in markup covers the markup's bar. A
        // question over the markup leaves it in place under the card.
        case Overlay::markupBar: return model.markupSession() && !model.cropSession();
        case Overlay::bottomBar: return !model.slideshow() && model.currentURL().has_value();
    }
    return false;
}

QRect ViewerView::overlayRect(Overlay which, QSize size) const {
    const QSize area(compositionWidth(), height());
    switch (which) {
        case Overlay::editTools:
            return bottomCentred(size, area, int(bottomBarHeight()) + EditToolGroup::kBottomBarGap);
        case Overlay::videoBar: {
            const QWidget* bar = overlay(Overlay::videoBar);
            return videoControlBarRect(QRect(QPoint(), area), int(bottomBarHeight()), size.height(),
                                       bar ? bar->maximumWidth() : QWIDGETSIZE_MAX);
        }
        case Overlay::slideshowControls: return bottomCentred(size, area, kSlideshowControlsBottom);
        case Overlay::slideshowIndicator: return bottomCentred(size, area, kSlideshowIndicatorBottom);
        case Overlay::toast: {
            // The whole area below the banner: the toast slides in from its top
            // edge and is clipped there.
            const int top = int(m_bannerHeight);
            return {0, top, area.width(), std::max(0, area.height() - top)};
        }
        case Overlay::cropBar:
        case Overlay::markupBar: return bottomCentred(size, area, int(bottomBarHeight()) + kEditBarGap);
        case Overlay::bottomBar: {
            const int padding = kBottomBarPadding;
            const int height = std::max(0, int(bottomBarHeight()) - 2 * padding);
            return {padding, area.height() - padding - height, std::max(0, area.width() - 2 * padding), height};
        }
    }
    return {};
}

void ViewerView::layoutOverlays() {
    for (int i = 0; i < kOverlayCount; ++i) {
        QWidget* widget = m_overlays[size_t(i)];
        if (!widget) continue;
        const auto which = Overlay(i);
        bool shown = overlayExists(which);
        // Hidden bars of the slideshow take no clicks and are gone once faded.
        if (which == Overlay::slideshowControls) {
            shown = shown && (m_barVisible || m_barOpacity > 0);
            widget->setAttribute(Qt::WA_TransparentForMouseEvents, !m_barVisible);
        }
        if (which == Overlay::editTools) {
            const bool held = m_model->focusedTool().has_value();
            shown = shown && (held || m_barVisible || m_barOpacity > 0);
            widget->setAttribute(Qt::WA_TransparentForMouseEvents, !editToolsReachable());
            if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect())) {
                effect->setOpacity(held ? 1.0 : m_barOpacity);
            }
        }
        if (shown) {
            QSize size = widget->sizeHint();
            // A bar that can rearrange itself (the edit bars) fits the window's width.
            const int available = std::max(0, width() - 2 * kBottomBarPadding);
            if (size.width() > available && widget->hasHeightForWidth()) {
                size = QSize(available, widget->heightForWidth(available));
            }
            const QRect rect = overlayRect(which, size);
            if (widget->geometry() != rect) widget->setGeometry(rect);
        }
        if (widget->isVisible() != shown) widget->setVisible(shown);
    }
}

bool ViewerView::editToolsReachable() const { return m_barVisible || m_model->focusedTool().has_value(); }

void ViewerView::addEditCanvas(QWidget* canvas, ImageRectSink setImageRect) {
    if (canvas->parentWidget() != this) canvas->setParent(this);
    m_editCanvases.push_back({canvas, std::move(setImageRect)});
    canvas->show();
    layoutEditCanvases();
}

// Over the photo, under every overlay; the photo's place follows the canvas's
// size, the photo's size and its quarter turns.
void ViewerView::layoutEditCanvases() {
    std::erase_if(m_editCanvases, [](const EditCanvas& canvas) { return canvas.widget.isNull(); });
    if (m_editCanvases.empty()) return;
    const QRect area = m_canvas->geometry();
    const QRectF imageRect = fittedImageRect(QSizeF(area.size()));
    for (const EditCanvas& canvas : m_editCanvases) {
        if (canvas.widget->geometry() != area) canvas.widget->setGeometry(area);
        if (canvas.setImageRect) canvas.setImageRect(imageRect);
        canvas.widget->raise();
    }
    for (const QPointer<QWidget>& overlay : m_overlays) {
        if (overlay) overlay->raise();
    }
}

}  // namespace glimra
