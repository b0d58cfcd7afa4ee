#pragma once
// When the floating bars over the photo (slideshow controls, edit tools, the
// chevrons in full screen) hide and come back: they fade out after the pointer
// has rested for two seconds and fade in as it moves, as a window button gets
// keyboard focus or a slideshow starts. They stay while the pointer is on one
// of them, while a context menu is open and while a button has focus. In a
// slideshow the pointer hides with them until it moves. The window connects
// its events to this and follows barVisible() and barOpacity().

#include <QEasingCurve>
#include <QObject>

#include <functional>

#include "platform/clock.h"

namespace glimra {

class BarAutoHide : public QObject {
    Q_OBJECT
public:
    static constexpr double kIdleSeconds = 2.0;
    static constexpr double kFadeSeconds = 0.2;
    // Fade frames follow the display.
    static constexpr double kFrameSeconds = 1.0 / 60;

    // What the window answers when the idle time runs out.
    struct Sources {
        std::function<bool()> slideshow;
        std::function<bool()> toolFocused;
        std::function<bool()> contextMenuOpen;
        std::function<bool()> reduceMotion;
    };

    BarAutoHide(Clock& clock, Sources sources, QObject* parent = nullptr);

    // Shows the bars (with a fade) and starts the idle time again.
    void scheduleBarHide();
    // The pointer moved over the window's content: the pointer comes back too.
    void pointerMoved();
    // The pointer entered or left one of the bars; leaving starts the idle time.
    void setBarHovered(bool inside);
    // Keyboard focus moved onto a window button (or off them all).
    void focusedToolChanged(bool onATool);
    void slideshowChanged(bool running);

    bool barVisible() const { return m_barVisible; }
    bool barHovered() const { return m_barHovered; }
    bool idleTimerPending() const { return m_idle.isPending(); }
    // The pointer is hidden until it moves.
    bool pointerHidden() const { return m_pointerHidden; }
    // The bars' opacity now, along their fade; they take clicks only while barVisible().
    double barOpacity() const;
    bool isFading() const;

signals:
    void barVisibleChanged(bool visible);
    // Every frame of a fade, and at once for a change without one.
    void barOpacityChanged(double opacity);
    void pointerHiddenChanged(bool hidden);

private:
    void idleTimeUp();
    void setBarVisible(bool visible, bool fade);
    void setPointerHidden(bool hidden);
    void fadeFrame();
    void scheduleFadeFrame();
    double fadeRemaining() const;

    Clock& m_clock;
    Sources m_sources;
    QEasingCurve m_curve;
    bool m_barVisible = true;
    bool m_barHovered = false;
    bool m_pointerHidden = false;
    TimerHandle m_idle;
    // The running fade: its start and the opacity it left from.
    double m_fadeStart = 0;
    double m_fadeFrom = 1;
    bool m_fading = false;
    TimerHandle m_fadeFrame;
};

}  // namespace glimra
