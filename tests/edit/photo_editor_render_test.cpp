/*
 * Runs drawEdit on small images made in memory and reads single pixels of the result to see where
 * each came from. An edit mirrors first, then turns, then crops, and both the crop and the marks
 * are given in fractions of the turned photo before it is cropped. The two flags after the edit
 * say whether the output may keep alpha and whether the pixels are grey, and together with the
 * source they decide the format of the result.
 */
#include "edit/photo_editor.h"

#include <QImage>

#include <gtest/gtest.h>

namespace glimra {
namespace {

using PhotoEditor::drawEdit;
using PhotoEditor::Edit;

// Each pixel its own colour: red counts the column, green the row.
QImage numberedImage(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    // Steps of 10 leave room for indexes up to 25 in an 8-bit channel; the widest image here has
    // 20 columns.
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor(x * 10, y * 10, 200));
    return image;
}

// Where a pixel of the source ended up: the (column, row) it names.
QPoint sourceOf(const QImage& image, int x, int y) {
    // Undoes the numbering by whole division: a red of 30 is column 3. The constant blue carries
    // no position.
    const QColor c = image.pixelColor(x, y);
    return {c.red() / 10, c.green() / 10};
}

TEST(PhotoEditorRender, TurnsMirrorAndCropMapEveryCornerWhereThePhotoShowsIt) {
    struct Case {
        const char* name;
        Edit edit;
        QSize size;
        // Three corners tell all eight combinations of turn and mirroring apart, so the fourth is
        // not checked.
        QPoint topLeft, topRight, bottomLeft;  // source pixels now at these corners
    };
    // The crops are measured after the turn. A third of the turned photo's 3 columns is 1, so the
    // output starts at its column 1, and a quarter turn put source pixel (0, 1) at the top of that
    // column.
    const Case cases[] = {
        {"unchanged", Edit{}, {4, 3}, {0, 0}, {3, 0}, {0, 2}},
        {"a quarter turn: the former top left is at the top right", Edit{{0, 0, 1, 1}, 1, false, {}}, {3, 4},
         {0, 2}, {0, 0}, {3, 2}},
        {"minus one turn is three", Edit{{0, 0, 1, 1}, -1, false, {}}, {3, 4}, {3, 0}, {3, 2}, {0, 0}},
        {"three turns", Edit{{0, 0, 1, 1}, 3, false, {}}, {3, 4}, {3, 0}, {3, 2}, {0, 0}},
        {"half a turn", Edit{{0, 0, 1, 1}, 2, false, {}}, {4, 3}, {3, 2}, {0, 2}, {3, 0}},
        {"mirrored", Edit{{0, 0, 1, 1}, 0, true, {}}, {4, 3}, {3, 0}, {0, 0}, {3, 2}},
        {"mirrored then turned: the top right stays top right", Edit{{0, 0, 1, 1}, 1, true, {}}, {3, 4}, {3, 2},
         {3, 0}, {0, 2}},
        {"the right two thirds of a turned photo", Edit{{1.0 / 3, 0, 2.0 / 3, 1}, 1, false, {}}, {2, 4}, {0, 1},
         {0, 0}, {3, 1}},
        {"the bottom row of a mirrored, turned photo", Edit{{0, 0.75, 1, 0.25}, 1, true, {}}, {3, 1}, {0, 2},
         {0, 0}, {0, 2}},
    };
    // Palette images (GIF, 8-bit BMP and PNG) arrive as such from their readers.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_Indexed8, QImage::Format_RGBX64}) {
        // The 12 distinct colours fit into a palette of 256, so the numbering can still be read
        // back from the indexed image.
        const QImage source = numberedImage(4, 3).convertToFormat(format);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(format);
            const QImage out = drawEdit(source, c.edit, true, false);
            ASSERT_EQ(out.size(), c.size);
            EXPECT_EQ(sourceOf(out, 0, 0), c.topLeft);
            EXPECT_EQ(sourceOf(out, out.width() - 1, 0), c.topRight);
            EXPECT_EQ(sourceOf(out, 0, out.height() - 1), c.bottomLeft);
        }
    }
}

