#pragma once
// A stand-in for the viewer window in the edit view tests: a painted photo
// fitted into the window at a known rectangle, and helpers that press, drag and
// release on a widget the way a mouse does.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace glimra::test {

// A sample photo: sky, sun, hills and a red house, so overlays show over light
// and dark ground alike.
inline QImage samplePhoto(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(96, 160, 226));
    sky.setColorAt(0.6, QColor(248, 226, 188));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 246, 210));
    p.drawEllipse(QPointF(w * 0.75, h * 0.25), h * 0.09, h * 0.09);
    p.setBrush(QColor(58, 104, 70));
    QPainterPath hills;
    hills.moveTo(0, h * 0.7);
    hills.cubicTo(w * 0.3, h * 0.5, w * 0.6, h * 0.85, w, h * 0.62);
    hills.lineTo(w, h);
    hills.lineTo(0, h);
    p.drawPath(hills);
    p.setBrush(QColor(196, 52, 44));
    p.drawRect(QRectF(w * 0.22, h * 0.58, w * 0.14, h * 0.12));
    return image;
}

// Paints the photo into imageRect over the window's ground, as the viewer's
// canvas does.
class PhotoStandIn : public QWidget {
public:
    PhotoStandIn(QImage photo, QRectF imageRect, QColor ground, QWidget* parent = nullptr)
        : QWidget(parent), m_photo(std::move(photo)), m_imageRect(imageRect), m_ground(ground) {}

    void setGround(QColor ground) {
        m_ground = ground;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), m_ground);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(m_imageRect, m_photo);
    }

private:
    QImage m_photo;
    QRectF m_imageRect;
    QColor m_ground;
};

inline void sendMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A press at `from`, moves through the points, and a release at the last one.
inline void drag(QWidget* widget, QPointF from, const QList<QPointF>& through) {
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    QPointF last = from;
    for (const QPointF& point : through) {
        sendMouse(widget, QEvent::MouseMove, point, Qt::LeftButton);
        last = point;
    }
    sendMouse(widget, QEvent::MouseButtonRelease, last, Qt::NoButton);
}

}  // namespace glimra::test
