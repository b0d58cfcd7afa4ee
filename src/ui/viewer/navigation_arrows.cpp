/*
 * Puts two buttons on a host widget and decides when they can be seen and clicked. A click leaves
 * only through the callback, as -1 or +1. update() works out whether they should show, then jumps
 * or fades there; every opacity step goes through setOpacity(), which also settles whether the
 * widgets are visible.
 */
#include "ui/viewer/navigation_arrows.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

#include "ui/shared/bar_button.h"
#include "ui/shared/bar_icon.h"

namespace glimra {

namespace {

const QString kPreviousTitle = QStringLiteral("Previous Photo");
const QString kNextTitle = QStringLiteral("Next Photo");

// The host owns the button, and the button its effect. The explicit hide keeps it hidden when the
// host is shown.
BarButton* makeArrow(const QString& symbol, const QString& title, Appearance* appearance, QWidget* host) {
    auto* icon = new OverlayArrowIcon(symbol);
    icon->setAppearance(appearance);
    auto* button = new BarButton(icon, host);
    button->setAppearance(appearance);
    button->setAccessibleName(title);
    button->setToolTip(title);
    button->setGraphicsEffect(new QGraphicsOpacityEffect(button));
    button->resize(button->sizeHint());
    button->hide();
    return button;
}

}  // namespace

// Keyboard focus wins: in full screen with the bars hidden, a hovered photo alone gives false, but
// with next focused the answer is true.
bool NavigationArrows::arrowsVisible(const Facts& facts) {
    if (facts.focusedTool == HoverTool::previous || facts.focusedTool == HoverTool::next) return true;
    // In full screen the chevrons follow the bars that hide when the pointer rests.
    return facts.photoHovered && (facts.barVisible || !facts.fullScreen);
}

NavigationArrows::NavigationArrows(std::function<void(int delta)> navigate, Appearance* appearance, QWidget* host)
    : QObject(host),
      m_navigate(std::move(navigate)),
      m_previous(makeArrow(QStringLiteral("chevron.left"), kPreviousTitle, appearance, host)),
      m_next(makeArrow(QStringLiteral("chevron.right"), kNextTitle, appearance, host)) {
    connect(m_previous, &BarButton::clicked, this, [this] {
        if (m_navigate) m_navigate(-1);
    });
    connect(m_next, &BarButton::clicked, this, [this] {
        if (m_navigate) m_navigate(+1);
    });
    setOpacity(0.0);
}

void NavigationArrows::place(const QRect& area) {
    const QSize size = m_previous->sizeHint();
    const int top = area.top() + (area.height() - size.height()) / 2;
    m_previous->setGeometry(area.left() + kPadding, top, size.width(), size.height());
    // QRect::right() is the last pixel inside, hence the + 1: in an area 800 wide from 0, a 40
    // wide button starts at 744 and ends at 784.
    m_next->setGeometry(area.right() + 1 - kPadding - size.width(), top, size.width(), size.height());
}

void NavigationArrows::update(bool present, bool ready, const Facts& facts, bool reduceMotion) {
    m_previous->setEnabled(ready);
    m_next->setEnabled(ready);
    m_previous->setFocused(facts.focusedTool == HoverTool::previous);
    m_next->setFocused(facts.focusedTool == HoverTool::next);

    const bool shown = present && arrowsVisible(facts);
    const bool presenceChanged = present != m_present;
    // Stored before the setOpacity() calls below, since applyPresence() reads it.
    m_present = present;
    if (shown != m_shown) {
        m_shown = shown;
        // Only visible chevrons take clicks.
        for (BarButton* button : {m_previous, m_next}) button->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
        if (m_fade) m_fade->stop();
        const double target = shown ? 1.0 : 0.0;
        if (reduceMotion || !present) {
            setOpacity(target);
        } else {
            auto* fade = new QVariantAnimation(this);
            // Starting from the current opacity lets a fade that is reversed at 0.4 carry on from
            // 0.4 without a jump.
            fade->setStartValue(m_opacity);
            fade->setEndValue(target);
            fade->setDuration(kFadeMilliseconds);
            fade->setEasingCurve(QEasingCurve::InOutQuad);
            connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
                setOpacity(value.toDouble());
            });
            m_fade = fade;
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    // Presence can end during a fade out, when m_shown is already false and the block above is
    // skipped; this hides the buttons at once.
    if (presenceChanged) applyPresence();
}

void NavigationArrows::setOpacity(double opacity) {
    m_opacity = opacity;
    for (BarButton* button : {m_previous, m_next}) {
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect())) effect->setOpacity(opacity);
    }
    applyPresence();
}

// A chevron that cannot be seen is not there for the pointer or the screen reader.
void NavigationArrows::applyPresence() {
    // While fading out, m_shown is false but the opacity is above 0, so the buttons stay until it
    // reaches 0.
    const bool visible = m_present && (m_shown || m_opacity > 0.0);
    for (BarButton* button : {m_previous, m_next}) {
        if (button->isVisible() != visible) button->setVisible(visible);
    }
}

}  // namespace glimra
