#include "video/views/video_gl_widget.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

namespace glimra {

VideoGLWidget::VideoGLWidget(VideoPlayer* player, QWidget* parent) : QOpenGLWidget(parent), m_player(player) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

VideoGLWidget::~VideoGLWidget() {
    // The context goes with the base class, after this part of the widget.
    disconnect(m_contextEnds);
    if (!m_attached) return;
    makeCurrent();
    detach();
    doneCurrent();
}

void* VideoGLWidget::procAddress(const char* name) {
    QOpenGLContext* current = context();
    return current ? reinterpret_cast<void*>(current->getProcAddress(name)) : nullptr;
}

void VideoGLWidget::initializeGL() {
    // A widget moved to another window gets a new context: the player follows it.
    disconnect(m_contextEnds);
    m_contextEnds = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        detach();
        doneCurrent();
    });
    m_attached = m_player && m_player->attachGLSurface(this);
}

void VideoGLWidget::detach() {
    if (!m_attached) return;
    m_attached = false;
    if (m_player) m_player->detachGLSurface(this);
}

void VideoGLWidget::frameReady() {
    m_newFrame = true;
    update();
}

void VideoGLWidget::paintGL() {
    const QSize pixels = size() * devicePixelRatio();
    if (m_attached && m_player && m_player->renderOpenGL(defaultFramebufferObject(), pixels)) {
        if (std::exchange(m_newFrame, false)) m_framesShown += 1;
        return;
    }
    // No frame in OpenGL yet: the last image, else black, as a video starts.
    QPainter painter(this);
    const QImage image = m_player ? m_player->currentImage() : QImage();
    if (image.isNull()) {
        painter.fillRect(rect(), Qt::black);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image);
    }
}

}  // namespace glimra
