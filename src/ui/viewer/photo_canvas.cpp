#include "ui/viewer/photo_canvas.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>

#include <cmath>

#include "media/image_decoding.h"
#include "media/transparency_backdrop.h"
#include "model/viewer_model.h"
#include "ui/shared/drag_item_provider.h"
#include "ui/shared/system_colours.h"
#include "ui/viewer/photo_transition_player.h"
#include "ui/viewer/pinch_zoom.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {

namespace {

constexpr double kQuarterTurnDegrees = 90;
constexpr double kSpokeWidth = 3;
constexpr double kSpokeInnerShare = 0.5;
constexpr double kSpokeFadedOpacity = 0.2;

// Where the photo's frame is centred on the canvas. At rest the photo's corner
// sits on a whole pixel, so a photo at its own size is copied pixel for pixel.
QPointF photoCentre(QSizeF canvas, const zoom::ZoomState& shown, QSizeF frame, bool odd) {
    const QPointF centre = QPointF(canvas.width() / 2, canvas.height() / 2) + shown.offset;
    if (shown.zoom != 1 || odd) return centre;
    const QPointF half(frame.width() / 2, frame.height() / 2);
    const QPointF corner = centre - half;
    return QPointF(std::round(corner.x()), std::round(corner.y())) + half;
}

// The frame a photo is drawn in. One decoded for its frame is drawn at its own
// pixels while upright at rest: it differs from the frame by the rounding of a
// side at most, and a copy is far cheaper than a scaled draw.
QSizeF drawnFrame(QSizeF frame, const QImage& bitmap, double ratio, bool uprightAtRest) {
    if (!uprightAtRest || bitmap.isNull()) return frame;
    const QSize device = devicePixelSize(frame, ratio);
    if (std::abs(bitmap.width() - device.width()) <= 1 && std::abs(bitmap.height() - device.height()) <= 1)
        return QSizeF(bitmap.size()) / ratio;
    return frame;
}

}  // namespace

PhotoCanvas::PhotoCanvas(ViewerView* view)
    : QWidget(view), m_view(view), m_step(std::make_unique<PhotoTransitionPlayer>(view->m_clock)) {
    setMouseTracking(true);
    connect(m_step.get(), &PhotoTransitionPlayer::frameDue, this, qOverload<>(&QWidget::update));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_pinch = new PinchZoom(
        this, {[this] { return m_view->pointer().point.value_or(QPointF(width() / 2.0, height() / 2.0)); },
               [this](double scale, QPointF point) { m_view->pinchChanged(scale, point); },
               [this] { m_view->pinchEnded(); }});
    connect(&m_rendition, &PhotoRendition::levelsReady, this, qOverload<>(&QWidget::update));
    m_spinner.setInterval(kSpinnerStepMs);
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        m_spinnerPhase = (m_spinnerPhase + 1) % kSpinnerSpokes;
        update();
    });
}

PhotoCanvas::~PhotoCanvas() = default;

void PhotoCanvas::setBitmap(const QImage& bitmap) {
    m_rendition.setBitmap(bitmap);
    update();
}

// ---- Painting ----

void PhotoCanvas::paintEvent(QPaintEvent*) {
    updateSpinner();
    QPainter painter(this);
    if (m_step->isRunning()) {
        m_step->paint(painter);
        m_view->photoWasPainted();
    } else if (m_view->image()) {
        paintPhoto(painter);
        m_view->photoWasPainted();
    } else if (m_spinner.isActive()) {
        paintSpinner(painter);
    }
    // A failure of the current file shows the unreadable-photo panel over the canvas.
}

