#pragma once
// The Previous and Next chevrons that float over the photo, at its leading and
// trailing edges, vertically centred. They exist only while the folder has more
// than one file, no crop is open and no slideshow runs; they are drawn but off
// while the folder is still being listed. They show while the pointer rests on
// the photo (in full screen only while the bars are shown too) or while one of
// them has the window's keyboard focus, and fade in and out. The buttons only
// report; the viewer sends the move to its model.

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

#include "model/hover_tool.h"

class QVariantAnimation;
class QWidget;

namespace glimra {

class Appearance;
class BarButton;

class NavigationArrows : public QObject {
    Q_OBJECT
public:
    // Between each chevron and its edge of the photo.
    static constexpr int kPadding = 16;
    static constexpr int kFadeMilliseconds = 150;

    // What decides whether the chevrons show.
    struct Facts {
        std::optional<HoverTool> focusedTool;
        bool photoHovered = false;
        bool barVisible = true;
        bool fullScreen = false;
    };
    static bool arrowsVisible(const Facts& facts);

    // The buttons become children of host.
    NavigationArrows(std::function<void(int delta)> navigate, Appearance* appearance, QWidget* host);

    BarButton* previousButton() const { return m_previous; }
    BarButton* nextButton() const { return m_next; }

    // The photo's area in the host's coordinates.
    void place(const QRect& area);
    // present: the chevrons exist at all; ready: navigation may move.
    void update(bool present, bool ready, const Facts& facts, bool reduceMotion);

    // Whether they are (or are becoming) visible, and take clicks.
    bool shown() const { return m_shown; }
    double opacity() const { return m_opacity; }

private:
    void setOpacity(double opacity);
    void applyPresence();

    std::function<void(int)> m_navigate;
    BarButton* m_previous;
    BarButton* m_next;
    QPointer<QVariantAnimation> m_fade;
    bool m_present = false;
    bool m_shown = false;
    double m_opacity = 0.0;
};

}  // namespace glimra
