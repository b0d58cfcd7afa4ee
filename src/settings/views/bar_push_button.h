#pragma once
// A small push button of the dark hanging bars: "Not Now" and "Skip" in the
// bordered look (a light translucent fill), "Make Default" and "Update" in the
// prominent look (the accent colour).

#include "settings/views/bar_control.h"

namespace glimra {

class BarPushButton : public BarControl {
    Q_OBJECT
public:
    enum class Look { bordered, prominent };

    static constexpr int kHeight = 22;
    static constexpr int kHorizontalPadding = 10;
    static constexpr int kFontSize = 11;
    static constexpr qreal kCornerRadius = 5;
    static constexpr qreal kRingRadius = 6;
    static constexpr qreal kBorderedFillOpacity = 0.2;
    static constexpr qreal kBorderedEdgeOpacity = 0.25;
    static constexpr qreal kPressedShade = 0.2;
    static constexpr qreal kDisabledOpacity = 0.45;

    BarPushButton(Look look, const QString& title, QWidget* parent = nullptr);

    Look look() const { return m_look; }
    QColor fillColour() const;
    qreal ringRadius() const override { return kRingRadius; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

}  // namespace glimra
