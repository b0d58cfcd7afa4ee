#include "ui/shared/tolo_walk_view.h"

#include "ui/shared/mascot_art.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace glimra {

ToloWalkView::ToloWalkView(double height, QWidget* parent)
    : ToloWalkView(height, ToloWalkFrames::shared(), MascotArt::shared(), systemClock(), parent) {}

ToloWalkView::ToloWalkView(double height, ToloWalkFrames& frames, MascotArt& art, Clock& clock, QWidget* parent)
    : QWidget(parent), m_walkFrames(frames), m_art(art), m_clock(clock), m_height(std::max(height, 0.0)) {
    // A new walk starts its loop at the first picture.
    m_player.resume(m_clock.uptime());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

ToloWalkView::~ToloWalkView() {
    if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
    if (m_onScreen) m_walkFrames.scheduleRelease(kWalkReleaseSeconds);
}

void ToloWalkView::setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }

QSize ToloWalkView::sizeHint() const {
    return QSize(int(std::lround(m_height * kWalkAspect)), int(std::lround(m_height)));
}

void ToloWalkView::setWalkHeight(double height) {
    height = std::max(height, 0.0);
    if (height == m_height) return;
    const int before = pixelHeight();
    m_height = height;
    setFixedSize(sizeHint());
    if (m_onScreen && pixelHeight() != before) takeFrames();
    update();
}

int ToloWalkView::pixelHeight() const { return walkPixelHeight(m_height, devicePixelRatioF()); }

void ToloWalkView::takeFrames() {
    const int token = pixelHeight();
    // Until the pictures are drawn the walk shows the first one as soon as it is
    // there; it starts where its clock is once they all come.
    std::optional<QList<QImage>> drawn = m_walkFrames.framesOrDraw(token, this, [this] {
        if (m_onScreen) takeFrames();
    });
    if (!drawn) {
        const QImage first = m_walkFrames.firstFrame(token);
        if (first.isNull() || (m_token == kFirstOnly && !m_frames.isEmpty())) return;
        m_token = kFirstOnly;
        m_frames = {first};
        m_shownFrame = 0;
        update();
        return;
    }
    QList<QImage> frames = std::move(*drawn);
    if (token == m_token && frames.size() == m_frames.size()) return;
    // New pictures go on at the same point of the loop.
    m_token = token;
    m_frames = std::move(frames);
    m_shownFrame = -1;
    showCurrentFrame();
}

void ToloWalkView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_onScreen = true;
    watchWindow();
    // Asked first, the still is drawn before the walk's pictures.
    if (m_appearance.traits().reduceMotion) requestStill();
    takeFrames();
    report();
}

void ToloWalkView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Also spontaneous: the window was minimised or unmapped.
    m_onScreen = false;
    report();
    m_walkFrames.scheduleRelease(kWalkReleaseSeconds);
}

void ToloWalkView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange) watchWindow();
}

void ToloWalkView::watchWindow() {
    QWidget* top = window();
    if (top == m_watchedWindow) return;
    if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    if (top && top != this) top->installEventFilter(this);
}

bool ToloWalkView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange) report();
    return QWidget::eventFilter(watched, event);
}

void ToloWalkView::report() {
    const QWidget* top = window();
    const bool visible = m_onScreen && isVisible() && !(top && top->isMinimized());
    setRunning(visible);
}

void ToloWalkView::setRunning(bool visible) {
    const double now = m_clock.uptime();
    if (visible) {
        m_player.resume(now);
        if (m_timer.isPending()) return;
        m_timer = m_clock.schedule(kWalkFrameSeconds, this, [this] { tick(); });
        showCurrentFrame();
    } else {
        m_player.pause(now);
        m_timer.cancel();
    }
}

void ToloWalkView::tick() {
    m_timer = m_clock.schedule(kWalkFrameSeconds, this, [this] { tick(); });
    showCurrentFrame();
}

void ToloWalkView::showCurrentFrame() {
    if (m_frames.isEmpty()) return;
    const int index = walkFrameIndex(m_player, m_clock.uptime());
    // Beyond a shortened loop the last picture stays until the index comes back.
    if (index == m_shownFrame || index >= m_frames.size()) return;
    m_shownFrame = index;
    update();
}

// Drawn off the main thread like the walk: the loading screen comes up while a
// photo is on its way, which must not wait for the picture. The last still stays
// on screen until the new one comes.
void ToloWalkView::requestStill() {
    const int pixels = pixelHeight();
    const bool dark = m_appearance.traits().dark;
    const std::pair wanted(pixels, dark);
    if (m_stillKey == wanted || m_stillDrawing == wanted) return;
    m_stillDrawing = wanted;
    drawWalkStill(m_art, dark, pixels, this, [this, wanted](QImage still) {
        if (m_stillDrawing != wanted) return;
        m_stillDrawing = {-1, false};
        m_still = std::move(still);
        m_stillKey = wanted;
        update();
    });
}

void ToloWalkView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Pictures are drawn for this screen's pixels: put pixel on pixel, unless
    // they are of another height (the screen changed), then stretched.
    const qreal ratio = std::max(devicePixelRatioF(), 1.0);
    const auto target = [&](const QImage& picture) {
        if (picture.height() == pixelHeight()) return QRectF(QPointF(0, 0), QSizeF(picture.size()) / ratio);
        return QRectF(QPointF(0, 0), QSizeF(m_height * kWalkAspect, m_height));
    };
    if (m_appearance.traits().reduceMotion) {
        requestStill();
        if (!m_still.isNull()) painter.drawImage(target(m_still), m_still);
        return;
    }
    if (m_shownFrame >= 0 && m_shownFrame < m_frames.size()) {
        const QImage& picture = m_frames.at(m_shownFrame);
        painter.drawImage(target(picture), picture);
    }
}

}  // namespace glimra
