#pragma once
// The capsule buttons of the screens that show the mascot: a filled blue
// capsule for the main action and a faintly tinted one for the other. Both draw
// the same label (15 pt, one line, never cut) in a capsule at least 120 x 36 pt;
// a pair of them can be given one shared width (ToloButtonPair).

#include <QAbstractButton>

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

class ToloButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kFontSize = 15;
    static constexpr int kHorizontalPadding = 20;
    static constexpr int kMinimumWidth = 120;
    static constexpr int kHeight = 36;
    static constexpr qreal kPressedOpacity = 0.8;

    ToloButton(ToloButtonStyle style, const QString& title, QWidget* parent = nullptr);

    ToloButtonStyle style() const { return m_style; }
    // The width every capsule of a pair takes; none: the capsule's own width.
    void setEqualWidth(std::optional<int> width);
    std::optional<int> equalWidth() const { return m_equalWidth; }

    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }
    ToloCapsuleColours colours() const { return toloCapsuleColours(m_style, m_appearance.traits()); }

    // The font the label is drawn and measured in.
    static QFont labelFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    ToloButtonStyle m_style;
    std::optional<int> m_equalWidth;
    AppearanceFollower m_appearance{this};
};

}  // namespace glimra
