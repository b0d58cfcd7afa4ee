// The strip's inputs from the model, its scrolling (by hand, and the centring
// of the current tile with its short ease-out), and the pointer: click to
// select, drag a tile out as its file, right-click for the photo menu.

#include "ui/viewer/filmstrip.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMouseEvent>
#include <QUrl>
#include <QVariantAnimation>
#include <QWheelEvent>

#include "model/viewer_model.h"
#include "platform/file_paths.h"
#include "platform/text_helpers.h"
#include "ui/shared/animation_curves.h"
#include "ui/shared/drag_item_provider.h"
#include "ui/viewer/photo_menu.h"

namespace glimra {

using namespace filmstrip;

namespace {

constexpr int kMillisecondsPerSecond = 1000;
// One notch of a wheel is 120 eighths of a degree; each scrolled line moves this far.
constexpr double kWheelNotch = 120.0;
constexpr double kWheelLinePixels = 20.0;

}  // namespace

Filmstrip::Filmstrip(ViewerModel* model, ThumbnailLoader& loader, Appearance* appearance, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_loader(loader),
      m_appearance(this),
      m_scrollAnimation(new QVariantAnimation(this)),
      m_selectionAnimation(new QVariantAnimation(this)) {
    installAccessibility();
    m_appearance.setAppearance(appearance);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleName(QStringLiteral("Filmstrip"));
    // Faces carry the tile colour of the appearance.
    if (appearance) connect(appearance, &Appearance::changed, this, [this] { dropFaces(); });
    // A file rewritten under its name: the photo shows the new version, and so
    // does its tile.
    connect(&m_loader, &ThumbnailLoader::thumbnailReplaced, this, &Filmstrip::thumbnailReplaced);
    connect(m_model->photo(), &PhotoDocument::stampRead, this, &Filmstrip::followShownVersion);

    const int duration = int(kAnimationSeconds * kMillisecondsPerSecond);
    m_scrollAnimation->setDuration(duration);
    m_scrollAnimation->setEasingCurve(easeOutCurve());
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOffset(value.toDouble()); });
    m_selectionAnimation->setDuration(duration);
    m_selectionAnimation->setEasingCurve(easeOutCurve());
    m_selectionAnimation->setStartValue(0.0);
    m_selectionAnimation->setEndValue(1.0);
    connect(m_selectionAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setSelectionProgress(value.toDouble()); });
    connect(m_selectionAnimation, &QVariantAnimation::finished, this, [this] {
        m_previousSelection.reset();
        update();
    });
}

// Tiles go first: their requests are given up before the loader could answer.
Filmstrip::~Filmstrip() { m_tiles.clear(); }

Filmstrip::Inputs Filmstrip::readInputs() const {
    return {m_model->files(), m_model->index(), m_model->contentVersion(), m_model->transparentBackdrop()};
}

void Filmstrip::refresh() {
    const Inputs now = readInputs();
    if (m_hasInputs && now == m_inputs) return;
    const bool first = !m_hasInputs;
    const bool indexChanged = first || now.index != m_inputs.index;
    const bool backdropChanged = !first && now.backdrop != m_inputs.backdrop;
    const int previous = m_inputs.index;
    const bool sameStrip = !first && now.files == m_inputs.files && now.version == m_inputs.version && !backdropChanged;
    const double offsetBefore = m_offset;
    const std::optional<int> shrinkingBefore = m_previousSelection;
    const double progressBefore = m_selectionProgress;
    bool animatesFromRest = false;
    m_inputs = now;
    m_hasInputs = true;

    if (backdropChanged) dropFaces();
    keepOffsetInRange();
    updateTiles();

    if (indexChanged) {
        const bool animated = !first && m_centredOnce && !reduceMotion();
        if (animated && previous != m_inputs.index) {
            animatesFromRest = !shrinkingBefore && progressBefore == 1;
            m_previousSelection = previous;
            m_selectionAnimation->stop();
            m_selectionProgress = 0;
            m_selectionAnimation->start();
        } else {
            m_selectionAnimation->stop();
            m_previousSelection.reset();
            m_selectionProgress = 1;
        }
        if (m_centredOnce) centreOnIndex(animated);
    }
    if (!m_centredOnce && isVisible() && width() > 0) centreOnIndex(false);
    if (!sameStrip || m_offset != offsetBefore) {
        update();
        return;
    }
    // A step within the same strip changes the selection's tiles only (the
    // strip repaints as it scrolls). A selection that starts to move from rest
    // looks the same until the animation's first frame, which repaints them.
    if (animatesFromRest) return;
    repaintTile(previous);
    repaintTile(m_inputs.index);
    if (shrinkingBefore) repaintTile(*shrinkingBefore);
}

QString Filmstrip::spokenLabel(int position) const {
    const qsizetype count = m_inputs.files.size();
    if (position < 0 || position >= count) return {};
    QString text =
        positionText(fileNameOf(m_model->shownURL(m_inputs.files.at(position))), position + 1, int(count));
    if (position == m_inputs.index) text += QStringLiteral(", selected");
    return text;
}

bool Filmstrip::reduceMotion() const { return m_appearance.traits().reduceMotion; }

// ---- Scrolling

void Filmstrip::setOffset(double offset) {
    const double clamped = clampedOffset(offset, int(m_inputs.files.size()), width());
    if (clamped == m_offset) return;
    m_offset = clamped;
    updateTiles();
    update();
}

void Filmstrip::scrollTo(double offset) {
    m_scrollAnimation->stop();
    setOffset(offset);
}

