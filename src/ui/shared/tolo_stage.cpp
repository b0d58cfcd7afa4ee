/*
 * Shows a mascot, still or walking, in a widget sized to its picture, and paints a glow that
 * reaches well beyond that frame. A child widget is clipped to its parent, so the glow is a
 * sibling layer in the stage's parent, which the stage has to move, stack, show and delete itself.
 * Changes of height, appearance or parent lead to rebuild(), which keeps or makes the mascot view,
 * fixes the stage's size, decides whether a glow is wanted and ends by placing it. Moves, resizes
 * and shows go to placeGlow(), which brings the layer along.
 */
#include "ui/shared/tolo_stage.h"

#include "ui/shared/decorative_backdrop.h"
#include "ui/shared/tolo_walk_view.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QShowEvent>

#include <cmath>

namespace glimra {
namespace {

// The glow's frame around a picture pw wide and h high.
constexpr double kGlowWidthFactor = 1.2;
constexpr double kDarkGlowScale = 1.45;
// The warm spot under the mascot's feet in light appearance.
constexpr double kFloorGlowWidth = 320;
constexpr double kFloorGlowHeight = 120;
constexpr double kFloorGlowRadius = 160;
constexpr double kFloorGlowRaise = 4;
constexpr double kFloorGlowBlur = 12;
constexpr double kFloorGlowOpacity = 0.6;
const RGB kFloorGlowColour{1.0, 0.878, 0.788};
// Room around the stage for what the glows spread beyond their frames.
constexpr double kGlowSpreadX = 200;
constexpr double kGlowSpreadY = 90;

// The floor glow drawn once per pixel density: a blur is too dear for each paint.
const QImage& floorGlowFor(qreal dpr) {
    // The reference handed back points into this hash, and an insert for another density can move
    // the values, so use it at once and do not store it. Nothing locks the hash: it belongs to the
    // thread that paints.
    static QHash<qreal, QImage> kept;
    auto found = kept.find(dpr);
    if (found == kept.end()) found = kept.insert(dpr, toloFloorGlow(dpr));
    return found.value();
}

double pictureAspect(MascotArt& art, const QString& name) {
    const auto size = art.size(name);
    return size ? size->width() / size->height() : kMissingPictureAspect;
}

}  // namespace

QImage toloFloorGlow(qreal dpr) {
    // Without this margin the image's edge would cut the blur off in a straight line.
    const double pad = blurSpread(kFloorGlowBlur);
    const QSizeF size(kFloorGlowWidth + 2 * pad, kFloorGlowHeight + 2 * pad);
    QImage image(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        const QRectF ellipse(pad, pad, kFloorGlowWidth, kFloorGlowHeight);
        // The radius is half the ellipse's width, so the wash fades to nothing at the left and
        // right ends. At the top and bottom, 60 points from the centre, it still has 0.6 * (1 - 60
        // / 160) = 0.375 opacity; the blur softens that edge.
        QRadialGradient wash(ellipse.center(), kFloorGlowRadius);
        wash.setColorAt(0, kFloorGlowColour.toColor(kFloorGlowOpacity));
        wash.setColorAt(1, kFloorGlowColour.toColor(0));
        p.setPen(Qt::NoPen);
        p.setBrush(wash);
        p.drawEllipse(ellipse);
    }
    // The painter's scope has ended by now, so nothing else is drawing on the pixels. The blur
    // works on device pixels, hence the factor dpr.
    blurImage(image, kFloorGlowBlur * dpr);
    // Set only after painting: the painter was scaled by dpr by hand, and an image already
    // carrying the ratio would have been scaled twice.
    image.setDevicePixelRatio(dpr);
    return image;
}

ToloIllustration::ToloIllustration(ToloState state, double height, MascotArt& art, QWidget* parent)
    : QWidget(parent), m_state(state), m_height(height), m_art(art) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ToloIllustration::setIllustrationHeight(double height) {
    m_height = height;
    update();
}

void ToloIllustration::paintEvent(QPaintEvent*) {
    const QString name = toloAssetName(m_state, m_appearance.traits().dark);
    QPainter painter(this);
    // Drawn for the pixels of the device painted on: crisp at any scale.
    const qreal dpr = painter.device()->devicePixelRatioF();
    // The height is rounded in device pixels, and the size below is divided by dpr again, so one
    // picture pixel covers one device pixel.
    const QImage picture = m_art.picture(name, int(std::lround(m_height * dpr)));
    if (picture.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size(picture.width() / dpr, picture.height() / dpr);
    painter.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), picture);
}

// Drawn behind the stage in the stage's parent, larger than the stage's frame.
class ToloStage::GlowLayer : public QWidget {
public:
    GlowLayer(ToloStage* stage, QWidget* parent) : QWidget(parent), m_stage(stage) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The layer belongs to the stage's parent and may outlive the stage for a moment; the
        // guarded pointer then reads null.
        if (!m_stage) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double pw = m_stage->pictureWidth();
        const double h = m_stage->stageHeight();
        const QPointF centre(width() / 2.0, height() / 2.0);
        if (m_stage->dark()) {
            // Both factors apply to the width, only the second to the height: a picture 100 by 200
            // gets a dark glow 174 by 290, centred on the layer.
            const QSizeF size(pw * kGlowWidthFactor * kDarkGlowScale, h * kDarkGlowScale);
            paintDarkGlowShape(painter, QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size));
            return;
        }
        const QRectF overlay(centre - QPointF(pw * kGlowWidthFactor / 2, h / 2), QSizeF(pw * kGlowWidthFactor, h));
        paintGlowBackdrop(painter, overlay, false, 1.0, 1.0);
        const QPointF floor = overlay.topLeft() + QPointF(pw * 0.5, h - kFloorGlowRaise);
        const QImage& glow = floorGlowFor(painter.device()->devicePixelRatioF());
        // The image carries its pixel ratio, so this is its size in points, blur margin included.
        const QSizeF size = glow.deviceIndependentSize();
        painter.drawImage(QRectF(floor - QPointF(size.width() / 2, size.height() / 2), size), glow);
    }

