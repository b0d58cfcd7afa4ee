/*
 * Lays out a bar's single row, keeps a list of the controls put into it and paints their focus
 * rings itself. Controls that come in through addControl get the bar as event filter, so a change
 * of focus, geometry or visibility repaints the bar, and the paint pass then asks showsRing about
 * each visible control.
 */
#include "settings/views/hanging_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "settings/views/bar_control.h"

namespace glimra {

HangingBar::HangingBar(Appearance* appearance, QWidget* parent) : HangingBarGlass(parent) {
    setAppearance(appearance);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding, kVerticalPadding);
    m_row->setSpacing(kSpacing);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HangingBar::addGap() {
    m_row->addSpacerItem(new QSpacerItem(kMinimumGap, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

// A null layout means the bar's own row. The list holds plain pointers that paintEvent
// dereferences, so a control must outlive the bar's last paint.
void HangingBar::addControl(BarControl* control, QHBoxLayout* layout) {
    (layout ? layout : m_row)->addWidget(control, 0, Qt::AlignVCenter);
    control->installEventFilter(this);
    m_controls.append(control);
}

bool HangingBar::activateDefault() {
    BarControl* button = defaultButton();
    if (!button || !button->isVisible() || !button->isEnabled()) return false;
    button->click();
    return true;
}

bool HangingBar::showsRing(const BarControl* control) const { return control->hasFocus(); }

bool HangingBar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            // The ring belongs to the bar's painting, so the control's own repaint would leave a
            // stale one behind.
            update();
            break;
        default:
            break;
    }
    return HangingBarGlass::eventFilter(watched, event);
}

void HangingBar::paintEvent(QPaintEvent* event) {
    HangingBarGlass::paintEvent(event);
    QPainter p(this);
    // A new painter starts fully opaque; without this the rings would ignore the bar's opacity.
    p.setOpacity(opacity());
    for (const BarControl* control : m_controls) {
        if (control->isVisible() && showsRing(control)) {
            BarFocusRing::paint(p, QRectF(control->geometry()), control->ringRadius());
        }
    }
}

}  // namespace glimra
