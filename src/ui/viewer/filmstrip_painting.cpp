// Painting the strip: each tile's face (its tint, the backdrop behind a
// transparent thumbnail, the picture filling the tile, the play badge of a
// video, rounded corners) is made once per change and then only copied, so a
// scrolling frame draws a screenful of pixmaps and the selection ring.

#include "ui/viewer/filmstrip.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "media/media_extensions.h"
#include "media/transparency_backdrop.h"
#include "platform/file_paths.h"
#include "ui/shared/glass_surface.h"
#include "ui/shared/symbol_icons.h"
#include "ui/shared/system_colours.h"

namespace glimra {

using namespace filmstrip;

namespace {

const QString kVideoBadge = QStringLiteral("play.circle.fill");
// Our symbols sit in a box a little larger than the glyph; the ring of the
// badge fills about this share of it.
constexpr double kBadgeGlyphShare = 17.0 / (15.0 * 1.35);

QPainterPath roundedTile(const QRectF& rect, double radius) {
    return SurfaceShape::roundedRectangle(radius).path(rect);
}

}  // namespace

QPixmap Filmstrip::makeFace(const Tile& tile) const {
    const qreal dpr = devicePixelRatioF();
    const QRectF frame(0, 0, kTileWidth, kTileHeight);
    QImage face(QSize(int(std::ceil(kTileWidth * dpr)), int(std::ceil(kTileHeight * dpr))),
                QImage::Format_ARGB32_Premultiplied);
    face.setDevicePixelRatio(dpr);
    face.fill(Qt::transparent);
    const AppearanceTraits traits = m_appearance.traits();
    {
        QPainter painter(&face);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.fillRect(frame, withOpacity(SystemColours::label(traits), kTileOpacity));
        if (tile.thumb) {
            if (tile.thumb->transparency.hasTransparency) {
                TransparencyBackdrop{m_inputs.backdrop, tile.thumb->transparency, traits.dark}.paint(painter, frame);
            }
            // The picture fills the tile; what overhangs is cut off.
            const QSizeF source = tile.thumb->image.size() / tile.thumb->image.devicePixelRatio();
            if (!source.isEmpty()) {
                const double scale = std::max(kTileWidth / source.width(), kTileHeight / source.height());
                const QSizeF size = source * scale;
                painter.drawImage(QRectF(QPointF((kTileWidth - size.width()) / 2, (kTileHeight - size.height()) / 2), size),
                                  tile.thumb->image);
            }
        }
        if (isVideoExtension(lowercasedExtension(fileNameOf(tile.url)))) {
            const double side = symbolBoxSide(kBadgePointSize);
            const double margin = side * (1 - kBadgeGlyphShare) / 2;
            const QRectF badge(kTileWidth - kBadgePadding - side + margin, kTileHeight - kBadgePadding - side + margin,
                               side, side);
            QColor shade(Qt::black);
            shade.setAlphaF(float(kBadgeShadeOpacity));
            paintSymbol(painter, badge, kVideoBadge, kBadgePointSize,
                        SymbolStyle{Qt::white, SymbolWeight::regular, shade});
        }
    }
    // Rounded corners, antialiased: keep only what lies under the tile's shape.
    QImage mask(face.size(), QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(dpr);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedTile(frame, kCornerRadius), Qt::black);
    }
    {
        QPainter painter(&face);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(QPointF(0, 0), mask);
    }
    return QPixmap::fromImage(std::move(face));
}

void Filmstrip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const int count = int(m_inputs.files.size());
    // Only the tiles in the area to repaint (with room for a grown selection).
    const double reach = (kSelectedScale - 1) * kTileWidth / 2 + kOuterRingOutset + kOuterRingWidth;
    const QRect area = event->rect();
    const Range range = tilesIn(m_offset + area.left() - reach, m_offset + area.right() + 1 + reach, count);

    const int selected = m_inputs.index;
    const double grown = 1 + (kSelectedScale - 1) * m_selectionProgress;
    const double shrinking = 1 + (kSelectedScale - 1) * (1 - m_selectionProgress);
    for (int position = range.first; position <= range.last; ++position) {
        if (position == selected || position == m_previousSelection) continue;
        paintTile(painter, position, 1, 0);
    }
    // The selected tile (and the one it replaces, while that shrinks back) lie above their neighbours.
    if (m_previousSelection && range.contains(*m_previousSelection))
        paintTile(painter, *m_previousSelection, shrinking, 1 - m_selectionProgress);
    if (range.contains(selected)) paintTile(painter, selected, grown, m_selectionProgress);
}

void Filmstrip::paintTile(QPainter& painter, int position, double scale, double ringOpacity) {
    const auto found = m_tiles.find(position);
    const QRectF rect = tileRect(position);
    painter.save();
    if (scale != 1) {
        painter.translate(rect.center());
        painter.scale(scale, scale);
        painter.translate(-rect.center());
    }
    if (found != m_tiles.end()) {
        Tile& t = found->second;
        if (t.face.isNull() || t.face.devicePixelRatio() != devicePixelRatioF()) t.face = makeFace(t);
        painter.drawPixmap(rect.topLeft(), t.face);
    } else {
        // Not live yet (a repaint ran ahead of the tiles): the empty tint.
        painter.fillPath(roundedTile(rect, kCornerRadius),
                         withOpacity(SystemColours::label(m_appearance.traits()), kTileOpacity));
    }
    if (ringOpacity > 0) paintRings(painter, rect, ringOpacity);
    painter.restore();
}

// Two strokes around the tile's shape: a thin one in the label's contrast
// colour outside a thicker one in the accent colour.
void Filmstrip::paintRings(QPainter& painter, const QRectF& rect, double opacity) const {
    const bool dark = m_appearance.traits().dark;
    painter.save();
    painter.setOpacity(opacity);
    painter.setBrush(Qt::NoBrush);
    const auto stroke = [&](double outset, double width, const QColor& colour) {
        painter.setPen(ringPen(colour, width));
        painter.drawPath(roundedTile(rect.adjusted(-outset, -outset, outset, outset), kCornerRadius + outset));
    };
    stroke(kOuterRingOutset, kOuterRingWidth, withOpacity(dark ? Qt::white : Qt::black, kOuterRingOpacity));
    stroke(kInnerRingOutset, kInnerRingWidth, SystemColours::accent());
    painter.restore();
}

void Filmstrip::repaintTile(int position) {
    const double reach = (kSelectedScale - 1) * kTileWidth / 2 + kOuterRingOutset + kOuterRingWidth + 1;
    update(tileRect(position).adjusted(-reach, -reach, reach, reach).toAlignedRect());
}

}  // namespace glimra
