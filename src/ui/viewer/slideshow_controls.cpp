/*
 * Builds the capsule of four buttons and the fading badge. Clicks leave through the callbacks
 * handed to the constructor and state comes back through setPaused and setHeld, so clicking pause
 * changes no icon by itself. The badge runs its own fade: setSymbol picks the target, fadeTo
 * records where and when the fade began, and fadeFrame reschedules itself until the time is up.
 * Opacity is worked out from those records and the clock rather than stepped, so a late frame does
 * not lengthen the fade.
 */
#include "ui/viewer/slideshow_controls.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

#include "ui/shared/bar_button.h"
#include "ui/shared/animation_curves.h"
#include "ui/shared/bar_icon.h"
#include "ui/shared/shortcut_tooltip.h"
#include "ui/shared/symbol_icons.h"

namespace glimra {

namespace {

const QString kPauseSymbol = QStringLiteral("pause.fill");
const QString kPlaySymbol = QStringLiteral("play.fill");
const QString kPauseTitle = QStringLiteral("Pause");
const QString kPlayTitle = QStringLiteral("Play");

// The controls pass true and the badge, which lets the mouse through, passes false; the rest of
// the glass style is shared.
GlassStyle capsuleStyle(bool interactive) {
    return GlassStyle{SurfaceKind::bar, SurfaceShape::capsule(), interactive, Material::thin};
}

}  // namespace

SlideshowControls::SlideshowControls(SlideshowControlActions actions, Appearance* appearance, QWidget* parent)
    : GlassSurface(capsuleStyle(true), parent), m_actions(std::move(actions)), m_appearance(appearance) {
    setAppearance(appearance);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(kSpacing);
    // The layout keeps the capsule at its size hint, so its size follows from the buttons, spacing
    // and padding.
    row->setSizeConstraint(QLayout::SetFixedSize);
    m_previous = addButton(QStringLiteral("chevron.left"), QStringLiteral("Previous"),
                           shortcutTooltip(QStringLiteral("Previous"), Shortcut::previousPhoto));
    m_pause = addButton(kPauseSymbol, kPauseTitle, shortcutTooltip(kPauseTitle, Shortcut::playPause));
    // The cast relies on addButton giving each button a BarIcon as its label; a different label
    // type there would make it undefined behaviour.
    m_pauseIcon = static_cast<BarIcon*>(m_pause->label());
    m_next = addButton(QStringLiteral("chevron.right"), QStringLiteral("Next"),
                       shortcutTooltip(QStringLiteral("Next"), Shortcut::nextPhoto));
    m_exit = addButton(QStringLiteral("xmark"), QStringLiteral("Exit Slideshow"),
                       shortcutTooltip(QStringLiteral("Exit Slideshow"), Shortcut::leaveSlideshow));
    for (BarButton* button : {m_previous, m_pause, m_next, m_exit}) row->addWidget(button);
    connect(m_previous, &QAbstractButton::clicked, this, [this] {
        // A callback may be left empty: calling an empty std::function throws, so each one is
        // tested before use.
        if (m_actions.navigate) m_actions.navigate(-1);
    });
    connect(m_pause, &QAbstractButton::clicked, this, [this] {
        if (m_actions.togglePause) m_actions.togglePause();
    });
    connect(m_next, &QAbstractButton::clicked, this, [this] {
        if (m_actions.navigate) m_actions.navigate(+1);
    });
    connect(m_exit, &QAbstractButton::clicked, this, [this] {
        if (m_actions.stop) m_actions.stop();
    });
    setAttribute(Qt::WA_Hover);
    adjustSize();
}

BarButton* SlideshowControls::addButton(const QString& symbol, const QString& name, const QString& tooltip) {
    auto* icon = new BarIcon(symbol);
    icon->setAppearance(m_appearance);
    auto* button = new BarButton(icon, this);
    button->setAppearance(m_appearance);
    button->setAccessibleName(name);
    button->setToolTip(tooltip);
    return button;
}

// Symbol, spoken name and tooltip change together and name what a click will do, not the current
// state: paused gives "play.fill" and "Play".
void SlideshowControls::setPaused(bool paused) {
    const QString& title = paused ? kPlayTitle : kPauseTitle;
    m_pauseIcon->setSymbol(paused ? kPlaySymbol : kPauseSymbol);
    m_pause->setAccessibleName(title);
    m_pause->setToolTip(shortcutTooltip(title, Shortcut::playPause));
}

void SlideshowControls::setHeld(bool held) {
    for (BarButton* button : {m_previous, m_pause, m_next, m_exit}) button->setEnabled(!held);
}

void SlideshowControls::enterEvent(QEnterEvent* event) {
    GlassSurface::enterEvent(event);
    emit hoveredChanged(true);
}

void SlideshowControls::leaveEvent(QEvent* event) {
    GlassSurface::leaveEvent(event);
    emit hoveredChanged(false);
}

SlideshowBadge::SlideshowBadge(Appearance* appearance, Clock& clock, QWidget* parent)
    : GlassSurface(capsuleStyle(false), parent),
      m_clock(clock),
      m_curve(easeInOutCurve()),
      m_effect(new QGraphicsOpacityEffect(this)) {
    setAppearance(appearance);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(kWidth, kHeight);
    // Matches the fade fields, which start at 0 for both ends, so opacity() gives 0 before the
    // first fade whatever the clock reads.
    m_effect->setOpacity(0);
    setGraphicsEffect(m_effect);
}

void SlideshowBadge::setSymbol(const std::optional<QString>& symbol) {
    const QString shown = symbol.value_or(QString());
    // Asking again for the same symbol must not restart the fade. None and an empty string count
    // as the same request to hide.
    if (shown == m_symbol) return;
    m_symbol = shown;
    // A new symbol shows at once in the badge; a hidden one stays drawn while it fades.
    if (!shown.isEmpty()) m_drawn = shown;
    fadeTo(shown.isEmpty() ? 0 : 1);
    update();
}

double SlideshowBadge::opacity() const {
    // For a fade begun at 10.0, the time 10.05 gives a share of 0.05 / 0.2 = 0.25; from 10.2 on
    // the clamp holds the end value.
    const double share = std::clamp((m_clock.uptime() - m_fadeStart) / kFadeSeconds, 0.0, 1.0);
    return m_fadeFrom + (m_fadeTo - m_fadeFrom) * m_curve.valueForProgress(share);
}

void SlideshowBadge::fadeTo(double target) {
    // Must be read before the two lines below overwrite what opacity() depends on. A badge hidden
    // halfway through appearing then fades from its present opacity instead of jumping to full.
    m_fadeFrom = opacity();
    m_fadeTo = target;
    m_fadeStart = m_clock.uptime();
    fadeFrame();
}

void SlideshowBadge::fadeFrame() {
    m_effect->setOpacity(opacity());
    const double remaining = kFadeSeconds - (m_clock.uptime() - m_fadeStart);
    // The tolerance keeps a rounding remainder from scheduling one more, practically empty frame.
    // With 0.005 s left the wait is 0.005 rather than 1/60, so the last frame lands on the end of
    // the fade.
    if (remaining > 1e-9) {
        m_frame = m_clock.schedule(std::min(kFrameSeconds, remaining), this, [this] { fadeFrame(); });
        return;
    }
    // The target is assigned as exactly 0 or 1, so comparing for equality works. If a new symbol
    // arrived during a fade-out, the target is 1 and the drawn symbol stays.
    if (m_fadeTo == 0) {
        m_drawn.clear();
        update();
    }
}

// The place stays; without a symbol nothing is drawn in it.
void SlideshowBadge::paintEvent(QPaintEvent* event) {
    // Returning before the base class paints leaves out the glass as well as the symbol.
    if (m_drawn.isEmpty()) return;
    GlassSurface::paintEvent(event);
    QPainter p(this);
    paintSymbol(p, rect(), m_drawn, kPointSize,
                {barSymbolColour(this, appearanceTraits()), SymbolWeight::semibold, std::nullopt});
}

}  // namespace glimra
