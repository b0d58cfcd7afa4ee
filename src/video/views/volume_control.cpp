/*
 * Joins a mute button, a fading slider pill and a scroll area into one control over a video
 * session that holds the actual volume. Clicks, slider moves, scrolling and accessibility actions
 * write to the session; its change signals then run refresh(), which brings the icon, slider and
 * spoken value into line. Pointer and focus events take another path: eventFilter() turns them
 * into flags, isExpanded() combines these with the session's sound, and expansionMayHaveChanged()
 * applies the result, so flags must be set before that call. The pill and scroll area are siblings
 * of the control, so place() has to move them along.
 */
#include "video/views/volume_control.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QSlider>

#include <algorithm>
#include <cmath>

#include "platform/appearance.h"
#include "ui/shared/accessible_roles.h"
#include "ui/shared/bar_button.h"
#include "ui/shared/bar_icon.h"
#include "video/video_session.h"
#include "video/views/scroll_volume_catcher.h"
#include "video/views/video_texts.h"

namespace glimra {

namespace {

constexpr double kFullVolume = 1.0;
// Thirds of the volume pick the waves of the speaker.
constexpr double kThreeWaves = 2.0 / 3.0;
constexpr double kTwoWaves = 1.0 / 3.0;
constexpr double kPercent = 100.0;
// The slider's steps over 0...1.
constexpr int kSliderSteps = 1000;

const QString kMutedSymbol = QStringLiteral("speaker.slash.fill");
const QString kThreeWavesSymbol = QStringLiteral("speaker.wave.3.fill");
const QString kTwoWavesSymbol = QStringLiteral("speaker.wave.2.fill");
const QString kOneWaveSymbol = QStringLiteral("speaker.wave.1.fill");

// std::clamp would pass NaN through, and converting that to int is undefined, so non-finite input
// is caught first. It becomes full volume, negative infinity included.
double clampedVolume(double volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0, kFullVolume) : kFullVolume; }

// The volume in whole percent, rounded half away from zero.
int volumePercent(double volume) { return int(std::round(clampedVolume(volume) * kPercent)); }

// The whole control is one element for assistive technology: "Volume", its
// percentage, a press that mutes or unmutes, and steps of a tenth. The number
// behind it counts percent too, and the description says it in words ("50
// percent"), which is what reaches a screen reader that reads no value text.
class VolumeControlAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit VolumeControlAccessible(VolumeControl* control) : QAccessibleWidget(control, QAccessible::Slider) {}

    VolumeControl* control() const { return static_cast<VolumeControl*>(widget()); }

    // The cast to the second base class shifts the pointer, and the void* return hides its type.
    // Returning plain "this" would hand Qt the wrong address.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return kVolumeAccessibleName;
        if (t == QAccessible::Value || t == QAccessible::Description)
            return volumePercentText(control()->shownVolume());
        return QAccessibleWidget::text(t);
    }
    // The base class would list the inner button as a child; reporting none keeps the control a
    // single element.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QStringList actionNames() const override { return {pressAction(), increaseAction(), decreaseAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) control()->toggleMute();
        else if (name == increaseAction()) control()->stepVolume(VolumeControl::kAccessibilityStep);
        else if (name == decreaseAction()) control()->stepVolume(-VolumeControl::kAccessibilityStep);
    }

    QVariant currentValue() const override { return volumePercent(control()->shownVolume()); }
    // Values arrive on the percent scale that currentValue() reports, so 45 becomes 0.45 for the
    // session.
    void setCurrentValue(const QVariant& value) override {
        if (VideoSession* session = control()->session()) session->setVolume(value.toDouble() / kPercent);
    }
    QVariant maximumValue() const override { return int(kPercent); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return volumePercent(VolumeControl::kAccessibilityStep); }
};

// Qt asks its factories by meta-object class name, which includes the namespace, so renaming
// either one must change this string too. Null leaves the object to other factories.
QAccessibleInterface* volumeControlAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("glimra::VolumeControl"))
        if (auto* control = qobject_cast<VolumeControl*>(object)) return new VolumeControlAccessible(control);
    return nullptr;
}

}  // namespace

