#pragma once
// A text link of the dark hanging bars: white text, dimmed while pressed. The
// update bar's "See what's new" is always underlined, like the links of a
// toast; the offer bar's "Don't Ask Again" is underlined only while the pointer
// is over it.

#include "settings/views/bar_control.h"

namespace glimra {

class BarLinkButton : public BarControl {
    Q_OBJECT
public:
    enum class Underline { always, whileHovered };

    static constexpr qreal kPressedOpacity = 0.7;
    static constexpr qreal kRingRadius = 4;

    BarLinkButton(const QString& title, Underline underline, int fontSize, QWidget* parent = nullptr);

    bool isHovering() const { return m_hovering; }
    // Whether the text is drawn underlined now.
    bool showsUnderline() const { return m_underline == Underline::always || m_hovering; }
    // The opacity the text is drawn with now.
    qreal textOpacity() const { return isDown() ? kPressedOpacity : 1.0; }
    qreal ringRadius() const override { return kRingRadius; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    Underline m_underline;
    bool m_hovering = false;
};

}  // namespace glimra
