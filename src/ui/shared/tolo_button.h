#pragma once
// The capsule buttons of the screens that show the mascot: a filled blue
// capsule for the main action and a faintly tinted one for the other. Both draw
// the same label (15 pt, one line, never cut) in a capsule at least 120 x 36 pt;
// a pair of them can be given one shared width (ToloButtonPair).

#include <QAbstractButton>
#include <QPainterPath>

#include <optional>

#include "ui/shared/appearance_follower.h"

namespace glimra {

enum class ToloButtonStyle { primary, secondary };

struct ToloCapsuleColours {
    QColor fill;
    QColor text;
};

// The primary capsule is the same blue in both appearances; the secondary one
// is a wash of white in dark appearance and of black in light appearance.
ToloCapsuleColours toloCapsuleColours(ToloButtonStyle style, const AppearanceTraits& traits);

// A capsule filling the rectangle: fully rounded at its shorter side.
QPainterPath capsulePath(const QRectF& rect);

class ToloButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kFontSize = 15;
    static constexpr int kHorizontalPadding = 20;
    static constexpr int kMinimumWidth = 120;
    static constexpr int kHeight = 36;
    static constexpr qreal kPressedOpacity = 0.8;
    static constexpr qreal kSymbolGap = 6;

    ToloButton(ToloButtonStyle style, const QString& title, QWidget* parent = nullptr);

    ToloButtonStyle style() const { return m_style; }
    // The width every capsule of a pair takes; none: the capsule's own width.
    void setEqualWidth(std::optional<int> width);
    std::optional<int> equalWidth() const { return m_equalWidth; }
    // A symbol drawn before the title, in the title's colour and size.
    void setSymbol(std::optional<QString> symbol);
    // The screen draws the focus outline around the capsule itself; the capsule
    // then draws none inside.
    void setDrawsFocusRing(bool draws);

    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }
    ToloCapsuleColours colours() const { return toloCapsuleColours(m_style, m_appearance.traits()); }

    // The font the label is drawn and measured in.
    static QFont labelFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Return and Enter are left to the screen (its default action); Space presses.
    void keyPressEvent(QKeyEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    ToloButtonStyle m_style;
    std::optional<int> m_equalWidth;
    std::optional<QString> m_symbol;
    bool m_drawsFocusRing = true;
    AppearanceFollower m_appearance{this};
};

}  // namespace glimra
