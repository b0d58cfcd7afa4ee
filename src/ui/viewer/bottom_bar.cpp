#include "ui/viewer/bottom_bar.h"

#include <QMetaObject>

#include "model/viewer_model.h"
#include "ui/shared/bar_background.h"
#include "ui/viewer/filmstrip.h"

namespace glimra {

BottomBar::BottomBar(ViewerModel* model, ThumbnailLoader& loader, Appearance* appearance, QWidget* parent)
    : GlassSurface(barBackground(kInset, kRadius), parent), m_model(model) {
    setAppearance(appearance);
    m_filmstrip = new Filmstrip(model, loader, appearance, this);
    m_statusRow = new StatusRow(model, appearance, this);

    // The model assigns a list and its position one after the other: one pass
    // per turn sees them together.
    const auto changed = [this] { scheduleRefresh(); };
    for (auto signal : {&FileList::filesChanged, &FileList::indexChanged, &FileList::listStateChanged,
                        &FileList::sortOrderChanged}) {
        connect(model->fileList(), signal, this, changed);
    }
    for (auto signal : {&ViewerModel::contentVersionChanged, &ViewerModel::transparentBackdropChanged,
                        &ViewerModel::navigationReadyChanged, &ViewerModel::focusedToolChanged}) {
        connect(model, signal, this, changed);
    }
    connect(model->media(), &MediaSession::currentMediaChanged, this, changed);
    refresh();
}

bool BottomBar::showsFilmstrip(const ViewerModel& model) {
    return model.files().size() >= kFilmstripMinimumFiles && model.navigationReady();
}

bool BottomBar::showsFilmstrip() const { return showsFilmstrip(*m_model); }

int BottomBar::contentHeight() const {
    return showsFilmstrip() ? int(filmstrip::kStripHeight) + StatusRow::kHeight : StatusRow::kHeight;
}


void BottomBar::scheduleRefresh() {
    if (m_refreshPending) return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

void BottomBar::refresh() {
    m_refreshPending = false;
    const bool strip = showsFilmstrip();
    // The strip takes the model's state before it (re)appears, so that it
    // comes back centred on the current file rather than travelling there.
    if (strip) m_filmstrip->refresh();
    if (m_filmstrip->isHidden() == strip) m_filmstrip->setVisible(strip);
    layoutContent();
    m_statusRow->refresh();
}

void BottomBar::resizeEvent(QResizeEvent* event) {
    GlassSurface::resizeEvent(event);
    layoutContent();
}

// Stacked without spacing: the strip's 76 px, then the row's 28.
void BottomBar::layoutContent() {
    const int strip = m_filmstrip->isHidden() ? 0 : int(filmstrip::kStripHeight);
    m_filmstrip->setGeometry(0, 0, width(), strip);
    m_statusRow->setGeometry(0, strip, width(), StatusRow::kHeight);
}

}  // namespace glimra
