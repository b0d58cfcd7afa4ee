#pragma once
// The slideshow's control capsule at the bottom of the window: Previous,
// Pause/Play, Next and Exit, on a glass capsule. The buttons only report; the
// viewer sends each action to its model. While a crop is open they are off.
// And the badge that confirms a pause or a resume for a moment.

#include <QEasingCurve>

#include <functional>
#include <optional>

#include "platform/clock.h"
#include "ui/shared/glass_surface.h"

class QGraphicsOpacityEffect;

namespace glimra {

class BarButton;
class BarIcon;

struct SlideshowControlActions {
    std::function<void(int delta)> navigate;
    std::function<void()> togglePause;
    std::function<void()> stop;
};

class SlideshowControls : public GlassSurface {
    Q_OBJECT
public:
    static constexpr int kSpacing = 8;
    static constexpr int kPadding = 6;

    SlideshowControls(SlideshowControlActions actions, Appearance* appearance, QWidget* parent = nullptr);

    // The middle button pauses while running and plays while paused.
    void setPaused(bool paused);
    // While held (a question or a crop holds the window) no button answers.
    void setHeld(bool held);

    BarButton* previousButton() const { return m_previous; }
    BarButton* pauseButton() const { return m_pause; }
    BarButton* nextButton() const { return m_next; }
    BarButton* exitButton() const { return m_exit; }

signals:
    // The pointer entered (true) or left the capsule: the bars stay while it rests there.
    void hoveredChanged(bool inside);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    BarButton* addButton(const QString& symbol, const QString& name, const QString& tooltip);

    SlideshowControlActions m_actions;
    Appearance* m_appearance;
    BarButton* m_previous;
    BarButton* m_pause;
    BarIcon* m_pauseIcon = nullptr;
    BarButton* m_next;
    BarButton* m_exit;
};

// The pause or play symbol at 22 pt in a 64 x 44 glass capsule; not spoken (the
// model announces "Paused" and "Playing") and never takes clicks.
class SlideshowBadge : public GlassSurface {
    Q_OBJECT
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 44;
    static constexpr qreal kPointSize = 22;
    // It comes and goes with a fade of this long.
    static constexpr double kFadeSeconds = 0.2;
    static constexpr double kFrameSeconds = 1.0 / 60;

    SlideshowBadge(Appearance* appearance, Clock& clock, QWidget* parent = nullptr);

    // None fades the badge out.
    void setSymbol(const std::optional<QString>& symbol);
    // Empty once asked to hide.
    const QString& symbol() const { return m_symbol; }
    // What is drawn: the symbol, or the one fading out; empty once gone.
    const QString& drawnSymbol() const { return m_drawn; }
    double opacity() const;
    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeTo(double target);
    void fadeFrame();

    Clock& m_clock;
    QEasingCurve m_curve;
    QGraphicsOpacityEffect* m_effect;
    QString m_symbol;
    QString m_drawn;
    double m_fadeFrom = 0;
    double m_fadeTo = 0;
    double m_fadeStart = 0;
    TimerHandle m_frame;
};

}  // namespace glimra
