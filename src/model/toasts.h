#pragma once
// The window's toast: one short notice at a time at the top of the window, gone
// after 2 s (6 s when it offers an Undo button or actions). It owns the shown
// toast and its dismissal; which toasts may show at all (only errors during a
// slideshow or in full screen) is the model's rule. Main thread only.

#include <QObject>

#include <optional>

#include "model/toast.h"
#include "platform/clock.h"

namespace glimra {

class Toasts : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<glimra::Toast> toast READ toast NOTIFY toastChanged)

public:
    static constexpr double kSeconds = 2.0;
    static constexpr double kWithActionsSeconds = 6.0;

    explicit Toasts(Clock& clock, QObject* parent = nullptr) : QObject(parent), m_clock(clock) {}

    const std::optional<Toast>& toast() const { return m_toast; }

    // Replaces the shown toast; it goes after its time.
    void show(Toast toast);
    // The shown toast goes after this long from now (a hold ends, a link is pressed).
    void scheduleDismissal(double seconds);
    void dismiss();

signals:
    void toastChanged();

private:
    void setToast(std::optional<Toast> toast);

    Clock& m_clock;
    std::optional<Toast> m_toast;
    TimerHandle m_dismissal;
};

}  // namespace glimra
