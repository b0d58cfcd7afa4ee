#pragma once
// Pixel helpers for the chrome tests: colours composed the way the painter does
// it, and widgets rendered over a known ground.

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cmath>

namespace glimra::test {

// Source-over of a translucent colour on an opaque one.
inline QColor over(const QColor& src, const QColor& dst) {
    const qreal a = src.alphaF();
    return QColor::fromRgbF(float(src.redF() * a + dst.redF() * (1 - a)), float(src.greenF() * a + dst.greenF() * (1 - a)),
                            float(src.blueF() * a + dst.blueF() * (1 - a)));
}

inline bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// The widget and its children drawn over an opaque ground, at 1x.
inline QImage renderOn(QWidget& widget, const QColor& ground) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(ground);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

}  // namespace glimra::test
