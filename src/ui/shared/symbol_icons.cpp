/*
 * Turns a symbol name, a point size and a style into a coloured pixmap. A fixed table maps the
 * name to a drawing function, which paints two layers, the body and the glyph cut out of it; these
 * serve as masks that are tinted and, for two-colour styles, stacked. symbolPixmap() does this
 * work and keeps results in the application-wide QPixmapCache. symbolIcon() and paintSymbol() both
 * go through it, so they share the cached pixmaps and the same answer for an unknown name.
 */
#include "ui/shared/symbol_icons.h"

#include "ui/shared/symbol_drawing.h"

#include <QHash>
#include <QPainter>
#include <QPixmapCache>

#include <cmath>

namespace glimra {

namespace {

using namespace symbols;

// The symbol's square is this many times its point size.
constexpr qreal kBoxPerPoint = 1.35;

// Line widths in grid units; at 15 pt medium that is about 1.5 px.
qreal lineWidth(SymbolWeight weight) {
    // With no default label, compilers can warn when a new weight is not handled here.
    switch (weight) {
    case SymbolWeight::regular: return 1.55;
    case SymbolWeight::medium: return 1.75;
    case SymbolWeight::semibold: return 2.0;
    }
    // Reached only by a value outside the enumerators, which then draws as regular.
    return 1.55;
}

// Built on the first call and constant from then on, so iterators and references into it stay
// valid until the program exits. A new symbol needs one row here; if a name is listed twice, the
// later row wins.
const QHash<QString, SymbolDrawing>& drawings() {
    static const QHash<QString, SymbolDrawing> table = {
        {QStringLiteral("chevron.left"), arrows::chevronLeft},
        {QStringLiteral("chevron.right"), arrows::chevronRight},
        {QStringLiteral("chevron.down"), arrows::chevronDown},
        {QStringLiteral("arrow.up.right"), arrows::arrowUpRight},
        {QStringLiteral("arrow.up.arrow.down"), arrows::arrowUpArrowDown},
        {QStringLiteral("arrow.clockwise"), arrows::arrowClockwise},
        {QStringLiteral("arrow.counterclockwise"), arrows::arrowCounterclockwise},
        {QStringLiteral("arrow.uturn.backward"), arrows::arrowUturnBackward},
        {QStringLiteral("arrow.uturn.forward"), arrows::arrowUturnForward},
        {QStringLiteral("arrow.left.and.right.righttriangle.left.righttriangle.right"), arrows::flipHorizontal},
        {QStringLiteral("rectangle.portrait.rotate"), arrows::rectanglePortraitRotate},
        {QStringLiteral("rectangle.landscape.rotate"), arrows::rectangleLandscapeRotate},
        {QStringLiteral("square.and.arrow.up"), arrows::squareAndArrowUp},
        {QStringLiteral("xmark"), badges::xmark},
        {QStringLiteral("xmark.circle.fill"), badges::xmarkCircleFill},
        {QStringLiteral("circle"), badges::circleOutline},
        {QStringLiteral("rectangle"), badges::rectangleOutline},
        {QStringLiteral("info.circle"), badges::infoCircle},
        {QStringLiteral("info.circle.fill"), badges::infoCircleFill},
        {QStringLiteral("checkmark.circle.fill"), badges::checkmarkCircleFill},
        {QStringLiteral("exclamationmark.triangle"), badges::exclamationmarkTriangle},
        {QStringLiteral("exclamationmark.triangle.fill"), badges::exclamationmarkTriangleFill},
        {QStringLiteral("ellipsis.circle"), badges::ellipsisCircle},
        {QStringLiteral("play.fill"), badges::playFill},
        {QStringLiteral("pause.fill"), badges::pauseFill},
        {QStringLiteral("play.circle.fill"), badges::playCircleFill},
        {QStringLiteral("play.rectangle"), badges::playRectangle},
        {QStringLiteral("checkerboard.rectangle"), badges::checkerboardRectangle},
        {QStringLiteral("doc.on.doc"), objects::docOnDoc},
        {QStringLiteral("folder"), objects::folder},
        {QStringLiteral("trash"), objects::trash},
        {QStringLiteral("magnifyingglass"), objects::magnifyingglass},
        {QStringLiteral("plus.magnifyingglass"), objects::plusMagnifyingglass},
        {QStringLiteral("minus.magnifyingglass"), objects::minusMagnifyingglass},
        {QStringLiteral("crop"), objects::crop},
        {QStringLiteral("pencil.tip"), objects::pencilTip},
        {QStringLiteral("pencil.tip.crop.circle"), objects::pencilTipCropCircle},
        {QStringLiteral("mappin.and.ellipse"), objects::mappinAndEllipse},
        {QStringLiteral("textformat"), objects::textformat},
        {QStringLiteral("speaker.wave.1.fill"), objects::speakerWave1Fill},
        {QStringLiteral("speaker.wave.2.fill"), objects::speakerWave2Fill},
        {QStringLiteral("speaker.wave.3.fill"), objects::speakerWave3Fill},
        {QStringLiteral("speaker.slash.fill"), objects::speakerSlashFill},
    };
    return table;
}

// SourceIn replaces the mask's own colour and multiplies the new colour's alpha by the mask's. A
// half-covered edge pixel thus becomes the colour at half strength, which preserves the
// antialiasing, and empty pixels stay empty.
void tint(QImage& mask, const QColor& colour) {
    QPainter p(&mask);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(mask.rect(), colour);
}

// The key must name whatever changes the result, so a new SymbolStyle field that affects drawing
// belongs here too. The ratio is listed beside the side because 15 pt at 2x and 30 pt at 1x both
// give 41 pixels, yet the pixmaps differ in logical size.
QString cacheKey(const QString& name, int side, qreal ratio, const SymbolStyle& style) {
    const QString second = style.secondColour ? QString::number(style.secondColour->rgba(), 16) : QString();
    return QStringLiteral("glimra-symbol:%1:%2@%3:%4:%5:%6")
        .arg(name, QString::number(side), QString::number(ratio), QString::number(style.colour.rgba(), 16),
             QString::number(int(style.weight)), second);
}

}  // namespace

qreal symbolBoxSide(qreal pointSize) { return pointSize * kBoxPerPoint; }

bool hasSymbol(const QString& name) { return drawings().contains(name); }

QStringList symbolNames() {
    QStringList names = drawings().keys();
    // QHash returns its keys in no fixed order.
    names.sort();
    return names;
}

QPixmap symbolPixmap(const QString& name, qreal pointSize, const SymbolStyle& style, qreal devicePixelRatio) {
    const auto drawing = drawings().constFind(name);
    if (drawing == drawings().cend() || pointSize <= 0 || devicePixelRatio <= 0) return {};
    // The side is in device pixels: 15 pt at 2x is 15 x 1.35 x 2 = 40.5, rounded to 41. The lower
    // bound of 1 keeps tiny sizes from producing an empty image, which cannot be painted on.
    const int side = std::max(1, int(std::lround(symbolBoxSide(pointSize) * devicePixelRatio)));

    const QString key = cacheKey(name, side, devicePixelRatio, style);
    QPixmap cached;
    // QPixmapCache may drop entries at any time, so a miss is normal and simply leads to a new
    // drawing.
    if (QPixmapCache::find(key, &cached)) return cached;

    QImage body(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents. Clearing it before the copy below gives both layers a
    // transparent start.
    body.fill(Qt::transparent);
    QImage glyph = body;
    {
        // The inner block destroys this painter before tint() opens its own on the same images,
        // since a paint device accepts one active painter at a time.
        SymbolPainter painter(body, glyph, lineWidth(style.weight));
        (*drawing)(painter);
    }
    // With two colours the glyph layer is laid over the body and fills the opening cut there. With
    // one colour the glyph layer is dropped and the opening stays see-through.
    if (style.secondColour) {
        tint(body, *style.secondColour);
        tint(glyph, style.colour);
        QPainter p(&body);
        p.drawImage(0, 0, glyph);
    } else {
        tint(body, style.colour);
    }
    QPixmap pixmap = QPixmap::fromImage(body);
    // Set before the insert so that cached copies carry the ratio too; 41 pixels at 2x then lay
    // out as 20.5 units.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon symbolIcon(const QString& name, qreal pointSize, const SymbolStyle& style) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap pixmap = symbolPixmap(name, pointSize, style, ratio);
        // An unknown name or a size of zero or less adds nothing, so the caller receives a null
        // icon.
        if (!pixmap.isNull()) icon.addPixmap(pixmap);
    }
    return icon;
}

void paintSymbol(QPainter& painter, const QRectF& frame, const QString& name, qreal pointSize,
                 const SymbolStyle& style) {
    // An inactive painter has no device, hence the fallback to 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = symbolPixmap(name, pointSize, style, ratio);
    if (pixmap.isNull()) return;
    // The pixmap's real size is used for centring, as rounding to whole pixels can make it differ
    // from symbolBoxSide().
    const QSizeF size = pixmap.deviceIndependentSize();
    // Whole device pixels keep the drawing as crisp as it was rendered.
    const QPointF corner = frame.center() - QPointF(size.width(), size.height()) / 2;
    // At 2x a corner at 10.3 becomes 20.6, rounds to 21 and lands on 10.5.
    painter.drawPixmap(QPointF(std::round(corner.x() * ratio) / ratio, std::round(corner.y() * ratio) / ratio),
                       pixmap);
}

}  // namespace glimra
