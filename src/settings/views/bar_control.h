#pragma once
// What the controls of the bars hanging from the top of a viewer window (the
// update bar, the default-app offer bar) share: they tell assistive technology
// whether they are buttons or links and whether the window's keyboard walk is on
// them (selected), and the bar draws the focus ring around them.

#include "ui/shared/focus_ring.h"

#include <QAbstractButton>
#include <QLabel>

class QPainter;

namespace glimra {

class BarControl : public QAbstractButton {
    Q_OBJECT
public:
    enum class Role { button, link };

    BarControl(Role role, const QString& title, QWidget* parent = nullptr);

    Role role() const { return m_role; }
    // Reported to assistive technology as the selected state.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The corner radius of the focus ring drawn around the control.
    virtual qreal ringRadius() const = 0;

protected:
    // Return and keypad Enter press the control that has the keyboard, as Space does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    Role m_role;
    bool m_selected = false;
};

// A one-line bar text that assistive technology reads as a heading.
class BarHeading : public QLabel {
    Q_OBJECT
public:
    static constexpr int kFontSize = 13;

    explicit BarHeading(const QString& text, QWidget* parent = nullptr);
};

// The focus ring of a bar control: the accent colour, 2 pt wide, along the
// control's outline grown by 2 pt, and the label colour (white on the dark
// bars), 1 pt wide, along the outline grown by 4 pt.
struct BarFocusRing {
    static constexpr qreal kInnerGrowth = 2;
    static constexpr qreal kOuterGrowth = 4;

    static void paint(QPainter& painter, const QRectF& outline, qreal radius);
};

// Makes a bar (the whole of it) one accessible group that holds its controls,
// under the name given (an empty name: the group goes without).
void setBarAccessibleGroup(QWidget* bar, const QString& name);

}  // namespace glimra
