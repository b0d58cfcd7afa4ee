/*
 * Paints soft glows and the window ground behind other content. paintDecorativeBackdrop chooses
 * between a plain fill and a mix of ground, glow and edge; paintGlowBackdrop lays out two circles,
 * and paintGlow draws each from a small blurred picture stretched to size. paintDarkGlowShape
 * renders its ellipse at full pixel size instead. Both kinds of picture are kept in static hashes
 * and reused across widgets, while the widget classes hold settings and call these functions from
 * paintEvent.
 */
#include "ui/shared/decorative_backdrop.h"

#include "ui/shared/system_colours.h"

#include <QHash>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

namespace glimra {
namespace {

// Glow geometry, as fractions of the glow's height D.
constexpr double kGlowHeightFraction = 0.65;
constexpr double kDimmedGlowScale = 0.85;
constexpr double kMainGlowWidth = 0.9515885022692889;
constexpr double kSecondGlowDiameter = 0.6959152798789713;
constexpr double kMainGlowCentreY = 0.524;
// A fraction of the main glow's width rather than of D, unlike the vertical positions.
constexpr double kSecondGlowCentreX = 0.4;
constexpr double kSecondGlowCentreY = 0.35;
constexpr double kGlowBlurFraction = 0.22;
constexpr double kDarkGlowOpacity = 0.4;
constexpr double kLightGlowOpacity = 0.75;

// A blur of radius r spreads like a Gaussian whose deviation is half of it.
constexpr double kBlurDeviationPerRadius = 0.5;
// Glows are soft: they are drawn small and stretched.
constexpr double kGlowPixels = 160;

constexpr double kEdgeWidth = 1.0;
constexpr double kDarkEdgeOpacity = 0.1;
constexpr double kLightEdgeOpacity = 0.55;

constexpr double kDitherStep = 2.0;
constexpr double kDitherOpacity = 0.03;

const QColor kDarkGlowTop = QColor(160, 70, 170, int(std::lround(0.85 * 255)));
const QColor kDarkGlowBottom = QColor(70, 90, 200, int(std::lround(0.6 * 255)));
// The dark glow's fade: (position, opacity) from the centre out.
constexpr std::array<std::pair<double, double>, 7> kDarkGlowFade{
    {{0, 1.0}, {0.18, 0.82}, {0.36, 0.55}, {0.54, 0.3}, {0.7, 0.13}, {0.84, 0.04}, {1.0, 0}}};

}  // namespace

// Three box blurs in a row come close to a Gaussian.
void boxBlur(QImage& image, int radius) {
    if (radius < 1) return;
    const int w = image.width();
    const int h = image.height();
    // Each row or column is copied here first, because the pass writes over pixels it still has to
    // subtract from the running sums.
    std::vector<quint32> line(size_t(std::max(w, h)));
    const auto pass = [&](bool horizontal) {
        const int count = horizontal ? h : w;
        const int length = horizontal ? w : h;
        for (int i = 0; i < count; ++i) {
            const auto at = [&](int j) -> QRgb& {
                return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(i))[j]
                                  : reinterpret_cast<QRgb*>(image.scanLine(j))[i];
            };
            for (int j = 0; j < length; ++j) line[size_t(j)] = at(j);
            int sum[4] = {0, 0, 0, 0};
            const auto add = [&](int j, int sign) {
                // Pixels outside the image add nothing but still count in the divisor, so they act
                // as transparent: a line of alphas 90, 90, 90 with radius 1 gives 60, 90, 60.
                if (j < 0 || j >= length) return;
                const quint32 p = line[size_t(j)];
                sum[0] += sign * int(qAlpha(p));
                sum[1] += sign * int(qRed(p));
                sum[2] += sign * int(qGreen(p));
                sum[3] += sign * int(qBlue(p));
            };
            // The sums start as the window around pixel 0 and then slide, dropping one pixel and
            // taking in the next, so the work per pixel does not grow with the radius.
            for (int j = -radius; j <= radius; ++j) add(j, 1);
            const int span = 2 * radius + 1;
            for (int j = 0; j < length; ++j) {
                // Averaging each channel on its own works because the colours are premultiplied,
                // and the shared divisor keeps every colour channel at or below alpha.
                at(j) = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
                add(j - radius, -1);
                add(j + radius + 1, 1);
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
}

void blurImage(QImage& image, double radiusPixels) {
    // For three boxes of width w: deviation^2 = 3 (w^2 - 1) / 12.
    const double deviation = radiusPixels * kBlurDeviationPerRadius;
    // With w = 2r + 1 this solves to r = (sqrt(4 deviation^2 + 1) - 1) / 2. A radius of 35.2
    // pixels has deviation 17.6 and gives boxes of radius 17; radii below about 1.7 round to 0 and
    // blur nothing.
    boxBlur(image, int(std::lround((std::sqrt(4 * deviation * deviation + 1) - 1) / 2)));
}

double blurSpread(double radius) { return 3 * radius * kBlurDeviationPerRadius; }

namespace {

template <size_t N>
QImage blurredCircle(const std::array<RGB, N>& palette, double opacity, double blurRadius) {
    // Drawn in a square of kGlowPixels for the circle plus room for the spread.
    const double deviation = blurRadius * kBlurDeviationPerRadius;
    const double pad = 3 * deviation;
    const double diameter = kGlowPixels;
    const double scale = diameter;  // units: the circle's diameter is 1
    // With a blur of 0.22 the pad is 0.33 of the diameter, so 160 grows to 265.6 and the side is
    // 266. The 52.8 pixels of room on each side exceed the 51 that three boxes of radius 17 can
    // reach, so the blur is not cut off.
    const int side = int(std::ceil(diameter + 2 * pad * diameter));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(pad * scale, pad * scale, diameter, diameter);
        QLinearGradient gradient(circle.topLeft(), circle.bottomLeft());
        // Spreads the colours evenly from top to bottom, at 0, 0.5 and 1 for three; a palette
        // needs at least two, or the divisor is zero.
        for (size_t i = 0; i < N; ++i) gradient.setColorAt(double(i) / double(N - 1), palette[i].toColor(opacity));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawEllipse(circle);
    }
    blurImage(image, blurRadius * diameter);
    return image;
}

// A glow circle of `diameter` points centred at `centre`, blurred by `blur` of its diameter.
template <size_t N>
void paintGlow(QPainter& painter, QPointF centre, double diameter, const std::array<RGB, N>& palette,
               double opacity) {
    if (diameter <= 0 || opacity <= 0) return;
    static QHash<QString, QImage> kept;
    // Palettes are static tables: their address names them.
    const QString key = QStringLiteral("%1:%2").arg(quintptr(&palette)).arg(opacity, 0, 'g', 17);
    auto found = kept.find(key);
    if (found == kept.end()) found = kept.insert(key, blurredCircle(palette, opacity, kGlowBlurFraction));
    const double pad = 3 * kGlowBlurFraction * kBlurDeviationPerRadius;
    // The picture includes the room for the blur, so it is drawn 1.66 times as wide as the circle:
    // 600 becomes 996.
    const double side = diameter * (1 + 2 * pad);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), found.value());
    painter.restore();
}

}  // namespace

