#include "ui/shared/glass_surface.h"

#include "ui/shared/bar_background.h"
#include "ui/shared/system_colours.h"

#include <QPainter>

#include <gtest/gtest.h>

#include "ui/shared/chrome_test_support.h"

namespace glimra {
namespace {

using test::near;
using test::over;

TEST(GlassSurface, LayersFollowKindAndAppearance) {
    const QColor dark = SystemColours::darkSurface();
    const QColor window = SystemColours::windowBackground({});
    struct Case {
        const char* name;
        SurfaceKind kind;
        AppearanceTraits traits;
        bool material;
        QColor fill;
        qreal fillOpacity;
        std::optional<QColor> edge;
        qreal edgeOpacity;
    };
    const Case cases[] = {
        {"bar, light", SurfaceKind::bar, {}, true, Qt::white, 0.3902439024390244, {}, 0},
        {"bar, dark", SurfaceKind::bar, {.dark = true}, true, dark, 0.2592592592592593, {}, 0},
        {"panel, light", SurfaceKind::panel, {}, true, Qt::white, 0.4, {}, 0},
        {"panel, dark", SurfaceKind::panel, {.dark = true}, true, dark, 0.65, {}, 0},
        {"contrast keeps the glass and adds the edge", SurfaceKind::bar, {.increasedContrast = true}, true, Qt::white,
         0.3902439024390244, Qt::black, 0.5},
        {"contrast on a dark panel", SurfaceKind::panel, {.dark = true, .increasedContrast = true}, true, dark, 0.65,
         Qt::white, 0.5},
        {"opaque bar, light: separator edge", SurfaceKind::bar, {.reduceTransparency = true}, false, window, 1,
         Qt::black, 0.1},
        {"opaque bar, dark: separator edge", SurfaceKind::bar, {.dark = true, .reduceTransparency = true}, false, dark,
         1, Qt::white, 0.1},
        {"opaque panel: no edge", SurfaceKind::panel, {.reduceTransparency = true}, false, window, 1, {}, 0},
        {"opaque panel, dark: no edge", SurfaceKind::panel, {.dark = true, .reduceTransparency = true}, false, dark, 1,
         {}, 0},
        {"opaque with contrast: the primary edge instead", SurfaceKind::bar,
         {.increasedContrast = true, .reduceTransparency = true}, false, window, 1, Qt::black, 0.5},
        {"opaque panel with contrast", SurfaceKind::panel,
         {.dark = true, .increasedContrast = true, .reduceTransparency = true}, false, dark, 1, Qt::white, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GlassLayers layers = glassLayers(c.kind, Material::thin, c.traits);
        EXPECT_EQ(layers.material.has_value(), c.material);
        EXPECT_EQ(layers.fill.rgb(), c.fill.rgb());
        EXPECT_NEAR(layers.fill.alphaF(), c.fillOpacity, 0.005);
        ASSERT_EQ(layers.edge.has_value(), c.edge.has_value());
        if (c.edge) {
            EXPECT_EQ(layers.edge->rgb(), c.edge->rgb());
            EXPECT_NEAR(layers.edge->alphaF(), c.edgeOpacity, 0.005);
        }
    }
}

// The painted surface over a known ground: the fill lies over the material,
// the edge runs along the inside of the outline, and the outline clips both.
TEST(GlassSurface, PaintsFillEdgeAndOutline) {
    const QColor ground(20, 120, 60);
    struct Case {
        const char* name;
        SurfaceKind kind;
        AppearanceTraits traits;
    };
    const Case cases[] = {
        {"bar light", SurfaceKind::bar, {}},
        {"bar dark contrast", SurfaceKind::bar, {.dark = true, .increasedContrast = true}},
        {"panel dark", SurfaceKind::panel, {.dark = true}},
        {"bar opaque", SurfaceKind::bar, {.reduceTransparency = true}},
        {"panel opaque contrast", SurfaceKind::panel, {.increasedContrast = true, .reduceTransparency = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Appearance appearance(c.traits);
        GlassSurface surface({c.kind, SurfaceShape::roundedRectangle(10), false, Material::thin});
        surface.setAppearance(&appearance);
        surface.resize(120, 40);
        const QImage image = test::renderOn(surface, ground);
        const GlassLayers layers = glassLayers(c.kind, Material::thin, c.traits);
        QColor body = ground;
        if (layers.material) body = over(*layers.material, body);
        body = over(layers.fill, body);
        EXPECT_TRUE(near(image.pixelColor(60, 20), body, 2));
        // The top edge's middle holds the edge line (or the bare fill).
        const QColor top = layers.edge ? over(*layers.edge, body) : body;
        EXPECT_TRUE(near(image.pixelColor(60, 0), top, 3));
        EXPECT_TRUE(near(image.pixelColor(60, 2), body, 2));
        // Outside the rounded corner the ground shows untouched.
        EXPECT_TRUE(near(image.pixelColor(0, 0), ground, 1));
    }
}

TEST(GlassSurface, EdgeStaysOverContentAndFollowsAppearance) {
    Appearance appearance({.increasedContrast = true});
    GlassSurface surface({SurfaceKind::panel, SurfaceShape::rectangle(), false, Material::thin});
    surface.setAppearance(&appearance);
    surface.resize(100, 50);
    // Content that covers the whole surface, added after the surface was made.
    auto* content = new QWidget(&surface);
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Qt::red);
    content->setPalette(palette);
    content->setGeometry(surface.rect());
    QImage image = test::renderOn(surface, Qt::white);
    EXPECT_TRUE(near(image.pixelColor(50, 0), over(QColor(0, 0, 0, 128), Qt::red), 3));
    EXPECT_EQ(image.pixelColor(50, 25), QColor(Qt::red));

    appearance.setTraits({});
    image = test::renderOn(surface, Qt::white);
    EXPECT_EQ(image.pixelColor(50, 0), QColor(Qt::red));
}

TEST(GlassSurface, ShapesFitTheirBounds) {
    const QRectF bounds(0, 0, 100, 40);
    EXPECT_EQ(SurfaceShape::capsule().path(bounds).boundingRect(), bounds);
    EXPECT_TRUE(SurfaceShape::capsule().path(bounds).contains(QPointF(50, 1)));
    EXPECT_FALSE(SurfaceShape::capsule().path(bounds).contains(QPointF(2, 2)));
    EXPECT_EQ(SurfaceShape::circle().path(bounds).boundingRect(), QRectF(30, 0, 40, 40));
    EXPECT_TRUE(SurfaceShape::rectangle().path(bounds).contains(QPointF(0.5, 0.5)));
    // A radius larger than the bounds allow becomes a capsule.
    EXPECT_FALSE(SurfaceShape::roundedRectangle(50).path(bounds).contains(QPointF(2, 2)));
    const SurfaceShape own = SurfaceShape::custom([](const QRectF& r) {
        QPainterPath p;
        p.addRect(r.adjusted(10, 0, 0, 0));
        return p;
    });
    EXPECT_FALSE(own.path(bounds).contains(QPointF(5, 20)));
}

TEST(BarBackground, CornerRadiusComesFromTheInset) {
    EXPECT_EQ(barBackgroundCornerRadius(8), 4);
    EXPECT_EQ(barBackgroundCornerRadius(0), 10);
    EXPECT_EQ(barBackgroundCornerRadius(5), 5);
    EXPECT_EQ(barBackgroundCornerRadius(20), 4);
    const GlassStyle style = barBackground(8, 10);
    EXPECT_EQ(style.kind, SurfaceKind::bar);
    EXPECT_FALSE(style.interactive);
    EXPECT_EQ(style.material, Material::thin);
    // Radius 4: a point 1.5 px in from the corner is outside, 3 px in is inside.
    const QPainterPath path = style.shape.path(QRectF(0, 0, 300, 44));
    EXPECT_FALSE(path.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(path.contains(QPointF(2.5, 2.5)));
    QWidget content;
    EXPECT_EQ(glassContainer(&content), &content);
}

}  // namespace
}  // namespace glimra
