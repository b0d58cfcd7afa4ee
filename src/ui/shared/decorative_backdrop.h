#pragma once
// The soft glows behind the viewer window's content and behind the mascot: a
// warm peach-and-rose glow in light appearance, a violet-to-blue glow with a
// fine grain in dark appearance. Decoration only: nothing here takes input or
// shows itself to accessibility.

#include <QImage>
#include <QPainter>
#include <QVector>
#include <QWidget>

#include <array>

#include "media/rgb.h"
#include "ui/shared/appearance_follower.h"

namespace glimra {

// Palettes, top colour first.
const std::array<RGB, 3>& mainGlowPalette(bool dark);
const std::array<RGB, 2>& secondGlowPalette();
// The light ground of an opaque window.
QColor lightGround();

// The two glows laid out in the space `rect`: strength `share`, size `sizeFraction`.
void paintGlowBackdrop(QPainter& painter, const QRectF& rect, bool dark, double share, double sizeFraction);
// The dark appearance's glow: an ellipse filling `rect`, grained, fading out from
// its centre and lightening what lies behind it.
void paintDarkGlowShape(QPainter& painter, const QRectF& rect);
// The grain: 1 pt squares of white at 3 % on an even grid, where a hash of the
// coordinates says so; the same at every redraw.
QVector<QPointF> ditherPoints(QSizeF size);
// A 1 pt line just inside the rectangle.
void paintEdgeHighlight(QPainter& painter, const QRectF& rect, bool dark);

// Blurs an ARGB32 premultiplied image in place with a blur of that radius
// (a Gaussian of half its deviation, made of three box blurs).
void blurImage(QImage& image, double radiusPixels);
// How far a blur of that radius spreads beyond what it blurs.
double blurSpread(double radius);

// The window backdrop in `rect`: see DecorativeBackdrop.
void paintDecorativeBackdrop(QPainter& painter, const QRectF& rect, const AppearanceTraits& traits, double share,
                             bool translucent);

// The viewer window's backdrop: the tinted ground (clear when the window is
// translucent), the glow at `share` and, when translucent, the light edge; a
// plain opaque colour under Reduce Transparency or increased contrast.
class DecorativeBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit DecorativeBackdrop(double share, bool translucent, QWidget* parent = nullptr);

    void setShare(double share);
    void setTranslucent(bool translucent);
    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_share;
    bool m_translucent;
    AppearanceFollower m_appearance{this};
};

// Paints one glow into a widget of its own (the stages and screens place them).
class GlowBackdrop : public QWidget {
    Q_OBJECT
public:
    GlowBackdrop(bool dark, double share, double sizeFraction, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dark;
    double m_share;
    double m_sizeFraction;
};

class DarkGlowShape : public QWidget {
    Q_OBJECT
public:
    explicit DarkGlowShape(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace glimra
