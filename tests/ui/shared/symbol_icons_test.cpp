/*
 * Draws symbols through symbolPixmap, symbolIcon and paintSymbol and judges them by their pixels:
 * coverage, colour, bounds and device pixel ratio. kUsedNames lists the names that must draw, and
 * its length is compared with symbolNames(), so a name added on one side alone fails. inkOf boils
 * a pixmap down to the figures the box test compares. The last test expects nothing of the pixels;
 * it renders two sheets for people to look at.
 */
#include "ui/shared/symbol_icons.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

#include "ui/shared/screenshot.h"

namespace glimra {
namespace {

// Every symbol name the views and the model ask for.
const QStringList kUsedNames = {
    "arrow.clockwise", "arrow.counterclockwise", "arrow.left.and.right.righttriangle.left.righttriangle.right",
    "arrow.up.arrow.down", "arrow.up.right", "arrow.uturn.backward", "arrow.uturn.forward",
    "checkerboard.rectangle", "checkmark.circle.fill", "chevron.down", "chevron.left", "chevron.right", "circle",
    "crop", "doc.on.doc", "ellipsis.circle", "exclamationmark.triangle", "exclamationmark.triangle.fill", "folder",
    "info.circle", "info.circle.fill", "magnifyingglass", "mappin.and.ellipse", "minus.magnifyingglass",
    "pause.fill", "pencil.tip", "pencil.tip.crop.circle", "play.circle.fill", "play.fill", "play.rectangle",
    "plus.magnifyingglass", "rectangle", "rectangle.landscape.rotate", "rectangle.portrait.rotate",
    "speaker.slash.fill", "speaker.wave.1.fill", "speaker.wave.2.fill", "speaker.wave.3.fill",
    "square.and.arrow.up", "textformat", "trash", "xmark", "xmark.circle.fill",
};

// The defaults describe a blank picture. colourKept stays true until a pixel disproves it, so it
// means something only when pixels is above 0.
struct Ink {
    int pixels = 0;          // pixels with any coverage
    int solid = 0;           // fully covered pixels
    QRect bounds;            // where the ink is
    bool colourKept = true;  // every covered pixel has the asked colour
};

Ink inkOf(const QPixmap& pixmap, QColor colour) {
    // ARGB32 keeps colour unmultiplied by alpha, so a half-covered edge pixel can be compared
    // directly with the asked colour. Coordinates from here on are device pixels, whatever the
    // pixmap's ratio.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0) continue;
            ++ink.pixels;
            if (c.alpha() == 255) ++ink.solid;
            // Uniting with a null QRect returns the other rectangle, so the first inked pixel sets
            // the bounds without dragging in the origin.
            ink.bounds |= QRect(x, y, 1, 1);
            // Faint pixels are left out because a colour multiplied by a small alpha keeps few
            // levels: at alpha 64 there are 65, so turning it back can be off by about 2 in 255.
            // That is also the difference allowed per channel above it.
            if (c.alpha() > 64 && (std::abs(c.red() - colour.red()) > 2 || std::abs(c.green() - colour.green()) > 2 ||
                                   std::abs(c.blue() - colour.blue()) > 2))
                ink.colourKept = false;
        }
    }
    return ink;
}

TEST(SymbolIcons, EveryUsedNameIsDrawnInsideItsBox) {
    for (const QString& name : kUsedNames) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(hasSymbol(name));
        for (const qreal ratio : {1.0, 2.0}) {
            const QColor colour(40, 90, 200);
            const QPixmap pixmap = symbolPixmap(name, 15, {colour, SymbolWeight::medium, {}}, ratio);
            ASSERT_FALSE(pixmap.isNull());
            EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
            // QPixmap::width() counts device pixels, so the box side is multiplied by the ratio
            // before rounding.
            EXPECT_EQ(pixmap.width(), qRound(symbolBoxSide(15) * ratio));
            const Ink ink = inkOf(pixmap, colour);
            EXPECT_GT(ink.pixels, 0);
            EXPECT_TRUE(ink.colourKept);
            // Nothing touches the edge of the box, so nothing was cut off.
            EXPECT_TRUE(QRect(1, 1, pixmap.width() - 2, pixmap.height() - 2).contains(ink.bounds));
            // Lines are wide enough to be solid somewhere, even at 1x.
            EXPECT_GT(ink.solid, 0);
        }
    }
    // The loop has shown that each used name is known, so equal sizes mean the set holds no
    // further names, provided neither list repeats one.
    EXPECT_EQ(symbolNames().size(), kUsedNames.size());
}

