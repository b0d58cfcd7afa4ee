/*
 * Checks how the backdrop behind a transparent picture is chosen and painted. A stored setting
 * gives the mode, the picture's colour figures give a palette, and the palette's two colours fill
 * a board of eight-pixel squares. The first three tests take these steps one at a time; the last
 * two paint the whole backdrop and read pixels back. Expected pixels come from palette numbers
 * written out as literals and blended by a small helper, so a changed palette, opacity or square
 * size fails here. Each test builds its own store or images, so their order does not matter.
 */
#include "media/checker_palette.h"
#include "media/checkerboard_fill.h"
#include "media/transparency_backdrop.h"
#include "media/transparent_backdrop_mode.h"

#include "platform/defaults_store.h"
#include "platform/preferences.h"
#include "support/temp_dir.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace glimra {
namespace {

// Takes channels from 0 to 255, unlike RGB, whose channels run from 0 to 1.
QColor rgb255(int r, int g, int b) { return QColor(r, g, b); }

TEST(TransparentBackdropMode, StoredForm) {
    test::TempDir dir;
    DefaultsStore store(dir.file(QStringLiteral("settings.json")));
    const Preferences preferences(store);
    EXPECT_EQ(storedTransparentBackdropMode(preferences), TransparentBackdropMode::checker);  // no key
    const struct Case {
        const char* name;
        QVariant stored;
        TransparentBackdropMode expected;
    } cases[] = {
        {"none", QStringLiteral("none"), TransparentBackdropMode::off},
        {"checker", QStringLiteral("checker"), TransparentBackdropMode::checker},
        {"the case name", QStringLiteral("off"), TransparentBackdropMode::checker},
        {"capitals", QStringLiteral("NONE"), TransparentBackdropMode::checker},
        {"empty", QString(), TransparentBackdropMode::checker},
        {"not a string", false, TransparentBackdropMode::checker},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round overwrites the same key, and the preferences object made before the loop must
        // see the new value.
        store.setValue(QStringLiteral("transparentBackdrop"), c.stored);
        EXPECT_EQ(storedTransparentBackdropMode(preferences), c.expected);
    }

    EXPECT_EQ(transparentBackdropModeFromRaw(QStringLiteral("none")), TransparentBackdropMode::off);
    EXPECT_EQ(transparentBackdropModeFromRaw(QStringLiteral("checker")), TransparentBackdropMode::checker);
    // The parser reports an unknown word as nullopt; falling back to checker is left to
    // storedTransparentBackdropMode. The stored word for off is "none", so the enumerator's own
    // name is unknown here.
    EXPECT_EQ(transparentBackdropModeFromRaw(QStringLiteral("off")), std::nullopt);
    EXPECT_EQ(rawValue(TransparentBackdropMode::off), QStringLiteral("none"));
    EXPECT_EQ(backdropHelpText(TransparentBackdropMode::checker), QStringLiteral("Transparent background: Checkerboard"));
    EXPECT_EQ(backdropHelpText(TransparentBackdropMode::off), QStringLiteral("Transparent background: None"));
}

// With both shares left at 0, the average alone decides the palette.
TransparencyInfo withAverage(RGB average, double nearBlack = 0, double nearWhite = 0) {
    TransparencyInfo info;
    info.hasTransparency = true;
    info.averageColour = average;
    info.nearBlackShare = nearBlack;
    info.nearWhiteShare = nearWhite;
    return info;
}

// Medium needs both shares above a quarter: 0.3 and 0.26 qualify, while 0.25 with 0.5 does not and
// falls back to the average. An average of exactly 0.5 goes to light.
TEST(CheckerPalette, ChoiceByContrast) {
    const struct Case {
        const char* name;
        TransparencyInfo info;
        CheckerPalette expected;
    } cases[] = {
        {"white photo", withAverage({1, 1, 1}), CheckerPalette::dark},
        {"black photo", withAverage({0, 0, 0}), CheckerPalette::light},
        {"dark and light in large parts", withAverage({1, 1, 1}, 0.3, 0.26), CheckerPalette::medium},
        {"exactly a quarter is not more", withAverage({1, 1, 1}, 0.25, 0.5), CheckerPalette::dark},
        {"mid grey picks the far end", withAverage({0.5, 0.5, 0.5}), CheckerPalette::light},
        {"light grey", withAverage({0.8, 0.8, 0.8}), CheckerPalette::dark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkerColours(c.info), c.expected);
    }
    const CheckerColours dark = checkerColoursOf(CheckerPalette::dark);
    EXPECT_EQ(dark.first.toColor(), rgb255(58, 58, 62));
    EXPECT_EQ(dark.second.toColor(), rgb255(46, 46, 50));
    EXPECT_EQ(checkerColoursOf(CheckerPalette::medium).first.toColor(), rgb255(154, 154, 160));
    EXPECT_EQ(checkerColoursOf(CheckerPalette::light).second.toColor(), rgb255(230, 230, 230));
}

// A new QImage holds undefined pixels, so the fill is needed before anything is blended over it or
// compared with it.
QImage canvas(int w, int h, QColor ground) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(ground);
    return image;
}

