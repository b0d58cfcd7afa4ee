#include "video/views/video_player_view.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QScopedValueRollback>

#include <cmath>
#include <utility>

#include "platform/video_player.h"
#include "video/video_session.h"
#include "video/views/video_gl_widget.h"

namespace glimra {

QRectF aspectFitRect(QSizeF picture, const QRectF& bounds) {
    if (picture.isEmpty() || bounds.isEmpty()) return {};
    const QSizeF fitted = picture.scaled(bounds.size(), Qt::KeepAspectRatio);
    return {bounds.x() + (bounds.width() - fitted.width()) / 2, bounds.y() + (bounds.height() - fitted.height()) / 2,
            fitted.width(), fitted.height()};
}

VideoPlayerView::VideoPlayerView(VideoSession* session, QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setSession(session);
}

VideoPlayerView::~VideoPlayerView() { detachPlayer(); }

void VideoPlayerView::setSession(VideoSession* session) {
    VideoPlayer* player = session ? session->player() : nullptr;
    m_session = session;
    if (player == m_player) return;
    detachPlayer();
    m_player = player;
    m_glGivenUp = false;
    attachPlayer();
}

void VideoPlayerView::attachPlayer() {
    if (!m_player) return;
    connect(m_player, &VideoPlayer::frameReady, this, &VideoPlayerView::frameReady);
    connect(m_player, &VideoPlayer::displaySizeChanged, this, &VideoPlayerView::layoutPicture);
    connect(m_player, &VideoPlayer::pictureChanged, this, &VideoPlayerView::pictureChanged);
    layoutPicture();
}

// The player draws nothing more for this view.
void VideoPlayerView::detachPlayer() {
    // Unheard first: the surface's end gives the player back to images, and a
    // view on its way out must not answer that with a new surface.
    if (m_player) disconnect(m_player, nullptr, this, nullptr);
    dropGLSurface();
    if (m_player) m_player->setImageSize({});
    m_player = nullptr;
    m_image = QImage();
    update();
}

QRectF VideoPlayerView::pictureRect() const {
    const std::optional<QSize> size = m_player ? m_player->displaySize() : std::nullopt;
    return size ? aspectFitRect(QSizeF(*size), QRectF(rect())) : QRectF();
}

quint64 VideoPlayerView::framesShown() const { return m_imagesShown + (m_gl ? m_gl->framesShown() : 0); }

QSize VideoPlayerView::devicePixels(const QSizeF& size) const {
    const qreal ratio = devicePixelRatioF();
    return {int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio))};
}

void VideoPlayerView::layoutPicture() {
    if (!m_player) return;
    const QRectF picture = pictureRect();
    if (m_player->picture() == VideoPicture::image) m_player->setImageSize(devicePixels(picture.size()));
    // The OpenGL surface takes over once there is an image to show until its
    // own first frame, so the picture never goes black in between.
    if (wantsGLSurface() && !picture.isEmpty() && !m_player->currentImage().isNull()) {
        m_gl = new VideoGLWidget(m_player, this);
        m_gl->show();
    }
    if (m_gl) m_gl->setGeometry(picture.toRect());
    update();
}

void VideoPlayerView::pictureChanged() {
    if (!m_player) return;
    switch (m_player->picture()) {
        case VideoPicture::none:
            dropGLSurface();
            m_image = QImage();
            break;
        case VideoPicture::image:
            // The surface was refused or given up: images it is, for this player.
            // Asking again would make a surface per frame where OpenGL fails.
            if (m_gl && !m_gl->isAttached()) {
                m_glGivenUp = true;
                dropGLSurface();
            }
            break;
        case VideoPicture::openGL:
            break;
    }
    layoutPicture();
}

void VideoPlayerView::frameReady() {
    if (!m_player) return;
    if (m_gl && m_player->picture() == VideoPicture::openGL) {
        m_gl->frameReady();
        return;
    }
    if (wantsGLSurface()) layoutPicture();
    update(pictureRect().toAlignedRect());
}

namespace {

// An OpenGL widget inside a window needs a windowing platform that composes
// it; elsewhere (offscreen, minimal, vnc) Qt refuses it after making its
// context, which takes the player's surface down mid-show.
bool platformComposesGLWidgets() {
    static const bool composes = [] {
        const QString name = QGuiApplication::platformName();
        return name == QLatin1String("xcb") || name.startsWith(QLatin1String("wayland"));
    }();
    return composes;
}

}  // namespace

bool VideoPlayerView::wantsGLSurface() const {
    return m_player && !m_gl && !m_droppingSurface && !m_glGivenUp && platformComposesGLWidgets() &&
           m_player->wantsGLSurface();
}

void VideoPlayerView::dropGLSurface() {
    // Deleting it gives the player back to images, which calls back here: no
    // new surface meanwhile.
    const QScopedValueRollback dropping(m_droppingSurface, true);
    delete std::exchange(m_gl, nullptr);
}

void VideoPlayerView::paintEvent(QPaintEvent*) {
    if (m_player && m_player->picture() == VideoPicture::image) {
        QImage newest = m_player->currentImage();
        if (!newest.isNull() && newest.cacheKey() != m_imageKey) {
            m_imageKey = newest.cacheKey();
            m_imagesShown += 1;
        }
        if (!newest.isNull()) m_image = std::move(newest);
    }
    const QRectF picture = pictureRect();
    if (m_image.isNull() || picture.isEmpty() || (m_gl && m_gl->isAttached())) return;
    QPainter painter(this);
    // A frame of another size (the view was just resized) is stretched until the
    // player has drawn one at the new size.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, m_image);
}

void VideoPlayerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPicture();
}

}  // namespace glimra
