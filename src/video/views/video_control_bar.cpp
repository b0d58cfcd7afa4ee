/*
 * Builds the bar's row of controls and keeps it in step with the session. Session signals lead to
 * refreshPlayback and refreshTimes, which write the icon, labels and slider; the user's slider
 * changes come back through sliderChanged, which seeks. Two flags keep these directions apart:
 * m_updatingSlider marks the bar's own writes so that they do not seek, and m_scrubbing stops the
 * session's time from moving the slider during a drag. The slider holds whole milliseconds, which
 * its accessible interface converts to and from seconds.
 */
#include "video/views/video_control_bar.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/appearance.h"
#include "platform/text_helpers.h"
#include "ui/shared/bar_button.h"
#include "ui/shared/bar_icon.h"
#include "ui/shared/system_colours.h"
#include "video/video_session.h"
#include "video/views/video_texts.h"

namespace glimra {

namespace {

// The slider counts milliseconds.
constexpr double kSliderUnitsPerSecond = 1000.0;

const QString kPlaySymbol = QStringLiteral("play.fill");
const QString kPauseSymbol = QStringLiteral("pause.fill");

int sliderUnits(double seconds) {
    const double units = std::round(seconds * kSliderUnitsPerSecond);
    return int(std::clamp(units, 0.0, double(INT_MAX)));
}

// The position as a screen reader gets it: "Position", the times in words (as
// the description too, which reaches readers that read no value text), and a
// number of seconds, never the slider's milliseconds.
class PositionSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PositionSliderAccessible(PositionSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    PositionSlider* slider() const { return static_cast<PositionSlider*>(widget()); }

    // The caller gets a bare void pointer, and with two base classes the addresses differ, so the
    // cast must name the value interface.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value || t == QAccessible::Description) return slider()->spokenValue();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return seconds(slider()->value()); }
    // Seeks as a drag to there does.
    void setCurrentValue(const QVariant& value) override {
        // The slider keeps the value in its range: 12 seconds on a 10 second video becomes 10000.
        // An unchanged value emits no signal and so does not seek.
        slider()->setValue(sliderUnits(value.toDouble()));
    }
    QVariant maximumValue() const override { return seconds(slider()->maximum()); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    // Rounds to whole seconds: 3499 gives 3, 3500 gives 4, and the 100 units of the range before
    // the duration is known give 0.
    static int seconds(int units) { return int(std::round(units / kSliderUnitsPerSecond)); }
};

// The class name comes from the meta-object, so it carries the namespace and must change along
// with the class.
QAccessibleInterface* positionSliderAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("glimra::PositionSlider"))
        if (auto* slider = qobject_cast<PositionSlider*>(object)) return new PositionSliderAccessible(slider);
    return nullptr;
}

// "0:03 of 0:10", or the elapsed time alone while the duration is unknown.
QString positionText(double elapsed, double duration) {
    // The negated test also takes a NaN duration as unknown, which duration <= 0 would not.
    if (!(duration > 0)) return durationText(elapsed);
    return QStringLiteral("%1 of %2").arg(durationText(elapsed), durationText(duration));
}

}  // namespace

PositionSlider::PositionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(positionSliderAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

void PositionSlider::setSpokenValue(const QString& text) {
    // refreshTimes calls this on every time change; unchanged text sends no events, so a screen
    // reader is not told the same thing again.
    if (text == m_spokenValue) return;
    m_spokenValue = text;
    QAccessibleValueChangeEvent event(this, int(std::round(value() / kSliderUnitsPerSecond)));
    QAccessible::updateAccessibility(&event);
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

void PositionSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        if (!handle.contains(event->position().toPoint())) {
            const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
            // The handle's left edge travels over the span, so half its width comes off the
            // pointer's position to centre it there. With a groove of 200 pixels from 0 and a
            // handle of 20, the span is 180, and a press at 100 gives offset 90, the middle of the
            // range.
            const int span = groove.width() - handle.width();
            const int offset = int(event->position().x()) - groove.x() - handle.width() / 2;
            // Offsets outside the span give the ends of the range. The new value is signalled
            // here, before the base class emits sliderPressed.
            setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), offset, std::max(span, 1),
                                                     option.upsideDown));
        }
    }
    // The handle is under the pointer now, so the press starts a drag.
    QSlider::mousePressEvent(event);
}