// Innermost first: the picture over its backdrop in the fitted frame, the flip,
// the quarter turns, the zoom, the pan.
void PhotoCanvas::paintPhoto(QPainter& painter) {
    const ViewerModel& model = *m_view->model();
    const QSizeF canvas = size();
    const QRectF fitted = m_view->fittedImageRect(canvas);
    const int rotation = model.rotation();
    const bool odd = (rotation & 1) != 0;
    QSizeF frame = odd ? fitted.size().transposed() : fitted.size();
    if (frame.isEmpty()) return;
    const zoom::ZoomState shown = m_view->presentedZoom();
    const QImage& bitmap = m_rendition.bitmap();
    const double ratio = devicePixelRatioF();
    frame = drawnFrame(frame, bitmap, ratio, shown.zoom == 1 && !odd);

    painter.translate(photoCentre(canvas, shown, frame, odd));
    painter.scale(shown.zoom, shown.zoom);
    painter.rotate(kQuarterTurnDegrees * rotation);
    if (model.flipped()) painter.scale(-1, 1);
    const QRectF target(-frame.width() / 2, -frame.height() / 2, frame.width(), frame.height());

    if (m_view->showsTransparencyBackdrop()) {
        TransparencyBackdrop backdrop{model.transparentBackdrop(), *m_view->transparency(), m_view->traits().dark};
        backdrop.paint(painter, target);
    }

    // A playing animation draws its own frames over the backdrop.
    if (bitmap.isNull() || m_view->animationCovers()) return;
    const double deviceScale = frame.width() * shown.zoom * ratio / bitmap.width();
    const PhotoRendition::Level level = m_rendition.levelFor(deviceScale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, std::abs(deviceScale - 1) > 1e-6 || odd);
    painter.drawImage(target, *level.image, QRectF(level.image->rect()));
}

QImage PhotoCanvas::photoPicture() {
    if (m_step->isRunning()) return m_step->snapshot();
    return restingPicture();
}

QImage PhotoCanvas::restingPicture() {
    const double ratio = devicePixelRatioF();
    const QSize device(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    if (device.isEmpty()) return {};
    QImage picture(device, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    if (m_view->image()) {
        QPainter painter(&picture);
        paintPhoto(painter);
    }
    return picture;
}

TransitionLayer PhotoCanvas::stepLayer() {
    std::optional<TransitionLayer> layer;
    if (!m_step->isRunning()) layer = restingLayer();
    return layer ? *layer : TransitionLayer{photoPicture(), QRectF(QPointF(), QSizeF(size()))};
}

// Turned, flipped, zoomed, over the transparency backdrop or under a playing
// animation, the photo is drawn on a picture as paintPhoto() draws it.
std::optional<TransitionLayer> PhotoCanvas::restingLayer() {
    const ViewerModel& model = *m_view->model();
    const QImage& bitmap = m_rendition.bitmap();
    const zoom::ZoomState shown = m_view->presentedZoom();
    if (!m_view->image() || bitmap.isNull() || shown.zoom != 1 || model.rotation() != 0 || model.flipped() ||
        m_view->showsTransparencyBackdrop() || m_view->animationCovers())
        return std::nullopt;
    const double ratio = devicePixelRatioF();
    const QSizeF fitted = m_view->fittedImageRect(size()).size();
    if (fitted.isEmpty()) return std::nullopt;
    const QSizeF frame = drawnFrame(fitted, bitmap, ratio, true);
    const double deviceScale = frame.width() * ratio / bitmap.width();
    const PhotoRendition::Level level = m_rendition.levelFor(deviceScale);
    // Every frame samples the layer: never much more of it than the screen shows.
    if (deviceScale * level.factor < PhotoRendition::kLargestMinification) return std::nullopt;
    const QPointF centre = photoCentre(size(), shown, frame, false);
    return TransitionLayer{*level.image,
                           QRectF(centre - QPointF(frame.width() / 2, frame.height() / 2), frame)};
}

void PhotoCanvas::playStep(const TransitionLayer& outgoing, const PhotoTransition& transition) {
    if (!transition.animates() || outgoing.isNull() || !isVisible()) {
        stopStep();
        return;
    }
    const QRectF area{QPointF(), QSizeF(size())};
    PhotoTransitionPlayer::Scene scene;
    scene.outgoing = outgoing;
    // The new photo at rest, never a moment of a change still running.
    std::optional<TransitionLayer> incoming = restingLayer();
    scene.incoming = incoming ? *incoming : TransitionLayer{restingPicture(), area};
    scene.transition = transition;
    scene.area = area;
    scene.devicePixelRatio = devicePixelRatioF();
    scene.direction = layoutDirection();
    // Frames follow the screen the window is on.
    const QScreen* display = screen();
    const double hertz = display ? display->refreshRate() : 0;
    m_step->setFrameSeconds(hertz >= 1 ? 1.0 / hertz : PhotoTransitionPlayer::kFrameSeconds);
    m_step->start(std::move(scene));
}

void PhotoCanvas::stopStep() { m_step->stop(); }

void PhotoCanvas::paintSpinner(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    QColor colour = SystemColours::label(m_view->traits());
    const double degreesPerSpoke = 360.0 / kSpinnerSpokes;
    for (int i = 0; i < kSpinnerSpokes; ++i) {
        // The spoke at the phase is brightest; the ones behind it fade.
        const int age = (m_spinnerPhase - i + kSpinnerSpokes) % kSpinnerSpokes;
        QColor spoke = colour;
        spoke.setAlphaF(float(colour.alphaF() *
                              (1.0 - (1.0 - kSpokeFadedOpacity) * double(age) / double(kSpinnerSpokes - 1))));
        painter.save();
        painter.rotate(degreesPerSpoke * i);
        painter.setPen(QPen(spoke, kSpokeWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -kSpinnerRadius * kSpokeInnerShare), QPointF(0, -kSpinnerRadius));
        painter.restore();
    }
}

// The spinner turns only while it is what the canvas shows.
void PhotoCanvas::updateSpinner() {
    const bool wanted = isVisible() && !m_view->image() && !m_view->showsLoadFailure();
    if (wanted && !m_spinner.isActive()) m_spinner.start();
    if (!wanted && m_spinner.isActive()) m_spinner.stop();
}

bool PhotoCanvas::event(QEvent* event) {
    // A screen of another pixel ratio fits the photo in other pixels.
    if (event->type() == QEvent::ScreenChangeInternal) m_view->canvasResized(size());
    return QWidget::event(event);
}

void PhotoCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The pictures of a running step were taken at the old size.
    stopStep();
    m_view->canvasResized(size());
}

void PhotoCanvas::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_spinner.stop();
    stopStep();
}

