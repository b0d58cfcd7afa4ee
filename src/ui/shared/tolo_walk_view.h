#pragma once
// The walking mascot. Its timer runs only while its window can be seen: a
// hidden or minimised window costs no ticks, and its walk time stands still.
// Under Reduce Motion it shows the still loading picture instead.

#include <QList>
#include <QImage>
#include <QWidget>

#include <utility>

#include "platform/clock.h"
#include "ui/shared/appearance_follower.h"
#include "ui/shared/tolo_walk_frames.h"

namespace glimra {

class MascotArt;

class ToloWalkView : public QWidget {
    Q_OBJECT
public:
    explicit ToloWalkView(double height, QWidget* parent = nullptr);
    // Tests hand in their own pictures and clock.
    ToloWalkView(double height, ToloWalkFrames& frames, MascotArt& art, Clock& clock, QWidget* parent = nullptr);
    ~ToloWalkView() override;

    // Height in points; the width is kWalkAspect times it.
    void setWalkHeight(double height);
    double walkHeight() const { return m_height; }
    void setAppearance(Appearance* appearance);

    // The picture on screen (-1: none yet) and whether the walk is running.
    int shownFrame() const { return m_shownFrame; }
    bool isRunning() const { return m_player.runStart.has_value(); }
    const ToloWalkPlayer& player() const { return m_player; }
    int frameCount() const { return int(m_frames.size()); }
    // The Reduce Motion still has come from the background.
    bool hasStill() const { return !m_still.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void takeFrames();
    void requestStill();
    // The pixel height the pictures are drawn at on this view's screen.
    int pixelHeight() const;
    void report();
    void setRunning(bool visible);
    void tick();
    void showCurrentFrame();
    void watchWindow();

    ToloWalkFrames& m_walkFrames;
    MascotArt& m_art;
    Clock& m_clock;
    double m_height;
    QList<QImage> m_frames;
    // The pixel height of the pictures shown; kFirstOnly while only the first is.
    static constexpr int kFirstOnly = -1;
    int m_token = 0;
    ToloWalkPlayer m_player;
    TimerHandle m_timer;
    int m_shownFrame = -1;
    bool m_onScreen = false;
    QWidget* m_watchedWindow = nullptr;
    // The Reduce Motion still, for the pixel height and appearance it was drawn
    // for, and the one being drawn in the background.
    QImage m_still;
    std::pair<int, bool> m_stillKey{-1, false};
    std::pair<int, bool> m_stillDrawing{-1, false};
    AppearanceFollower m_appearance{this};
};

}  // namespace glimra