TEST(SymbolIcons, UnknownNamesGiveNothing) {
    EXPECT_FALSE(hasSymbol(QStringLiteral("sparkles")));
    EXPECT_TRUE(symbolPixmap(QStringLiteral("sparkles"), 15, {}, 1).isNull());
    EXPECT_TRUE(symbolIcon(QStringLiteral("sparkles"), 15, Qt::black).isNull());
    // A known name at size 0 is null as well, so a null pixmap does not by itself mean an unknown
    // name.
    EXPECT_TRUE(symbolPixmap(QStringLiteral("trash"), 0, {}, 1).isNull());
}

TEST(SymbolIcons, HeavierWeightsUseMoreInk) {
    for (const QString& name : {QStringLiteral("chevron.left"), QStringLiteral("trash"), QStringLiteral("circle")}) {
        SCOPED_TRACE(name.toStdString());
        // Adds up alpha as fractions, so a stroke that widens by less than a pixel still raises
        // the sum through its soft edges.
        const auto amount = [&](SymbolWeight w) {
            const QImage image = symbolPixmap(name, 22, {Qt::black, w, {}}, 2).toImage();
            double sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) sum += image.pixelColor(x, y).alphaF();
            return sum;
        };
        EXPECT_LT(amount(SymbolWeight::regular), amount(SymbolWeight::medium));
        EXPECT_LT(amount(SymbolWeight::medium), amount(SymbolWeight::semibold));
    }
}

TEST(SymbolIcons, CutGlyphIsAHoleOrTheFirstColour) {
    // The middle of the play triangle in "play.circle.fill", and a point on the disc.
    const QString name = QStringLiteral("play.circle.fill");
    const qreal ratio = 4;
    const QPixmap mono = symbolPixmap(name, 15, {Qt::white, SymbolWeight::regular, {}}, ratio);
    const QImage image = mono.toImage();
    const QPoint glyph(image.width() / 2, image.height() / 2);
    // The product is taken before the division, since 7 / 24 alone would be 0 in integers. An
    // image 96 pixels high gives 48 + 28 = 76, below the triangle but still on the disc.
    const QPoint disc(image.width() / 2, image.height() / 2 + image.height() * 7 / 24);
    // Without a second colour the glyph is cut out of the disc, so whatever lies behind the icon
    // shows through.
    EXPECT_EQ(image.pixelColor(glyph).alpha(), 0);
    EXPECT_EQ(image.pixelColor(disc), QColor(Qt::white));

    const QColor shade(0, 0, 0, 140);
    const QImage two = symbolPixmap(name, 15, {Qt::white, SymbolWeight::regular, shade}, ratio).toImage();
    // With a second colour the roles change: the first colour fills the glyph and the shade fills
    // the disc.
    EXPECT_EQ(two.pixelColor(glyph), QColor(Qt::white));
    // An alpha of exactly 140 means the shade was laid once on a clear ground; a white disc
    // beneath it would have made the pixel opaque.
    EXPECT_EQ(two.pixelColor(disc).alpha(), 140);
    EXPECT_EQ(two.pixelColor(disc).red(), 0);
}

TEST(SymbolIcons, SameSizeInPixelsAtAnotherRatioIsAnotherPicture) {
    // 15 at ratio 2 and 30 at ratio 1 cover equally many pixels, so a lookup by pixel size alone
    // would return one of them with the wrong ratio.
    const QPixmap twoTimes = symbolPixmap(QStringLiteral("trash"), 15, {}, 2);
    const QPixmap oneTime = symbolPixmap(QStringLiteral("trash"), 30, {}, 1);
    EXPECT_EQ(twoTimes.size(), oneTime.size());
    EXPECT_EQ(twoTimes.devicePixelRatio(), 2);
    EXPECT_EQ(oneTime.devicePixelRatio(), 1);
}