VideoControlBar::VideoControlBar(VideoSession* session, QWidget* parent, Services services)
    : GlassSurface({SurfaceKind::bar, SurfaceShape::capsule(), true, Material::thin}, parent), m_session(session) {
    // The fallback is written back into the services, so the volume control below gets the same
    // appearance as the bar.
    Appearance* appearance = services.appearance ? services.appearance : &sharedAppearance();
    services.appearance = appearance;
    setAppearance(appearance);
    setMaximumWidth(kMaxWidth);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(kSpacing);
    row->setAlignment(Qt::AlignVCenter);

    m_playIcon = new BarIcon(kPlaySymbol);
    m_playButton = new BarButton(m_playIcon, this);
    m_playButton->setAppearance(appearance);
    row->addWidget(m_playButton);

    m_volume = new VolumeControl(session, this, services);
    row->addWidget(m_volume);

    QFont callout = font();
    callout.setPixelSize(kFontPixelSize);
    m_elapsed = new QLabel(this);
    m_elapsed->setFont(callout);
    m_elapsed->setMinimumWidth(kTimeMinWidth);
    m_elapsed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_elapsed);

    m_slider = new PositionSlider(this);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setAttribute(Qt::WA_MacSmallSize);
    m_slider->setAccessibleName(kPositionAccessibleName);
    row->addWidget(m_slider, 1);

    m_duration = new QLabel(this);
    m_duration->setFont(callout);
    m_duration->setMinimumWidth(kTimeMinWidth);
    m_duration->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_duration);

    const auto colourLabels = [this, appearance] {
        QPalette palette = m_elapsed->palette();
        palette.setColor(QPalette::WindowText, SystemColours::label(appearance->traits()));
        m_elapsed->setPalette(palette);
        m_duration->setPalette(palette);
    };
    colourLabels();
    connect(appearance, &Appearance::changed, this, colourLabels);

    // m_session is a QPointer and turns null when the session is destroyed; clicks then do
    // nothing.
    connect(m_playButton, &QAbstractButton::clicked, this, [this] {
        if (m_session) m_session->togglePlayback();
    });
    connect(m_slider, &QSlider::valueChanged, this, &VideoControlBar::sliderChanged);
    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        m_scrubbing = true;
        // Until the first move the drag shows the session's time; sliderChanged then replaces it.
        m_scrubValue = m_session ? m_session->currentTime() : 0;
        refreshTimes();
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        // The flag must fall first, or refreshTimes would keep the dragged time and leave the
        // slider alone.
        m_scrubbing = false;
        refreshTimes();
    });
    if (m_session) {
        connect(m_session, &VideoSession::isPlayingNowChanged, this, &VideoControlBar::refreshPlayback);
        connect(m_session, &VideoSession::currentTimeChanged, this, &VideoControlBar::refreshTimes);
        connect(m_session, &VideoSession::durationChanged, this, &VideoControlBar::refreshTimes);
    }
    // The signals report only later changes, so the present state is read once here. Without a
    // session this gives the play icon, zero times and a disabled slider.
    refreshPlayback();
    refreshTimes();
}

void VideoControlBar::refreshPlayback() {
    const bool playing = m_session && m_session->isPlayingNow();
    m_playIcon->setSymbol(playing ? kPauseSymbol : kPlaySymbol);
    const QString title = playing ? kPauseTitle : kPlayTitle;
    m_playButton->setToolTip(shortcutTooltip(title, Shortcut::playPause));
    m_playButton->setAccessibleName(title);
}

void VideoControlBar::refreshTimes() {
    const double currentTime = m_session ? m_session->currentTime() : 0;
    const double duration = m_session ? m_session->duration() : 0;
    const double shown = m_scrubbing ? m_scrubValue : currentTime;
    m_elapsed->setText(durationText(shown));
    m_duration->setText(durationText(duration));
    m_slider->setEnabled(duration > 0);
    if (!m_scrubbing) {  // the drag owns the slider's value meanwhile
        // Both calls can emit valueChanged, setRange when it has to pull the old value into the
        // new range. The range goes first: with the initial maximum of 100, a value of 5000 would
        // be cut to 100.
        m_updatingSlider = true;
        m_slider->setRange(0, sliderUnits(std::max(duration, kMinimumRange)));
        m_slider->setValue(sliderUnits(currentTime));
        m_updatingSlider = false;
    }
    // Comes after the slider's update, because the event sent from there reads the slider's value.
    m_slider->setSpokenValue(positionText(shown, duration));
}

// Every change the user makes seeks.
void VideoControlBar::sliderChanged(int value) {
    if (m_updatingSlider || !m_session) return;
    // Stored before the seek, so that a time change signalled during that call already shows the
    // dragged time.
    m_scrubValue = value / kSliderUnitsPerSecond;
    m_session->seek(m_scrubValue);
    refreshTimes();
}

}  // namespace glimra
