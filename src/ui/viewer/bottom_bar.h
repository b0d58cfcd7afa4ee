#pragma once
// The bar along the bottom of a viewer window: the filmstrip (while the folder
// has at least two files and its list is ready) above the status row, on the
// glass of a bar floating 8 px inside the window's edges. The viewer view
// places it and decides when it exists; the bar keeps its own contents current
// with the model.

#include <QPointer>

#include "ui/shared/glass_surface.h"
#include "ui/viewer/status_row.h"

namespace glimra {

class Filmstrip;
class ThumbnailLoader;
class ViewerModel;

class BottomBar : public GlassSurface {
    Q_OBJECT
public:
    // The glass floats this far inside the window's edges.
    static constexpr double kInset = 8;
    static constexpr double kRadius = 10;
    // A filmstrip needs something to move to.
    static constexpr qsizetype kFilmstripMinimumFiles = 2;

    BottomBar(ViewerModel* model, ThumbnailLoader& loader, Appearance* appearance, QWidget* parent = nullptr);

    Filmstrip* filmstrip() const { return m_filmstrip; }
    StatusRow* statusRow() const { return m_statusRow; }

    // The filmstrip shows for a ready list of at least two files.
    static bool showsFilmstrip(const ViewerModel& model);
    bool showsFilmstrip() const;
    // 104 with the filmstrip, 28 without.
    int contentHeight() const;

    // Brings filmstrip and status row up to date with the model now (the bar
    // does so by itself once per turn of the event loop after model changes).
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleRefresh();
    void layoutContent();

    ViewerModel* m_model;
    Filmstrip* m_filmstrip;
    StatusRow* m_statusRow;
    bool m_refreshPending = false;
};

}  // namespace glimra
