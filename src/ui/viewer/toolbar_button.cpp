/*
 * Paints a top bar button by hand and keeps its accessible side in step with what it shows. The
 * setters store a value and then ask for a repaint, send an accessibility event or do both,
 * depending on who can notice the change; except for the icon's, they return early when nothing
 * changed, so a toolbar can push its whole state again at little cost. Hover is tracked from enter
 * and leave events, while pressing and clicking come from QAbstractButton. The accessible
 * interface reads its answers live from the button, so a member must be set before its change is
 * announced.
 */
#include "ui/viewer/toolbar_button.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

#include "ui/shared/glass_surface.h"
#include "ui/shared/symbol_icons.h"
#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

QPainterPath rounded(const QRectF& rect, double radius) { return SurfaceShape::roundedRectangle(radius).path(rect); }

// Carries the selected trait and the value, and presses like a button.
class ToolbarButtonAccessible : public QAccessibleWidget {
public:
    explicit ToolbarButtonAccessible(ToolbarButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    // The cast holds because the factory below makes this interface for a ToolbarButton only.
    ToolbarButton* button() const { return static_cast<ToolbarButton*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return button()->accessibleValue().value_or(QString());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // True for a focused stop as well as for the plain trait, since selectedTrait() joins the
        // two.
        s.selected = button()->selectedTrait();
        return s;
    }
    // The press is listed even while the button is disabled; click() then does nothing.
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString& name) override {
        if (name == pressAction()) button()->click();
        else QAccessibleWidget::doAction(name);
    }
};

// Qt asks its factories with class names from the object's meta-object chain; null tells it that
// this one has no interface to offer, so that it looks further.
QAccessibleInterface* toolbarButtonAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("glimra::ToolbarButton"))
        if (auto* button = qobject_cast<ToolbarButton*>(object)) return new ToolbarButtonAccessible(button);
    return nullptr;
}

}  // namespace

ToolbarButton::ToolbarButton(Appearance* appearance, QWidget* parent) : QAbstractButton(parent), m_appearance(this) {
    // The static initialiser runs once, with the first button made, however many follow.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(toolbarButtonAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    m_appearance.setAppearance(appearance);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

QSize ToolbarButton::sizeHint() const { return {kMinimumSide, kMinimumSide}; }

void ToolbarButton::setSymbol(const QString& symbol) {
    if (symbol == m_symbol) return;
    m_symbol = symbol;
    update();
}

void ToolbarButton::setCustomIcon(const QIcon& icon) {
    m_customIcon = icon;
    update();
}

void ToolbarButton::setTitle(const QString& title) {
    if (title == accessibleName()) return;
    setAccessibleName(title);
}

void ToolbarButton::setTinted(bool tinted) {
    if (tinted == m_tinted) return;
    m_tinted = tinted;
    update();
}

void ToolbarButton::setAccessibleValue(const std::optional<QString>& value) {
    if (value == m_value) return;
    m_value = value;
    // A cleared value is announced as an empty string, the same answer the interface gives for it.
    QAccessibleValueChangeEvent event(this, value.value_or(QString()));
    QAccessible::updateAccessibility(&event);
}

void ToolbarButton::setSelectedTrait(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    reportSelection();
}

void ToolbarButton::setFocusedStop(bool focused) {
    if (focused == m_focusedStop) return;
    m_focusedStop = focused;
    reportSelection();
    update();
}

// The state in the event marks which flag changed, not its new value: a listener reads that from
// the interface, so both callers set their member first.
void ToolbarButton::reportSelection() {
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

// Painted from back to front: plate, icon, then the ring over both.
void ToolbarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppearanceTraits traits = m_appearance.traits();
    const QColor label = SystemColours::label(traits);
    const QColor accent = SystemColours::accent();
    const QRectF bounds = rect();

    // The tint wins over hover and press, so a checked button keeps the same plate under the
    // pointer.
    if (m_tinted) {
        painter.fillPath(rounded(bounds, kRingRadius), withOpacity(accent, kTintOpacity));
    } else if (isEnabled() && (isDown() || m_hovered)) {
        painter.fillPath(rounded(bounds, kRingRadius),
                         withOpacity(label, isDown() ? kPressedPlateOpacity : kHoverPlateOpacity));
    }

    QColor ink = m_tinted ? accent : label;
    if (!isEnabled()) ink = withOpacity(ink, kDisabledOpacity);
    // At the 28 point size the centre is 14, so the 22 point icon runs from 3 to 25 both ways.
    const QRectF iconFrame(bounds.center() - QPointF(kIconSide / 2.0, kIconSide / 2.0), QSizeF(kIconSide, kIconSide));
    if (!m_customIcon.isNull()) {
        // A template image: its shape in the ink colour.
        QPixmap pixmap = m_customIcon.pixmap(QSize(kIconSide, kIconSide), devicePixelRatioF());
        QPainter tint(&pixmap);
        // SourceIn keeps the pixmap's alpha and replaces its colour, so only the icon's shape
        // survives. The painter must end before the pixmap is drawn.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(pixmap.rect(), ink);
        tint.end();
        painter.drawPixmap(iconFrame.toRect(), pixmap);
    } else if (!m_symbol.isEmpty()) {
        paintSymbol(painter, iconFrame, m_symbol, kSymbolPointSize, SymbolStyle{ink, SymbolWeight::regular, std::nullopt});
    }

    if (!m_focusedStop) return;
    painter.setBrush(Qt::NoBrush);
    const auto ring = [&](double inset, double width, const QColor& colour) {
        painter.setPen(ringPen(colour, width));
        // The radius shrinks with the inset to keep the strokes concentric: insets of 1 and 3 turn
        // the radius of 8 into 7 and 5.
        painter.drawPath(rounded(bounds.adjusted(inset, inset, -inset, -inset), std::max(0.0, kRingRadius - inset)));
    };
    ring(kInnerRingInset, kFocusRingWidth, accent);
    ring(kOuterRingInset, kFocusRingContrastWidth, label);
}

void ToolbarButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void ToolbarButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

}  // namespace glimra
