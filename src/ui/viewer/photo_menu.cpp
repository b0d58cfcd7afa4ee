#include "ui/viewer/photo_menu.h"

#include <QMenu>
#include <QPointer>

#include "model/viewer_model.h"

namespace glimra {

namespace {

PhotoMenuMaker& maker() {
    static PhotoMenuMaker instance;
    return instance;
}

SlideshowMenuMaker& slideshowMaker() {
    static SlideshowMenuMaker instance;
    return instance;
}

}  // namespace

void setPhotoMenuMaker(PhotoMenuMaker m) { maker() = std::move(m); }
void setSlideshowMenuMaker(SlideshowMenuMaker m) { slideshowMaker() = std::move(m); }

QMenu* makePhotoMenu(ViewerModel& model, std::optional<int> index, QWidget* parent) {
    if (model.slideshow()) return slideshowMaker() ? slideshowMaker()(model, parent) : nullptr;
    return maker() ? maker()(model, index, parent) : nullptr;
}

void execPhotoMenu(ViewerModel& model, QMenu* menu, const QPoint& globalPosition) {
    if (!menu) return;
    QPointer<ViewerModel> weak(&model);
    // The window (and the menu with it) may close while the menu runs.
    QPointer<QMenu> running(menu);
    model.setContextMenuOpen(true);
    menu->exec(globalPosition);
    if (weak) weak->setContextMenuOpen(false);
    delete running.data();
}

}  // namespace glimra
