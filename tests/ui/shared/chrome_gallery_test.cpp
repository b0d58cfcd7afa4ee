// A window-sized scene of every piece of bar chrome over a photo, in each
// appearance, for people to look at (GLIMRA_SCREENSHOT_DIR) and for a few
// checks that the appearances really differ on screen.

#include "ui/shared/bar_background.h"
#include "ui/shared/bar_button.h"
#include "ui/shared/bar_icon.h"
#include "ui/shared/glass_surface.h"
#include "ui/shared/symbol_icons.h"
#include "ui/shared/system_colours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ui/shared/chrome_test_support.h"
#include "ui/shared/screenshot.h"

namespace glimra {
namespace {

// A stand-in photo with bright sky, dark hills and a saturated object, so the
// glass shows over light and dark ground alike.
class FakePhoto : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints from back to front: sky, sun, hills, red block. Places are fractions of the size,
    // while the sun and the block keep their pixel sizes: at 860 × 520 the sun's centre is at
    // (619.2, 130) and its radius is 46.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(120, 180, 235));
        sky.setColorAt(0.6, QColor(250, 236, 200));
        p.fillRect(rect(), sky);
        p.setBrush(QColor(255, 250, 225));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(width() * 0.72, height() * 0.25), 46, 46);
        QPainterPath hills(QPointF(0, height()));
        hills.lineTo(0, height() * 0.62);
        hills.cubicTo(width() * 0.25, height() * 0.45, width() * 0.45, height() * 0.8, width() * 0.7, height() * 0.6);
        hills.cubicTo(width() * 0.85, height() * 0.5, width(), height() * 0.58, width(), height() * 0.55);
        hills.lineTo(width(), height());
        p.fillPath(hills, QColor(28, 52, 38));
        p.setBrush(QColor(210, 40, 50));
        p.drawRect(QRectF(width() * 0.18, height() * 0.55, 70, 90));
    }
};

// The window owns the widgets once they are placed; the vectors and panel only point to them. An
// instance must not outlive the Appearance handed to its constructor.
struct Scene {
    QWidget window;
    std::vector<BarButton*> buttons;
    std::vector<GlassSurface*> surfaces;
    GlassSurface* panel = nullptr;

    // Makes a button without a parent and records it, so the constructor can hand out the
    // appearance in one pass. The caller must give it a parent, through a layout or setParent().
    BarButton* button(QWidget* label) {
        auto* b = new BarButton(label);
        buttons.push_back(b);
        return b;
    }

    GlassSurface* capsule(QWidget* parent, const QStringList& symbols, int padding) {
        auto* bar = new GlassSurface({SurfaceKind::bar, SurfaceShape::capsule(), false, Material::thin}, parent);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(padding, padding, padding, padding);
        row->setSpacing(2);
        for (const QString& s : symbols) row->addWidget(button(new BarIcon(s)));
        // Takes the size from the layout now, because the tool bar is placed by its own width and
        // height. Five 32 px buttons with four gaps of 2 and padding of 4 make 176 × 40.
        bar->adjustSize();
        surfaces.push_back(bar);
        return bar;
    }

