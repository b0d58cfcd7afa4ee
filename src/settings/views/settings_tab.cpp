/*
 * Puts a form in a scroll area whose own scroll bars are hidden, and lays a thin thumb and a
 * bottom fade over it. Scrolling, range changes, resizes and layout requests lead to measure(),
 * which takes one snapshot of heights and offset. A snapshot that differs from the last goes to
 * the thumb, decides whether the fade is wanted and is announced by metricsChanged. The geometry
 * rules are free functions of the snapshot, so they can be checked without a widget.
 */
#include "settings/views/settings_tab.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

const QColor kDarkFadeBase(30, 28, 33);

}  // namespace

std::optional<QRectF> scrollIndicatorThumb(const SettingsScrollMetrics& m, qreal areaWidth) {
    using L = SettingsScrollLook;
    // Leaving here also keeps the divisions below from a zero divisor: past this line the content
    // is more than one unit higher than the view.
    if (m.visibleHeight <= 0 || m.contentHeight - m.visibleHeight <= L::kHiddenRemainder) return std::nullopt;
    // The thumb takes the share of the view that the view takes of the content. With 400 visible
    // of 1000 it is 160 long; with 400 of 10000 the share would be 16, so the minimum of 28
    // applies.
    const double length = std::max(m.visibleHeight * m.visibleHeight / m.contentHeight, L::kMinimumThumbLength);
    // The clamp holds the thumb within its travel when the offset and the heights do not match for
    // a moment.
    const double progress = std::clamp(m.offset / (m.contentHeight - m.visibleHeight), 0.0, 1.0);
    // Only the room the thumb leaves free is travelled: at offset 300 of 600, a thumb of 160 in a
    // view of 400 starts at 120.
    const double top = (m.visibleHeight - length) * progress;
    return QRectF(areaWidth - L::kThumbTrailingInset - L::kThumbWidth, top + L::kThumbTopInset, L::kThumbWidth,
                  length);
}

bool showsBottomFade(const SettingsScrollMetrics& m) {
    // With 400 visible of 1000, offset 598 leaves 2 below and shows the fade; offset 599 leaves
    // exactly 1, which counts as the end.
    return m.visibleHeight < m.contentHeight &&
           m.contentHeight - m.visibleHeight - m.offset > SettingsScrollLook::kHiddenRemainder;
}

QColor fadeBaseColour(const AppearanceTraits& traits) {
    return traits.dark ? kDarkFadeBase : SystemColours::windowBackground(traits);
}

SettingsScrollIndicator::SettingsScrollIndicator(QWidget* parent) : QWidget(parent) {
    // The indicator covers the whole tab, so without this it would take the mouse from the form
    // beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void SettingsScrollIndicator::setMetrics(const SettingsScrollMetrics& metrics) {
    if (metrics == m_metrics) return;
    m_metrics = metrics;
    update();
}

void SettingsScrollIndicator::paintEvent(QPaintEvent*) {
    const std::optional<QRectF> thumb = scrollIndicatorThumb(m_metrics, width());
    if (!thumb) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    const qreal radius = thumb->width() / 2;
    capsule.addRoundedRect(*thumb, radius, radius);
    p.fillPath(capsule, withOpacity(SystemColours::label(m_appearance.traits()), SettingsScrollLook::kThumbOpacity));
}

// The gradient over the bottom edge; it takes no clicks.
class SettingsTab::Fade : public QWidget {
public:
    Fade(SettingsTab* tab) : QWidget(tab), m_tab(tab) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The opacity lives in the tab, where the animation writes it; this widget only reads it
        // when painting.
        if (m_tab->m_fadeOpacity <= 0) return;
        const QColor base = fadeBaseColour(m_tab->m_appearance.traits());
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, withOpacity(base, 0));
        gradient.setColorAt(1, withOpacity(base, SettingsScrollLook::kFadeOpacity));
        QPainter p(this);
        // The painter's opacity multiplies the gradient's: halfway through the animation, at 0.5,
        // the dark base reaches 0.3 at the bottom edge instead of 0.6.
        p.setOpacity(m_tab->m_fadeOpacity);
        p.fillRect(rect(), gradient);
    }

private:
    SettingsTab* m_tab;
};

SettingsTab::SettingsTab(QWidget* form, Appearance* appearance, QWidget* parent)
    : QWidget(parent), m_scroll(new QScrollArea(this)), m_indicator(new SettingsScrollIndicator(this)),
      m_fade(new Fade(this)), m_fadeAnimation(new QVariantAnimation(this)) {
    m_appearance.setAppearance(appearance);
    m_indicator->setAppearance(appearance);
    setFixedWidth(kWidth);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(kFormPadding, 0, kFormPadding, kFormPadding);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(form);
    // The page is stretched to the height of the view when the form is shorter; the stretch takes
    // up the rest and keeps the form at the top.
    pageLayout->addStretch();

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The thumb below stands in for the desktop's scroll bar.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page was made without a parent; the scroll area owns it from here on.
    m_scroll->setWidget(page);
    m_scroll->viewport()->setAutoFillBackground(false);
    page->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    m_fadeAnimation->setDuration(int(SettingsScrollLook::kFadeSeconds * 1000));
    m_fadeAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_fadeOpacity = value.toReal();
        m_fade->update();
    });

    QScrollBar* bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { measure(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { measure(); });
    // Resizes of the page and the viewport are not delivered to the tab itself, so it watches
    // both.
    page->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    placeOverlays();
}

bool SettingsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) measure();
    // The filter only observes; the event still goes on to the watched widget.
    return QWidget::eventFilter(watched, event);
}

void SettingsTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlays();
    measure();
}

void SettingsTab::placeOverlays() {
    m_indicator->setGeometry(rect());
    // Both overlays are siblings of the scroll area and must be raised to lie above it. The fade
    // is raised last and so covers the thumb's lower end.
    m_indicator->raise();
    m_fade->setGeometry(0, height() - SettingsScrollLook::kFadeHeight, width(), SettingsScrollLook::kFadeHeight);
    m_fade->raise();
}

void SettingsTab::measure() {
    SettingsScrollMetrics metrics;
    if (const QWidget* page = m_scroll->widget()) metrics.contentHeight = page->height();
    metrics.visibleHeight = m_scroll->viewport()->height();
    metrics.offset = m_scroll->verticalScrollBar()->value();
    // Several triggers can report the same change; this lets only the first through. The new
    // snapshot is stored before the signal, so a listener that calls metrics() reads the current
    // one.
    if (metrics == m_metrics) return;
    m_metrics = metrics;
    m_indicator->setMetrics(metrics);
    setFadeShown(showsBottomFade(metrics));
    emit metricsChanged();
}

void SettingsTab::setFadeShown(bool shown) {
    if (shown == m_fadeShown) return;
    m_fadeShown = shown;
    const qreal target = shown ? 1.0 : 0.0;
    // A running animation must end first, or its next step would overwrite the opacity set below.
    m_fadeAnimation->stop();
    // A tab that is not on screen takes the final opacity at once, so it does not open with the
    // fade still moving.
    if (m_appearance.traits().reduceMotion || !isVisible()) {
        m_fadeOpacity = target;
        m_fade->update();
        return;
    }
    // Starting from the present opacity avoids a jump when the direction turns midway: a fade
    // caught at 0.4 goes from 0.4 to 0.
    m_fadeAnimation->setStartValue(m_fadeOpacity);
    m_fadeAnimation->setEndValue(target);
    m_fadeAnimation->start();
}

}  // namespace glimra