QString volumeSymbol(bool muted, double volume) {
    if (muted || volume <= 0) return kMutedSymbol;
    if (volume >= kThreeWaves) return kThreeWavesSymbol;
    if (volume >= kTwoWaves) return kTwoWavesSymbol;
    return kOneWaveSymbol;
}

// For example, 0.125 is 12.5 percent and gives "13 percent", while 1.7 is clamped and gives "100
// percent".
QString volumePercentText(double volume) { return QStringLiteral("%1 percent").arg(volumePercent(volume)); }

VolumeControl::VolumeControl(VideoSession* session, QWidget* parent, Services services)
    : QWidget(parent), m_session(session), m_services(services) {
    // A static's initialiser runs once per process, so the first control installs the factory and
    // later ones skip it.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(volumeControlAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    Q_ASSERT(parent);
    Appearance* appearance = m_services.appearance ? m_services.appearance : &sharedAppearance();
    // Stored back so that expansionMayHaveChanged() can use the pointer without a null check.
    m_services.appearance = appearance;
    setFixedSize(kButtonSize, kButtonSize);

    // Back to front: the scroll area, the pill, the control with its button.
    m_catcher = new ScrollVolumeCatcher(parent);
    // The callback captures this control, so the catcher must not outlive it; the destructor sees
    // to that.
    m_catcher->setOnScroll([this](double delta) { scrolled(delta); });
    // The catcher and the pill are children of the parent, so the accessible element's empty child
    // list does not cover them. Each has to be hidden by itself.
    hideFromAccessibility(m_catcher);

    GlassStyle pillStyle;
    pillStyle.kind = SurfaceKind::bar;
    pillStyle.shape = SurfaceShape::capsule();
    pillStyle.interactive = true;
    pillStyle.material = Material::thin;
    m_pill = new GlassSurface(pillStyle, parent);
    m_pill->setAppearance(appearance);
    auto* pillRow = new QHBoxLayout(m_pill);
    pillRow->setContentsMargins(0, 0, kPillTrailingPadding, 0);
    pillRow->setSpacing(kPillSpacing);
    // Keeps the start of the row empty, since the mute button lies over that part of the pill.
    pillRow->addSpacing(kButtonSize);
    m_slider = new QSlider(Qt::Horizontal, m_pill);
    m_slider->setRange(0, kSliderSteps);
    m_slider->setFixedWidth(kSliderWidth);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setAttribute(Qt::WA_MacSmallSize);
    pillRow->addWidget(m_slider);
    // The size hint counts the slider only once it is in the row, so this has to follow
    // addWidget().
    m_pill->setFixedSize(m_pill->sizeHint().width(), kButtonSize);
    hideFromAccessibility(m_pill);
    m_pill->installEventFilter(this);
    // The pill owns this effect once it is set, so the plain pointer is valid only while m_pill is
    // not null.
    m_pillOpacity = new QGraphicsOpacityEffect(m_pill);
    m_pillOpacity->setOpacity(0);
    m_pill->setGraphicsEffect(m_pillOpacity);
    // At opacity 0 the pill is still a shown widget and would take clicks meant for the neighbours
    // beneath it. expansionMayHaveChanged() lifts this when the pill opens.
    m_pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pillFade = new QPropertyAnimation(m_pillOpacity, "opacity", this);
    m_pillFade->setDuration(kFadeMilliseconds);
    m_pillFade->setEasingCurve(QEasingCurve::InOutQuad);

    m_icon = new BarIcon(kMutedSymbol);
    m_button = new BarButton(m_icon, this);
    m_button->setAppearance(appearance);
    m_button->setGeometry(0, 0, kButtonSize, kButtonSize);
    // The only control of the bar that keyboard focus stops at.
    m_button->setFocusPolicy(Qt::TabFocus);
    m_button->installEventFilter(this);
    connect(m_button, &QAbstractButton::clicked, this, &VolumeControl::toggleMute);

    // Passes on the user's moves: position 250 of 1000 sets 0.25. Changes made by refresh() are
    // held back by m_updatingSlider.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (m_updatingSlider || !m_session) return;
        m_session->setVolume(double(value) / kSliderSteps);
    });
    if (m_session) {
        connect(m_session, &VideoSession::isMutedChanged, this, &VolumeControl::refresh);
        connect(m_session, &VideoSession::volumeChanged, this, &VolumeControl::refresh);
        // Sound also decides whether the pill may be open, so unlike the other two signals this
        // one rechecks the expansion.
        connect(m_session, &VideoSession::hasAudioChanged, this, [this] {
            refresh();
            expansionMayHaveChanged();
        });
    }
    refresh();
    place();
}