// ---- Pointer input ----

void PhotoCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_press = Press::pending;
    m_pressPoint = event->position();
    m_pressCanDragOut = m_view->dragOutEnabled() && m_view->fittedImageRect(size()).contains(m_pressPoint);
}

void PhotoCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF point = event->position();
    m_view->pointerMoved(point);
    if (!(event->buttons() & Qt::LeftButton) || m_press == Press::none) {
        setCursor(m_view->hoverCursor());
        return;
    }
    const QPointF moved = point - m_pressPoint;
    const double distance = std::hypot(moved.x(), moved.y());
    if (m_press == Press::pending && m_pressCanDragOut && distance >= QApplication::startDragDistance()) {
        startDragOut();
        return;
    }
    if (m_press == Press::pending && distance >= kPanMinimumDistance) m_press = Press::panning;
    if (m_press != Press::panning) return;
    const ViewerModel& model = *m_view->model();
    if (model.zoom() > 1 && !model.cropSession() && !model.markupSession()) {
        setCursor(Qt::ClosedHandCursor);
        m_view->panChanged(moved);
    }
}

void PhotoCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (m_press == Press::panning) {
        m_view->panEnded();
        setCursor(m_view->hoverCursor());
    }
    m_press = Press::none;
}

void PhotoCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    m_press = Press::none;
    if (m_view->image()) m_view->doubleClicked(event->position());
}

void PhotoCanvas::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    m_view->pointerMoved(event->position());
    setCursor(m_view->hoverCursor());
}

void PhotoCanvas::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_view->pointerLeft();
}

void PhotoCanvas::startDragOut() {
    m_press = Press::draggingOut;
    const std::optional<QString> url = m_view->dragOutURL();
    auto* drag = new QDrag(this);
    drag->setMimeData(dragItemProvider(url ? std::optional<QUrl>(QUrl::fromLocalFile(*url)) : std::nullopt));
    const QImage& bitmap = m_rendition.bitmap();
    if (!bitmap.isNull()) {
        const QImage picture =
            bitmap.scaled(kDragImageSide, kDragImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        drag->setPixmap(QPixmap::fromImage(picture));
        drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    }
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    m_press = Press::none;
}

}  // namespace glimra
