#pragma once
// The toast's place over the viewer content: the whole area below any banner,
// with the current toast hanging from its top edge, centred. A new toast moves
// in from the top edge while it fades in (with Reduce Motion it only fades),
// and the one it replaces leaves the same way. Outside the toast the place lets
// every click through to the photo.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "model/toast.h"
#include "ui/shared/appearance_follower.h"
#include "ui/viewer/toast_view.h"

class QVariantAnimation;

namespace glimra {

class ToastOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTransitionMilliseconds = 200;

    ToastOverlay(ToastViewActions actions, Appearance* appearance, QWidget* parent = nullptr);

    // The model's toast; during a slideshow only an error toast is drawn.
    void showToast(const std::optional<Toast>& toast, bool slideshow);

    ToastView* current() const { return m_current; }
    // The links of the shown toast follow what may run now.
    void refreshCommands();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Shown {
        QPointer<ToastView> view;
        QVariantAnimation* animation = nullptr;
        qreal progress = 0;  // 0 out of sight, 1 in place
        bool still = false;  // fades without moving (Reduce Motion)
    };

    void enter(ToastView* view);
    void leave(ToastView* view);
    void place(const Shown& shown);
    void updateMask();
    Shown* find(ToastView* view);

    ToastViewActions m_actions;
    AppearanceFollower m_appearance{this};
    QPointer<ToastView> m_current;
    QList<Shown> m_shown;
};

}  // namespace glimra