TEST(CheckerboardFill, SquaresOfEightClippedAtTheEdges) {
    // Twenty by nine leaves a last column 4 pixels wide (8 + 8 + 4) and a last row 1 pixel high (8
    // + 1), so both edges cut squares.
    QImage image = canvas(20, 9, Qt::transparent);
    const RGB white{1, 1, 1};
    const RGB grey{0.5, 0.5, 0.5};
    {
        QPainter painter(&image);
        CheckerboardFill{white, grey}.paint(painter, QRectF(0, 0, 20, 9));
    }
    // Converted the same way as the fill's own colour, so rounding 0.5 to a byte cannot make the
    // two differ.
    const QColor second = grey.toColor();
    const QColor first = Qt::white;
    const struct Case {
        int x, y;
        QColor expected;
    } cases[] = {
        {0, 0, second}, {7, 7, second},   // top-left square
        {8, 0, first},  {15, 7, first},   // its neighbour
        {16, 0, second}, {19, 7, second}, // cut by the right edge
        {0, 8, first},  {8, 8, second},   // second row, cut by the bottom edge
        {16, 8, first},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(image.pixel(c.x, c.y), c.expected.rgba());
    }

    QImage empty = canvas(4, 4, Qt::transparent);
    QPainter painter(&empty);
    CheckerboardFill{white, grey}.paint(painter, QRectF(0, 0, 0, 4));
    // Ends painting before the image is compared, as this painter would otherwise live until the
    // test returns.
    painter.end();
    EXPECT_EQ(empty, canvas(4, 4, Qt::transparent));
}

// Over an opaque ground g, a colour c at opacity 0.8 gives g + (c - g) * 0.8.
int over(int ground, int colour, double opacity) { return int(std::lround(ground + (colour - ground) * opacity)); }

// A side x side picture of the backdrop painted over a plain ground.
QImage painted(const TransparencyBackdrop& backdrop, int side, QColor ground) {
    // The backdrop's rectangle covers the whole image, so its edge falls on coordinates 0 and side
    // - 1.
    QImage image = canvas(side, side, ground);
    QPainter painter(&image);
    backdrop.paint(painter, QRectF(0, 0, side, side));
    return image;
}

TEST(TransparencyBackdrop, CheckerUnderAnEdge) {
    using Mode = TransparentBackdropMode;
    // A black photo gets the light palette at 80 %; inside the edge nothing else.
    const QImage image = painted({Mode::checker, withAverage({0, 0, 0}), false}, 32, Qt::black);
    // Pixel (9, 9) lies in column 1, row 1; an even sum means the second colour, 230 * 0.8 = 184.
    // Pixel (12, 4) has an odd sum and takes the first, 255 * 0.8 = 204.
    EXPECT_NEAR(image.pixelColor(9, 9).red(), over(0, 230, 0.8), 1);
    EXPECT_NEAR(image.pixelColor(12, 4).red(), over(0, 255, 0.8), 1);
    // The edge: black at 8 % over the first row and column, inside the frame.
    const int edgeOverSecond = over(over(0, 230, 0.8), 0, 0.08);
    // The edge darkens 184 to about 169, far more than the tolerance of 1, which just absorbs
    // rounding.
    EXPECT_NEAR(image.pixelColor(4, 0).red(), edgeOverSecond, 1);
    EXPECT_NEAR(image.pixelColor(0, 4).red(), edgeOverSecond, 1);
    EXPECT_NEAR(image.pixelColor(31, 4).red(), over(over(0, 255, 0.8), 0, 0.08), 1);  // the right edge
    // One pixel further in, the plain 184 is back, so the edge is a single pixel wide.
    EXPECT_NEAR(image.pixelColor(1, 4).red(), over(0, 230, 0.8), 1);

    // A white photo in the dark scheme: the dark palette and a white edge at 10 %.
    const QImage dark = painted({Mode::checker, withAverage({1, 1, 1}), true}, 16, Qt::black);
    // Blue is read because it differs from red and green in this palette: 50 gives 40 and 62 gives
    // about 50.
    EXPECT_NEAR(dark.pixelColor(4, 4).blue(), over(0, 50, 0.8), 1);
    EXPECT_NEAR(dark.pixelColor(12, 4).blue(), over(0, 62, 0.8), 1);
    EXPECT_NEAR(dark.pixelColor(4, 0).blue(), over(over(0, 50, 0.8), 255, 0.1), 1);

    // A photo both very dark and very light, over a white ground: medium.
    const QImage medium = painted({Mode::checker, withAverage({0.5, 0.5, 0.5}, 0.4, 0.4), false}, 16, Qt::white);
    // The average of 0.5 alone would pick light, so this also shows that the two shares take
    // precedence. Over white the blend starts at 255: 255 - 117 * 0.8 is about 161.
    EXPECT_NEAR(medium.pixelColor(4, 4).red(), over(255, 138, 0.8), 1);
    EXPECT_NEAR(medium.pixelColor(4, 4).blue(), over(255, 144, 0.8), 1);
}

TEST(TransparencyBackdrop, OffDrawsNothing) {
    // On a fully transparent ground even a faint square or edge would change a pixel and break the
    // equality.
    const QImage image = painted({TransparentBackdropMode::off, withAverage({0, 0, 0}), false}, 16, Qt::transparent);
    EXPECT_EQ(image, canvas(16, 16, Qt::transparent));
    // The argument is true for the dark scheme. The edge's opacity sits in the colour's alpha, the
    // same 0.1 and 0.08 used in the blends above.
    EXPECT_EQ(TransparencyBackdrop::edgeColour(true), QColor::fromRgbF(1, 1, 1, 0.1f));
    EXPECT_EQ(TransparencyBackdrop::edgeColour(false), QColor::fromRgbF(0, 0, 0, 0.08f));
}

}  // namespace
}  // namespace glimra
