// The live tiles: those on screen and a few beyond each edge. Each holds the
// thumbnail it shows and its request to the loader (visible tiles first, near
// ones behind them); a tile that scrolls away gives its request up, and a tile
// whose position now holds another file starts afresh.

#include "ui/viewer/filmstrip.h"

#include <QHideEvent>

#include "model/viewer_model.h"

namespace glimra {

using namespace filmstrip;

Range Filmstrip::visibleRange() const {
    if (!isVisible() || width() <= 0) return {};
    return tilesIn(m_offset, m_offset + width(), int(m_inputs.files.size()));
}

std::optional<Filmstrip::TileInfo> Filmstrip::tile(int position) const {
    const auto found = m_tiles.find(position);
    if (found == m_tiles.end()) return std::nullopt;
    const Tile& t = found->second;
    return TileInfo{t.url, t.thumb, t.request.isPending(), t.priority};
}

// Runs on every scroll step: its cost follows the number of live tiles, never
// the length of the list.
void Filmstrip::updateTiles() {
    const int count = int(m_inputs.files.size());
    const Range visible = visibleRange();
    const Range live = visible.isEmpty() ? Range{}
                                         : Range{std::max(0, visible.first - kNearTiles),
                                                 std::min(count - 1, visible.last + kNearTiles)};
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (live.contains(it->first)) ++it;
        else it = m_tiles.erase(it);
    }
    // Visible tiles ask first, then the near ones: the loader reads stamps in
    // the order asked, and its first free decodes go to what is on screen.
    const auto visit = [&](int position) {
        auto [found, created] = m_tiles.try_emplace(position);
        Tile& t = found->second;
        const int priority = visible.contains(position) ? ThumbnailLoader::kVisiblePriority : kNearPriority;
        if (created || t.url != m_inputs.files.at(position) || t.version != m_inputs.version) {
            assignFile(t, position);
            request(t, position, priority);
        } else if (t.request.isPending() && priority < t.priority) {
            // A near tile scrolled into view: its picture is now wanted first.
            request(t, position, priority);
        }
    };
    for (int position = visible.first; position <= visible.last; ++position) visit(position);
    for (int position = live.first; position < visible.first; ++position) visit(position);
    for (int position = visible.last + 1; position <= live.last; ++position) visit(position);
    m_live = live;
    m_visible = visible;
}

void Filmstrip::assignFile(Tile& tile, int position) {
    const QString& url = m_inputs.files.at(position);
    StripThumbPtr cached = m_loader.cachedThumb(url);
    if (tile.url != url) {
        // Another file at this place: its own picture or none, never the old file's.
        tile.url = url;
        setThumb(tile, std::move(cached));
    } else if (cached && cached != tile.thumb) {
        setThumb(tile, std::move(cached));
    }
    tile.version = m_inputs.version;
}

void Filmstrip::request(Tile& tile, int position, int priority, const QString& stamp) {
    tile.priority = priority;
    // The tile owns the request: it is given up before the tile goes, so the
    // answer never reaches a tile (or strip) that is gone.
    auto arrived = [this, position, url = tile.url, version = tile.version](const ThumbnailLoader::Result& thumb) {
        thumbnailArrived(position, url, version, thumb ? *thumb : nullptr);
    };
    tile.request = stamp.isEmpty() ? m_loader.thumbnail(tile.url, priority, std::move(arrived))
                                   : m_loader.load(tile.url, stamp, priority, std::move(arrived));
}

void Filmstrip::thumbnailArrived(int position, const QString& url, int version, StripThumbPtr thumb) {
    const auto found = m_tiles.find(position);
    if (found == m_tiles.end()) return;
    Tile& t = found->second;
    if (t.url != url || t.version != version) return;
    // No thumbnail for this file (unreadable, not an image): a blank tile.
    if (thumb == t.thumb) return;
    setThumb(t, std::move(thumb));
    repaintTile(position);
}

void Filmstrip::thumbnailReplaced(const QString& url) {
    for (auto& [position, t] : m_tiles) {
        if (t.url != url) continue;
        StripThumbPtr cached = m_loader.cachedThumb(url);
        if (!cached || cached == t.thumb) continue;
        setThumb(t, std::move(cached));
        repaintTile(position);
    }
}

// The photo read a stamp of its file other than the one its tile's thumbnail
// was made for: the file was rewritten since, and the tile asks for the new
// version. A tile still waiting gets the version its own request read.
void Filmstrip::followShownVersion() {
    const PhotoLoadKey& key = m_model->photo()->key();
    if (!key.url || key.stamp.isEmpty()) return;
    const QString known = m_loader.knownStamp(*key.url);
    if (known.isEmpty() || known == key.stamp) return;
    for (auto& [position, t] : m_tiles) {
        if (t.url == *key.url && !t.request.isPending()) request(t, position, t.priority, key.stamp);
    }
}

void Filmstrip::setThumb(Tile& tile, StripThumbPtr thumb) {
    tile.thumb = std::move(thumb);
    tile.face = QPixmap();
}

void Filmstrip::dropFaces() {
    for (auto& [position, t] : m_tiles) t.face = QPixmap();
    update();
}

void Filmstrip::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden tiles want nothing from the loader.
    m_tiles.clear();
    m_live = {};
    m_visible = {};
}

}  // namespace glimra
