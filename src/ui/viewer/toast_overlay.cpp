#include "ui/viewer/toast_overlay.h"

#include <QVariantAnimation>

namespace glimra {

namespace {

// Room for the toast's shadow inside the place's mask.
constexpr int kShadowMargin = 12;

}  // namespace

ToastOverlay::ToastOverlay(ToastViewActions actions, Appearance* appearance, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    m_appearance.setAppearance(appearance);
    setAttribute(Qt::WA_NoSystemBackground);
    updateMask();
}

void ToastOverlay::showToast(const std::optional<Toast>& toast, bool slideshow) {
    std::optional<Toast> drawn = toast;
    if (drawn && slideshow && !drawn->isError) drawn.reset();
    // The same toast keeps its view; a new id is a new toast, even with the same text.
    if (m_current && drawn && m_current->toast().id == drawn->id) return;
    if (!m_current && !drawn) return;
    if (m_current) leave(m_current);
    m_current = nullptr;
    if (drawn) {
        auto* view = new ToastView(*drawn, m_actions, m_appearance.appearance(), this);
        m_current = view;
        enter(view);
    }
    updateMask();
}

void ToastOverlay::refreshCommands() {
    if (m_current) m_current->refreshCommands();
}

ToastOverlay::Shown* ToastOverlay::find(ToastView* view) {
    for (Shown& shown : m_shown) {
        if (shown.view == view) return &shown;
    }
    return nullptr;
}

void ToastOverlay::enter(ToastView* view) {
    const bool still = m_appearance.traits().reduceMotion;
    auto* animation = new QVariantAnimation(view);
    animation->setDuration(kTransitionMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    m_shown.append({view, animation, 0.0, still});
    connect(animation, &QVariantAnimation::valueChanged, this, [this, view](const QVariant& value) {
        if (Shown* shown = find(view)) {
            shown->progress = value.toReal();
            place(*shown);
            updateMask();
        }
    });
    place(m_shown.last());
    view->show();
    animation->start();
}

void ToastOverlay::leave(ToastView* view) {
    view->setLeaving();
    Shown* shown = find(view);
    if (!shown) {
        view->deleteLater();
        return;
    }
    shown->still = m_appearance.traits().reduceMotion;
    QVariantAnimation* animation = shown->animation;
    animation->stop();
    animation->setStartValue(shown->progress);
    animation->setEndValue(0.0);
    connect(animation, &QVariantAnimation::finished, this, [this, view] {
        m_shown.removeIf([view](const Shown& s) { return s.view == view || s.view.isNull(); });
        view->deleteLater();
        updateMask();
    });
    animation->start();
}

void ToastOverlay::place(const Shown& shown) {
    ToastView* view = shown.view;
    if (!view) return;
    // Narrower than its wish, the toast takes the lines its message then needs.
    const int toastWidth = std::min(view->sizeHint().width(), width());
    const QSize size(toastWidth, view->heightForWidth(toastWidth));
    // Hanging from the top edge; on the move it comes down from above the edge.
    const int y = shown.still ? 0 : int(std::lround(-size.height() * (1 - shown.progress)));
    view->setGeometry((width() - size.width()) / 2, y, size.width(), size.height());
    view->setOpacity(shown.progress);
}

void ToastOverlay::updateMask() {
    QRegion region;
    for (const Shown& shown : m_shown) {
        if (shown.view && !shown.view->isLeaving()) {
            region += shown.view->geometry().adjusted(-kShadowMargin, 0, kShadowMargin, kShadowMargin);
        }
    }
    // Without a toast nothing here takes a click.
    setAttribute(Qt::WA_TransparentForMouseEvents, region.isEmpty());
    if (region.isEmpty()) {
        // Leaving toasts still need to be drawn while they fade.
        clearMask();
    } else {
        for (const Shown& shown : m_shown) {
            if (shown.view) region += shown.view->geometry().adjusted(-kShadowMargin, 0, kShadowMargin, kShadowMargin);
        }
        setMask(region);
    }
}

void ToastOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (const Shown& shown : m_shown) place(shown);
    updateMask();
}

}  // namespace glimra
