#pragma once
// The ground of the utility windows. There is no blur behind windows here, so
// the frosted look is painted: the window colour, a soft sheen of the material
// over it, and the optional tint (the dark tint in dark appearance, the window
// colour in light). With the "translucentWindow" setting off, Reduce
// Transparency or increased contrast it is the plain window colour.

#include <QColor>
#include <QWidget>

#include <optional>

#include "platform/appearance.h"
#include "ui/shared/appearance_follower.h"

namespace glimra {

// Whether the frosted look is shown.
bool frostedActive(bool translucentSetting, const AppearanceTraits& traits);
// The tint over the material; none when inactive or without tint.
std::optional<QColor> frostedTint(double tintOpacity, bool translucentSetting, const AppearanceTraits& traits);

class FrostedWindowBackground : public QWidget {
    Q_OBJECT
public:
    // tintOpacity 0 paints no tint (the About window); the Settings window uses 0.85.
    explicit FrostedWindowBackground(double tintOpacity, QWidget* parent = nullptr);

    void setTranslucentSetting(bool on);
    bool translucentSetting() const { return m_translucentSetting; }
    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }
    bool isFrosted() const { return frostedActive(m_translucentSetting, m_appearance.traits()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_tintOpacity;
    bool m_translucentSetting = true;
    AppearanceFollower m_appearance{this};
};

}  // namespace glimra
