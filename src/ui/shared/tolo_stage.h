#pragma once
// The mascot on its stage: the still picture of a state (chosen by the light or
// dark appearance) or the walk, optionally standing on a soft glow. The stage
// takes the picture's frame in its layout; the glow is larger than that frame
// and lies behind it in a layer of its own that lets every click through.

#include <QPointer>
#include <QWidget>

#include "platform/clock.h"
#include "ui/shared/appearance_follower.h"
#include "ui/shared/mascot_art.h"

namespace glimra {

class ToloWalkFrames;
class ToloWalkView;

// The picture's width for a height when the picture is missing.
inline constexpr double kMissingPictureAspect = 0.85;

// The warm floor under the walking mascot in light appearance: an ellipse of a
// radial wash, blurred, with room for the blur around it; drawn for `dpr`.
QImage toloFloorGlow(qreal dpr);

// A still picture of a state, `height` high, as wide as the picture's own
// aspect ratio makes it; nothing when the picture is missing.
class ToloIllustration : public QWidget {
    Q_OBJECT
public:
    ToloIllustration(ToloState state, double height, MascotArt& art, QWidget* parent = nullptr);
    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }
    void setIllustrationHeight(double height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ToloState m_state;
    double m_height;
    MascotArt& m_art;
    AppearanceFollower m_appearance{this};
};

class ToloStage : public QWidget {
    Q_OBJECT
public:
    struct Services {
        MascotArt* art = nullptr;
        ToloWalkFrames* walkFrames = nullptr;
        Clock* clock = nullptr;
    };

    ToloStage(ToloState state, double height, bool glow, bool walk, QWidget* parent = nullptr);
    ToloStage(ToloState state, double height, bool glow, bool walk, Services services, QWidget* parent = nullptr);
    ~ToloStage() override;

    void setStageHeight(double height);
    double stageHeight() const { return m_height; }
    void setAppearance(Appearance* appearance);

    // The picture's width in points: the walk's aspect while walking, else the
    // picture's own, else 0.85 of the height.
    double pictureWidth() const;

    QWidget* mascot() const { return m_mascot.data(); }
    // The glow behind the stage, when one is drawn.
    QWidget* glowLayer() const;
    // Where the glow layer lies, in the stage's parent.
    QRect glowGeometry() const;

    QSize sizeHint() const override;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class GlowLayer;
    bool dark() const;
    void rebuild();
    void placeGlow();

    ToloState m_state;
    double m_height;
    bool m_glow;
    bool m_walk;
    Services m_services;
    QPointer<QWidget> m_mascot;
    QPointer<GlowLayer> m_glowLayer;
    AppearanceFollower m_appearance{this};
    QMetaObject::Connection m_appearanceChanges;
};

}  // namespace glimra
