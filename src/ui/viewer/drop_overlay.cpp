/*
 * Fades a drop hint in and out over its parent through one number, the presence. setTargeted
 * chooses the end value and the animation feeds the steps to setPresence, or gets bypassed under
 * Reduce Motion. setPresence hands the number to the capsule's opacity effect and to the widget's
 * visibility, and paintEvent reads it for the tint and the dashed frame.
 */
#include "ui/viewer/drop_overlay.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

#include "ui/shared/animation_curves.h"
#include "ui/shared/bar_background.h"
#include "ui/shared/glass_surface.h"
#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

const QString kDropText = QStringLiteral("Drop to open");

}  // namespace

DropOverlay::DropOverlay(Appearance* appearance, QWidget* parent) : QWidget(parent) {
    m_appearance.setAppearance(appearance);
    // The raised overlay covers the content, so without this it would be the widget under the
    // pointer.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);

    m_capsule = new GlassSurface({SurfaceKind::bar, SurfaceShape::capsule(), false, Material::thin}, this);
    m_capsule->setAppearance(appearance);
    m_capsule->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(m_capsule);
    layout->setContentsMargins(kLabelPaddingX, kLabelPaddingY, kLabelPaddingX, kLabelPaddingY);
    m_label = new QLabel(kDropText, m_capsule);
    QFont font = m_label->font();
    font.setPixelSize(kLabelFontSize);
    font.setWeight(QFont::DemiBold);
    m_label->setFont(font);
    layout->addWidget(m_label);
    glassContainer(m_capsule);
    // The capsule fades with the frame.
    auto* capsuleOpacity = new QGraphicsOpacityEffect(m_capsule);
    // Matches the initial m_presence of 0. setPresence casts the capsule's effect to this type
    // without a check, so no other kind of effect may replace it.
    capsuleOpacity->setOpacity(0);
    m_capsule->setGraphicsEffect(capsuleOpacity);

    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(int(kFadeSeconds * 1000));
    m_fade->setEasingCurve(easeInOutCurve());
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setPresence(v.toDouble()); });
    hide();
}

void DropOverlay::setTargeted(bool targeted) {
    // Repeated calls with the same state leave a running fade alone.
    if (targeted == m_targeted) return;
    m_targeted = targeted;
    m_fade->stop();
    const double target = targeted ? 1.0 : 0.0;
    if (m_appearance.traits().reduceMotion) {
        setPresence(target);
        return;
    }
    // Starts from what shows now: a drag leaving at presence 0.4 fades from 0.4 to 0, still over
    // the full duration.
    m_fade->setStartValue(m_presence);
    m_fade->setEndValue(target);
    m_fade->start();
}

void DropOverlay::setPresence(double presence) {
    m_presence = presence;
    static_cast<QGraphicsOpacityEffect*>(m_capsule->graphicsEffect())->setOpacity(presence);
    // At 0 the widget is hidden altogether; any step above 0 shows it and lifts it over its
    // siblings again.
    setVisible(presence > 0);
    if (isVisible()) raise();
    update();
}

void DropOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLabel();
}

// The capsule is not in a layout of the overlay, so it is centred by hand after each resize: 400
// px of width and a capsule of 120 put it at x = 140.
void DropOverlay::placeLabel() {
    m_capsule->adjustSize();
    const QSize size = m_capsule->sizeHint();
    m_capsule->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void DropOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity effect covers the capsule only; the painted parts need the presence here.
    painter.setOpacity(m_presence);
    // The stroke is centred on this outline: with an inset of 9 and a line of 2, the dashes run
    // from 8 to 10 px inside the edge.
    const QRectF frame = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    QColor fill = SystemColours::accent();
    // Scales the accent's own alpha: an opaque accent gives 0.08, which shows as 0.04 at presence
    // 0.5.
    fill.setAlphaF(float(fill.alphaF() * kFillOpacity));
    QPainterPath shape;
    shape.addRoundedRect(frame, kCornerRadius, kCornerRadius);
    painter.fillPath(shape, fill);
    QPen pen(SystemColours::accent(), kLineWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths are in pen widths.
    pen.setDashPattern({kDash / kLineWidth, kGap / kLineWidth});
    pen.setMiterLimit(kMiterLimit);
    pen.setDashOffset(0);
    painter.strokePath(shape, pen);
}

}  // namespace glimra