private:
    QPointer<ToloStage> m_stage;
};

ToloStage::ToloStage(ToloState state, double height, bool glow, bool walk, QWidget* parent)
    : ToloStage(state, height, glow, walk, Services{}, parent) {}

ToloStage::ToloStage(ToloState state, double height, bool glow, bool walk, Services services, QWidget* parent)
    : QWidget(parent), m_state(state), m_height(std::max(height, 0.0)), m_glow(glow), m_walk(walk),
      m_services(services) {
    // The fallbacks must be in place before setAppearance() below, since its rebuild()
    // dereferences the services.
    if (!m_services.art) m_services.art = &MascotArt::shared();
    if (!m_services.walkFrames) m_services.walkFrames = &ToloWalkFrames::shared();
    if (!m_services.clock) m_services.clock = &systemClock();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    // Makes the first mascot view and glow too, through rebuild().
    setAppearance(m_appearance.appearance());
}

// The layer is a sibling, not a child, so Qt does not delete it with the stage. If the parent has
// deleted it already, the guarded pointer is null and this does nothing.
ToloStage::~ToloStage() { delete m_glowLayer; }

bool ToloStage::dark() const { return m_appearance.traits().dark; }

void ToloStage::setAppearance(Appearance* appearance) {
    m_appearance.setAppearance(appearance);
    // Otherwise the former appearance would go on rebuilding this stage.
    disconnect(m_appearanceChanges);
    // A change of appearance can change the picture and with it the stage's width.
    if (appearance) m_appearanceChanges = connect(appearance, &Appearance::changed, this, [this] { rebuild(); });
    rebuild();
}

void ToloStage::setStageHeight(double height) {
    m_height = std::max(height, 0.0);
    rebuild();
}

double ToloStage::pictureWidth() const {
    if (m_walk) return m_height * kWalkAspect;
    return m_height * pictureAspect(*m_services.art, toloAssetName(m_state, dark()));
}

QSize ToloStage::sizeHint() const { return QSize(int(std::lround(pictureWidth())), int(std::lround(m_height))); }

QWidget* ToloStage::glowLayer() const { return m_glowLayer; }

// In the parent's coordinates, like geometry(). The fixed spreads hold for small stages; the dark
// glow's own overhang, 0.37 of the width and 0.225 of the height at each side, takes over above
// about 540 points of width and 400 of height.
QRect ToloStage::glowGeometry() const {
    const double pw = pictureWidth();
    const double spreadX = std::max(pw * (kGlowWidthFactor * kDarkGlowScale - 1) / 2, kGlowSpreadX);
    const double spreadY = std::max(m_height * (kDarkGlowScale - 1) / 2, kGlowSpreadY);
    return geometry().adjusted(-int(spreadX), -int(spreadY), int(spreadX), int(spreadY));
}

// Safe to repeat: whichever view exists is only given the new height, and m_walk and m_state are
// fixed at construction, so its kind stays right.
void ToloStage::rebuild() {
    // The walk view is kept across changes so its loop goes on where it was.
    if (auto* walk = qobject_cast<ToloWalkView*>(m_mascot.data())) {
        walk->setWalkHeight(m_height);
    } else if (auto* still = qobject_cast<ToloIllustration*>(m_mascot.data())) {
        still->setIllustrationHeight(m_height);
    } else if (m_walk) {
        auto* view = new ToloWalkView(m_height, *m_services.walkFrames, *m_services.art, *m_services.clock, this);
        view->setAppearance(m_appearance.appearance());
        m_mascot = view;
    } else {
        auto* view = new ToloIllustration(m_state, m_height, *m_services.art, this);
        view->setAppearance(m_appearance.appearance());
        m_mascot = view;
    }
    setFixedSize(sizeHint());
    // Set directly, because Qt holds back the resize event of a hidden widget until it is shown.
    m_mascot->setGeometry(rect());
    // A child made after its parent became visible stays hidden until it is shown.
    m_mascot->show();
    const bool wantGlow = m_glow && !m_appearance.traits().reduceTransparency && parentWidget();
    if (!wantGlow) {
        delete m_glowLayer;
    } else if (!m_glowLayer || m_glowLayer->parentWidget() != parentWidget()) {
        // A layer in the former parent cannot be stacked under the stage, so a new one is made.
        // Deleting null is harmless here.
        delete m_glowLayer;
        m_glowLayer = new GlowLayer(this, parentWidget());
    }
    placeGlow();
    updateGeometry();
}

void ToloStage::placeGlow() {
    if (!m_glowLayer) return;
    m_glowLayer->setGeometry(glowGeometry());
    // Works only between siblings, which rebuild() ensures by giving the layer the stage's parent.
    m_glowLayer->stackUnder(this);
    m_glowLayer->setVisible(isVisible());
    m_glowLayer->update();
}

void ToloStage::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    placeGlow();
}

void ToloStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_mascot) m_mascot->setGeometry(rect());
    placeGlow();
}

void ToloStage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for a whole window; the layer shares that
    // window and needs no call of its own.
    if (m_glowLayer && !event->spontaneous()) m_glowLayer->show();
    placeGlow();
}

void ToloStage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_glowLayer && !event->spontaneous()) m_glowLayer->hide();
}

void ToloStage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The glow has to follow into the new parent, or go when there is none.
    if (event->type() == QEvent::ParentChange) rebuild();
}

}  // namespace glimra
