/*
 * Draws the focus rings on a separate child widget of the button's window and keeps that widget
 * over the button. setFocused stores the state, then follow installs event filters on the button
 * and its ancestors, and place creates, moves or hides the layer. Later events caught by
 * eventFilter run place again, and a parent change first rebuilds the set of watched widgets.
 * Losing focus hides the layer but keeps it for the next time.
 */
#include "ui/shared/bar_button_chrome.h"

#include "ui/shared/system_colours.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QEvent>
#include <QPainter>

namespace glimra {

namespace {

// Room around the button for the outer ring and its antialiasing.
constexpr int kLayerMargin = 6;

// A circle centred on the button and sized from its shorter side: a 32 by 32 button with outset 4
// gives a diameter of 40, which leaves 2 of the layer margin for the pen and antialiasing.
QRectF ringCircle(const QRectF& button, qreal outset) {
    const qreal d = std::min(button.width(), button.height()) + 2 * outset;
    return QRectF(button.center().x() - d / 2, button.center().y() - d / 2, d, d);
}

}  // namespace

class BarButtonChrome::Rings : public QWidget {
public:
    explicit Rings(QWidget* window) : QWidget(window) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    AppearanceFollower appearance{this};

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF button = QRectF(rect()).adjusted(kLayerMargin, kLayerMargin, -kLayerMargin, -kLayerMargin);
        const auto ring = [&](const QColor& colour, qreal width, qreal outset) {
            p.setPen(ringPen(colour, width));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(ringCircle(button, outset));
        };
        ring(SystemColours::accent(), kFocusRingWidth, kInnerRingOutset);
        ring(SystemColours::label(appearance.traits()), kFocusRingContrastWidth, kOuterRingOutset);
    }
};

BarButtonChrome::BarButtonChrome(QAbstractButton* button) : QObject(button), m_button(button) {}

// The rings are a child of the window, not of this object, so they are deleted here; the QPointer
// is null if the window went first.
BarButtonChrome::~BarButtonChrome() { delete m_rings.data(); }

QWidget* BarButtonChrome::ringLayer() const { return m_focused ? m_rings.data() : nullptr; }

void BarButtonChrome::setAppearance(Appearance* appearance) {
    m_appearance = appearance;
    if (m_rings) m_rings->appearance.setAppearance(appearance);
}

void BarButtonChrome::setFocused(bool focused) {
    if (focused == m_focused) return;
    // Stored before the calls below, since follow, place and the accessible state all read it.
    m_focused = focused;
    follow();
    place();
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(m_button, changed);
    QAccessible::updateAccessibility(&event);
}

// Watches the button and everything above it: any of them moving, resizing,
// showing, hiding or changing parent moves the rings.
void BarButtonChrome::follow() {
    for (const QPointer<QWidget>& w : std::as_const(m_watched))
        if (w) w->removeEventFilter(this);
    m_watched.clear();
    if (!m_focused) return;
    for (QWidget* w = m_button; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched << w;
        if (w->isWindow()) break;
    }
}

void BarButtonChrome::place() {
    QWidget* window = m_button->window();
    // A button that is its own window has no surface around it to hold the layer.
    const bool show = m_focused && window != m_button && m_button->isVisible();
    if (!show) {
        if (m_rings) m_rings->hide();
        return;
    }
    // A layer left in a former window is replaced by one in the current window.
    if (!m_rings || m_rings->parentWidget() != window) {
        delete m_rings.data();
        m_rings = new Rings(window);
        m_rings->appearance.setAppearance(m_appearance ? m_appearance : &sharedAppearance());
    }
    const QRect button(m_button->mapTo(window, QPoint(0, 0)), m_button->size());
    // A 32 by 32 button at (100, 20) gives a 44 by 44 layer at (94, 14); the layer's paintEvent
    // takes the same margin off again.
    m_rings->setGeometry(button.adjusted(-kLayerMargin, -kLayerMargin, kLayerMargin, kLayerMargin));
    m_rings->show();
    m_rings->raise();
    m_rings->update();
}

bool BarButtonChrome::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange:
        follow();
        place();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        place();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace glimra
