#pragma once
// The floating control bar of a video: play/pause, the volume control, the
// elapsed time, a position slider and the duration, on a glass capsule at most
// 440 points wide. Dragging the slider shows the dragged time and seeks on every
// change; releasing it gives the label back to the playing time. The viewer
// places the bar; it follows only its session.

#include <QPointer>
#include <QSlider>

#include "ui/shared/glass_surface.h"
#include "video/views/volume_control.h"

class QLabel;

namespace glimra {

class BarButton;
class BarIcon;

// A position slider that jumps to where it is pressed, as the platform's own
// video sliders do, and then follows the drag. Its value counts milliseconds;
// to assistive technology it counts seconds and says the times it stands for.
class PositionSlider : public QSlider {
    Q_OBJECT
public:
    explicit PositionSlider(QWidget* parent = nullptr);

    // What a screen reader says for the position ("0:03 of 0:10"); a change is
    // reported to it.
    QString spokenValue() const { return m_spokenValue; }
    void setSpokenValue(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_spokenValue;
};

class VideoControlBar : public GlassSurface {
    Q_OBJECT
public:
    static constexpr int kSpacing = 6;
    static constexpr int kPadding = 6;
    static constexpr int kMaxWidth = 440;
    static constexpr int kTimeMinWidth = 36;
    // The callout text style.
    static constexpr int kFontPixelSize = 12;
    // The slider's range before the duration is known, in seconds.
    static constexpr double kMinimumRange = 0.1;

    using Services = VideoBarServices;

    explicit VideoControlBar(VideoSession* session, QWidget* parent = nullptr, Services services = {});

    VideoSession* session() const { return m_session; }
    BarButton* playButton() const { return m_playButton; }
    BarIcon* playIcon() const { return m_playIcon; }
    VolumeControl* volumeControl() const { return m_volume; }
    QLabel* elapsedLabel() const { return m_elapsed; }
    PositionSlider* positionSlider() const { return m_slider; }
    QLabel* durationLabel() const { return m_duration; }

    // The slider is being dragged, and the time it was dragged to.
    bool isScrubbing() const { return m_scrubbing; }
    double scrubValue() const { return m_scrubValue; }

private:
    void refreshPlayback();
    void refreshTimes();
    void sliderChanged(int value);

    QPointer<VideoSession> m_session;
    BarIcon* m_playIcon;
    BarButton* m_playButton;
    VolumeControl* m_volume;
    QLabel* m_elapsed;
    PositionSlider* m_slider;
    QLabel* m_duration;
    bool m_scrubbing = false;
    double m_scrubValue = 0;
    bool m_updatingSlider = false;
};

}  // namespace glimra