VolumeControl::~VolumeControl() {
    // The pill and the scroll area belong to the parent, but only serve this control.
    delete m_pill.data();
    // If the parent deleted them first, the guarded pointers are null and these deletes do
    // nothing.
    delete m_catcher.data();
}

// Worked out afresh from the flags, whereas m_expanded is the state last applied. Losing the sound
// makes this false whatever else holds the pill, so it then closes without the delay.
bool VolumeControl::isExpanded() const {
    return m_session && m_session->hasAudio() && (m_pointerOver || m_focused || m_lingering);
}

double VolumeControl::shownVolume() const {
    if (!m_session || m_session->isMuted()) return 0;
    return m_session->volume();
}

void VolumeControl::toggleMute() {
    if (m_session) m_session->toggleMute();
}

void VolumeControl::stepVolume(double step) {
    if (!m_session) return;
    m_session->setVolume(clampedVolume(m_session->volume() + step));
}

// Five units add 0.05, so 0.5 becomes 0.55, while 0.98 stops at 1.
void VolumeControl::scrolled(double delta) {
    if (!m_session) return;
    m_session->setVolume(clampedVolume(m_session->volume() + delta * kScrollVolumeStep));
}

void VolumeControl::refresh() {
    const bool muted = !m_session || m_session->isMuted();
    const double volume = m_session ? m_session->volume() : 0;
    const bool hasAudio = m_session && m_session->hasAudio();
    m_icon->setSymbol(volumeSymbol(muted, volume));
    m_button->setEnabled(hasAudio);
    m_button->setToolTip(hasAudio ? shortcutTooltip(muted ? kUnmuteTitle : kMuteTitle, Shortcut::toggleMute)
                                  : kNoSoundTooltip);
    // setValue() emits valueChanged at once. Without the flag the slider would write back to the
    // session: muting moves it to 0, which would overwrite the volume that unmuting should return
    // to, and 0.3333 would come back as 0.333.
    m_updatingSlider = true;
    m_slider->setValue(int(std::lround(shownVolume() * kSliderSteps)));
    m_updatingSlider = false;
    const QString spoken = volumePercentText(shownVolume());
    // Compares the rounded text, so a change from 0.501 to 0.503 announces nothing, both being "50
    // percent".
    if (spoken == m_spokenValue) return;
    m_spokenValue = spoken;
    QAccessibleValueChangeEvent event(this, volumePercent(shownVolume()));
    QAccessible::updateAccessibility(&event);
    // The description carries the percentage too, so readers that ignore the value event need this
    // second one.
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

bool VolumeControl::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_button) {
        if (type == QEvent::Enter || type == QEvent::Leave) {
            m_iconOver = type == QEvent::Enter;
            pointerUpdate();
        } else if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // The window hands its first focus to the button when it becomes
            // active: only focus the user moved there holds the pill open, and
            // it comes back with the window.
            if (reason == Qt::ActiveWindowFocusReason) {
                // When the window loses activity m_keyboardFocus keeps its value, so the pill
                // loses its hold now and regains it on return. On the window's first focus the
                // flag is still false and nothing opens.
                focusChanged(type == QEvent::FocusIn && m_keyboardFocus);
            } else {
                // Focus leaving the button, or moving because of a popup, clears the flag, so
                // closing a menu does not open the pill.
                m_keyboardFocus = type == QEvent::FocusIn && reason != Qt::PopupFocusReason;
                focusChanged(m_keyboardFocus);
            }
        }
    } else if ((type == QEvent::Enter || type == QEvent::Leave) && watched == m_pill) {
        // The type first: the pill gets events while it is being destroyed, when
        // reading the guarded pointer as a pill is no longer valid.
        m_pillOver = type == QEvent::Enter;
        pointerUpdate();
    }
    return QWidget::eventFilter(watched, event);
}

