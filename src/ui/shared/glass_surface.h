#pragma once
// The surface under every floating piece of the viewer window: bars, their
// buttons, pills and badges over the photo, the arrows beside it, and panels.
// There is no blur behind windows here, so the glass is painted: a semi-opaque
// stand-in for the backing material, the tint of the surface kind over it, and
// an edge where the user asked for more contrast. With Reduce Transparency the
// surface becomes an opaque fill.

#include "platform/appearance.h"
#include "ui/shared/appearance_follower.h"

#include <QColor>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace glimra {

// A bar is a strip or pill that floats over the photo; a panel is a larger card.
enum class SurfaceKind { bar, panel };

// The backing material the tint lies on.
enum class Material { ultraThin, thin };

// The outline of a surface, made for the bounds it is drawn in.
class SurfaceShape {
public:
    static SurfaceShape rectangle();
    static SurfaceShape roundedRectangle(qreal radius);
    // Fully rounded ends: the radius is half the shorter side.
    static SurfaceShape capsule();
    // The largest circle centred in the bounds.
    static SurfaceShape circle();
    static SurfaceShape custom(std::function<QPainterPath(const QRectF&)> outline);

    QPainterPath path(const QRectF& bounds) const;

private:
    explicit SurfaceShape(std::function<QPainterPath(const QRectF&)> outline) : m_outline(std::move(outline)) {}
    std::function<QPainterPath(const QRectF&)> m_outline;
};

struct GlassStyle {
    SurfaceKind kind = SurfaceKind::bar;
    SurfaceShape shape = SurfaceShape::capsule();
    // Glass that reacts to the pointer where the platform draws real glass; the
    // painted surface looks the same either way.
    bool interactive = false;
    Material material = Material::thin;
};

// What one surface paints, back to front: the material, the fill, then (over the
// content) the edge, a 1 px line along the inside of the shape.
struct GlassLayers {
    std::optional<QColor> material;
    QColor fill;
    std::optional<QColor> edge;
};

GlassLayers glassLayers(SurfaceKind kind, Material material, const AppearanceTraits& traits);

// The painted stand-in for a backing material in light or dark appearance.
QColor materialColour(Material material, bool dark);

// Painting for widgets that draw their own chrome: the background before the
// content, the edge after it.
void paintGlassBackground(QPainter& painter, const QRectF& bounds, const GlassStyle& style,
                          const AppearanceTraits& traits);
void paintGlassEdge(QPainter& painter, const QRectF& bounds, const GlassStyle& style, const AppearanceTraits& traits);

// A container whose children sit on the glass: the surface is drawn behind them
// in the widget's bounds and the edge over them. Give it a layout for content.
class GlassSurface : public QWidget {
    Q_OBJECT
public:
    explicit GlassSurface(GlassStyle style = {}, QWidget* parent = nullptr);

    const GlassStyle& glassStyle() const { return m_style; }
    void setGlassStyle(GlassStyle style);

    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }
    AppearanceTraits appearanceTraits() const { return m_appearance.traits(); }

    // The surface's outline in widget coordinates (also where it takes clicks
    // when a caller masks it).
    QPainterPath surfacePath() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    class Edge;

    // The surface is drawn once per size and look and then copied: a bar over
    // the photo repaints with it on every step, in pieces.
    struct BackgroundKey {
        QSize size;
        qreal dpr = 0;
        AppearanceTraits traits;
        bool operator==(const BackgroundKey&) const = default;
    };

    GlassStyle m_style;
    AppearanceFollower m_appearance{this};
    Edge* m_edge = nullptr;
    BackgroundKey m_backgroundKey;
    QPixmap m_background;
};

}  // namespace glimra
