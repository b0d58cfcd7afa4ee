#pragma once
// The horizontal strip of thumbnails at the top of the bottom bar: one tile per
// file of the list, the current one marked and kept scrolled to the middle; a
// click selects a file, a right-click offers the photo menu for that file, and
// a tile can be dragged out as the file.
//
// The strip is virtualised: only the tiles that are on screen or near it exist
// (a picture, a thumbnail request), and painting, scrolling and hit testing work
// on positions computed from the geometry, so a folder of 20,000 files costs no
// more per frame than one of twenty. Tiles are identified by position: when the
// file at a position changes (a re-sort, a removal) the tile drops its picture
// unless the new file's thumbnail is already cached, and a file that gives no
// thumbnail leaves a blank tile rather than someone else's picture.
//
// One class over several files:
//   filmstrip.cpp             inputs from the model, scrolling and its animation, input
//   filmstrip_tiles.cpp       the live tiles and their thumbnail requests
//   filmstrip_painting.cpp    tiles, selection ring, video badge
//   filmstrip_accessible.cpp  one accessible button per tile on screen

#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <map>
#include <optional>

#include "media/strip_thumb.h"
#include "media/thumbnail_loader.h"
#include "media/transparent_backdrop_mode.h"
#include "ui/shared/appearance_follower.h"
#include "ui/viewer/filmstrip_geometry.h"

class QVariantAnimation;

namespace glimra {

class ViewerModel;

class Filmstrip : public QWidget {
    Q_OBJECT
public:
    static constexpr double kCornerRadius = 4;
    static constexpr double kTileOpacity = 0.06;
    static constexpr double kSelectedScale = 1.08;
    static constexpr double kOuterRingOutset = 5;
    static constexpr double kOuterRingWidth = 1;
    static constexpr double kOuterRingOpacity = 0.35;
    static constexpr double kInnerRingOutset = 3.25;
    static constexpr double kInnerRingWidth = 2.5;
    static constexpr double kBadgePointSize = 15;
    static constexpr double kBadgePadding = 3;
    static constexpr double kBadgeShadeOpacity = 0.55;
    static constexpr double kAnimationSeconds = 0.18;
    // Tiles kept (and asked for) beyond each edge of the view, so that a short
    // scroll finds them ready.
    static constexpr int kNearTiles = 12;
    // Thumbnails of tiles near the view wait behind the visible ones.
    static constexpr int kNearPriority = 1;

    // What the strip shows; it is re-evaluated only when one of these changes.
    struct Inputs {
        QStringList files;
        int index = 0;
        int version = 0;
        TransparentBackdropMode backdrop = TransparentBackdropMode::checker;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };

    // What one live tile holds, for tests and the accessibility tree.
    struct TileInfo {
        QString url;
        // The thumbnail the tile shows; null for a blank tile.
        StripThumbPtr thumb;
        // A thumbnail request is waiting, and at which priority.
        bool requested = false;
        int priority = 0;
    };

    Filmstrip(ViewerModel* model, ThumbnailLoader& loader, Appearance* appearance, QWidget* parent = nullptr);
    ~Filmstrip() override;

    // Reads the model's list, position, content version and backdrop mode and
    // acts on what changed: tiles whose file changed reload, a new position
    // scrolls to the middle.
    void refresh();
    const Inputs& inputs() const { return m_inputs; }

    // "beach.jpg, 3 of 12, selected".
    QString spokenLabel(int position) const;

    double scrollOffset() const { return m_offset; }
    // Scrolls by hand (the wheel); stops a running centring.
    void scrollTo(double offset);
    // The offset a running centring is heading for, else the current one.
    double targetOffset() const;
    bool scrollAnimating() const;
    // How far the selection has moved onto the current tile: 1 at rest.
    double selectionProgress() const { return m_selectionProgress; }

    // The tiles on screen now, and those that exist (on screen and near it).
    filmstrip::Range visibleRange() const;
    filmstrip::Range liveRange() const { return m_live; }
    std::optional<TileInfo> tile(int position) const;
    // A tile's rectangle in the strip's coordinates, unscaled.
    QRectF tileRect(int position) const;
    std::optional<int> positionAt(QPointF point) const;

    // A click on the tile at the position: commits a pending rename, then
    // selects it; nothing during a crop.
    void clickTile(int position);
    // Whether a tile's click selects now (not behind a question, nor in a crop).
    bool takesClicks() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // filmstrip_accessible.cpp
    static void installAccessibility();

    struct Tile {
        QString url;
        int version = 0;
        StripThumbPtr thumb;
        ThumbnailRequest request;
        int priority = 0;
        // The tile as painted (picture, backdrop, badge, rounded), made once per change.
        QPixmap face;
    };

    // filmstrip.cpp
    Inputs readInputs() const;
    void setOffset(double offset);
    void centreOnIndex(bool animated);
    void keepOffsetInRange();
    void setSelectionProgress(double progress);
    bool reduceMotion() const;
    QString fileAt(int position) const;
    void startDragOut(int position);

    // filmstrip_tiles.cpp
    void updateTiles();
    void assignFile(Tile& tile, int position);
    // Asks for the tile's thumbnail: of the file as it is now, or of the
    // version with the stamp given.
    void request(Tile& tile, int position, int priority, const QString& stamp = QString());
    void thumbnailArrived(int position, const QString& url, int version, StripThumbPtr thumb);
    // The file was rewritten: its tiles take the new version's thumbnail.
    void thumbnailReplaced(const QString& url);
    void followShownVersion();
    void setThumb(Tile& tile, StripThumbPtr thumb);
    void dropFaces();

    // filmstrip_painting.cpp
    QPixmap makeFace(const Tile& tile) const;
    void paintTile(QPainter& painter, int position, double scale, double ringOpacity);
    void paintRings(QPainter& painter, const QRectF& rect, double opacity) const;
    void repaintTile(int position);

    ViewerModel* m_model;
    ThumbnailLoader& m_loader;
    AppearanceFollower m_appearance;

    Inputs m_inputs;
    bool m_hasInputs = false;

    // Scrolling.
    double m_offset = 0;
    bool m_centredOnce = false;
    QVariantAnimation* m_scrollAnimation;

    // The selection grows in over the animation; the previous one shrinks back.
    std::optional<int> m_previousSelection;
    double m_selectionProgress = 1;
    QVariantAnimation* m_selectionAnimation;

    // Live tiles by position.
    std::map<int, Tile> m_tiles;
    filmstrip::Range m_live;
    filmstrip::Range m_visible;

    // A press on a tile: a click when released there, a drag out when moved.
    std::optional<int> m_pressedTile;
    QString m_pressedFile;  // the file under the press: the list may change before the release
    QPointF m_pressPoint;
};

}  // namespace glimra
