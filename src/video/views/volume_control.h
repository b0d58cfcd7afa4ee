#pragma once
// The volume control of the video bar: a 32-point mute button that grows a
// glass pill with a volume slider while the pointer is over it or the button
// has keyboard focus, and that takes vertical scrolling as volume steps. The
// control holds only the button's place in the bar; the pill and the scroll
// area lie over its neighbours, as children of the same parent, and the control
// is raised above them while the pill is open. The pill closes 350 ms after the
// pointer and the focus have gone; coming back within that time keeps it open.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/clock.h"
#include "ui/shared/glass_surface.h"
#include "video/video_session.h"
#include "video/views/scroll_volume_catcher.h"

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QSlider;

namespace glimra {

class Appearance;
class BarButton;
class BarIcon;

// What the video bar's controls are given besides their session.
struct VideoBarServices {
    // The 350 ms before the volume pill closes runs on it.
    Clock* clock = &systemClock();
    // Glass, colours and Reduce Motion; the desktop's when none.
    Appearance* appearance = nullptr;
};

// The mute button's symbol: "speaker.slash.fill" when muted or silent, else
// one, two or three waves by the thirds of the volume.
QString volumeSymbol(bool muted, double volume);
// "50 percent": the volume, clamped to 0...1, in whole percent rounded half away
// from zero; a volume that is not a finite number reads as 100.
QString volumePercentText(double volume);

class VolumeControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonSize = 32;
    static constexpr int kPillSpacing = 8;
    static constexpr int kSliderWidth = 110;
    static constexpr int kPillTrailingPadding = 8;
    static constexpr int kExpandedScrollWidth = 150;
    static constexpr double kCollapseDelay = 0.35;
    static constexpr int kFadeMilliseconds = 150;
    // Volume per unit of vertical scrolling, and per accessibility step.
    static constexpr double kScrollVolumeStep = 0.01;
    static constexpr double kAccessibilityStep = 0.1;

    using Services = VideoBarServices;

    // The pill and the scroll area become children of the parent, which must be given.
    VolumeControl(VideoSession* session, QWidget* parent, Services services = {});
    ~VolumeControl() override;

    VideoSession* session() const { return m_session; }
    BarButton* muteButton() const { return m_button; }
    BarIcon* muteIcon() const { return m_icon; }
    GlassSurface* pill() const { return m_pill; }
    QSlider* volumeSlider() const { return m_slider; }
    ScrollVolumeCatcher* scrollCatcher() const { return m_catcher; }

    // The pill is open: the video has sound and the pointer, the focus or the
    // closing delay holds it.
    bool isExpanded() const;
    bool isLingering() const { return m_lingering; }

    // What the mute button and the accessibility actions do.
    void toggleMute();
    void stepVolume(double step);
    // The volume as heard: 0 while muted.
    double shownVolume() const;

    QSize sizeHint() const override { return {kButtonSize, kButtonSize}; }

signals:
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void pointerUpdate();
    void focusChanged(bool focused);
    void startCollapseDelay();
    void cancelCollapse();
    void expansionMayHaveChanged();
    void place();
    void scrolled(double delta);

    QPointer<VideoSession> m_session;
    Services m_services;
    BarIcon* m_icon;
    BarButton* m_button;
    // Children of the parent, which may delete them first when it goes.
    QPointer<GlassSurface> m_pill;
    QSlider* m_slider;
    QPointer<ScrollVolumeCatcher> m_catcher;
    QGraphicsOpacityEffect* m_pillOpacity;
    QPropertyAnimation* m_pillFade;

    bool m_iconOver = false;
    bool m_pillOver = false;
    bool m_pointerOver = false;
    bool m_focused = false;
    // The user moved the keyboard focus to the button (not the window's first focus).
    bool m_keyboardFocus = false;
    bool m_lingering = false;
    bool m_expanded = false;
    bool m_updatingSlider = false;
    // What assistive technology was last told the volume is.
    QString m_spokenValue;
    TimerHandle m_collapseTask;
};

}  // namespace glimra
