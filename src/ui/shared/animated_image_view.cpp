/*
 * Paints the current frame of an AnimationPlayback centred in the widget and tells the playback
 * how large to decode. The file and play state go in through updateAnimation; each frameChanged
 * asks for a repaint, which reads the frame and works out its place afresh.
 */
#include "ui/shared/animated_image_view.h"

#include <QPainter>

#include <cmath>

namespace glimra {

AnimatedImageView::AnimatedImageView(QWidget* parent, AnimationPlayback::Services services)
    : QWidget(parent), m_playback(std::move(services)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    connect(&m_playback, &AnimationPlayback::frameChanged, this, [this] { update(); });
}

AnimatedImageView::~AnimatedImageView() { m_playback.stop(); }

// Qt holds back resize events until a widget is shown, so a hidden view passes its size on here,
// before the playback is given the file.
void AnimatedImageView::updateAnimation(const QString& url, bool playing) {
    // A view laid out before it is shown already knows the size to decode at.
    if (!isVisible()) frameSizeChanged();
    m_playback.update(url, playing);
}

QRectF AnimatedImageView::frameRect() const {
    const QImage& frame = m_playback.frame();
    if (frame.isNull() || width() <= 0 || height() <= 0) return {};
    // The canvas gives the proportions when known, else the frame does. A 400 x 200 canvas in a
    // 300 x 300 view becomes 300 x 150 at (0, 75).
    const QSize canvas = m_playback.canvasSize().isEmpty() ? frame.size() : m_playback.canvasSize();
    const QSizeF fitted = QSizeF(canvas).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return {(width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height()};
}

void AnimatedImageView::paintEvent(QPaintEvent*) {
    const QRectF target = frameRect();
    if (target.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_playback.frame());
}

void AnimatedImageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    frameSizeChanged();
}

// Frames are decoded at the size shown, in device pixels.
void AnimatedImageView::frameSizeChanged() {
    const qreal ratio = devicePixelRatioF();
    // A width of 301 at ratio 1.5 is 451.5, asked for as 452 pixels.
    m_playback.setFrameSize(QSize(int(std::lround(width() * ratio)), int(std::lround(height() * ratio))));
}

}  // namespace glimra
