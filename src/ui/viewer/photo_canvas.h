#pragma once
// The area of a viewer window that shows the current photo: the picture over its
// transparency backdrop with the rotation and flip preview, zoomed and panned,
// or a spinner while nothing is ready. It paints the viewer view's state and
// turns pointer input into the view's canvas calls (viewer_view_canvas.cpp):
// pan by drag, pinch, double-click zoom and dragging the file out. A step to
// the next or previous photo outside a slideshow plays its short transition here,
// over the window's own backdrop.

#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

#include "ui/viewer/photo_rendition.h"
#include "ui/viewer/photo_transition.h"
#include "ui/viewer/photo_transition_painter.h"

namespace glimra {

class PhotoTransitionPlayer;
class PinchZoom;
class ViewerView;

class PhotoCanvas : public QWidget {
    Q_OBJECT
public:
    // A drag pans once it has moved this far.
    static constexpr double kPanMinimumDistance = 10;
    static constexpr double kSpinnerRadius = 16;
    static constexpr int kSpinnerSpokes = 12;
    static constexpr int kSpinnerStepMs = 80;
    static constexpr int kDragImageSide = 128;

    explicit PhotoCanvas(ViewerView* view);
    ~PhotoCanvas() override;

    // The decoded photo to draw (null for none).
    void setBitmap(const QImage& bitmap);
    PhotoRendition& rendition() { return m_rendition; }
    // True while the spinner turns.
    bool spinning() const { return m_spinner.isActive(); }

    // What the canvas shows of the photo now (a running step included), alone
    // on a clear picture the canvas's size in device pixels.
    QImage photoPicture();
    // The same as the layer a step starts from. A photo at rest and upright
    // is its shown bitmap in its frame, shared rather than drawn again: a step
    // then makes no window-sized picture, whose first use costs more than the
    // frame it replaces.
    TransitionLayer stepLayer();
    // Plays the change from a layer taken by stepLayer() to the photo shown
    // now, repainting at the display's rate; one that does not animate only
    // stops a running one.
    void playStep(const TransitionLayer& outgoing, const PhotoTransition& transition);
    void stopStep();
    const PhotoTransitionPlayer& stepPlayer() const { return *m_step; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class Press { none, pending, panning, draggingOut };

    void paintPhoto(QPainter& painter);
    // The photo at rest as a layer of its bitmap, when frames can be drawn
    // straight from it.
    std::optional<TransitionLayer> restingLayer();
    // The photo at rest, alone on a clear picture the canvas's size.
    QImage restingPicture();
    void paintSpinner(QPainter& painter);
    void startDragOut();
    void updateSpinner();

    ViewerView* m_view;
    PhotoRendition m_rendition;
    PinchZoom* m_pinch;
    std::unique_ptr<PhotoTransitionPlayer> m_step;
    QTimer m_spinner;
    int m_spinnerPhase = 0;
    Press m_press = Press::none;
    QPointF m_pressPoint;
    // The press began on the photo while it could be dragged out.
    bool m_pressCanDragOut = false;
};

}  // namespace glimra