// Has to return a reference to a static table, as paintGlow uses the address in its cache key.
const std::array<RGB, 3>& mainGlowPalette(bool dark) {
    static const std::array<RGB, 3> light{{{0.984, 0.62, 0.62}, {1.0, 0.878, 0.788}, {1.0, 0.965, 0.925}}};
    static const std::array<RGB, 3> darkPalette{
        {{0.984, 0.62, 0.62}, {150 / 255.0, 90 / 255.0, 80 / 255.0}, {150 / 255.0, 90 / 255.0, 80 / 255.0}}};
    return dark ? darkPalette : light;
}

const std::array<RGB, 2>& secondGlowPalette() {
    static const std::array<RGB, 2> palette{{{0.969, 0.416, 0.706}, {0.984, 0.62, 0.62}}};
    return palette;
}

QColor lightGround() { return QColor::fromRgbF(0.975f, 0.975f, 0.995f); }

void paintGlowBackdrop(QPainter& painter, const QRectF& rect, bool dark, double share, double sizeFraction) {
    // For a height of 1000 at size 1, D is 650 with a full share and 552.5 with a smaller one, so
    // a weakened glow also shrinks.
    const double D = rect.height() * kGlowHeightFraction * sizeFraction * (share < 1 ? kDimmedGlowScale : 1.0);
    // Written this way round so that a NaN size returns too.
    if (!(D > 0)) return;
    const double e = kMainGlowWidth * D;
    // The e by D box is centred in the rectangle. In 1000 by 1000 at full share, e is about 618.5
    // and the box starts near (190.7, 175), which puts the main glow at about (500, 515.6) and the
    // second at (438.1, 402.5).
    const QPointF origin(rect.x() + (rect.width() - e) / 2, rect.y() + (rect.height() - D) / 2);
    const double k = std::min((dark ? kDarkGlowOpacity : kLightGlowOpacity) * share, 1.0);
    paintGlow(painter, origin + QPointF(0.5 * e, kMainGlowCentreY * D), e, mainGlowPalette(dark), k);
    paintGlow(painter, origin + QPointF(kSecondGlowCentreX * e, kSecondGlowCentreY * D), kSecondGlowDiameter * D,
              secondGlowPalette(), k);
}