// Moving from the button to the pill gives a Leave and then an Enter. The Leave starts the delay,
// which keeps the pill open in between, and the Enter cancels it.
void VolumeControl::pointerUpdate() {
    if (m_iconOver) {
        m_pointerOver = true;
        cancelCollapse();
    } else {
        m_pointerOver = m_pillOver;
        if (m_pointerOver) cancelCollapse();
        else startCollapseDelay();
    }
    expansionMayHaveChanged();
}

void VolumeControl::focusChanged(bool focused) {
    // Also keeps a FocusOut that ends no counted focus from starting the delay, since m_lingering
    // alone would open a closed pill.
    if (focused == m_focused) return;
    m_focused = focused;
    m_button->setFocused(focused);
    if (focused) cancelCollapse();
    else if (!m_pointerOver) startCollapseDelay();
    expansionMayHaveChanged();
}

void VolumeControl::startCollapseDelay() {
    // Set before the caller rechecks the expansion; otherwise the pill would close at once.
    m_lingering = true;
    m_collapseTask = m_services.clock->schedule(kCollapseDelay, this, [this] {
        m_lingering = false;
        expansionMayHaveChanged();
    });
}

// Clearing m_lingering removes one reason to stay open, so callers set m_pointerOver or m_focused
// first.
void VolumeControl::cancelCollapse() {
    m_collapseTask.cancel();
    m_lingering = false;
}

void VolumeControl::expansionMayHaveChanged() {
    const bool expanded = isExpanded();
    // An unchanged state must not restart the fade or emit the signal again. The pointers are null
    // once the parent has deleted the widgets.
    if (expanded == m_expanded || !m_pill || !m_catcher) return;
    m_expanded = expanded;
    // A closing pill lets the mouse through at once, while it is still fading.
    m_pill->setAttribute(Qt::WA_TransparentForMouseEvents, !expanded);
    m_catcher->setCatchWidth(expanded ? kExpandedScrollWidth : kButtonSize);
    if (expanded) {
        // Above the neighbours the pill lies over, with the button above the pill.
        m_pill->raise();
        raise();
    }
    const double target = expanded ? 1.0 : 0.0;
    // A fade still running would overwrite an opacity set directly below. When animated, the new
    // fade starts from the current opacity, so turning back at 0.4 causes no jump.
    m_pillFade->stop();
    if (m_services.appearance->reduceMotion()) {
        m_pillOpacity->setOpacity(target);
    } else {
        m_pillFade->setStartValue(m_pillOpacity->opacity());
        m_pillFade->setEndValue(target);
        m_pillFade->start();
    }
    emit expandedChanged(expanded);
}

// Siblings do not follow when a layout moves the control, so they are placed again here.
void VolumeControl::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    place();
}

void VolumeControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// The pill and the scroll area start at the control's leading edge.
void VolumeControl::place() {
    if (!m_pill || !m_catcher) return;
    // pos() is in the parent's coordinates, which fit the pill only because both have the same
    // parent.
    m_pill->move(pos());
    // The width follows m_expanded, so a move while the pill is open keeps the wide scroll area.
    m_catcher->setGeometry(x(), y(), m_expanded ? kExpandedScrollWidth : kButtonSize, height());
}

}  // namespace glimra