    // The order in which buttons are made matters: the crop tool is later found by its index in
    // the list.
    explicit Scene(Appearance* appearance) {
        window.resize(860, 520);
        auto* photo = new FakePhoto(&window);
        photo->setGeometry(window.rect());

        auto* previous = button(new OverlayArrowIcon(QStringLiteral("chevron.left")));
        previous->setParent(&window);
        previous->move(16, 200);
        auto* next = button(new OverlayArrowIcon(QStringLiteral("chevron.right")));
        next->setParent(&window);
        // Keeps clear of the 280 px panel, with a gap of 16 and the arrow's own 52: 860 - 280 - 16
        // - 52 = 512.
        next->move(window.width() - 280 - 16 - 52, 200);

        GlassSurface* slideshow = capsule(&window, {"chevron.left", "pause.fill", "chevron.right", "xmark"}, 4);
        slideshow->move(160, 20);

        auto* badge = new GlassSurface({SurfaceKind::bar, SurfaceShape::capsule(), false, Material::thin}, &window);
        auto* badgeLabel = new QLabel(badge);
        // The symbol's colour is taken from the traits once, here; the badge's glass gets its
        // appearance later with the other surfaces.
        badgeLabel->setPixmap(symbolPixmap(QStringLiteral("pause.fill"), 22,
                                           {SystemColours::label(appearance->traits()), SymbolWeight::semibold, {}}, 2));
        badgeLabel->setAlignment(Qt::AlignCenter);
        badgeLabel->setGeometry(0, 0, 64, 44);
        badge->setGeometry(420, 20, 64, 44);
        surfaces.push_back(badge);

        GlassSurface* tools = capsule(&window,
                                      {"arrow.counterclockwise", "arrow.clockwise",
                                       "arrow.left.and.right.righttriangle.left.righttriangle.right", "crop",
                                       "pencil.tip.crop.circle"},
                                      4);
        // Centred in the 580 px left of the panel and 8 px above the room kept for the bottom bar.
        // A bar of 176 × 40 lands at (202, 412).
        tools->move((window.width() - 280 - tools->width()) / 2, window.height() - 44 - 16 - tools->height() - 8);

        GlassSurface* video = capsule(&window, {"play.fill", "speaker.wave.2.fill", "speaker.slash.fill"}, 4);
        video->move(40, 300);

        auto* bottom = new GlassSurface(barBackground(8, 10), &window);
        auto* row = new QHBoxLayout(bottom);
        row->setContentsMargins(8, 6, 8, 6);
        for (const char* s : {"arrow.up.arrow.down", "play.circle.fill", "folder", "trash"})
            row->addWidget(new BarIcon(QString::fromLatin1(s)));
        row->addStretch();
        // Runs from x = 8 to 572, which leaves 8 px before the panel at 580, as on the left.
        bottom->setGeometry(8, window.height() - 8 - 44, window.width() - 280 - 16, 44);
        surfaces.push_back(bottom);

        panel = new GlassSurface({SurfaceKind::panel, SurfaceShape::rectangle(), false, Material::thin}, &window);
        auto* column = new QVBoxLayout(panel);
        column->addWidget(new QLabel(QStringLiteral("Panel surface")));
        auto* icons = new QHBoxLayout;
        for (const char* s : {"info.circle", "mappin.and.ellipse", "doc.on.doc", "square.and.arrow.up"})
            icons->addWidget(new BarIcon(QString::fromLatin1(s)));
        column->addLayout(icons);
        column->addStretch();
        panel->setGeometry(window.width() - 280, 0, 280, window.height());
        surfaces.push_back(panel);

        for (BarButton* b : buttons) b->setAppearance(appearance);
        for (GlassSurface* s : surfaces) s->setAppearance(appearance);
        // The icons in the bottom bar and the panel sit in no button and are in neither list, so
        // they are looked up in the widget tree.
        for (QWidget* w : window.findChildren<BarIcon*>()) static_cast<BarIcon*>(w)->setAppearance(appearance);
        previous->setFocused(true);
        // Two arrows and the slideshow's four buttons come first, so the tools start at index 6
        // and the crop tool, the fourth, is at 9.
        buttons.at(2 + 4 + 3)->setFocused(true);  // the crop tool
        window.show();
    }

    // The image has the window's size times the ratio in pixels, but painting stays in window
    // coordinates. A ratio of 2 gives 1720 × 1040 pixels with sharper detail, not a larger scene.
    QImage render(qreal ratio) {
        QImage image((QSizeF(window.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        window.render(&image);
        return image;
    }
};

TEST(ChromeGallery, EveryAppearanceOverAPhoto) {
    struct Case {
        const char* name;
        AppearanceTraits traits;
    };
    const Case cases[] = {
        {"light", {}},
        {"dark", {.dark = true}},
        {"light-reduce-transparency", {.reduceTransparency = true}},
        {"dark-reduce-transparency", {.dark = true, .reduceTransparency = true}},
        {"light-increase-contrast", {.increasedContrast = true}},
        {"dark-increase-contrast-reduce-transparency",
         {.dark = true, .increasedContrast = true, .reduceTransparency = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the scene, so it is still there when the scene's widgets are destroyed.
        Appearance appearance(c.traits);
        Scene scene(&appearance);
        const QImage one = scene.render(1);
        test::saveScreenshot(one, QStringLiteral("chrome-%1").arg(QLatin1String(c.name)));
        test::saveScreenshot(scene.render(2), QStringLiteral("chrome-%1@2x").arg(QLatin1String(c.name)));
        // Under the panel's middle the photo's bright sky shows through,
        // except with Reduce Transparency.
        const QColor panelPixel = one.pixelColor(scene.panel->geometry().center().x(), 200);
        // The pixel is at (719, 200), over sky: the sun's edge is more than 70 px away and the
        // hills begin lower. With transparency reduced nothing of the photo may mix in, so the
        // pixel must match the panel's fill to within 1.
        if (c.traits.reduceTransparency) {
            EXPECT_TRUE(test::near(panelPixel, glassLayers(SurfaceKind::panel, Material::thin, c.traits).fill, 1));
        }
        // Lightness runs from 0 to 255. The wide gap between 110 and 200 leaves room for the photo
        // that shows through while still telling dark from light.
        if (c.traits.dark) {
            EXPECT_LT(panelPixel.lightness(), 110);
        } else {
            EXPECT_GT(panelPixel.lightness(), 200);
        }
    }
}

}  // namespace
}  // namespace glimra