QVector<QPointF> ditherPoints(QSizeF size) {
    QVector<QPointF> points;
    for (double y = 0; y < size.height(); y += kDitherStep) {
        for (double x = 0; x < size.width(); x += kDitherStep) {
            const double v = std::sin(x * 12.9898 + y * 78.233) * 43758.5453;
            // The fractional part decides, keeping roughly half the grid; (0, 0) gives 0 and is
            // in.
            if (v - std::floor(v) < 0.5) points.append(QPointF(x, y));
        }
    }
    return points;
}

void paintDarkGlowShape(QPainter& painter, const QRectF& rect) {
    if (rect.isEmpty()) return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(rect.width() * dpr)), int(std::ceil(rect.height() * dpr)));
    static QHash<QString, QImage> kept;
    const QString key = QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height());
    auto found = kept.find(key);
    if (found == kept.end()) {
        // Each new pixel size, as during a resize, adds a picture, so a miss with nine kept
        // empties the cache first.
        if (kept.size() > 8) kept.clear();
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF local(0, 0, rect.width(), rect.height());
        QLinearGradient fill(local.topLeft(), local.bottomLeft());
        fill.setColorAt(0, kDarkGlowTop);
        fill.setColorAt(1, kDarkGlowBottom);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(local);
        const QColor grain = withOpacity(Qt::white, kDitherOpacity);
        for (const QPointF& point : ditherPoints(local.size())) p.fillRect(QRectF(point, QSizeF(1, 1)), grain);
        // From here on, drawing only scales what is already there by the source's alpha, so the
        // fade has to come after the ellipse and the grain.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // The fade ends at half the shorter side: in 400 by 200 it reaches zero 100 from the
        // centre, and the last stop carries on outward.
        QRadialGradient fade(local.center(), std::min(local.width(), local.height()) * 0.5);
        for (const auto& [at, opacity] : kDarkGlowFade) fade.setColorAt(at, withOpacity(Qt::white, opacity));
        p.fillRect(local, fade);
        p.end();
        found = kept.insert(key, image);
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Lighten);
    painter.drawImage(rect.topLeft(), found.value());
    painter.restore();
}

void paintEdgeHighlight(QPainter& painter, const QRectF& rect, bool dark) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(Qt::white, dark ? kDarkEdgeOpacity : kLightEdgeOpacity), kEdgeWidth));
    painter.setBrush(Qt::NoBrush);
    // Moves the middle of the line inward by half its width, so the whole line falls inside the
    // rectangle.
    const double inset = kEdgeWidth / 2;
    painter.drawRect(rect.adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

DecorativeBackdrop::DecorativeBackdrop(double share, bool translucent, QWidget* parent)
    : QWidget(parent), m_share(share), m_translucent(translucent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void DecorativeBackdrop::setShare(double share) {
    m_share = share;
    update();
}

void DecorativeBackdrop::setTranslucent(bool translucent) {
    m_translucent = translucent;
    update();
}

void paintDecorativeBackdrop(QPainter& painter, const QRectF& rect, const AppearanceTraits& traits, double share,
                             bool translucent) {
    // This case returns before the translucent flag is looked at, so a translucent window gets the
    // plain fill as well.
    if (traits.reduceTransparency || traits.increasedContrast) {
        painter.fillRect(rect, SystemColours::windowBackground(traits));
        return;
    }
    if (!translucent) painter.fillRect(rect, traits.dark ? SystemColours::darkSurface() : lightGround());
    paintGlowBackdrop(painter, rect, traits.dark, share, 1.0);
    if (translucent) paintEdgeHighlight(painter, rect, traits.dark);
}

void DecorativeBackdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintDecorativeBackdrop(painter, rect(), m_appearance.traits(), m_share, m_translucent);
}

// Darkness is fixed at construction here; unlike DecorativeBackdrop, this widget does not follow
// the appearance.
GlowBackdrop::GlowBackdrop(bool dark, double share, double sizeFraction, QWidget* parent)
    : QWidget(parent), m_dark(dark), m_share(share), m_sizeFraction(sizeFraction) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void GlowBackdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintGlowBackdrop(painter, rect(), m_dark, m_share, m_sizeFraction);
}

DarkGlowShape::DarkGlowShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void DarkGlowShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintDarkGlowShape(painter, rect());
}

}  // namespace glimra