double Filmstrip::targetOffset() const {
    return scrollAnimating() ? m_scrollAnimation->endValue().toDouble() : m_offset;
}

// The list or the width changed: a running glide ends within the new content
// too, and the offset it has reached so far is brought in at once, so no tile
// is ever looked for past the end of a list that shrank under it.
void Filmstrip::keepOffsetInRange() {
    const int count = int(m_inputs.files.size());
    if (scrollAnimating())
        m_scrollAnimation->setEndValue(clampedOffset(m_scrollAnimation->endValue().toDouble(), count, width()));
    m_offset = clampedOffset(m_offset, count, width());
}

bool Filmstrip::scrollAnimating() const { return m_scrollAnimation->state() == QAbstractAnimation::Running; }

void Filmstrip::centreOnIndex(bool animated) {
    if (width() <= 0) return;
    m_centredOnce = true;
    const double target = centringOffset(m_inputs.index, int(m_inputs.files.size()), width());
    m_scrollAnimation->stop();
    if (!animated || target == m_offset) {
        setOffset(target);
        return;
    }
    m_scrollAnimation->setStartValue(m_offset);
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

void Filmstrip::setSelectionProgress(double progress) {
    if (progress == m_selectionProgress) return;
    m_selectionProgress = progress;
    repaintTile(m_inputs.index);
    if (m_previousSelection) repaintTile(*m_previousSelection);
}

void Filmstrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!m_hasInputs) return;
    if (!m_centredOnce && isVisible()) {
        centreOnIndex(false);
        return;
    }
    keepOffsetInRange();
    updateTiles();
}

void Filmstrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each time the strip comes back it starts centred on the current file.
    if (!event->spontaneous()) m_centredOnce = false;
    if (m_hasInputs && width() > 0) centreOnIndex(false);
    updateTiles();
}

void Filmstrip::wheelEvent(QWheelEvent* event) {
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // A vertical wheel scrolls the strip sideways too: it has no other direction.
    double delta = 0;
    if (!pixels.isNull()) {
        delta = std::abs(pixels.x()) >= std::abs(pixels.y()) ? pixels.x() : pixels.y();
    } else {
        const int notches = std::abs(angle.x()) >= std::abs(angle.y()) ? angle.x() : angle.y();
        delta = notches / kWheelNotch * QApplication::wheelScrollLines() * kWheelLinePixels;
    }
    if (delta == 0) {
        event->ignore();
        return;
    }
    scrollTo(m_offset - delta);
    event->accept();
}

// ---- Pointer

QRectF Filmstrip::tileRect(int position) const {
    return {tileLeft(position) - m_offset, tileTop(height()), kTileWidth, kTileHeight};
}

std::optional<int> Filmstrip::positionAt(QPointF point) const {
    return tileAt(point.x() + m_offset, point.y(), height(), int(m_inputs.files.size()));
}

bool Filmstrip::takesClicks() const { return m_model->commandState(Command::selectPhoto).enabled; }

void Filmstrip::clickTile(int position) {
    // Behind a question or during a crop the strip is on show but takes no clicks.
    if (!takesClicks()) return;
    // The file, not the position: a rename settled first may re-sort the list.
    const QString file = fileAt(position);
    if (!m_model->commitRename()) return;
    m_model->selectFile(file);
}

void Filmstrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressedTile = positionAt(event->position());
    m_pressedFile = m_pressedTile ? fileAt(*m_pressedTile) : QString();
    m_pressPoint = event->position();
}

void Filmstrip::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click is a click of its own.
    mousePressEvent(event);
}

void Filmstrip::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressedTile || !(event->buttons() & Qt::LeftButton)) return;
    if ((event->position() - m_pressPoint).manhattanLength() < QApplication::startDragDistance()) return;
    const int position = *m_pressedTile;
    m_pressedTile.reset();
    if (!m_model->cropSession() && fileAt(position) == m_pressedFile) startDragOut(position);
}

void Filmstrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const std::optional<int> pressed = m_pressedTile;
    m_pressedTile.reset();
    if (pressed && positionAt(event->position()) == pressed && fileAt(*pressed) == m_pressedFile) clickTile(*pressed);
}

void Filmstrip::contextMenuEvent(QContextMenuEvent* event) {
    const std::optional<int> position = positionAt(event->pos());
    if (!position || m_model->cropSession()) return;
    execPhotoMenu(*m_model, makePhotoMenu(*m_model, *position, this), event->globalPos());
}

QString Filmstrip::fileAt(int position) const {
    return position >= 0 && position < m_inputs.files.size() ? m_inputs.files.at(position) : QString();
}

void Filmstrip::startDragOut(int position) {
    if (position < 0 || position >= m_inputs.files.size()) return;
    const QString url = m_inputs.files.at(position);
    auto* drag = new QDrag(this);
    drag->setMimeData(dragItemProvider(QUrl::fromLocalFile(url)));
    const auto found = m_tiles.find(position);
    if (found != m_tiles.end() && found->second.thumb) {
        const QPixmap picture = makeFace(found->second);
        drag->setPixmap(picture);
        drag->setHotSpot(QPoint(int(kTileWidth / 2), int(kTileHeight / 2)));
    }
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}

QSize Filmstrip::sizeHint() const { return {int(contentWidth(int(m_inputs.files.size()))), int(kStripHeight)}; }

QSize Filmstrip::minimumSizeHint() const { return {0, int(kStripHeight)}; }

}  // namespace glimra
