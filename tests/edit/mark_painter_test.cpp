#include "edit/mark_painter.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>

namespace glimra {
namespace {

QImage paint(QSize size, const QList<Mark>& marks, MarkPaintStyle style) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintMarks(painter, marks, QRectF(QPointF(0, 0), QSizeF(size)), style);
    return image;
}

// The smallest rectangle holding every pixel that is not white.
QRect inkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

TEST(MarkPainter, TextMarksUseTheInstalledFont) {
    EXPECT_EQ(QFontInfo(markTextFont(20)).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(QFontInfo(markTextFont(20)).bold());
}

TEST(MarkPainter, StrokesLandWhereTheMarkIsInTheMarksColourAndWidth) {
    const Mark pen = Mark::make(Mark::Pen{{{0.1, 0.5}, {0.9, 0.5}}}, MarkColour::red, MarkWidth::bold);
    const QImage image = paint({400, 300}, {pen}, MarkPaintStyle::photo);
    EXPECT_EQ(image.pixelColor(200, 150), QColor(255, 59, 48));
    // 0.016 x 300 = 4.8 pixels wide, with round caps; antialiasing may touch one
    // more pixel on either side.
    const QRect ink = inkBounds(image);
    EXPECT_NEAR(ink.height(), 4.8, 2);
    EXPECT_NEAR(ink.left(), 40 - 2.4, 1);
    EXPECT_NEAR(ink.right() + 1, 360 + 2.4, 1);
}

TEST(MarkPainter, TextHasTheSameShapeAtEverySizeAndHangsFromItsAnchor) {
    const Mark text = Mark::make(Mark::Text{"Glimra", {0.1, 0.2}}, MarkColour::black, MarkWidth::bold);
    const QRect small = inkBounds(paint({400, 300}, {text}, MarkPaintStyle::screen));
    const QRect large = inkBounds(paint({1600, 1200}, {text}, MarkPaintStyle::photo));
    ASSERT_FALSE(small.isEmpty());
    // 4 times the photo, 4 times the text, within a pixel of the small one.
    EXPECT_NEAR(large.left(), small.left() * 4, 4);
    EXPECT_NEAR(large.top(), small.top() * 4, 4);
    EXPECT_NEAR(large.width(), small.width() * 4, 4);
    EXPECT_NEAR(large.height(), small.height() * 4, 4);
    // Size 0.035 x 1.4 x 1200 = 58.8 pixels: the capital's top sits just under
    // the anchor at y = 240 and the text starts at x = 160.
    EXPECT_GE(large.top(), 240);
    EXPECT_LE(large.top(), 240 + 58.8 * 0.3);
    EXPECT_NEAR(large.left(), 160, 58.8 * 0.15);
}

TEST(MarkPainter, RectangleCornersAreSharpOnScreenAndRoundInThePhoto) {
    const Mark rect = Mark::make(Mark::Rectangle{QRectF(0.25, 0.25, 0.5, 0.5)}, MarkColour::blue, MarkWidth::bold);
    // 16 pixels wide around the corner at (250, 250); (243, 243) lies in a
    // mitred corner but outside a round one.
    const QImage screen = paint({1000, 1000}, {rect}, MarkPaintStyle::screen);
    const QImage photo = paint({1000, 1000}, {rect}, MarkPaintStyle::photo);
    EXPECT_EQ(screen.pixelColor(243, 243), QColor(0, 122, 255));
    EXPECT_EQ(photo.pixelColor(243, 243), QColor(Qt::white));
    EXPECT_EQ(photo.pixelColor(500, 250), QColor(0, 122, 255));
}

TEST(MarkPainter, MarksOutsideThePhotoAreCutToIt) {
    const QList<Mark> marks{
        Mark::make(Mark::Rectangle{QRectF(1.2, 1.2, 0.1, 0.1)}, MarkColour::black, MarkWidth::bold),
        Mark::make(Mark::Pen{{{0.5, -1}}}, MarkColour::black, MarkWidth::bold),
    };
    EXPECT_TRUE(inkBounds(paint({200, 200}, marks, MarkPaintStyle::photo)).isEmpty());
}

}  // namespace
}  // namespace glimra
