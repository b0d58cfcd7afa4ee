#pragma once
// The small painted buttons of the crop and markup bars: a symbol or a title on
// a circle or capsule that is clear, tinted, accent-filled, or accent-filled
// only while the button is checked (the chosen tool, colour or preset). They
// take the keyboard focus like plain buttons and draw a ring while they have it.

#include <QAbstractButton>
#include <QFont>

#include "ui/shared/appearance_follower.h"
#include "ui/shared/focus_ring.h"
#include "ui/shared/symbol_icons.h"

namespace glimra {

class EditBarButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { circle, capsule };
    enum class Fill {
        clear,
        // The label colour at 8 % always.
        tint,
        // The label colour at 8 % while the pointer is over the button.
        tintOnHover,
        // The accent colour, the content in white.
        accent,
        // The accent colour while checked, else tintOnHover.
        accentWhenChecked,
    };

    struct Look {
        Shape shape = Shape::capsule;
        Fill fill = Fill::clear;
        // A symbol when set, else the button's text in `font`.
        QString symbol;
        qreal symbolPointSize = 13;
        SymbolWeight symbolWeight = SymbolWeight::regular;
        QFont font;
        // A fixed frame when valid; else the content's width plus the paddings,
        // at least minimumWidth, `height` high.
        QSize frame;
        int leadingPadding = 0;
        int trailingPadding = 0;
        int minimumWidth = 0;
        int height = 24;
        // The button lies on an accent surface of its container: white content.
        bool onAccentSurface = false;
    };

    static constexpr qreal kTintOpacity = 0.08;
    static constexpr qreal kDisabledOpacity = 0.4;
    static constexpr qreal kPressedOpacity = 0.7;

    explicit EditBarButton(Look look, QWidget* parent = nullptr);

    // Shows the session's choice without reporting it as the user's.
    void setCheckedQuietly(bool checked);

    const Look& look() const { return m_look; }
    void setSymbol(const QString& symbol);
    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }
    AppearanceTraits appearanceTraits() const { return m_appearance.traits(); }

    bool isHovered() const { return m_hovered; }
    // What is drawn behind the content now (transparent when nothing).
    QColor backgroundColour() const;
    QColor contentColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // A checkable button was chosen by the user: clicked, keyed, or checked by
    // a screen reader's toggle action (which checks it without a click), or
    // clicked again while already the chosen one.
    void chosen();

protected:
    void nextCheckState() override;

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QPainterPath shapePath(const QRectF& bounds) const;

    Look m_look;
    bool m_hovered = false;
    bool m_syncing = false;
    // The click under way changed the check state (so toggled has spoken).
    bool m_clickToggled = false;
    AppearanceFollower m_appearance{this};
};

}  // namespace glimra