TEST(SymbolIcons, IconHoldsOneAndTwoTimesPictures) {
    const QIcon icon = symbolIcon(QStringLiteral("trash"), 15, Qt::black, SymbolWeight::medium);
    ASSERT_FALSE(icon.isNull());
    const int side = qRound(symbolBoxSide(15));
    for (const qreal ratio : {1.0, 2.0}) {
        // QIcon takes the size in logical units with the ratio beside it, so side is passed
        // unscaled and the picture comes back side * ratio pixels wide.
        const QPixmap pixmap = icon.pixmap(QSize(side, side), ratio);
        EXPECT_EQ(pixmap.width(), qRound(side * ratio));
        EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
    }
}

// The whole set on one sheet, light and dark, at the sizes the views use; and
// the bar size at 1x blown up pixel for pixel, to judge how crisp it is.
TEST(SymbolIcons, ContactSheet) {
    const QStringList names = symbolNames();
    constexpr int kColumns = 7;
    constexpr int kCellWidth = 170;
    constexpr int kCellHeight = 92;
    // Rounds up so that a part-filled last row gets its space: 43 names give (43 + 6) / 7 = 7
    // rows.
    const int rows = (int(names.size()) + kColumns - 1) / kColumns;
    const QSizeF half(kColumns * kCellWidth, rows * kCellHeight);
    const qreal ratio = 2;
    // With 7 rows a half is 1190 by 644, so the sheet with both halves at ratio 2 is 2380 by 2576
    // pixels.
    QImage sheet((QSizeF(half.width(), 2 * half.height()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(ratio);
    QImage pixels(QSize(kColumns * 40, rows * 40), QImage::Format_ARGB32_Premultiplied);
    {
        // Both painters end with this block, before the images are saved below.
        QPainter p(&sheet);
        QPainter q(&pixels);
        p.setRenderHint(QPainter::Antialiasing);
        QFont font;
        font.setPixelSize(9);
        p.setFont(font);
        pixels.fill(QColor(246, 246, 246));
        for (int half_ = 0; half_ < 2; ++half_) {
            const QColor ground = half_ == 0 ? QColor(246, 246, 246) : QColor(30, 28, 33);
            const QColor ink = half_ == 0 ? QColor(20, 20, 20) : QColor(245, 245, 245);
            const qreal top = half_ * half.height();
            // A new QImage has undefined contents; the two grounds together cover the whole sheet.
            p.fillRect(QRectF(QPointF(0, top), half), ground);
            for (int i = 0; i < names.size(); ++i) {
                // The remainder picks the column and the quotient the row: i = 9 lands in column
                // 2, row 1, at (340, top + 92).
                const QPointF o((i % kColumns) * kCellWidth, top + (i / kColumns) * kCellHeight);
                const QString& name = names.at(i);
                paintSymbol(p, QRectF(o + QPointF(4, 16), QSizeF(32, 32)), name, 15, {ink, SymbolWeight::medium, {}});
                paintSymbol(p, QRectF(o + QPointF(38, 6), QSizeF(52, 52)), name, 22, {ink, SymbolWeight::semibold, {}});
                paintSymbol(p, QRectF(o + QPointF(92, 0), QSizeF(72, 72)), name, 48, {ink, SymbolWeight::regular, {}});
                p.setPen(ink);
                p.drawText(QRectF(o + QPointF(4, 74), QSizeF(kCellWidth - 8, 14)), Qt::AlignLeft | Qt::AlignVCenter,
                           name.length() > 30 ? name.left(28) + QStringLiteral("…") : name);
                // The small sheet has room for one pass only and was filled with the light ground.
                if (half_ == 0)
                    paintSymbol(q, QRectF((i % kColumns) * 40, (i / kColumns) * 40, 40, 40), name, 15,
                                {ink, SymbolWeight::medium, {}});
            }
        }
    }
    test::saveScreenshot(sheet, QStringLiteral("symbol-contact-sheet"));
    test::saveScreenshot(pixels.scaled(pixels.size() * 4), QStringLiteral("symbol-bar-size-1x-magnified"));
    SUCCEED();
}

}  // namespace
}  // namespace glimra
