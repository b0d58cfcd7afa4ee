// The mascot's stage and its pictures, the glows behind it, and a gallery of
// every pose in both appearances for people to look at (GLIMRA_SCREENSHOT_DIR).

#include "ui/shared/tolo_stage.h"

#include "ui/shared/decorative_backdrop.h"
#include "ui/shared/mascot_art.h"
#include "ui/shared/system_colours.h"
#include "ui/shared/tolo_walk_frames.h"
#include "ui/shared/tolo_walk_view.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "support/manual_clock.h"
#include "support/temp_dir.h"
#include "ui/shared/chrome_test_support.h"
#include "ui/shared/screenshot.h"

namespace glimra {
namespace {

struct StageFixture {
    MascotArt art;
    test::ManualClock clock;
    ToloWalkFrames frames{art, clock};
    ToloStage::Services services() { return {&art, &frames, &clock}; }
};

TEST(ToloStage, PictureNamesFollowTheAppearanceExceptTheErrorPicture) {
    struct Case {
        ToloState state;
        bool dark;
        const char* name;
    };
    const Case cases[] = {
        {ToloState::empty, false, "Tolo"},
        {ToloState::empty, true, "Tolo-dark"},
        {ToloState::errorClose, false, "Tolo-ErrorClose"},
        {ToloState::errorClose, true, "Tolo-ErrorClose"},
        {ToloState::loading, false, "Tolo-Loading"},
        {ToloState::loading, true, "Tolo-Loading-dark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toloAssetName(c.state, c.dark), QLatin1String(c.name));
        // Every picture the screens ask for is built in and draws.
        EXPECT_FALSE(MascotArt::shared().picture(QLatin1String(c.name), 64).isNull());
    }
}

TEST(ToloStage, PicturesDrawCrispAtTheirPixelSizeAndTheWalkKeepsItsAspect) {
    MascotArt& art = MascotArt::shared();
    for (const int height : {245, 490}) {
        SCOPED_TRACE(height);
        const QImage picture = art.picture(QStringLiteral("Tolo"), height);
        EXPECT_EQ(picture.height(), height);
        // Drawn at the asked size, not stretched: the outline stays a hard edge.
        int hardEdges = 0;
        for (int x = 1; x < picture.width(); ++x) {
            const int y = height / 2;
            if (std::abs(qAlpha(picture.pixel(x, y)) - qAlpha(picture.pixel(x - 1, y))) > 120) ++hardEdges;
        }
        EXPECT_GE(hardEdges, 2);
    }
    for (int n = 1; n <= kWalkFrameCount; ++n) {
        const QString name = QStringLiteral("Tolo-Loading-Walk-%1").arg(n, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(art.size(name).has_value()) << name.toStdString();
        // The crop lies inside every walk picture.
        EXPECT_TRUE(QRectF(QPointF(0, 0), *art.size(name)).contains(kWalkCropRect)) << name.toStdString();
    }
}

TEST(ToloStage, WidthFollowsThePictureTheWalkOrTheMissingPictureRule) {
    StageFixture f;
    QWidget parent;
    ToloStage walking(ToloState::empty, 200, false, true, f.services(), &parent);
    EXPECT_DOUBLE_EQ(walking.pictureWidth(), 200 * kWalkAspect);
    EXPECT_EQ(walking.size(), QSize(239, 200));

    ToloStage still(ToloState::empty, 200, false, false, f.services(), &parent);
    const QSizeF own = *f.art.size(QStringLiteral("Tolo"));
    EXPECT_DOUBLE_EQ(still.pictureWidth(), own.width() * 200 / own.height());

    test::TempDir empty;
    MascotArt none(empty.path());
    ToloStage missing(ToloState::errorClose, 200, true, false, {&none, &f.frames, &f.clock}, &parent);
    EXPECT_DOUBLE_EQ(missing.pictureWidth(), 170);
    QImage drawn(missing.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    missing.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage clear(drawn.size(), drawn.format());
    clear.fill(Qt::transparent);
    EXPECT_EQ(drawn, clear);  // an empty stage, in its frame
}

TEST(ToloStage, GlowLiesBehindTakesNoClicksAndGoesUnderReduceTransparency) {
    StageFixture f;
    QWidget window;
    window.resize(800, 600);
    int clicks = 0;
    auto* under = new QPushButton(QStringLiteral("Under"), &window);
    QObject::connect(under, &QPushButton::clicked, [&] { ++clicks; });
    auto* stage = new ToloStage(ToloState::empty, 200, true, false, f.services(), &window);
    stage->move(300, 200);
    window.show();
    QWidget* glow = stage->glowLayer();
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->geometry().contains(stage->geometry()));
    EXPECT_GT(glow->width(), stage->width());
    // A button beside the stage, under the glow's spread, still takes its click.
    under->setGeometry(stage->x() - 60, stage->y(), 50, 30);
    under->raise();
    stage->raise();
    glow->stackUnder(stage);
    ASSERT_TRUE(glow->geometry().contains(under->geometry().center()));
    // Clicks go to the widget that hit-testing finds there.
    QWidget* hit = window.childAt(under->geometry().center());
    ASSERT_EQ(hit, under);
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->rect().center());
    EXPECT_EQ(clicks, 1);
    // Over the stage itself a click reaches the window behind it too.
    EXPECT_EQ(window.childAt(stage->geometry().center()), nullptr);

    Appearance reduced(AppearanceTraits{false, false, true, false});
    const QSize before = stage->size();
    stage->setAppearance(&reduced);
    EXPECT_EQ(stage->glowLayer(), nullptr);
    EXPECT_EQ(stage->size(), before);
}

// The warm floor under the walking mascot fades out softly on every side: no
// line where its ellipse ends.
TEST(ToloStage, TheFloorGlowHasABlurredEdge) {
    StageFixture f;
    Appearance light;
    QWidget window;
    window.resize(900, 700);
    auto* stage = new ToloStage(ToloState::empty, 300, true, true, f.services(), &window);
    stage->setAppearance(&light);
    stage->move(250, 150);
    window.show();
    QWidget* layer = stage->glowLayer();
    ASSERT_NE(layer, nullptr);
    // Painted alone on a clear image: its alpha is the glow.
    QImage image(layer->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    layer->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // The floor's centre: half the picture's width in from the glow frame's left
    // (1.2 picture widths, centred on the stage), 4 pt above the stage's foot.
    const QPoint stageCentre = layer->mapFrom(&window, stage->geometry().center());
    const double pw = stage->pictureWidth();
    const int x = int(std::lround(stageCentre.x() - 0.6 * pw + 0.5 * pw));
    const int foot = layer->mapFrom(&window, QPoint(0, stage->geometry().bottom())).y();
    int steepest = 0;
    for (int y = foot - 120; y < foot + 85; ++y) {
        steepest = std::max(steepest, std::abs(qAlpha(image.pixel(x, y + 1)) - qAlpha(image.pixel(x, y))));
    }
    EXPECT_LE(steepest, 12);
    // Its spread reaches below the ellipse's lower end (60 pt under its centre).
    EXPECT_GT(qAlpha(image.pixel(x, foot - 4 + 64)), 0);
}

TEST(DecorativeBackdrop, OpaqueFallbacksTheEdgeAndTheGlowsStrength) {
    struct Case {
        const char* name;
        AppearanceTraits traits;
        bool translucent;
        bool plain;
        bool edge;
    };
    const Case cases[] = {
        {"reduce transparency, light", {false, false, true, false}, true, true, false},
        {"increased contrast, dark", {true, true, false, false}, true, true, false},
        {"opaque window", {false, false, false, false}, false, false, false},
        {"translucent window", {true, false, false, false}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Appearance appearance(c.traits);
        DecorativeBackdrop backdrop(1.0, c.translucent);
        backdrop.setAppearance(&appearance);
        backdrop.resize(300, 200);
        const QImage image = test::renderOn(backdrop, Qt::black);
        const QColor corner = image.pixelColor(5, 5);
        const QColor middle = image.pixelColor(150, 110);
        if (c.plain) {
            EXPECT_EQ(corner, middle);
            EXPECT_EQ(corner, c.traits.dark ? SystemColours::darkSurface() : SystemColours::windowBackground(c.traits));
        } else {
            EXPECT_NE(corner, middle);  // a glow in the middle
        }
        // The edge: the outermost pixel row is lighter than the one inside it.
        const bool edged = image.pixelColor(150, 0).lightness() > image.pixelColor(150, 3).lightness() + 5;
        EXPECT_EQ(edged, c.edge);
    }

    // A share below 1 dims and shrinks the glow; a glow with no height draws nothing.
    const auto glowAt = [](double share, QPoint at) {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintGlowBackdrop(p, QRectF(0, 0, 400, 300), false, share, 1.0);
        p.end();
        return qAlpha(image.pixel(at));
    };
    EXPECT_GT(glowAt(1.0, {200, 160}), glowAt(0.5, {200, 160}));
    EXPECT_GT(glowAt(1.0, {200, 35}), glowAt(0.99, {200, 35}) + 10);  // the top edge comes in
    EXPECT_EQ(glowAt(2.0, {200, 160}), glowAt(1.0 / 0.75, {200, 160}));  // clamped at full opacity
    QImage flat(50, 1, QImage::Format_ARGB32_Premultiplied);
    flat.fill(Qt::transparent);
    QPainter p(&flat);
    paintGlowBackdrop(p, QRectF(0, 0, 50, 0), true, 1, 1);
    p.end();
    EXPECT_EQ(flat, [] {
        QImage clear(50, 1, QImage::Format_ARGB32_Premultiplied);
        clear.fill(Qt::transparent);
        return clear;
    }());
}

TEST(DecorativeBackdrop, GrainStaysOnItsEvenGrid) {
    const QVector<QPointF> points = ditherPoints(QSizeF(3, 3));
    for (const QPointF& point : points)
        EXPECT_TRUE(point == QPointF(0, 0) || point == QPointF(2, 0) || point == QPointF(0, 2) || point == QPointF(2, 2));
    EXPECT_EQ(ditherPoints(QSizeF(40, 40)), ditherPoints(QSizeF(40, 40)));
    const auto many = ditherPoints(QSizeF(200, 200)).size();
    EXPECT_GT(many, 100 * 100 / 4);  // about half of the grid
    EXPECT_LT(many, 100 * 100 * 3 / 4);
}

// The stage of each pose on the ground of its screen, light and dark, at 1x and 2x.
TEST(ToloGallery, EveryPoseInBothAppearances) {
    for (const bool dark : {false, true}) {
        Appearance appearance(AppearanceTraits{dark, false, false, false});
        QWidget window;
        window.resize(1180, 480);
        window.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, dark ? SystemColours::darkSurface() : lightGround());
        window.setPalette(palette);
        auto* screen = new DarkGlowShape(&window);
        screen->setVisible(dark);
        screen->setGeometry(0, 0, 420, 480);
        auto* empty = new ToloStage(ToloState::empty, 300, false, false, &window);
        auto* error = new ToloStage(ToloState::errorClose, 235, true, false, &window);
        auto* walking = new ToloStage(ToloState::loading, 300, true, true, &window);
        for (ToloStage* stage : {empty, error, walking}) stage->setAppearance(&appearance);
        empty->move(60, 90);
        error->move(440, 120);
        walking->move(760, 90);
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return walking->isVisible(); }, 2000));
        for (const qreal ratio : {1.0, 2.0}) {
            QImage image((QSizeF(window.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            window.render(&image);
            test::saveScreenshot(image, QStringLiteral("mascot-stages-%1%2")
                                            .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                            .arg(ratio > 1 ? QStringLiteral("@2x") : QString()));
            // The mascot is on screen in every stage.
            for (ToloStage* stage : {empty, error, walking}) {
                const QPoint centre = stage->geometry().center() * ratio;
                EXPECT_NE(image.pixelColor(centre), palette.color(QPalette::Window));
            }
        }
        // The walk, picture by picture, for a look at the loop.
        if (!dark) {
            auto* walk = qobject_cast<ToloWalkView*>(walking->mascot());
            ASSERT_NE(walk, nullptr);
            QImage strip(walk->width() * 6, walk->height() * 2, QImage::Format_ARGB32_Premultiplied);
            strip.fill(lightGround());
            const QList<QImage> frames = ToloWalkFrames::shared().frames(walkPixelHeight(walk->walkHeight(), walk->devicePixelRatioF()));
            QPainter p(&strip);
            for (int i = 0; i < frames.size(); ++i)
                p.drawImage(QRectF((i % 6) * walk->width(), (i / 6) * walk->height(), walk->width(), walk->height()),
                            frames.at(i));
            p.end();
            test::saveScreenshot(strip, QStringLiteral("mascot-walk-frames"));
        }
    }
}

}  // namespace
}  // namespace glimra
