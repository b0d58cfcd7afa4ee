/*
 * Paints the ground in layers, from the bottom up: the opaque base, a vertical sheen, an optional
 * tint and an edge highlight. frostedActive() decides for both the painting and the tint, and the
 * traits are read once per paint, so all layers of a frame agree on the appearance.
 */
#include "ui/shared/frosted_window_background.h"

#include <QLinearGradient>
#include <QPainter>

#include "ui/shared/decorative_backdrop.h"
#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

// The material's sheen fades from the top of the window to its foot.
constexpr qreal kSheenTopOpacity = 0.62;
constexpr qreal kSheenFootOpacity = 0.25;
const QColor kLightSheen(250, 250, 250);
const QColor kDarkSheen(44, 44, 48);

}  // namespace

bool frostedActive(bool translucentSetting, const AppearanceTraits& traits) {
    return translucentSetting && !traits.increasedContrast && !traits.reduceTransparency;
}

std::optional<QColor> frostedTint(double tintOpacity, bool translucentSetting, const AppearanceTraits& traits) {
    // An opacity of 0 or less gives no colour at all, which lets the caller skip the fill.
    if (!frostedActive(translucentSetting, traits) || tintOpacity <= 0) return std::nullopt;
    const QColor base = traits.dark ? SystemColours::darkSurface() : SystemColours::windowBackground(traits);
    return withOpacity(base, tintOpacity);
}

FrostedWindowBackground::FrostedWindowBackground(double tintOpacity, QWidget* parent)
    : QWidget(parent), m_tintOpacity(tintOpacity) {
    // Qt no longer clears the widget before paintEvent, so the first fill there has to cover the
    // whole rect.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FrostedWindowBackground::setTranslucentSetting(bool on) {
    if (m_translucentSetting == on) return;
    m_translucentSetting = on;
    update();
}

void FrostedWindowBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const AppearanceTraits traits = m_appearance.traits();
    const QRectF all = rect();
    painter.fillRect(all, SystemColours::windowBackground(traits));
    if (!frostedActive(m_translucentSetting, traits)) return;

    const QColor sheen = traits.dark ? kDarkSheen : kLightSheen;
    QLinearGradient gradient(all.topLeft(), all.bottomLeft());
    // The opacity runs linearly between the two stops: halfway down it is (0.62 + 0.25) / 2 =
    // 0.435.
    gradient.setColorAt(0, withOpacity(sheen, kSheenTopOpacity));
    gradient.setColorAt(1, withOpacity(sheen, kSheenFootOpacity));
    painter.fillRect(all, gradient);
    if (const std::optional<QColor> tint = frostedTint(m_tintOpacity, m_translucentSetting, traits)) {
        painter.fillRect(all, *tint);
    }
    paintEdgeHighlight(painter, all, traits.dark);
}

}  // namespace glimra