TEST(PhotoEditorRender, ACropKeepsAtLeastOnePixelInsideThePhoto) {
    const QImage wide = numberedImage(20, 2);
    struct Case {
        const char* name;
        QRectF crop;
        QRect expected;  // in source pixels
    };
    // Fractions are multiplied by 20 columns. 0.99995 gives 19.999, which rounds to 20 and is
    // pulled back to the last column, 19. 0.025 gives 0.5 and rounds to 1, where rounding to even
    // would give 0; 0.475 gives 9.5 and a width of 10.
    const Case cases[] = {
        {"width 0 keeps one column", {0.5, 0, 0, 1}, {10, 0, 1, 2}},
        {"a start at the last edge is the last column", {0.99995, 0, 1, 1}, {19, 0, 1, 2}},
        {"halves round away from zero", {0.025, 0, 0.475, 1}, {1, 0, 10, 2}},
        {"beyond the photo is cut at its edge", {-0.5, -1, 3, 3}, {0, 0, 20, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage out = drawEdit(wide, Edit{c.crop, 0, false, {}}, true, false);
        ASSERT_EQ(out.size(), c.expected.size());
        EXPECT_EQ(sourceOf(out, 0, 0), c.expected.topLeft());
    }
    // A crop that is not a number has no nearest pixel to fall back on, so the result is a null
    // image rather than a one-pixel one.
    EXPECT_TRUE(drawEdit(wide, Edit{{qQNaN(), 0, 1, 1}, 0, false, {}}, true, false).isNull());
}

TEST(PhotoEditorRender, DepthAlphaAndGreyFollowTheSourceAndTheOutput) {
    QImage deep(2, 2, QImage::Format_RGBA64);
    deep.fill(QColor::fromRgba64(0x1234, 0x5678, 0x9ABC, 0xFFFF));
    // One fully transparent pixel makes the alpha channel matter; the others are opaque.
    deep.setPixelColor(1, 1, QColor::fromRgba64(0, 0, 0, 0));
    QImage transparent(2, 2, QImage::Format_ARGB32);
    transparent.fill(QColor(255, 0, 0, 255));
    transparent.setPixelColor(1, 1, QColor(255, 0, 0, 0));
    QImage grey(2, 2, QImage::Format_Grayscale16);
    grey.fill(QColor::fromRgba64(0x8080, 0x8080, 0x8080));

    struct Case {
        const char* name;
        QImage source;
        // The grey flag is separate from the source's format, so a colour image can be passed as
        // grey. Only format and alpha are compared for these rows, which is why the red image will
        // do.
        bool alphaAllowed, greyPixels;
        QImage::Format format;
        bool alpha;
    };
    // Depth follows the source and alpha needs both the source and the output. Grey gives way to
    // alpha, because QImage has no format that holds grey together with alpha.
    const Case cases[] = {
        {"16 bits with alpha stay so", deep, true, false, QImage::Format_RGBA64, true},
        {"16 bits into an opaque output", deep, false, false, QImage::Format_RGBX64, false},
        {"8 bits with alpha", transparent, true, false, QImage::Format_ARGB32, true},
        {"8 bits into an opaque output", transparent, false, false, QImage::Format_RGB32, false},
        {"grey stays grey, in 16 bits", grey, true, false, QImage::Format_Grayscale16, false},
        {"grey with alpha keeps it", transparent, true, true, QImage::Format_ARGB32, true},
        {"grey into an opaque output", transparent, false, true, QImage::Format_Grayscale8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage out = drawEdit(c.source, Edit{}, c.alphaAllowed, c.greyPixels);
        EXPECT_EQ(out.format(), c.format);
        EXPECT_EQ(out.hasAlphaChannel(), c.alpha);
    }
    // The 16-bit values survive exactly; a transparent pixel is black when the
    // output has no alpha.
    const QImage kept = drawEdit(deep, Edit{}, true, false);
    // The values are chosen to show a detour through 8 bits: 0x1234 would be cut to 0x12 and come
    // back as 0x1212.
    EXPECT_EQ(kept.pixelColor(0, 0).rgba64(), QColor::fromRgba64(0x1234, 0x5678, 0x9ABC, 0xFFFF).rgba64());
    // This pixel is red with alpha 0, so simply dropping the alpha would turn it red.
    EXPECT_EQ(drawEdit(transparent, Edit{}, false, false).pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(drawEdit(transparent, Edit{}, false, false).pixel(0, 0), qRgb(255, 0, 0));
}

// Rows of a column that a mark coloured red (green gone, unlike the white photo).
int markedRows(const QImage& image, int x) {
    int rows = 0;
    // The mark's green is 59 and the photo's 255. An edge pixel half covered by the line has about
    // 157 and is not counted, so the count stays close to the line's real width.
    for (int y = 0; y < image.height(); ++y) rows += image.pixelColor(x, y).green() < 128 ? 1 : 0;
    return rows;
}

TEST(PhotoEditorRender, MarksLandWhereTheyWereDrawnOnTheTurnedAndCroppedPhoto) {
    QImage white(750, 1000, QImage::Format_RGB32);
    white.fill(Qt::white);
    // Turned once, the photo is 1000 x 750; its shorter side makes bold lines 12 pixels.
    const Mark line = Mark::make(Mark::Pen{{QPointF(0, 0.5), QPointF(1, 0.5)}}, MarkColour::red, MarkWidth::bold);
    // The rectangle is built from two corner points, not from a corner and a size.
    const Mark box = Mark::make(Mark::Rectangle{QRectF(QPointF(0.6, 0.2), QPointF(0.9, 0.4))}, MarkColour::red,
                                MarkWidth::medium);
    // Blue has no red in it, while the photo and the red marks have full red, so the text can be
    // counted by its red channel alone.
    const Mark words = Mark::make(Mark::Text{QStringLiteral("Hi"), QPointF(0.55, 0.7)}, MarkColour::blue,
                                  MarkWidth::bold);

    // The source is upright, 750 x 1000, and the turn lays it on its side, so a line drawn level
    // in the turned photo runs down the source.
    const QImage whole = drawEdit(white, Edit{{0, 0, 1, 1}, 1, false, {line}}, true, false);
    ASSERT_EQ(whole.size(), QSize(1000, 750));
    EXPECT_NEAR(markedRows(whole, 500), 12, 1);
    EXPECT_LT(whole.pixelColor(500, 375).green(), 128);

    // The right half: the same line width, everything shifted by the crop.
    const QImage half = drawEdit(white, Edit{{0.5, 0, 0.5, 1}, 1, false, {line, box, words}}, true, false);
    ASSERT_EQ(half.size(), QSize(500, 750));
    // Column 30 lies left of both the box and the text, so only the line is counted. The width
    // must still be 12: it follows the whole photo, not the cropped part.
    EXPECT_NEAR(markedRows(half, 30), 12, 1);
    // The box spans x 600...900, y 150...300 of the turned photo: 100...400 here.
    EXPECT_LT(half.pixelColor(100, 225).green(), 128);
    // The middle of the box's top edge. The next two points, inside the box and left of it, must
    // stay white because the box is only an outline.
    EXPECT_LT(half.pixelColor(250, 150).green(), 128);
    EXPECT_EQ(half.pixelColor(250, 225), QColor(Qt::white));
    EXPECT_EQ(half.pixelColor(50, 225), QColor(Qt::white));
    // The text hangs down to the right of its anchor (550, 525), here (50, 525).
    int inked = 0;
    for (int y = 525; y < 600; ++y)
        for (int x = 50; x < 200; ++x) inked += half.pixelColor(x, y).red() < 128 ? 1 : 0;
    // Asks for a fair amount of ink rather than an exact shape, which depends on the font.
    EXPECT_GT(inked, 100);
    // Just above and to the left of the anchor, where text that was centred on it or stood on it
    // could leave ink.
    EXPECT_EQ(half.pixelColor(40, 515), QColor(Qt::white));
}

}  // namespace
}  // namespace glimra
