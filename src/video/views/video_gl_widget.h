#pragma once
// The OpenGL surface a player view lends its player: a QOpenGLWidget over the
// picture's rectangle that mpv draws each new frame into. Until the first frame
// arrives it shows the player's last image, so moving from images to OpenGL
// leaves no black gap. It gives the player up when it goes, or when its
// context does.

#include <QImage>
#include <QOpenGLWidget>
#include <QPointer>

#include "platform/video_player.h"

namespace glimra {

class VideoGLWidget : public QOpenGLWidget, public VideoGLSurface {
    Q_OBJECT
public:
    VideoGLWidget(VideoPlayer* player, QWidget* parent = nullptr);
    ~VideoGLWidget() override;

    // The player draws here.
    bool isAttached() const { return m_attached; }
    // A new frame is due; drawn at the next paint.
    void frameReady();
    quint64 framesShown() const { return m_framesShown; }

    void makeCurrent() override { QOpenGLWidget::makeCurrent(); }
    void doneCurrent() override { QOpenGLWidget::doneCurrent(); }
    void* procAddress(const char* name) override;

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void detach();

    QPointer<VideoPlayer> m_player;
    QMetaObject::Connection m_contextEnds;
    bool m_attached = false;
    bool m_newFrame = false;
    quint64 m_framesShown = 0;
};

}  // namespace glimra
