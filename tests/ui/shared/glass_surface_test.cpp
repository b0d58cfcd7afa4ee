#include "ui/shared/glass_surface.h"

#include "ui/shared/bar_background.h"
#include "ui/shared/system_colours.h"

#include <QPainter>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "ui/shared/chrome_test_support.h"

namespace glimra {
namespace {

using test::near;
using test::over;

TEST(GlassSurface, LayersFollowKindAndAppearance) {
    // What a user sees: glass lets the photo show through a light or dark veil;
    // Reduce Transparency makes it the plain window colour; Increase Contrast
    // adds an edge that stands out more than an opaque bar's quiet separator.
    const QColor dark = SystemColours::darkSurface();
    const QColor window = SystemColours::windowBackground({});
    enum class Edge { none, separator, contrast };
    struct Case {
        const char* name;
        SurfaceKind kind;
        AppearanceTraits traits;
        bool glass;  // material behind a see-through fill
        QColor fill;
        Edge edge;
    };
    const Case cases[] = {
        {"bar, light", SurfaceKind::bar, {}, true, Qt::white, Edge::none},
        {"bar, dark", SurfaceKind::bar, {.dark = true}, true, dark, Edge::none},
        {"panel, light", SurfaceKind::panel, {}, true, Qt::white, Edge::none},
        {"panel, dark", SurfaceKind::panel, {.dark = true}, true, dark, Edge::none},
        {"contrast keeps the glass and adds the edge", SurfaceKind::bar, {.increasedContrast = true}, true, Qt::white,
         Edge::contrast},
        {"contrast on a dark panel", SurfaceKind::panel, {.dark = true, .increasedContrast = true}, true, dark,
         Edge::contrast},
        {"opaque bar, light: separator edge", SurfaceKind::bar, {.reduceTransparency = true}, false, window,
         Edge::separator},
        {"opaque bar, dark: separator edge", SurfaceKind::bar, {.dark = true, .reduceTransparency = true}, false, dark,
         Edge::separator},
        {"opaque panel: no edge", SurfaceKind::panel, {.reduceTransparency = true}, false, window, Edge::none},
        {"opaque panel, dark: no edge", SurfaceKind::panel, {.dark = true, .reduceTransparency = true}, false, dark,
         Edge::none},
        {"opaque with contrast: the contrast edge instead", SurfaceKind::bar,
         {.increasedContrast = true, .reduceTransparency = true}, false, window, Edge::contrast},
        {"opaque panel with contrast", SurfaceKind::panel,
         {.dark = true, .increasedContrast = true, .reduceTransparency = true}, false, dark, Edge::contrast},
    };
    // The quiet separator of an opaque bar, for comparing edge strengths.
    const std::optional<QColor> separator =
        glassLayers(SurfaceKind::bar, Material::thin, {.reduceTransparency = true}).edge;
    ASSERT_TRUE(separator);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GlassLayers layers = glassLayers(c.kind, Material::thin, c.traits);
        EXPECT_EQ(layers.material.has_value(), c.glass);
        EXPECT_EQ(layers.fill.rgb(), c.fill.rgb());
        if (c.glass) {
            // A veil: the photo behind shows through, yet the fill is there.
            EXPECT_GT(layers.fill.alphaF(), 0.1);
            EXPECT_LT(layers.fill.alphaF(), 0.9);
        } else {
            EXPECT_EQ(layers.fill.alpha(), 255);
        }
        ASSERT_EQ(layers.edge.has_value(), c.edge != Edge::none);
        if (!layers.edge) continue;
        // Dark ink on light surfaces, light ink on dark ones.
        EXPECT_EQ(layers.edge->rgb(), c.traits.dark ? QColor(Qt::white).rgb() : QColor(Qt::black).rgb());
        if (c.edge == Edge::contrast) EXPECT_GT(layers.edge->alphaF(), separator->alphaF());
        else EXPECT_NEAR(layers.edge->alphaF(), separator->alphaF(), 0.005);
        EXPECT_LT(layers.edge->alphaF(), 1.0);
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

// The surface is drawn once and copied after: a paint after a change of size,
// appearance or style shows the new surface, as a fresh one paints it.
TEST(GlassSurface, APaintAfterAChangeShowsTheNewSurface) {
    const QColor ground(20, 120, 60);
    struct Case {
        const char* name;
        std::function<void(GlassSurface&, Appearance&)> change;
    };
    const Case cases[] = {
        {"wider", [](GlassSurface& s, Appearance&) { s.resize(160, 40); }},
        {"dark", [](GlassSurface&, Appearance& a) { a.setTraits({.dark = true}); }},
        {"opaque", [](GlassSurface&, Appearance& a) { a.setTraits({.reduceTransparency = true}); }},
        {"another shape",
         [](GlassSurface& s, Appearance&) {
             s.setGlassStyle({SurfaceKind::bar, SurfaceShape::capsule(), false, Material::thin});
         }},
    };
    const auto make = [](Appearance& appearance) {
        auto surface = std::make_unique<GlassSurface>(
            GlassStyle{SurfaceKind::bar, SurfaceShape::roundedRectangle(6), false, Material::thin});
        surface->setAppearance(&appearance);
        surface->resize(120, 40);
        return surface;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Appearance appearance;
        auto painted = make(appearance);
        const QImage before = test::renderOn(*painted, ground);
        c.change(*painted, appearance);
        const QImage after = test::renderOn(*painted, ground);
        EXPECT_NE(after, before);

        Appearance freshAppearance;
        auto fresh = make(freshAppearance);
        c.change(*fresh, freshAppearance);
        EXPECT_EQ(after, test::renderOn(*fresh, ground));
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
