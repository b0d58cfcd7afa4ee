#pragma once
// The picture of a video session: the whole frame fitted into the view and
// centred, with nothing drawn around it (the canvas shows through), and never
// an animation when the view is resized. The player draws each frame at the
// size shown, in device pixels, only when mpv has a new one. Frames come as
// images, or, where the player wants it and OpenGL is there, straight into an
// OpenGL surface that covers the picture. The view takes no keyboard focus.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "platform/video_player.h"
#include "video/video_session.h"

namespace glimra {

class VideoGLWidget;

// The rectangle of a picture of that size fitted into the bounds, centred; empty
// when either is empty.
QRectF aspectFitRect(QSizeF picture, const QRectF& bounds);

class VideoPlayerView : public QWidget {
    Q_OBJECT
public:
    explicit VideoPlayerView(VideoSession* session, QWidget* parent = nullptr);
    ~VideoPlayerView() override;

    VideoSession* session() const { return m_session; }
    // Shows another session's player; nothing changes for the same player.
    void setSession(VideoSession* session);

    // Where the picture lies, in view coordinates; empty before its size is known.
    QRectF pictureRect() const;
    // The OpenGL surface, while the player draws there.
    VideoGLWidget* glSurface() const { return m_gl; }
    // Frames put on screen so far (benchmarks).
    quint64 framesShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void attachPlayer();
    void detachPlayer();
    void layoutPicture();
    void pictureChanged();
    void frameReady();
    void dropGLSurface();
    bool wantsGLSurface() const;
    QSize devicePixels(const QSizeF& size) const;

    QPointer<VideoSession> m_session;
    QPointer<VideoPlayer> m_player;
    VideoGLWidget* m_gl = nullptr;
    bool m_droppingSurface = false;
    // This player's surface was refused or lost: it shows images from then on.
    bool m_glGivenUp = false;
    // The frame painted last, painted again until a newer one comes.
    QImage m_image;
    qint64 m_imageKey = 0;
    quint64 m_imagesShown = 0;
};

}  // namespace glimra
