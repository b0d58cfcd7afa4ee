#include "ui/viewer/photo_menu.h"

#include <QMenu>
#include <QPointer>

#include "model/viewer_model.h"
#include "ui/viewer/slideshow_menu.h"

namespace glimra {

namespace {

PhotoMenuMaker& maker() {
    static PhotoMenuMaker instance;
    return instance;
}

}  // namespace

void setPhotoMenuMaker(PhotoMenuMaker m) { maker() = std::move(m); }

QMenu* makePhotoMenu(ViewerModel& model, std::optional<int> index, QWidget* parent) {
    // While a slideshow runs, the photo and the thumbnails offer its own menu.
    if (model.slideshow()) return makeSlideshowMenu(model, parent);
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
