/*
 * Turns a surface kind, a material and the appearance traits into up to three layers: material,
 * fill and edge. glassLayers() makes that choice for both paint functions, so background and edge
 * follow the same rules. GlassSurface paints the background itself, from a cached pixmap, and
 * leaves the edge to a child widget stacked above the content. The cache is rebuilt when size,
 * pixel ratio or traits differ from its key, or after a style change.
 */
#include "ui/shared/glass_surface.h"

#include "ui/shared/system_colours.h"

#include <QChildEvent>
#include <QPaintEvent>
#include <QPainter>

namespace glimra {

namespace {

// Tint opacities of the surface kinds.
constexpr qreal kPanelTintDark = 0.65;
constexpr qreal kPanelTintLight = 0.4;
constexpr qreal kBarTintDark = 0.2592592592592593;
constexpr qreal kBarTintLight = 0.3902439024390244;
// The contrast edge is the label colour at half opacity.
constexpr qreal kContrastEdgeOpacity = 0.5;
constexpr qreal kEdgeWidth = 1.0;

// Stand-ins for the blurred materials: without the blur the photo behind would
// show sharply, so they are a little more opaque than the real thing looks.
constexpr qreal kThinMaterialOpacity = 0.62;
constexpr qreal kUltraThinMaterialOpacity = 0.48;
const QColor kLightMaterial(250, 250, 250);
const QColor kDarkMaterial(44, 44, 48);


}  // namespace

SurfaceShape SurfaceShape::rectangle() {
    return SurfaceShape([](const QRectF& r) {
        QPainterPath p;
        p.addRect(r);
        return p;
    });
}

SurfaceShape SurfaceShape::roundedRectangle(qreal radius) {
    return SurfaceShape([radius](const QRectF& r) {
        // The radius is held to half of each side, so the corners cannot overlap: radius 14 on a
        // 40 by 20 rect becomes 10.
        const qreal rr = std::min({radius, r.width() / 2, r.height() / 2});
        QPainterPath p;
        p.addRoundedRect(r, rr, rr);
        return p;
    });
}

SurfaceShape SurfaceShape::capsule() {
    return SurfaceShape([](const QRectF& r) {
        // Half the shorter side makes the short ends full half circles: 100 by 30 gives a radius
        // of 15.
        const qreal rr = std::min(r.width(), r.height()) / 2;
        QPainterPath p;
        p.addRoundedRect(r, rr, rr);
        return p;
    });
}

SurfaceShape SurfaceShape::circle() {
    return SurfaceShape([](const QRectF& r) {
        const qreal d = std::min(r.width(), r.height());
        QPainterPath p;
        // Centred in the bounds: in a 60 by 40 rect the circle is 40 across, with 10 free on the
        // left and right.
        p.addEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        return p;
    });
}

SurfaceShape SurfaceShape::custom(std::function<QPainterPath(const QRectF&)> outline) {
    return SurfaceShape(std::move(outline));
}

// Without an outline function the path is empty, and filling or stroking it draws nothing.
QPainterPath SurfaceShape::path(const QRectF& bounds) const { return m_outline ? m_outline(bounds) : QPainterPath(); }

QColor materialColour(Material material, bool dark) {
    const qreal opacity = material == Material::thin ? kThinMaterialOpacity : kUltraThinMaterialOpacity;
    return withOpacity(dark ? kDarkMaterial : kLightMaterial, opacity);
}

GlassLayers glassLayers(SurfaceKind kind, Material material, const AppearanceTraits& traits) {
    GlassLayers layers;
    std::optional<QColor> contrastEdge;
    // Worked out before the branch below because both outcomes use it.
    if (traits.increasedContrast) contrastEdge = withOpacity(SystemColours::label(traits), kContrastEdgeOpacity);

    // Here the material stays unset and the fill is the plain surface colour. The kind matters
    // only for the edge: without increased contrast a bar gets a separator line and a panel gets
    // none.
    if (traits.reduceTransparency) {
        layers.fill = traits.dark ? SystemColours::darkSurface() : SystemColours::windowBackground(traits);
        if (contrastEdge) layers.edge = contrastEdge;
        else if (kind == SurfaceKind::bar) layers.edge = SystemColours::separator(traits);
        return layers;
    }

    const QColor tint = traits.dark ? SystemColours::darkSurface() : QColor(Qt::white);
    const qreal opacity = kind == SurfaceKind::panel ? (traits.dark ? kPanelTintDark : kPanelTintLight)
                                                     : (traits.dark ? kBarTintDark : kBarTintLight);
    layers.material = materialColour(material, traits.dark);
    layers.fill = withOpacity(tint, opacity);
    layers.edge = contrastEdge;
    return layers;
}

void paintGlassBackground(QPainter& painter, const QRectF& bounds, const GlassStyle& style,
                          const AppearanceTraits& traits) {
    const GlassLayers layers = glassLayers(style.kind, style.material, traits);
    const QPainterPath outline = style.shape.path(bounds);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The tint goes over the material, and the two add up: a light panel on thin material covers 1
    // - 0.38 * 0.6 = 0.772 of what lies behind.
    if (layers.material) painter.fillPath(outline, *layers.material);
    painter.fillPath(outline, layers.fill);
    painter.restore();
}

void paintGlassEdge(QPainter& painter, const QRectF& bounds, const GlassStyle& style, const AppearanceTraits& traits) {
    const GlassLayers layers = glassLayers(style.kind, style.material, traits);
    if (!layers.edge) return;
    // Drawn inside the outline, so the whole line shows in the widget's bounds.
    const qreal half = kEdgeWidth / 2;
    const QPainterPath outline = style.shape.path(bounds.adjusted(half, half, -half, -half));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(outline, QPen(*layers.edge, kEdgeWidth));
    painter.restore();
}

// The edge lies over the content, so it is a child kept above the others.
class GlassSurface::Edge : public QWidget {
public:
    explicit Edge(GlassSurface* surface) : QWidget(surface), m_surface(surface) {
        // The edge covers the whole surface, so without this it would take the clicks meant for
        // the controls beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintGlassEdge(p, rect(), m_surface->glassStyle(), m_surface->appearanceTraits());
    }

private:
    GlassSurface* m_surface;
};

GlassSurface::GlassSurface(GlassStyle style, QWidget* parent) : QWidget(parent), m_style(std::move(style)) {
    // Qt sends the child event for the edge while its constructor runs, before m_edge is assigned,
    // hence the null test in childEvent().
    m_edge = new Edge(this);
    m_edge->setGeometry(rect());
}

void GlassSurface::setGlassStyle(GlassStyle style) {
    m_style = std::move(style);
    // The style is not part of the cache key, so the pixmap has to be dropped by hand or the old
    // look would stay.
    m_background = QPixmap();
    update();
}

QPainterPath GlassSurface::surfacePath() const { return m_style.shape.path(rect()); }

void GlassSurface::paintEvent(QPaintEvent* event) {
    const BackgroundKey key{size(), devicePixelRatioF(), m_appearance.traits()};
    if (m_background.isNull() || key != m_backgroundKey) {
        // Allocated in device pixels: 200 by 50 at a ratio of 1.5 makes 300 by 75. With the ratio
        // set on the image, painting still uses the widget's logical coordinates.
        QImage background((QSizeF(key.size) * key.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        background.setDevicePixelRatio(key.dpr);
        // A new QImage holds undefined pixels, and those outside the outline are never painted.
        background.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the image is moved into the pixmap.
            QPainter p(&background);
            paintGlassBackground(p, rect(), m_style, key.traits);
        }
        m_background = QPixmap::fromImage(std::move(background));
        m_backgroundKey = key;
    }
    // Piece by piece: the raster engine hands a copy of ~100 lines or more to
    // its thread pool, and waking it costs more than the small pieces a repaint
    // asks for take to copy.
    QPainter p(this);
    for (const QRect& part : event->region()) {
        p.setClipRect(part);
        p.drawPixmap(0, 0, m_background);
    }
}

void GlassSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout places the edge, so it follows the surface's size here.
    m_edge->setGeometry(rect());
}

void GlassSurface::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    // A new child is stacked on top of its siblings, so the edge is raised again after each one.
    if (m_edge && event->type() == QEvent::ChildAdded && event->child() != m_edge) m_edge->raise();
}

}  // namespace glimra
