#pragma once
// The dark chrome of the bars that hang from the top edge of a window (the
// toast, the update bar, the default-app offer bar): square top corners,
// rounded bottom ones, a dark translucent fill, a fine light border on the
// sides and bottom only, and a soft shadow. With Reduce Transparency the fill
// is the program's solid dark ground; with more contrast the border is brighter
// and wider.

#include <QColor>
#include <QPainterPath>
#include <QWidget>

#include "ui/shared/appearance_follower.h"

class QPainter;

namespace glimra {

// The outline of a hanging bar in the rectangle, inset by the amount: square
// top corners, bottom corners of the radius (less the inset, at most half the
// width and the height, at least 0).
QPainterPath hangingShape(const QRectF& rect, qreal radius, qreal inset = 0);

struct DarkChrome {
    static constexpr qreal kRadius = 14;
    static constexpr qreal kBlackOpacity = 0.72;
    static constexpr qreal kBorderOpacity = 0.12;
    static constexpr qreal kBorderWidth = 0.5;
    static constexpr qreal kContrastBorderOpacity = 0.5;
    static constexpr qreal kContrastBorderWidth = 1.0;
    // The stroked border reaches this far above the shape, out of the clip.
    static constexpr qreal kBorderTopOutset = 2;
    static constexpr qreal kShadowRadius = 8;
    static constexpr qreal kShadowOffset = 2;
    static constexpr qreal kShadowOpacity = 0.3;

    // Fill then border, clipped to the hanging shape of the rectangle.
    static void paint(QPainter& painter, const QRectF& rect, const AppearanceTraits& traits);
    static QColor borderColour(const AppearanceTraits& traits);
    static qreal borderWidth(const AppearanceTraits& traits);
};

// A container whose children sit on the hanging chrome, with its shadow. Give
// it a layout (or place children) for content.
class HangingBarGlass : public QWidget {
    Q_OBJECT
public:
    explicit HangingBarGlass(QWidget* parent = nullptr);

    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }
    AppearanceTraits appearanceTraits() const { return m_appearance.traits(); }
    // Painting opacity of the chrome and of what the subclass draws (fades).
    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppearanceFollower m_appearance{this};
    qreal m_opacity = 1;
};

}  // namespace glimra
