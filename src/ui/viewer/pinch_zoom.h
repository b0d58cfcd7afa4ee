#pragma once
// The pinch on the photo canvas: a touchpad's zoom gesture (XInput touchpad
// gestures arrive as native zoom gestures) or a touch screen's pinch, turned
// into the running magnification and the point it started at. Steps smaller
// than 0.01 in scale are not passed on.

#include <QObject>
#include <QPointF>

#include <functional>

class QWidget;

namespace glimra {

class PinchZoom : public QObject {
    Q_OBJECT
public:
    static constexpr double kMinimumScaleDelta = 0.01;

    struct Actions {
        // Where the pointer is, in the target's coordinates (used when a gesture
        // carries no position of its own).
        std::function<QPointF()> pointer;
        // The magnification since the pinch began, and where it began.
        std::function<void(double scale, QPointF point)> change;
        std::function<void()> end;
    };

    // Watches the target's events; owned by it.
    PinchZoom(QWidget* target, Actions actions);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin(QPointF point);
    void magnify(double scale);
    void finish();

    QWidget* m_target;
    Actions m_actions;
    bool m_active = false;
    double m_scale = 1;
    double m_reported = 1;
    QPointF m_start;
};

}  // namespace glimra
